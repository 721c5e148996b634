// The EDIT control in a dialog, driven by injected keys, characters and mouse clicks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/win16/user/dialogs/template_builder.h"
#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"
#include "win16/user/controls/edit.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/windows/window.h"

namespace {

using win16::testing::Modifiers;
using win16::testing::TemplateBuilder;

// Opens a real dialog with three edit fields, injects keys, characters and clicks, and checks
// text, selection, notifications and pixels. Open comes first in a test, since it sets dialog_ and
// edit_ and empties the notification list. Input is followed by a pump so that the controls have
// handled it before anything is read. RecordingProc is a plain callback without access to the
// fixture, so it leaves what it hears in a variable at namespace level, where Count looks it up.
constexpr int kEditId = 100;
constexpr int kOtherEditId = 101;
constexpr int kNarrowId = 102;

// The notifications the dialog received, as (control id, code).
std::vector<std::pair<int, UINT>> notifications;

BOOL CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter and Escape make a dialog send IDOK and IDCANCEL as WM_COMMAND too; those are not edit
  // notifications and are left out. In the 16-bit layout wParam is the control id and the high
  // word of lParam the code.
  if (message == WM_COMMAND && wParam != IDOK && wParam != IDCANCEL)
    notifications.emplace_back(wParam, HIWORD(static_cast<DWORD>(lParam)));
  // TRUE for WM_INITDIALOG lets the dialog give the focus to its first tab stop, which is how
  // edit_ comes to have it; FALSE leaves other messages to the default handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Counts from the last Open, so a test that cares about one step takes the count before it and
// compares.
int Count(int id, UINT code) {
  int n = 0;
  for (auto& [i, c] : notifications) n += (i == id && c == code) ? 1 : 0;
  return n;
}

class EditControlTest : public ::testing::Test {
 protected:
  void Open(DWORD extraDialogStyle = 0, DWORD editStyle = ES_AUTOHSCROLL) {
    notifications.clear();
    // The template names its controls by class, so the classes have to exist before the dialog is
    // created.
    win16::user::EnsureDialogClasses();
    TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE | extraDialogStyle, 10, 10, 160, 60,
                      "Edit", 8, "Arial");
    // The caller's editStyle applies to this field alone; the other two keep the same styles in
    // each test.
    t.Item(0x81, kEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | editStyle, 8, 8, 100, 12,
           "");
    t.Item(0x81, kOtherEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8,
           24, 100, 12, "second field");
    // Narrow and without ES_AUTOHSCROLL, for the test of a field that refuses what it cannot show.
    t.Item(0x81, kNarrowId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 8, 40, 30, 12, "");
    dialog_ = CreateDialogIndirect(HINSTANCE(), t.Bytes().data(), HWND(), RecordingProc);
    ASSERT_TRUE(dialog_);
    edit_ = GetDlgItem(dialog_, kEditId);
    Pump();
  }
  void Pump() { win16::testing::PumpMessages(dialog_); }
  void Press(UINT vk, Modifiers mods = {}) {
    win16::testing::PressKey(vk, mods);
    Pump();
  }
  void Type(const char* text) {
    win16::testing::TypeText(text);
    Pump();
  }
  std::string Text(HWND hwnd) {
    // GetWindowText cuts at 255 characters plus the terminator, which is ample for the texts used
    // here.
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }
  std::pair<int, int> Selection(HWND hwnd) {
    // EM_GETSEL packs the start into the low word and the end into the high word; equal values
    // mean a bare caret.
    DWORD sel = static_cast<DWORD>(SendMessage(hwnd, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
  }
  // A point in the edit's client area, on the screen.
  POINT At(HWND hwnd, int x) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Half the client height hits the single line of text whatever the font, so callers choose
    // just x.
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(rc.bottom / 2)};
    ClientToScreen(hwnd, &p);
    return p;
  }

  win16::testing::TestDesktop desktop_;
  HWND dialog_;
  HWND edit_;
};

