// Painting: WM_PAINT only when nothing else waits, invalidation with and without erase,
// BeginPaint/EndPaint, parents before children, redraw class styles, pixels on the desktop.
#include <gtest/gtest.h>

#include <functional>

#include "test_window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/wait.h"

namespace win16::test {
namespace {

using Messages = std::vector<UINT>;

class PaintingTest : public WindowTest {
 protected:
  HWND Shown(int x = 20, int y = 20, int w = 120, int h = 80) {
    HWND hwnd = MakeTopLevel("P", WS_POPUP | WS_VISIBLE, x, y, w, h);
    testing::PumpMessages();
    Log().Clear();
    return hwnd;
  }
};

TEST_F(PaintingTest, PaintComesOnlyWhenTheQueueHoldsNothingElse) {
  HWND w = Shown();
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  testing::PumpMessages();
  EXPECT_EQ(Log().Of(w, {WM_USER + 1, WM_USER + 2, WM_PAINT}),
            (Messages{WM_USER + 1, WM_USER + 2, WM_PAINT}));
  // Once painted (DefWindowProc validates), nothing more comes.
  Log().Clear();
  testing::PumpMessages();
  EXPECT_EQ(Log().Count(w, WM_PAINT), 0);
}

TEST_F(PaintingTest, EraseIsSentFromBeginPaintOnlyWhenAsked) {
  HWND w = Shown();
  InvalidateRect(w, nullptr, FALSE);
  testing::PumpMessages();
  EXPECT_EQ(Log().Count(w, WM_ERASEBKGND), 0);
  EXPECT_EQ(Log().Count(w, WM_PAINT), 1);

  Log().Clear();
  RECT part{10, 10, 30, 20};
  InvalidateRect(w, &part, TRUE);
  RECT more{40, 5, 50, 15};
  InvalidateRect(w, &more, FALSE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 50);
  EXPECT_EQ(update.bottom, 20);
  RECT painted{};
  BOOL fErase = TRUE;
  Log().OnMessage(w, WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    fErase = ps.fErase;
    EndPaint(h, &ps);
    return 0;
  });
  testing::PumpMessages();
  EXPECT_EQ(Log().Of(w, {WM_ERASEBKGND, WM_PAINT}), (Messages{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.right, 50);
  EXPECT_FALSE(fErase);  // the class brush erased it
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(PaintingTest, ValidateRectRemovesThePendingPaint) {
  HWND w = Shown();
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, nullptr);
  testing::PumpMessages();
  EXPECT_EQ(Log().Count(w, WM_PAINT), 0);
  RECT band{0, 0, 120, 40};
  InvalidateRect(w, nullptr, FALSE);
  ValidateRect(w, &band);  // the top half goes, the bottom half stays
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.top, 40);
  EXPECT_EQ(update.bottom, 80);
}

TEST_F(PaintingTest, ChildrenPaintAfterTheirParentsAndHiddenOnesNotAtAll) {
  HWND w = MakeTopLevel("P", WS_POPUP, 20, 20, 120, 80);
  HWND first = MakeChild(w, 1, 0, 0, 20, 20);
  HWND second = MakeChild(w, 2, 30, 0, 20, 20);
  HWND hidden = MakeChild(w, 3, 60, 0, 20, 20, 0);
  HWND inner = MakeChild(first, 4, 0, 0, 10, 10);
  Log().Clear();
  ShowWindow(w, SW_SHOW);
  testing::PumpMessages();
  std::vector<HWND> order;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_PAINT)
      order.push_back(e.hwnd);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], w);
  auto pos = [&](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  EXPECT_LT(pos(first), pos(inner));
  EXPECT_LT(pos(w), pos(second));
  EXPECT_EQ(Log().Count(hidden, WM_PAINT), 0);
}

TEST_F(PaintingTest, InvalidatingAParentRepaintsTheChildrenItCovers) {
  HWND w = Shown();
  HWND inside = MakeChild(w, 1, 10, 10, 20, 20);
  HWND outside = MakeChild(w, 2, 80, 50, 20, 20);
  testing::PumpMessages();
  Log().Clear();
  RECT r{0, 0, 40, 40};
  InvalidateRect(w, &r, TRUE);
  testing::PumpMessages();
  EXPECT_EQ(Log().Count(inside, WM_PAINT), 1);
  EXPECT_EQ(Log().Count(outside, WM_PAINT), 0);
}

