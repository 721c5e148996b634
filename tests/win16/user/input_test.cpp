// Input: mouse routing with hit tests and capture, the cursor, focus and activation, disabled
// windows, key state as of the message, key translation and double clicks.
#include <gtest/gtest.h>

#include "test_window.h"

namespace win16::test {
namespace {

using Messages = std::vector<UINT>;
using testing::ClickAt;
using testing::PumpMessages;

class InputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main_ = MakeTopLevel("Main", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    left_ = MakeChild(main_, 1, 10, 10, 50, 50);
    right_ = MakeChild(main_, 2, 100, 10, 50, 50);
    PumpMessages();
    Log().Clear();
  }
  std::vector<Logged> Mouse(UINT message) {
    std::vector<Logged> out;
    for (const Logged& e : Log().Entries())
      if (e.message == message)
        out.push_back(e);
    return out;
  }
  HWND main_, left_, right_;
};

TEST_F(InputTest, ClicksGoToTheWindowUnderTheMouseInClientCoordinates) {
  ClickAt(125, 130);  // 15,20 inside the left child
  PumpMessages();
  auto downs = Mouse(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, left_);
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(15, 20));
  EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(Log().Of(left_, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (Messages{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The hit test came before the cursor, which came before the click.
  auto order = Log().Of(left_, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN});
  auto down = std::find(order.begin(), order.end(), WM_LBUTTONDOWN);
  ASSERT_GE(down - order.begin(), 2);
  EXPECT_EQ(*(down - 2), WM_NCHITTEST);
  EXPECT_EQ(*(down - 1), WM_SETCURSOR);
}

TEST_F(InputTest, TransparentWindowsPassTheMouseToTheWindowBeneath) {
  // A transparent child over the left child: the left child beneath gets the click; where only
  // the parent is beneath, the parent gets it.
  HWND glass = MakeChild(main_, 3, 0, 0, 80, 80);
  SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Log().OnMessage(glass, WM_NCHITTEST, [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return HTTRANSPARENT;
  });
  ClickAt(120, 120);
  ClickAt(175, 175);
  PumpMessages();
  auto downs = Mouse(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].hwnd, left_);
  EXPECT_EQ(downs[1].hwnd, main_);
  EXPECT_EQ(Log().Count(glass, WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, CaptureGetsEveryMouseMessage) {
  EXPECT_FALSE(SetCapture(right_));
  EXPECT_EQ(GetCapture(), right_);
  ClickAt(125, 130);  // over the left child
  ClickAt(5, 5);      // over the desktop
  PumpMessages();
  auto downs = Mouse(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].hwnd, right_);
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(static_cast<WORD>(125 - 200), 20));  // right_'s client
  EXPECT_EQ(downs[1].hwnd, right_);
  EXPECT_EQ(Log().Count(left_, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Log().Count(right_, WM_NCHITTEST), 0);
  ReleaseCapture();
  EXPECT_FALSE(GetCapture());
  ClickAt(125, 130);
  PumpMessages();
  EXPECT_EQ(Log().Count(left_, WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, SetCursorGoesToTheWindowUnderTheMouseParentFirstAndToTheCapture) {
  std::vector<HWND> asked;
  auto record = [&](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    asked.push_back(h);
    return std::nullopt;
  };
  Log().OnMessage(main_, WM_SETCURSOR, record);
  Log().OnMessage(left_, WM_SETCURSOR, record);
  testing::MouseMoveTo(120, 120);
  PumpMessages();
  EXPECT_EQ(asked, (std::vector<HWND>{left_, main_}));  // the child asks its parent first
  const Logged* cursorMsg = nullptr;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_SETCURSOR && e.hwnd == left_)
      cursorMsg = &e;
  ASSERT_TRUE(cursorMsg);
  EXPECT_EQ(cursorMsg->wParam, left_.value);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(cursorMsg->lParam)), HTCLIENT);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(cursorMsg->lParam)), WM_MOUSEMOVE);

