// The test API itself: each desktop starts from nothing, and message boxes are logged and
// answered as told.
#include <gtest/gtest.h>

#include "test_window.h"
#include "win16/kernel/clock.h"

namespace win16::test {
namespace {

TEST(TestDesktopTest, EachDesktopStartsFromAResetWindowSystem) {
  {
    testing::TestDesktop first;
    RegisterTestClass();
    HWND w = MakeTopLevel("Left over", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    SetTimer(w, 1, 10, nullptr);
    SetCapture(w);
    PostMessage(w, WM_USER, 0, 0);
    ShowCursor(FALSE);
    AdvanceVirtualClock(5000);
  }
  testing::TestDesktop second;
  EXPECT_EQ(ClockNow(), 1000u);
  EXPECT_FALSE(FindWindow(nullptr, "Left over"));
  WNDCLASS wc{};
  EXPECT_FALSE(GetClassInfo(HINSTANCE(), "TestWindow", &wc));
  EXPECT_FALSE(GetCapture());
  EXPECT_FALSE(GetActiveWindow());
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(testing::BeepCount(), 0);
}

TEST(TestDesktopTest, MessageBoxesAreLoggedAndAnsweredInTurn) {
  testing::TestDesktop desktop;
  desktop.QueueBoxAnswer(IDNO);
  EXPECT_EQ(MessageBox(HWND(), "Proceed ?", "Updater", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Without a queued answer the default button answers.
  EXPECT_EQ(MessageBox(HWND(), "Again ?", "Updater", MB_YESNO | MB_DEFBUTTON2), IDNO);
  desktop.AnswerBoxesWith(IDCANCEL);
  EXPECT_EQ(MessageBox(HWND(), "Third", "Updater", MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(desktop.Boxes().size(), 3u);
  const user::MessageBoxInfo& box = desktop.Boxes()[0];
  EXPECT_EQ(box.text, "Proceed ?");
  EXPECT_EQ(box.caption, "Updater");
  EXPECT_EQ(box.icon, user::BoxIcon::Question);
  EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(desktop.Boxes()[1].defaultButton, IDNO);
  // A box is gone once answered.
  EXPECT_FALSE(IsWindow(box.box));
}

}  // namespace
}  // namespace win16::test