TEST_F(EditControlTest, TypingArrowsAndSelectionEditTheText) {
  Open();
  ASSERT_EQ(GetFocus(), edit_);
  Type("abc");
  EXPECT_EQ(Text(edit_), "abc");
  EXPECT_EQ(Selection(edit_), std::make_pair(3, 3));
  EXPECT_EQ(Count(kEditId, EN_CHANGE), 3);
  EXPECT_EQ(Count(kEditId, EN_UPDATE), 3);

  Press(VK_LEFT);
  // The caret went from 3 to 2, and Shift+Home extends from there to 0, so X replaces "ab" and
  // leaves "Xc".
  Press(VK_HOME, Modifiers{.shift = true});
  EXPECT_EQ(Selection(edit_), std::make_pair(0, 2));
  Type("X");
  EXPECT_EQ(Text(edit_), "Xc");
  Press(VK_BACK);
  EXPECT_EQ(Text(edit_), "c");
  Press(VK_END);
  // Selects the remaining "c" from its right side, so Delete has a selection to remove though the
  // caret is at the start.
  Press(VK_LEFT, Modifiers{.shift = true});
  Press(VK_DELETE);
  EXPECT_EQ(Text(edit_), "");
  // Moving the caret alone changes nothing.
  int changes = Count(kEditId, EN_CHANGE);
  Press(VK_RIGHT);
  Press(VK_HOME);
  EXPECT_EQ(Count(kEditId, EN_CHANGE), changes);
}

TEST_F(EditControlTest, TabbingInSelectsAllAndFocusIsNotified) {
  Open();
  HWND second = GetDlgItem(dialog_, kOtherEditId);
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), second);
  // 12 is the length of "second field", the text given in Open.
  EXPECT_EQ(Selection(second), std::make_pair(0, 12));
  EXPECT_EQ(Count(kEditId, EN_KILLFOCUS), 1);
  EXPECT_EQ(Count(kOtherEditId, EN_SETFOCUS), 1);
  // Typing over a full selection replaces the whole text; the dialog keeps its hands off
  // the field's characters, mnemonic-looking ones included.
  Type("new");
  EXPECT_EQ(Text(second), "new");
  EXPECT_EQ(SendMessage(second, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditControlTest, LimitTextRefusesTheRestWithABeepAndMaxTextNotice) {
  Open();
  SendMessage(edit_, EM_LIMITTEXT, 4, 0);
  // The counter is not reset by Open, so the test compares with its value beforehand.
  int beeps = win16::testing::BeepCount();
  Type("abcdef");
  EXPECT_EQ(Text(edit_), "abcd");
  EXPECT_GT(win16::testing::BeepCount(), beeps);
  // The last two of six characters are refused; the test asks for at least one notice, not for one
  // per character.
  EXPECT_GE(Count(kEditId, EN_MAXTEXT), 1);
  // WM_SETTEXT is not bound by the typing limit.
  SetWindowText(edit_, "longer than four");
  EXPECT_EQ(Text(edit_), "longer than four");
  EXPECT_EQ(GetWindowTextLength(edit_), 16);
}

TEST_F(EditControlTest, SetSelAndReplaceSelEditProgrammatically) {
  Open();
  SetWindowText(edit_, "C:\\FW\\OLD.HEX");
  EXPECT_EQ(Selection(edit_), std::make_pair(0, 0));
  // Positions 6 to 9 cover "OLD"; the start travels in the low word of lParam and the end in the
  // high word.
  SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(6, 9));
  // Counted after SetWindowText, so a notice from setting the text does not blur the one expected
  // from the replacement.
  int changes = Count(kEditId, EN_CHANGE);
  SendMessage(edit_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("NEW"));
  EXPECT_EQ(Text(edit_), "C:\\FW\\NEW.HEX");
  EXPECT_EQ(Selection(edit_), std::make_pair(9, 9));
  EXPECT_EQ(Count(kEditId, EN_CHANGE), changes + 1);
  // Room for four characters and the terminator; the returned length leaves the terminator out.
  char small[5];
  EXPECT_EQ(GetWindowText(edit_, small, sizeof small), 4);
  EXPECT_STREQ(small, "C:\\F");
}

TEST_F(EditControlTest, UpperCaseStyleConvertsTypedAndSetText) {
  Open(0, ES_AUTOHSCROLL | ES_UPPERCASE);
  Type("new.hex");
  EXPECT_EQ(Text(edit_), "NEW.HEX");
  SetWindowText(edit_, "c:\\fw");
  EXPECT_EQ(Text(edit_), "C:\\FW");
}

