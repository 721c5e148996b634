// Tests of the message loop, the pump and the nested busy cursor.
#include <gtest/gtest.h>

#include <vector>

#include "frame/message_loop.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/user.h"

namespace {

std::vector<UINT> handled;

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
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
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
    }
  }
  void TearDown() override { DestroyWindow(window_); }

  frame_test::Desktop desktop_;
  frame_test::ResourceTableBuilder table_;
  frame_test::AppInstance app_{table_.Table()};
  HWND window_;
};

TEST_F(MessagePumpTest, EmptyQueueDispatchesNothing) {
  EXPECT_TRUE(PumpPending());
  EXPECT_TRUE(handled.empty());
}

TEST_F(MessagePumpTest, QuitBetweenTwoMessagesIsUsedUpAndTheRestWaits) {
  PostMessage(window_, WM_USER + 1, 0, 0);
  PostMessage(HWND(), WM_QUIT, 3, 0);
  PostMessage(window_, WM_USER + 2, 0, 0);
  EXPECT_FALSE(PumpPending());
  EXPECT_EQ(handled, std::vector<UINT>{WM_USER + 1});
  MSG next;
  ASSERT_TRUE(PeekMessage(&next, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(next.message, WM_USER + 2);
  EXPECT_FALSE(PeekMessage(&next, HWND(), 0, 0, PM_NOREMOVE));
}

TEST_F(MessagePumpTest, LoopDispatchesUntilQuitAndReturnsItsCode) {
  PostMessage(window_, WM_USER + 1, 0, 0);
  PostMessage(window_, WM_USER + 2, 0, 0);
  PostQuitMessage(0x1234);
  EXPECT_EQ(RunMessageLoop(), 0x1234);
  EXPECT_EQ(handled, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessagePumpTest, NestedBusyShowsOneHourglass) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  SetCursor(arrow);
  int shownBefore = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);

  BeginBusy();
  BeginBusy();
  EXPECT_EQ(GetCursor(), wait);
  EndBusy();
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
