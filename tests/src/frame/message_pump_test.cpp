// Tests of the message loop, the pump and the nested busy cursor.
#include <gtest/gtest.h>

#include <vector>

#include "frame/message_loop.h"
#include "tests/src/frame/frame_fixture.h"
#include "tests/win16/user/dialogs/template_builder.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"

namespace {

// Posts messages to a window, runs the pump or the loop, and checks what arrived through this
// list. RecordingProc appends to it, and SetUp empties it before creating the window and then
// drains the queue, so each test starts with nothing pending. The dialog and cursor tests use the
// same fixture but look at the focus and the cursor instead.
std::vector<UINT> handled;

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Messages below WM_USER come from the system at times the tests do not control, so they are not
  // recorded.
  if (m >= WM_USER) {
    handled.push_back(m);
  }
  return DefWindowProc(w, m, wp, lp);
}

class MessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handled.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = app_.get();
    wc.lpszClassName = "FramePumpTest";
    RegisterClass(&wc);
    window_ = CreateWindow("FramePumpTest", "pump", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                           app_.get(), nullptr);
    // Let the creation's own messages go by first.
    MSG msg;
    // Ends when the queue is empty; otherwise the first pump call in a test would also handle
    // leftovers of the creation.
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
    }
  }
  void TearDown() override { DestroyWindow(window_); }

  frame_test::Desktop desktop_;
  frame_test::ResourceTableBuilder table_;
  // Built from table_, so it has to be declared after it: members are initialized in declaration
  // order.
  frame_test::AppInstance app_{table_.Table()};
  HWND window_;
};

TEST_F(MessagePumpTest, EmptyQueueDispatchesNothing) {
  EXPECT_TRUE(PumpPending());
  EXPECT_TRUE(handled.empty());
}

TEST_F(MessagePumpTest, QuitBetweenTwoMessagesIsUsedUpAndTheRestWaits) {
  PostMessage(window_, WM_USER + 1, 0, 0);
  // Posted like any other message so that it keeps its place between the two.
  PostMessage(HWND(), WM_QUIT, 3, 0);
  PostMessage(window_, WM_USER + 2, 0, 0);
  // FALSE tells the caller that a quit was met; the pump stops there and leaves the later message
  // in the queue.
  EXPECT_FALSE(PumpPending());
  EXPECT_EQ(handled, std::vector<UINT>{WM_USER + 1});
  MSG next;
  ASSERT_TRUE(PeekMessage(&next, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(next.message, WM_USER + 2);
  // The queue is now empty, so the pump did not post the quit again for an outer loop.
  EXPECT_FALSE(PeekMessage(&next, HWND(), 0, 0, PM_NOREMOVE));
}

TEST_F(MessagePumpTest, LoopDispatchesUntilQuitAndReturnsItsCode) {
  PostMessage(window_, WM_USER + 1, 0, 0);
  PostMessage(window_, WM_USER + 2, 0, 0);
  PostQuitMessage(0x1234);
  EXPECT_EQ(RunMessageLoop(), 0x1234);
  EXPECT_EQ(handled, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for the rest leaves them to
// the default handling.
BOOL PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

TEST_F(MessagePumpTest, ListedDialogsGetTheDialogKeys) {
  win16::testing::TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 120, 40, "Keys");
  t.Item(0x80, 11, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 40, 14, "One");
  t.Item(0x80, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 50, 5, 40, 14, "Two");
  HWND dialog = CreateDialogIndirect(app_.get(), t.Bytes().data(), HWND(), PlainDialogProc);
  ASSERT_TRUE(dialog);
  // Clears what creating the dialog has queued, so the next pump call handles the key.
  PumpPending();
  HWND one = GetDlgItem(dialog, 11);
  HWND two = GetDlgItem(dialog, 12);

  // Not listed: Tab reaches the button itself and the focus stays.
  SetFocus(one);
  win16::testing::PressKey(VK_TAB);
  EXPECT_TRUE(PumpPending());
  EXPECT_EQ(GetFocus(), one);

  ASSERT_TRUE(RegisterModeless(dialog));
  win16::testing::PressKey(VK_TAB);
  EXPECT_TRUE(PumpPending());
  EXPECT_EQ(GetFocus(), two);
  // Taken off the list before the window goes, so the list never holds a dead handle.
  UnregisterModeless(dialog);
  DestroyWindow(dialog);
}

TEST_F(MessagePumpTest, NestedBusyShowsOneHourglass) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  SetCursor(arrow);
  // ShowCursor returns the count after its change. A count of 0 gives 1 here, minus 1 is 0 again,
  // and the next line undoes the step.
  int shownBefore = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);

  BeginBusy();
  BeginBusy();
  EXPECT_EQ(GetCursor(), wait);
  EndBusy();
  // The first EndBusy closes only the inner level; the old cursor returns with the last one.
  EXPECT_EQ(GetCursor(), wait);
  EndBusy();
  EXPECT_EQ(GetCursor(), arrow);
  EndBusy();  // unmatched: nothing happens
  EXPECT_EQ(GetCursor(), arrow);
  // Every ShowCursor(TRUE) was matched by one ShowCursor(FALSE).
  EXPECT_EQ(ShowCursor(TRUE) - 1, shownBefore);
  ShowCursor(FALSE);
}

}  // namespace
