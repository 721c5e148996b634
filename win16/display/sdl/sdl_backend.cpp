// The SDL2 display backend: window, scaled presentation, keyboard, text and mouse input.
#include "win16/display/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/display/sdl/sdl_keymap.h"
#include "win16/gdi/gdi_internal.h"
#include "win16/kernel/system_profile.h"

namespace win16::display {
namespace {

int MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return nullptr;
  // With no display SDL falls back to its invisible drivers: a desktop nobody can see is no
  // display at all, unless someone asked for such a driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(requested && std::strcmp(requested, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display to show the desktop on");
    return nullptr;
  }
  return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend() {
  if (texture_)
    SDL_DestroyTexture(texture_);
  if (renderer_)
    SDL_DestroyRenderer(renderer_);
  if (window_)
    SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL shuts it down whole, so that its D-Bus connection is closed too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
    SDL_Quit();
}

bool SdlBackend::Open(int width, int height, int scale) {
  if (width <= 0 || height <= 0 || window_)
    return false;
  SDL_DisplayMode mode{};
  int screenW = 0, screenH = 0;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    screenW = mode.w;
    screenH = mode.h;
  }
  scale_ = ChooseScale(scale, width, height, screenW, screenH);
  width_ = width;
  height_ = height;
  // The window shows the whole desktop, so it is named after the program that runs on it.
  std::string title = GetSystemProfile().exeHostPath;
  title = title.substr(title.find_last_of('/') + 1);
  if (title.empty())
    title = "win16";
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale_, height * scale_, 0);
  if (!window_)
    return false;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_)
    return false;
  // Nearest-neighbour scaling keeps every desktop pixel a sharp square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (!texture_)
    return false;
  SDL_StartTextInput();
  return true;
}

void SdlBackend::Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
                         int count) {
  if (!texture_ || !pixels || width != width_ || height != height_)
    return;
  const int pitch = width * static_cast<int>(sizeof(uint32_t));
  if (!rects) {
    SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
  } else {
    for (int i = 0; i < count; ++i) {
      SDL_Rect r{rects[i].x, rects[i].y, rects[i].width, rects[i].height};
      SDL_Rect whole{0, 0, width, height};
      SDL_Rect cut;
      if (!SDL_IntersectRect(&r, &whole, &cut))
        continue;
      SDL_UpdateTexture(texture_, &cut, pixels + static_cast<size_t>(cut.y) * width + cut.x, pitch);
    }
  }
  Redraw();
}

void SdlBackend::Redraw() {
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlBackend::Translate(const SDL_Event& sdl, InputEvent& event) {
  event = InputEvent{};
  const SDL_Keymod mods = SDL_GetModState();
  event.shift = (mods & KMOD_SHIFT) != 0;
  event.ctrl = (mods & KMOD_CTRL) != 0;
  event.alt = (mods & KMOD_ALT) != 0;
  switch (sdl.type) {
    case SDL_QUIT:
      event.type = EventType::Quit;
      return true;
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Redraw();
        event.type = EventType::Expose;
        return true;
      }
      return false;
    case SDL_MOUSEMOTION:
      event.type = EventType::MouseMove;
      event.x = sdl.motion.x / scale_;
      event.y = sdl.motion.y / scale_;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
      event.x = sdl.button.x / scale_;
      event.y = sdl.button.y / scale_;
      event.button = MouseButton(sdl.button.button);
      // Double clicks are the window layer's to find (by class style and timing).
      return event.button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.type = sdl.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      event.vk = SdlKeyToVk(sdl.key.keysym.sym);
      event.repeat = sdl.key.repeat != 0;
      event.shift = (sdl.key.keysym.mod & KMOD_SHIFT) != 0;
      event.ctrl = (sdl.key.keysym.mod & KMOD_CTRL) != 0;
      event.alt = (sdl.key.keysym.mod & KMOD_ALT) != 0;
      return event.vk != 0;
    case SDL_TEXTINPUT: {
      std::string bytes = gdi::Utf8ToSystemText(sdl.text.text, '\0');
      for (char c : bytes) {
        InputEvent ch = event;
        ch.type = EventType::Char;
        ch.ch = static_cast<unsigned char>(c);
        pending_.push_back(ch);
      }
      return false;
    }
    default:
      return false;
  }
}

bool SdlBackend::Poll(InputEvent& event) {
  while (true) {
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return true;
    }
    SDL_Event sdl;
    if (!SDL_PollEvent(&sdl))
      return false;
    if (Translate(sdl, event))
      return true;
  }
}

void SdlBackend::Wait(int ms) {
  if (!pending_.empty())
    return;
  SDL_WaitEventTimeout(nullptr, ms < 0 ? 0 : ms);
}

bool SdlBackend::ReadBack(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!renderer_)
    return false;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    return false;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                           width * static_cast<int>(sizeof(uint32_t))) != 0)
    return false;
  for (uint32_t& p : pixels) p &= 0x00FFFFFF;
  return true;
}

}  // namespace win16::display
