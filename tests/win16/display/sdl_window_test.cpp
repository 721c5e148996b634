// The SDL display where a display opens (run under xvfb-run): a real window that presents,
// reads back and turns SDL events into input records. Without a display the tests skip.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/display/sdl/sdl_backend.h"
#include "win16/kernel/system_profile.h"

// The X11 and GL libraries under SDL keep allocations until the process ends (some in driver
// modules unloaded by then, which no suppression can name), so this program alone runs without
// the leak checker; the headless and key map tests keep it.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace win16::display {
namespace {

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

// One window for the whole suite: SDL's X11 start-up now and then fails when it is repeated
// quickly in one process, and a single window is what the program has too.
class SdlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MutableSystemProfile().codePage = 1252;
    // SDL's own renderer, whatever the machine offers, so the pixels read back are exact.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    shared_ = SdlBackend::Create();
    if (!shared_) {
      skipReason_ = std::string("no display: ") + SDL_GetError();
    } else if (!shared_->Open(64, 48, 2)) {
      skipReason_ = std::string("cannot open a window: ") + SDL_GetError();
      shared_.reset();
    }
  }
  static void TearDownTestSuite() { shared_.reset(); }
  void SetUp() override {
    if (!shared_)
      GTEST_SKIP() << skipReason_;
    backend_ = shared_.get();
    InputEvent e;
    while (backend_->Poll(e)) {
    }
  }
  static inline std::unique_ptr<SdlBackend> shared_;
  static inline std::string skipReason_;
  SdlBackend* backend_ = nullptr;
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

TEST_F(SdlWindowTest, TheWaitCanWatchTheDisplayConnection) {
  // The X connection's descriptor is what the thread's one wait watches for input.
  int fd = backend_->InputDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  EXPECT_GT(backend_->RefreshRate(), 0);
  InputEvent e;
  while (backend_->Poll(e)) {
  }
  EXPECT_FALSE(backend_->InputPending());
  EXPECT_NE(backend_->PrepareWait(), 0);  // nothing waits: the thread may block
  // An event SDL holds already, where the descriptor cannot show it: no blocking then.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_b;
  SDL_PushEvent(&key);
  EXPECT_EQ(backend_->PrepareWait(), 0);
  EXPECT_TRUE(backend_->InputPending());
  ASSERT_TRUE(backend_->Poll(e));
  EXPECT_EQ(e.vk, 'B');
}

}  // namespace
}  // namespace win16::display