  // A parent that answers TRUE decides the cursor for its children.
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  Log().OnMessage(main_, WM_SETCURSOR, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    SetCursor(wait);
    return TRUE;
  });
  testing::MouseMoveTo(122, 122);
  PumpMessages();
  EXPECT_EQ(GetCursor(), wait);

  // With the capture held, the capture window is asked, wherever the mouse is.
  asked.clear();
  Log().OnMessage(right_, WM_SETCURSOR, record);
  Log().OnMessage(main_, WM_SETCURSOR, record);
  SetCapture(right_);
  testing::MouseMoveTo(120, 125);
  PumpMessages();
  EXPECT_EQ(asked, (std::vector<HWND>{right_, main_}));
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));  // the class cursor of right_
}

TEST_F(InputTest, SetCursorReturnsThePreviousAndShowCursorCounts) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  ASSERT_TRUE(arrow);
  ASSERT_TRUE(wait);
  EXPECT_NE(arrow, wait);
  EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(1)));
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(SetCursor(arrow), wait);

  SetCursorPos(300, 300);  // over the desktop background
  uint32_t background = gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(testing::DesktopPixel(300, 300), 0x000000u);  // the arrow's tip
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(testing::DesktopPixel(300, 300), background);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(testing::DesktopPixel(300, 300), background);  // still hidden below 0
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(testing::DesktopPixel(300, 300), 0x000000u);
  EXPECT_EQ(ShowCursor(TRUE), 1);
}

