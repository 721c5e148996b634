// The SDL display: key mapping and scale choice, and (where a display opens) a real window
// that presents, reads back and turns SDL events into input records.
#include "win16/display/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/display/sdl/sdl_keymap.h"
#include "win16/kernel/system_profile.h"

namespace win16::display {
namespace {

TEST(SdlKeymapTest, KeysMapToVirtualKeys) {
  struct Case {
    int32_t key;
    uint16_t vk;
  } cases[] = {
      {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D},   {SDLK_KP_ENTER, 0x0D},
      {SDLK_LSHIFT, 0x10},    {SDLK_RCTRL, 0x11},  {SDLK_LALT, 0x12},     {SDLK_ESCAPE, 0x1B},
      {SDLK_SPACE, 0x20},     {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},
      {SDLK_HOME, 0x24},      {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},
      {SDLK_DOWN, 0x28},      {SDLK_DELETE, 0x2E}, {SDLK_0, '0'},         {SDLK_9, '9'},
      {SDLK_a, 'A'},          {SDLK_z, 'Z'},       {SDLK_F1, 0x70},       {SDLK_F12, 0x7B},
      {SDLK_KP_0, 0x60},      {SDLK_KP_9, 0x69},   {SDLK_MENU, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlKeyToVk(c.key), c.vk) << c.key;
}

TEST(SdlKeymapTest, ScaleIsTheBiggestFactorThatFits) {
  struct Case {
    int requested, screenW, screenH, scale;
  } cases[] = {
      {0, 1920, 1080, 2},  // 1280 x 960 fits, 1920 x 1440 does not
      {0, 3840, 2160, 4}, {0, 800, 600, 1},
      {0, 600, 400, 1},  // even too small a screen gets factor 1
      {0, 0, 0, 1},      // unknown screen
      {3, 800, 600, 3},  // an explicit scale is kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScale(c.requested, 640, 480, c.screenW, c.screenH), c.scale) << c.screenW;
}

TEST(SdlBackendTest, AnInvisibleDisplayIsNoDisplay) {
  // Without any display SDL would pick its offscreen driver; the program would then run with a
  // desktop no one can see. Only a driver asked for by name is accepted.
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  std::string keep = saved ? saved : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto asked = SdlBackend::Create();
  EXPECT_NE(asked, nullptr);
  asked.reset();
  if (saved)
    setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  auto backend = SdlBackend::Create();
  if (backend) {
    EXPECT_STRNE(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_STRNE(SDL_GetCurrentVideoDriver(), "dummy");
  }
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MutableSystemProfile().codePage = 1252;
    backend_ = SdlBackend::Create();
    if (!backend_)
      GTEST_SKIP() << "no display: " << SDL_GetError();
    if (!backend_->Open(64, 48, 2))
      GTEST_SKIP() << "cannot open a window: " << SDL_GetError();
    InputEvent e;
    while (backend_->Poll(e)) {
    }
  }
  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlWindowTest, PresentsTheFramebufferScaled) {
  std::vector<uint32_t> frame(64 * 48, 0x0000FF);
  for (int y = 0; y < 48; ++y)
    for (int x = 32; x < 64; ++x) frame[y * 64 + x] = 0xFF8000;
  backend_->Present(frame.data(), 64, 48, nullptr, 0);
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(backend_->ReadBack(shown, w, h));
  ASSERT_EQ(w, 128);
  ASSERT_EQ(h, 96);
  EXPECT_EQ(shown[10 * 128 + 10], 0x0000FFu);
  EXPECT_EQ(shown[10 * 128 + 63], 0x0000FFu);
  EXPECT_EQ(shown[10 * 128 + 64], 0xFF8000u);
  EXPECT_EQ(shown[95 * 128 + 127], 0xFF8000u);
  // A damaged rectangle updates just that part.
  frame[0] = 0x00FF00;
  DamageRect damage{0, 0, 1, 1};
  backend_->Present(frame.data(), 64, 48, &damage, 1);
  ASSERT_TRUE(backend_->ReadBack(shown, w, h));
  EXPECT_EQ(shown[0], 0x00FF00u);
  EXPECT_EQ(shown[1 * 128 + 1], 0x00FF00u);
  EXPECT_EQ(shown[2], 0x0000FFu);
}

TEST_F(SdlWindowTest, SdlEventsBecomeInputRecords) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  key.key.keysym.mod = KMOD_LSHIFT;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text,
              "\xC3\xA9"
              "b");  // é and b
  SDL_PushEvent(&text);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 21;
  click.button.y = 40;
  SDL_PushEvent(&click);

  std::vector<InputEvent> got;
  InputEvent e;
  while (backend_->Poll(e)) {
    if (e.type != EventType::MouseMove && e.type != EventType::Expose)
      got.push_back(e);
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].type, EventType::KeyDown);
  EXPECT_EQ(got[0].vk, 'A');
  EXPECT_TRUE(got[0].shift);
  EXPECT_EQ(got[1].type, EventType::Char);
  EXPECT_EQ(got[1].ch, 0xE9);  // the code page 1252 byte
  EXPECT_EQ(got[2].ch, 'b');
  EXPECT_EQ(got[3].type, EventType::MouseDown);
  EXPECT_EQ(got[3].button, 2);
  EXPECT_EQ(got[3].x, 10);  // window pixels back to desktop pixels
  EXPECT_EQ(got[3].y, 20);
}

}  // namespace
}  // namespace win16::display
