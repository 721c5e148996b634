// The host window as the desktop session sees it: titled after the program's main window (with
// the platform's note), given its icon, and raised on a hand-over; read from the headless display,
// which keeps what a real window would have been given.
#include "win16/user/painting/host_window.h"

#include "test_window.h"
#include "win16/display/headless/headless_backend.h"
#include "win16/user/painting/desktop.h"

namespace win16::test {
namespace {

constexpr DWORD kFramed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

class HostWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    user::SetHostWindowNote("");
    WindowTest::TearDown();
  }
  // What the host window shows once the desktop has presented what changed (a refresh later).
  const std::string& Title() {
    testing::PumpMessages();
    testing::AdvanceClock(100);
    user::FlushDisplay();
    return testing::Headless()->Title();
  }
};

TEST_F(HostWindowTest, TheMainWindowsCaptionAndNoteBecomeTheTitleAndFollowIt) {
  user::SetHostWindowNote(" (emulated drives)");
  MakeTopLevel("Hidden first", WS_POPUP | WS_CAPTION, 0, 0, 50, 50);  // never shown
  HWND main = MakeTopLevel("Ketra CD-R Firmware Updater", kFramed, 10, 10, 300, 200);
  EXPECT_EQ(Title(), "Ketra CD-R Firmware Updater (emulated drives)");
  // Owned windows and windows without a caption over it leave the title alone.
  MakeTopLevel("Progress", kFramed, 40, 40, 100, 80, main);
  MakeTopLevel("Bare", WS_POPUP | WS_VISIBLE, 60, 60, 50, 50);
  HWND later = MakeTopLevel("Another", kFramed, 80, 80, 100, 80);
  BringWindowToTop(later);
  EXPECT_EQ(Title(), "Ketra CD-R Firmware Updater (emulated drives)");
  // Its caption, converted from the code page, follows the window's text.
  SetWindowText(main, "Caf\xE9");
  EXPECT_EQ(Title(), "Caf\xC3\xA9 (emulated drives)");
  // Once it is gone, the first window left in its place gives the title.
  DestroyWindow(main);
  EXPECT_EQ(Title(), "Another (emulated drives)");
}

TEST_F(HostWindowTest, TheMainWindowsIconGoesToTheHostWindow) {
  HWND main = MakeTopLevel("Main", kFramed, 10, 10, 300, 200);
  HICON icon = LoadIcon(HINSTANCE(), IDI_EXCLAMATION);
  ASSERT_TRUE(icon);
  HICON before = HICON(static_cast<WORD>(SetClassWord(main, GCW_HICON, icon.value)));
  Title();
  SetClassWord(main, GCW_HICON, before.value);
  const display::HeadlessBackend* display = testing::Headless();
  const gdi::IconImage* image = gdi::GetIconImage(icon);
  ASSERT_TRUE(image);
  ASSERT_EQ(display->IconWidth(), image->width);
  ASSERT_EQ(display->Icon().size(), image->colors.size());
  for (size_t i = 0; i < image->colors.size(); ++i) {
    uint32_t expected = image->mask[i] ? 0 : 0xFF000000u | image->colors[i];
    ASSERT_EQ(display->Icon()[i], expected) << "pixel " << i;
  }
}

TEST_F(HostWindowTest, RaisingReachesTheDisplay) {
  int before = testing::Headless()->RaiseCount();
  user::RaiseHostWindow();
  EXPECT_EQ(testing::Headless()->RaiseCount(), before + 1);
}

}  // namespace
}  // namespace win16::test