TEST_F(InputTest, FocusMovesWithKillThenSetFocus) {
  SetFocus(left_);
  Log().Clear();
  EXPECT_EQ(SetFocus(right_), left_);
  EXPECT_EQ(GetFocus(), right_);
  ASSERT_EQ(Log().Entries().size(), 2u);
  EXPECT_EQ(Log().Entries()[0].hwnd, left_);
  EXPECT_EQ(Log().Entries()[0].message, WM_KILLFOCUS);
  EXPECT_EQ(Log().Entries()[0].wParam, right_.value);
  EXPECT_EQ(Log().Entries()[1].hwnd, right_);
  EXPECT_EQ(Log().Entries()[1].message, WM_SETFOCUS);
  EXPECT_EQ(Log().Entries()[1].wParam, left_.value);
  // Keys go to the focus window.
  testing::PressKey('A');
  PumpMessages();
  EXPECT_EQ(Log().Of(right_, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (Messages{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_EQ(Log().Count(left_, WM_KEYDOWN), 0);
}

TEST_F(InputTest, ActivationSendsNcActivateAndActivateAndClicksActivate) {
  HWND other = MakeTopLevel("Other", WS_POPUP | WS_VISIBLE, 400, 300, 100, 100);
  PumpMessages();
  ASSERT_EQ(GetActiveWindow(), other);
  Log().Clear();
  ClickAt(150, 200);  // on main_'s client area
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(Log().Of(other, {WM_NCACTIVATE, WM_ACTIVATE}), (Messages{WM_NCACTIVATE, WM_ACTIVATE}));
  EXPECT_EQ(Log().Of(main_, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (Messages{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
  for (const Logged& e : Log().Entries()) {
    if (e.hwnd == main_ && e.message == WM_ACTIVATE) {
      EXPECT_EQ(e.wParam, WA_CLICKACTIVE);
    }
  }
  EXPECT_EQ(GetTopWindow(HWND()), main_);
  EXPECT_EQ(GetFocus(), main_);
}

TEST_F(InputTest, DisabledWindowsTakeNoInput) {
  HWND box = MakeTopLevel("Box", WS_POPUP | WS_VISIBLE, 400, 300, 100, 100, main_);
  PumpMessages();
  EnableWindow(main_, FALSE);
  EXPECT_EQ(Log().Count(main_, WM_ENABLE), 1);
  EXPECT_FALSE(IsWindowEnabled(main_));
  EXPECT_TRUE(IsWindowEnabled(left_));  // the child's own flag is untouched
  Log().Clear();
  int beeps = testing::BeepCount();
  ClickAt(125, 130);
  PumpMessages();
  EXPECT_EQ(Log().Count(HWND(), WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Log().Count(HWND(), WM_LBUTTONUP), 0);
  EXPECT_EQ(testing::BeepCount(), beeps + 1);
  EXPECT_EQ(GetActiveWindow(), box);  // the box that disables it stays in front
  EXPECT_EQ(SetFocus(left_), HWND());
  EXPECT_NE(GetFocus(), left_);

  // A disabled child: the click reaches its parent, not the child.
  EnableWindow(main_, TRUE);
  EnableWindow(left_, FALSE);
  Log().Clear();
  ClickAt(125, 130);
  PumpMessages();
  EXPECT_EQ(Log().Count(left_, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Log().Count(main_, WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, KeyStateIsThatOfTheMessageBeingHandled) {
  SetFocus(left_);
  Log().Clear();
  // Shift goes down and up before any of these messages is handled.
  testing::PressKey('A', {.shift = true});
  testing::PressKey('B');
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  PumpMessages();
  std::vector<std::pair<WPARAM, bool>> seen;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_KEYDOWN)
      seen.emplace_back(e.wParam, e.shiftState < 0);
  EXPECT_EQ(seen,
            (std::vector<std::pair<WPARAM, bool>>{{VK_SHIFT, true}, {'A', true}, {'B', false}}));
  std::vector<WPARAM> chars;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_CHAR)
      chars.push_back(e.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'b'}));
}

TEST_F(InputTest, AltKeysAreSystemKeysAndTypedTextArrivesAsCharacters) {
  SetFocus(left_);
  Log().Clear();
  testing::PressKey('X', {.alt = true});
  testing::TypeText("ok");
  PumpMessages();
  EXPECT_EQ(Log().Count(left_, WM_SYSKEYDOWN), 2);  // Alt itself and X
  std::vector<std::pair<UINT, WPARAM>> chars;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_CHAR || e.message == WM_SYSCHAR)
      chars.emplace_back(e.message, e.wParam);
  EXPECT_EQ(chars, (std::vector<std::pair<UINT, WPARAM>>{
                       {WM_SYSCHAR, 'x'}, {WM_CHAR, 'o'}, {WM_CHAR, 'k'}}));
}

TEST_F(InputTest, TheDisplaysCharacterForAKeyIsTakenOnceInsteadOfTheKeysOwn) {
  SetFocus(left_);
  Log().Clear();
  // A keyboard layout where the key 'A' gives 'q': the display reports the key, then the character.
  testing::KeyDown('A');
  display::InputEvent ch;
  ch.type = display::EventType::Char;
  ch.ch = 'q';
  testing::PushInput(ch);
  testing::KeyUp('A');
  testing::PressKey(VK_RETURN);  // no character record: the key's own
  PumpMessages();
  std::vector<WPARAM> chars;
  for (const Logged& e : Log().Entries()) {
    if (e.message == WM_CHAR)
      chars.push_back(e.wParam);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{'q', '\r'}));
}

TEST_F(InputTest, WaitMessageIsNotHeldUpByInputThatCarriesNoMessage) {
  SetFocus(left_);
  testing::MouseMoveTo(5, 5);  // over the desktop: no window takes it
  testing::KeyDown('K');
  WaitMessage();  // returns at once: the key waits behind the move
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.hwnd, left_);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  RegisterTestClass(0, "NoDouble");
  HWND plain = CreateWindow("NoDouble", "", WS_CHILD | WS_VISIBLE, 10, 80, 50, 50, main_, HMENU(9),
                            HINSTANCE(), nullptr);
  PumpMessages();
  Log().Clear();
  testing::DoubleClickAt(120, 120);  // left_: CS_DBLCLKS
  testing::DoubleClickAt(120, 190);  // plain
  PumpMessages();
  EXPECT_EQ(Log().Of(left_, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (Messages{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(Log().Of(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (Messages{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Clicks far apart in time are two single clicks.
  Log().Clear();
  ClickAt(120, 120);
  PumpMessages();
  testing::AdvanceClock(600);
  ClickAt(120, 120);
  PumpMessages();
  EXPECT_EQ(Log().Count(left_, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(Log().Count(left_, WM_LBUTTONDOWN), 2);
}

}  // namespace
}  // namespace win16::test