TEST_F(EditControlTest, MousePlacesTheCaretDragsASelectionAndDoubleClickSelectsAWord) {
  Open();
  SetWindowText(edit_, "alpha beta");
  RECT rc;
  GetClientRect(edit_, &rc);
  // Right of the last character, a click puts the caret at the end of the text, 10.
  win16::testing::ClickAt(At(edit_, rc.right - 3).x, At(edit_, rc.right - 3).y);
  Pump();
  EXPECT_EQ(Selection(edit_), std::make_pair(10, 10));

  POINT start = At(edit_, 1);
  // Measured in the field's own font, the width of "alp" puts the release on the boundary after
  // the third character.
  POINT middle =
      At(edit_, 1 + win16::gdi::MeasureText(win16::user::GetWindowFont(edit_), "alp", 3).cx);
  win16::testing::MouseMoveTo(start.x, start.y);
  win16::testing::MouseButton(start.x, start.y, true);
  win16::testing::MouseMoveTo(middle.x, middle.y);
  win16::testing::MouseButton(middle.x, middle.y, false);
  Pump();
  EXPECT_EQ(Selection(edit_), std::make_pair(0, 3));
  // The drag captures the mouse, and the button's release has to give it back.
  EXPECT_EQ(GetCapture(), HWND());

  POINT inBeta = At(edit_, rc.right - 8);
  win16::testing::AdvanceClock(1000);  // apart from the earlier clicks
  win16::testing::DoubleClickAt(inBeta.x, inBeta.y);
  Pump();
  EXPECT_EQ(Selection(edit_), std::make_pair(6, 10));
}

TEST_F(EditControlTest, AutoHScrollKeepsTheCaretInViewAndANarrowFieldRefusesOverflow) {
  Open();
  const char* longText = "a rather long file name that cannot fit.hex";
  Type(longText);
  EXPECT_EQ(Text(edit_), longText);
  // Scrolled: a click at the left edge lands well inside the text, not at its start.
  POINT left = At(edit_, 3);
  win16::testing::ClickAt(left.x, left.y);
  Pump();
  EXPECT_GT(Selection(edit_).first, 5);
  // Home scrolls back to the start, so the same screen point now lies on the first character.
  Press(VK_HOME);
  // Without the pause, a second click on the same spot would count as a double click and select a
  // word.
  win16::testing::AdvanceClock(1000);
  win16::testing::ClickAt(left.x, left.y);
  Pump();
  EXPECT_EQ(Selection(edit_).first, 0);

  // Without ES_AUTOHSCROLL the field takes only what it can show.
  HWND narrow = GetDlgItem(dialog_, kNarrowId);
  SetFocus(narrow);
  int beeps = win16::testing::BeepCount();
  Type(longText);
  std::string kept = Text(narrow);
  EXPECT_LT(kept.size(), std::string(longText).size());
  // How much fits depends on the font, so the test asks for an unbroken beginning of the text
  // rather than a fixed length.
  EXPECT_EQ(kept, std::string(longText).substr(0, kept.size()));
  EXPECT_GT(win16::testing::BeepCount(), beeps);
}

TEST_F(EditControlTest, CaretBlinksOnTheTimerWhileFocused) {
  Open();
  RECT rc;
  GetClientRect(edit_, &rc);
  // The field is empty and the caret stands at its left edge, so a pixel there that is not white
  // is the caret.
  auto caretPixel = [&] { return win16::testing::ClientPixel(edit_, 2, rc.bottom / 2); };
  uint32_t white = 0xFFFFFF;
  EXPECT_NE(caretPixel(), white);
  win16::testing::AdvanceClock(win16::user::kEditCaretBlinkMs);
  EXPECT_EQ(caretPixel(), white);
  win16::testing::AdvanceClock(win16::user::kEditCaretBlinkMs);
  EXPECT_NE(caretPixel(), white);
  // No caret once the focus has gone.
  Press(VK_TAB);
  // Moves on a full blink interval, so a timer left running would show the caret again.
  win16::testing::AdvanceClock(win16::user::kEditCaretBlinkMs);
  EXPECT_EQ(caretPixel(), white);
}

TEST_F(EditControlTest, BorderIsAFlatFrameOrASunkenField) {
  struct LookCase {
    DWORD dialogStyle;
    uint32_t outerCorner;
    uint32_t innerCorner;
  };
  // Flat is a black line with white right inside it; sunken is a dark grey edge with a black one
  // inside.
  for (LookCase c : {LookCase{0, 0x000000, 0xFFFFFF}, LookCase{DS_3DLOOK, 0x808080, 0x000000}}) {
    SCOPED_TRACE(c.dialogStyle);
    Open(c.dialogStyle);
    win16::gdi::Surface shot = win16::testing::CaptureWindow(edit_);
    // The mask leaves just the colour bytes of the pixel.
    EXPECT_EQ(shot.Pixel(0, 0) & 0xFFFFFF, c.outerCorner);
    EXPECT_EQ(shot.Pixel(1, 1) & 0xFFFFFF, c.innerCorner);
    // The field itself stays white in both looks.
    EXPECT_EQ(shot.Pixel(shot.Width() - 4, shot.Height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    // The next pass opens a new dialog and overwrites the handles, so this one has to go first.
    DestroyWindow(dialog_);
  }
}

}  // namespace
