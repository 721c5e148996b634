// The SDL2 display backend: window, scaled presentation of damage, keyboard, text and mouse
// input, and the display connection that the wait watches.
#include "win16/display/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/display/sdl/sdl_connection.h"
#include "win16/display/sdl/sdl_keymap.h"
#include "win16/gdi/code_page.h"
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
  // The termination signals are the platform's to read in its wait (an update holds them); SDL
  // would turn SIGINT and SIGTERM into a quit event whatever the program is doing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's class (X11) and app id (Wayland) are the program's name, which its desktop
  // entry names as StartupWMClass, so the desktop matches the window to its entry and icon. The
  // user's own setting of SDL's variables wins.
  std::string name = GetSystemProfile().exeHostPath;
  name = name.substr(name.find_last_of('/') + 1);
  if (!name.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
  }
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
  if (window_)
    SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL shuts it down whole, so that its D-Bus connection is closed too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
    SDL_Quit();
}

namespace {

// A surface whose pixels are 0x00RRGGBB words, as the desktop's are, takes them as they are.
bool TakesDesktopPixels(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
         surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
}

// Key presses may be followed by text that an input method sends over its own connection,
// which the display's descriptor does not show; for this long after a key the wait looks again
// every few milliseconds.
constexpr uint32_t kTextAfterKeyMs = 500;
constexpr int kLookAgainMs = 10;

}  // namespace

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
  // The window shows the whole desktop, so it is named after the program that runs on it, until
  // the program's main window gives it its caption (SetTitle).
  std::string title = GetSystemProfile().exeHostPath;
  title = title.substr(title.find_last_of('/') + 1);
  if (title.empty())
    title = "win16";
  // Made hidden, so that it is an ordinary top-level window before the window manager sees it.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale_, height * scale_, SDL_WINDOW_HIDDEN);
  if (!window_)
    return false;
  MakeOrdinaryTopLevel(window_);
  SDL_ShowWindow(window_);
  // On X11 the window's own framebuffer (shared memory with the server where it has it): damaged
  // rectangles go to the window as they are, where a renderer would copy and present the whole
  // window every time. Other video drivers (Wayland) may have no framebuffer of their own; SDL
  // then keeps one in a texture, as it chooses by default.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_)
    return false;
  frame_.assign(static_cast<size_t>(width) * height, 0);
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  connection_ = DisplayConnection(window_);
  SDL_StartTextInput();
  readAhead_ = true;
  return true;
}

void SdlBackend::SetTitle(const std::string& utf8) {
  if (window_)
    SDL_SetWindowTitle(window_, utf8.c_str());
}

void SdlBackend::SetIcon(const uint32_t* argb, int width, int height) {
  if (!window_ || width <= 0 || height <= 0)
    return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height,
                                                         32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon)
    return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlBackend::Raise() {
  if (!window_)
    return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)
    SDL_RestoreWindow(window_);
  // SDL asks the window manager to activate the window; where none does, the focus is set.
  SDL_RaiseWindow(window_);
  FocusWindow(window_);
}

void SdlBackend::CopyToWindow(int x, int y, int w, int h) {
  if (SDL_MUSTLOCK(surface_))
    SDL_LockSurface(surface_);
  const bool direct = TakesDesktopPixels(surface_);
  for (int row = y; row < y + h; ++row) {
    const uint32_t* from = frame_.data() + static_cast<size_t>(row) * width_ + x;
    for (int copy = 0; copy < scale_; ++copy) {
      auto* to = reinterpret_cast<uint8_t*>(surface_->pixels) +
                 static_cast<size_t>(row * scale_ + copy) * surface_->pitch;
      if (direct) {
        uint32_t* out = reinterpret_cast<uint32_t*>(to) + static_cast<size_t>(x) * scale_;
        for (int i = 0; i < w; ++i)
          for (int s = 0; s < scale_; ++s) *out++ = from[i];
      } else {
        const int bytes = surface_->format->BytesPerPixel;
        uint8_t* out = to + static_cast<size_t>(x) * scale_ * bytes;
        for (int i = 0; i < w; ++i) {
          uint32_t p = SDL_MapRGB(surface_->format, (from[i] >> 16) & 0xFF, (from[i] >> 8) & 0xFF,
                                  from[i] & 0xFF);
          for (int s = 0; s < scale_; ++s, out += bytes) std::memcpy(out, &p, bytes);
        }
      }
    }
  }
  if (SDL_MUSTLOCK(surface_))
    SDL_UnlockSurface(surface_);
}

