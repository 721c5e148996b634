// The SDL display's key mapping and scale choice.
#include <SDL.h>
#include <gtest/gtest.h>

#include "win16/display/sdl/sdl_keymap.h"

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

}  // namespace
}  // namespace win16::display