TEST_F(PaintingTest, ResizeRepaintsWholeOnlyWithRedrawClassStyles) {
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, "Redraw");
  HWND plain = Shown(0, 0, 100, 50);
  HWND redraw = CreateWindow("Redraw", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 50, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
  testing::PumpMessages();
  Log().Clear();
  RECT update{};
  MoveWindow(plain, 0, 0, 140, 50, TRUE);
  ASSERT_TRUE(GetUpdateRect(plain, &update, FALSE));
  EXPECT_EQ(update.left, 100);  // only the strip that appeared
  EXPECT_EQ(update.right, 140);
  MoveWindow(redraw, 200, 0, 140, 50, TRUE);
  ASSERT_TRUE(GetUpdateRect(redraw, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 140);
  EXPECT_EQ(Log().Of(redraw, {WM_SIZE, WM_MOVE}), (Messages{WM_SIZE}));
  EXPECT_EQ(LOWORD(static_cast<DWORD>(Log().Entries().back().lParam)), 140);
  // Moving a top-level window repaints nothing: its own surface goes with it.
  testing::PumpMessages();
  Log().Clear();
  MoveWindow(plain, 300, 200, 140, 50, TRUE);
  EXPECT_FALSE(GetUpdateRect(plain, &update, FALSE));
  EXPECT_EQ(Log().Of(plain, {WM_SIZE, WM_MOVE}), (Messages{WM_MOVE}));
}

TEST_F(PaintingTest, WhatAWindowDrawsShowsOnTheDesktopInZOrder) {
  HWND back = Shown(10, 10, 100, 100);
  HWND front = Shown(50, 50, 100, 100);
  auto paintWith = [&](HWND h, COLORREF color) {
    Log().OnMessage(h, WM_PAINT, [color](HWND hw, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hw, &ps);
      HBRUSH b = CreateSolidBrush(color);
      RECT r;
      GetClientRect(hw, &r);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(hw, &ps);
      return 0;
    });
    InvalidateRect(h, nullptr, TRUE);
  };
  paintWith(back, RGB(255, 0, 0));
  paintWith(front, RGB(0, 0, 255));
  testing::PumpMessages();
  EXPECT_EQ(testing::DesktopPixel(20, 20), 0xFF0000u);
  EXPECT_EQ(testing::DesktopPixel(60, 60), 0x0000FFu);  // the front one covers the overlap
  EXPECT_EQ(testing::DesktopPixel(5, 5), gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND)));
  EXPECT_EQ(testing::ClientPixel(back, 45, 45), 0xFF0000u);  // still there under the front one
  BringWindowToTop(back);
  EXPECT_EQ(testing::DesktopPixel(60, 60), 0xFF0000u);
  ShowWindow(back, SW_HIDE);
  EXPECT_EQ(testing::DesktopPixel(20, 20), gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND)));
}

TEST_F(PaintingTest, ChangesArePresentedAtOnceAtMostOncePerRefresh) {
  HWND w = Shown(10, 10, 50, 50);
  auto& display = desktop_->Backend();
  AdvanceVirtualClock(100);
  int presented = display.PresentCount();
  HDC dc = GetDC(w);
  SetPixel(dc, 5, 5, RGB(255, 0, 0));
  ReleaseDC(w, dc);
  EXPECT_EQ(display.PresentCount(), presented);  // nothing is shown in the middle of drawing
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(display.PresentCount(), presented + 1);
  EXPECT_EQ(display.Pixel(15, 15), 0xFF0000u);
  // Only what changed goes to the display: the area the window's DC could draw on.
  ASSERT_EQ(display.LastPresented().size(), 1u);
  const display::DamageRect& shown = display.LastPresented()[0];
  EXPECT_EQ(std::vector<int>({shown.x, shown.y, shown.width, shown.height}),
            std::vector<int>({10, 10, 50, 50}));
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(display.PresentCount(), presented + 1);  // no change, no present

  // A change within the same refresh waits for it: the thread's wait presents it when it comes.
  dc = GetDC(w);
  SetPixel(dc, 6, 5, RGB(0, 255, 0));
  ReleaseDC(w, dc);
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(display.PresentCount(), presented + 1);
  DWORD before = win16::ClockNow();
  win16::WaitOnce(1000);
  EXPECT_EQ(win16::ClockNow() - before, 16u);  // one refresh after the last present, not later
  EXPECT_EQ(display.PresentCount(), presented + 2);
  EXPECT_EQ(display.Pixel(16, 15), 0x00FF00u);
}