void SdlBackend::Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
                         int count) {
  if (!surface_ || !pixels || width != width_ || height != height_)
    return;
  DamageRect whole{0, 0, width, height};
  if (!rects) {
    rects = &whole;
    count = 1;
  }
  std::vector<SDL_Rect> shown;
  for (int i = 0; i < count; ++i) {
    int x0 = std::max(0, rects[i].x), y0 = std::max(0, rects[i].y);
    int x1 = std::min(width, rects[i].x + rects[i].width);
    int y1 = std::min(height, rects[i].y + rects[i].height);
    if (x1 <= x0 || y1 <= y0)
      continue;
    for (int y = y0; y < y1; ++y) {
      const size_t at = static_cast<size_t>(y) * width + x0;
      std::copy(pixels + at, pixels + at + (x1 - x0), frame_.data() + at);
    }
    CopyToWindow(x0, y0, x1 - x0, y1 - y0);
    shown.push_back(SDL_Rect{x0 * scale_, y0 * scale_, (x1 - x0) * scale_, (y1 - y0) * scale_});
  }
  if (!shown.empty())
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  // Showing waits for the server's answer, and events that came with it stay in SDL's buffers.
  readAhead_ = true;
}

void SdlBackend::Refresh() {
  SDL_Surface* now = SDL_GetWindowSurface(window_);
  if (!now)
    return;
  surface_ = now;
  if (surface_->w >= width_ * scale_ && surface_->h >= height_ * scale_)
    CopyToWindow(0, 0, width_, height_);
  SDL_UpdateWindowSurface(window_);
}

int SdlBackend::PrepareWait() {
  if (!pending_.empty())
    return 0;
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    readAhead_ = true;
    return 0;
  }
  readAhead_ = false;
  if (connection_ < 0)
    return kLookAgainMs;
  if (keySeen_ && SDL_GetTicks() - lastKeyTicks_ < kTextAfterKeyMs)
    return kLookAgainMs;
  return -1;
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
      // The window's surface keeps what was shown: an exposed window is shown again from it, a
      // resized one gets a new surface, drawn from the last frame.
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED)
        SDL_UpdateWindowSurface(window_);
      else if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Refresh();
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
      keySeen_ = true;
      lastKeyTicks_ = SDL_GetTicks();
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
    if (!SDL_PollEvent(&sdl)) {
      readAhead_ = false;
      return false;
    }
    if (Translate(sdl, event))
      return true;
  }
}

bool SdlBackend::ReadBack(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!surface_)
    return false;
  width = surface_->w;
  height = surface_->h;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  if (SDL_MUSTLOCK(surface_))
    SDL_LockSurface(surface_);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(surface_->pixels) +
                      static_cast<size_t>(y) * surface_->pitch;
    for (int x = 0; x < width; ++x) {
      uint32_t p = 0;
      std::memcpy(&p, row + static_cast<size_t>(x) * surface_->format->BytesPerPixel,
                  surface_->format->BytesPerPixel);
      uint8_t r, g, b;
      SDL_GetRGB(p, surface_->format, &r, &g, &b);
      pixels[static_cast<size_t>(y) * width + x] = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
  }
  if (SDL_MUSTLOCK(surface_))
    SDL_UnlockSurface(surface_);
  return true;
}

}  // namespace win16::display