// On the host's clock a loop that draws and looks at its queue without pause (an update's
// progress) is shown again and again, never more often than the refresh allows: a present is
// due a refresh after the last one on the exact clock, or on the coarse clock. Each present is
// placed between the readings of both clocks before and after the pass that made it, so the
// check holds however late the host runs the loop, and fails for presents that come too close.
TEST_F(PaintingTest, DrawingWithoutPauseIsShownOncePerRefreshOnTheHostClock) {
  HWND w = Shown(10, 10, 50, 50);
  auto& display = desktop_->Backend();
  win16::UseVirtualClock(false);
  const DWORD frame = 1000 / display.RefreshRate();
  struct Pass {
    DWORD exactBefore, coarseBefore, exactAfter, coarseAfter;
  };
  std::vector<Pass> presents;  // the pass that made each
  int seen = display.PresentCount();
  const DWORD start = win16::ClockNow();
  MSG msg;
  for (int i = 0; presents.size() < 8 && win16::ClockNow() - start < 10000; ++i) {
    Pass pass{};
    pass.exactBefore = win16::ClockNow();
    pass.coarseBefore = win16::CoarseClockNow();
    HDC dc = GetDC(w);
    SetPixel(dc, i % 50, 0, RGB(i & 0xFF, 0, 0));
    ReleaseDC(w, dc);
    GetTickCount();  // as a progress report reads it before it pumps
    PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE);
    pass.coarseAfter = win16::CoarseClockNow();
    pass.exactAfter = win16::ClockNow();
    for (; seen != display.PresentCount(); ++seen) presents.push_back(pass);
  }
  ASSERT_GE(presents.size(), 8u) << "the drawing was not shown while it went on";
  for (size_t k = 1; k < presents.size(); ++k) {
    // The most either clock can have moved from the last present to this one.
    DWORD exact = presents[k].exactAfter - presents[k - 1].exactBefore;
    DWORD coarse = presents[k].coarseAfter - presents[k - 1].coarseBefore;
    EXPECT_TRUE(exact >= frame || coarse >= frame)
        << "present " << k << " came " << exact << " ms (exact) and " << coarse
        << " ms (coarse) after the last";
  }
}

TEST_F(PaintingTest, WhatWindows31ShowsAtOnceIsPresentedWithoutALookAtTheQueue) {
  HWND w = Shown(10, 10, 50, 50);
  auto& display = desktop_->Backend();
  Log().OnMessage(w, WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SetPixel(dc, 1, 1, RGB(0, 0, 255));
    EndPaint(h, &ps);
    return 0;
  });
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  HWND hidden = MakeTopLevel("Q", WS_POPUP | WS_VISIBLE, 100, 100, 30, 30);
  HWND destroyed = MakeTopLevel("R", WS_POPUP | WS_VISIBLE, 140, 100, 30, 30);
  testing::PumpMessages();
  const Step steps[] = {
      {"UpdateWindow",
       [&] {
         InvalidateRect(w, nullptr, FALSE);
         UpdateWindow(w);
       }},
      {"SetCursor", [] { SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT)); }},
      {"ShowCursor", [] { ShowCursor(FALSE); }},
      {"hiding a window", [&] { ShowWindow(hidden, SW_HIDE); }},
      {"destroying a window", [&] { DestroyWindow(destroyed); }},
  };
  for (const Step& step : steps) {
    AdvanceVirtualClock(20);
    int presented = display.PresentCount();
    step.act();
    EXPECT_EQ(display.PresentCount(), presented + 1) << step.what;
  }
  EXPECT_EQ(display.Pixel(11, 11), 0x0000FFu);
}

TEST_F(PaintingTest, ChildDrawingIsClippedToItselfAndItsAncestors) {
  HWND w = Shown(0, 0, 100, 100);
  HWND child = MakeChild(w, 1, 80, 80, 40, 40);  // reaches past the parent's right and bottom
  testing::PumpMessages();
  HDC dc = GetDC(child);
  RECT all{-50, -50, 200, 200};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(child, dc);
  EXPECT_EQ(testing::ClientPixel(w, 85, 85), 0xFF0000u);
  EXPECT_EQ(testing::ClientPixel(w, 79, 85), 0xFFFFFFu);  // outside the child
  EXPECT_EQ(testing::DesktopPixel(105, 85), gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND)));
}

}  // namespace
}  // namespace win16::test
