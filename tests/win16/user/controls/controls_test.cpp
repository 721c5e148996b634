// The predefined controls on a dialog: list box, drop-down combo box and buttons, through their
// messages and through the mouse and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win16/user/dialogs/dialog_fixture.h"
#include "win16/user/windows/window.h"

namespace win16::testing {
namespace {

constexpr int kFlat = 100;
constexpr int kHeader = 11, kList = 12, kCheck = 13, kCombo = 16, kAbout = 17;

struct Note {
  int id;
  int code;
};
std::vector<Note> notes;

BOOL CALLBACK NotingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    return TRUE;
  if (message == WM_COMMAND) {
    notes.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
    return TRUE;
  }
  return FALSE;
}

class ControlsTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    notes.clear();
    dialog_ = CreateDialog(instance_, MAKEINTRESOURCE(kFlat), HWND(), NotingProc);
    ASSERT_TRUE(dialog_);
    ShowWindow(dialog_, SW_SHOW);
    PumpMessages(dialog_);
    list_ = GetDlgItem(dialog_, kList);
    combo_ = GetDlgItem(dialog_, kCombo);
    notes.clear();
  }
  int Count(int id, int code) {
    int n = 0;
    for (auto& note : notes) n += note.id == id && note.code == code;
    return n;
  }
  void Fill(HWND control, UINT message, std::initializer_list<const char*> items) {
    for (const char* s : items) SendMessage(control, message, 0, reinterpret_cast<LPARAM>(s));
  }
  std::string ListText(int index) {
    char text[128] = "";
    SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // A point inside item `index` of the list box (it must be in view), on the screen.
  POINT ItemPoint(int index) {
    RECT r;
    SendMessage(list_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{static_cast<int16_t>(r.left + 5), static_cast<int16_t>((r.top + r.bottom) / 2)};
    ClientToScreen(list_, &p);
    return p;
  }
  void Press(UINT vk, Modifiers mods = {}) {
    PressKey(vk, mods);
    PumpMessages(dialog_);
  }

  HWND dialog_, list_, combo_;
};

TEST_F(ControlsTest, ListBoxMessages) {
  Fill(list_, LB_ADDSTRING, {"one", "two", "three"});
  EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(list_, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("half")), 1);
  EXPECT_EQ(SendMessage(list_, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("last")),
            4);
  EXPECT_EQ(SendMessage(list_, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(ListText(1), "half");
  EXPECT_EQ(SendMessage(list_, LB_GETTEXTLEN, 4, 0), 4);
  EXPECT_EQ(SendMessage(list_, LB_GETTEXTLEN, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), LB_ERR);

  EXPECT_EQ(SendMessage(list_, LB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 1, 0), 4);  // the selection moves with its item
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list_, LB_SETCURSEL, 9, 0), LB_ERR);

  // Prefix search without case, starting after the given index and going round.
  EXPECT_EQ(
      SendMessage(list_, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("T")), 1);
  EXPECT_EQ(SendMessage(list_, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("t")), 2);
  EXPECT_EQ(SendMessage(list_, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("t")), 1);
  EXPECT_EQ(
      SendMessage(list_, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")),
      LB_ERR);
  EXPECT_EQ(
      SendMessage(list_, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("LA")),
      3);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 3);

  SendMessage(list_, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(notes.empty());  // no message of a program is a user's selection
}

// A control whose window holds a record of another kind (as when a template made a control class
// its dialog's class) never reads that record as its own: it acts as a plain window.
TEST_F(ControlsTest, ControlsNeverReadAnotherKindOfRecordAsTheirOwn) {
  struct Foreign {
    int marker = 0x5A5A;
  };
  for (HWND control : {list_, combo_, GetDlgItem(dialog_, kCheck), GetDlgItem(dialog_, kHeader)}) {
    user::SetControlData(control, new Foreign, [](void* p) { delete static_cast<Foreign*>(p); });
    EXPECT_EQ(SendMessage(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(SendMessage(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(SendMessage(control, BM_GETCHECK, 0, 0), 0);
    InvalidateRect(control, nullptr, TRUE);
    PumpMessages(dialog_);
    EXPECT_EQ(static_cast<Foreign*>(user::GetControlData(control))->marker, 0x5A5A);
  }
}

TEST_F(ControlsTest, SortedListBoxOrdersWithoutCase) {
  HWND sorted = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0, 80, 60, dialog_,
                             HMENU(50), instance_, nullptr);
  ASSERT_TRUE(sorted);
  for (const char* s : {"delta", "Alpha", "charlie", "bravo", "alpha"})
    SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) {
    char text[32];
    SendMessage(sorted, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    got.push_back(text);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 2);
}

TEST_F(ControlsTest, ListBoxMouseSelectionNotifies) {
  Fill(list_, LB_ADDSTRING, {"one", "two", "three"});
  POINT p = ItemPoint(1);
  ClickAt(p.x, p.y);
  PumpMessages(dialog_);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), list_);
  EXPECT_EQ(Count(kList, LBN_SELCHANGE), 1);
  AdvanceClock(1000);  // apart enough not to make a double click
  ClickAt(p.x, p.y);   // the same item again changes nothing
  PumpMessages(dialog_);
  AdvanceClock(1000);
  EXPECT_EQ(Count(kList, LBN_SELCHANGE), 1);

  // Dragging selects what the mouse passes and notifies once, at the release.
  POINT p0 = ItemPoint(0), p2 = ItemPoint(2);
  MouseButton(p0.x, p0.y, true);
  MouseMoveTo(p2.x, p2.y);
  MouseButton(p2.x, p2.y, false);
  PumpMessages(dialog_);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Count(kList, LBN_SELCHANGE), 2);

  AdvanceClock(1000);
  DoubleClickAt(p0.x, p0.y);
  PumpMessages(dialog_);
  EXPECT_EQ(Count(kList, LBN_DBLCLK), 1);
  EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ControlsTest, ListBoxKeys) {
  Fill(list_, LB_ADDSTRING, {"one", "two", "three", "four", "five", "six", "seven", "eight"});
  SetFocus(list_);
  struct Step {
    UINT vk;
    int selection;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1},  {VK_END, 7}, {VK_DOWN, 7}, {VK_HOME, 0},
               {VK_UP, 0},   {VK_NEXT, -1}, {'T', -1},   {'T', -1}};
  int visible = 0;
  {
    RECT client;
    GetClientRect(list_, &client);
    visible = client.bottom / static_cast<int>(SendMessage(list_, LB_GETITEMHEIGHT, 0, 0));
  }
  ASSERT_GT(visible, 1);
  // A page is one row less than the rows in view; a letter picks the next item after the
  // selection that starts with it ("two" at 1, "three" at 2), going round.
  auto nextT = [](int after) { return after < 1 ? 1 : after < 2 ? 2 : 1; };
  steps[6].selection = visible - 1;
  steps[7].selection = nextT(steps[6].selection);
  steps[8].selection = nextT(steps[7].selection);
  int changes = 0;
  int last = -1;
  for (const auto& s : steps) {
    Press(s.vk);
    EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), s.selection) << s.vk;
    if (s.selection != last)
      ++changes;
    last = s.selection;
  }
  EXPECT_EQ(Count(kList, LBN_SELCHANGE), changes);
  // The selection stays in view.
  int top = static_cast<int>(SendMessage(list_, LB_GETTOPINDEX, 0, 0));
  int selection = static_cast<int>(SendMessage(list_, LB_GETCURSEL, 0, 0));
  EXPECT_LE(top, selection);
  EXPECT_LT(selection, top + visible);
}

TEST_F(ControlsTest, ListBoxScrollBar) {
  HWND list = CreateWindow(
      "LISTBOX", "",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 200, 10,
      120, 100, dialog_, HMENU(60), instance_, nullptr);
  ASSERT_TRUE(list);
  for (int i = 0; i < 12; ++i) {
    std::string s = "item " + std::to_string(i);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  PumpMessages(dialog_);
  RECT client;
  GetClientRect(list, &client);
  int itemH = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  int maxTop = 12 - client.bottom / itemH;
  ASSERT_GT(maxTop, 2);
  POINT corner{0, 0};
  ClientToScreen(list, &corner);
  int barX = corner.x + client.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  int downY = corner.y + client.bottom - 3, upY = corner.y + 3;
  auto top = [&] { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); };

  ClickAt(barX, downY);
  PumpMessages(dialog_);
  EXPECT_EQ(top(), 1);
  ClickAt(barX, upY);
  PumpMessages(dialog_);
  EXPECT_EQ(top(), 0);

  // Below the thumb the track pages down by a view less one row.
  int trackLow = corner.y + client.bottom - GetSystemMetrics(SM_CYVSCROLL) - 2;
  ClickAt(barX, trackLow);
  PumpMessages(dialog_);
  EXPECT_EQ(top(), std::min(maxTop, client.bottom / itemH - 1));

  // Held down, the arrow repeats to the end.
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  MouseButton(barX, downY, true);
  PumpMessages(dialog_);
  AdvanceClock(2000, 50);
  MouseButton(barX, downY, false);
  PumpMessages(dialog_);
  EXPECT_EQ(top(), maxTop);

  // The thumb dragged above the list goes back to the first item.
  int thumbY =
      corner.y + client.bottom - GetSystemMetrics(SM_CYVSCROLL) - GetSystemMetrics(SM_CYVTHUMB) / 2;
  MouseButton(barX, thumbY, true);
  MouseMoveTo(barX, corner.y - 40);
  MouseButton(barX, corner.y - 40, false);
  PumpMessages(dialog_);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);  // scrolling selects nothing
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 40, 0), LB_ERR);
  EXPECT_EQ(Count(60, LBN_SELCHANGE), 0);
}

TEST_F(ControlsTest, ComboBoxMessages) {
  Fill(combo_, CB_ADDSTRING, {"Alpha", "Beta", "Gamma"});
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zero")), 0);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 2, 0), 2);
  char text[32];
  EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Beta");
  EXPECT_EQ(TextOf(combo_), "Beta");  // a drop-down list's text is its selection
  EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXTLEN, 3, 0), 5);
  EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXTLEN, 4, 0), CB_ERR);
  EXPECT_EQ(
      SendMessage(combo_, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("g")),
      3);
  EXPECT_EQ(
      SendMessage(combo_, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("al")),
      1);
  EXPECT_EQ(SendMessage(combo_, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(combo_, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(combo_, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 0);

  // The field is one line high; the template's height was for the dropped list too.
  RECT r;
  GetWindowRect(combo_, &r);
  RECT tall{0, 0, 0, 45};
  MapDialogRect(dialog_, &tall);
  EXPECT_LT(r.bottom - r.top, tall.bottom / 2);
}

TEST_F(ControlsTest, ComboBoxKeyboard) {
  Fill(combo_, CB_ADDSTRING, {"Alpha", "Beta", "Gamma", "Gold"});
  SendMessage(combo_, CB_SETCURSEL, 0, 0);
  SetFocus(combo_);

  // Closed: Up and Down change the selection at once.
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 1);
  Press('G');
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  Press('G');
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 3);

  // Alt+Down opens; the list's choice counts only when it is taken with Enter.
  Press(VK_DOWN, Modifiers{false, false, true});
  EXPECT_TRUE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Count(kCombo, CBN_DROPDOWN), 1);
  Press(VK_UP);
  Press(VK_UP);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 3);
  Press(VK_RETURN);  // closes the list, not the dialog
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 4);
  EXPECT_EQ(Count(kCombo, CBN_CLOSEUP), 1);
  EXPECT_EQ(Count(IDOK, BN_CLICKED), 0);

  // F4 opens; Escape closes and keeps what was selected before.
  Press(VK_F4);
  EXPECT_TRUE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 4);
  EXPECT_EQ(Count(IDCANCEL, BN_CLICKED), 0);

  // Alt+F4 closes the window (as Cancel) instead of opening the list.
  Press(VK_F4, Modifiers{false, false, true});
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Count(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(ControlsTest, AutoRadioButtonClearsItsWholeGroup) {
  const int kFast = 14, kSlow = 15;
  CheckDlgButton(dialog_, kSlow, 1);
  EnableWindow(GetDlgItem(dialog_, kSlow), FALSE);  // disabled members are cleared too
  ClickControl(dialog_, kFast);
  PumpMessages(dialog_);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kFast), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kSlow), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), 0u);  // another group is left alone
  CheckDlgButton(dialog_, kCheck, 1);
  EnableWindow(GetDlgItem(dialog_, kSlow), TRUE);
  ClickControl(dialog_, kSlow);
  PumpMessages(dialog_);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kFast), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), 1u);
}

TEST_F(ControlsTest, ComboBoxMouse) {
  Fill(combo_, CB_ADDSTRING, {"Alpha", "Beta", "Gamma"});
  SendMessage(combo_, CB_SETCURSEL, 0, 0);
  POINT field;
  ASSERT_TRUE(ControlCenter(dialog_, kCombo, &field));
  ClickAt(field.x, field.y);
  PumpMessages(dialog_);
  ASSERT_TRUE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetFocus(), combo_);

  // The dropped list answers as a list: its items, its selection, where a row is.
  HWND dropped = GetTopWindow(HWND());
  ASSERT_TRUE(IsWindowVisible(dropped));
  EXPECT_EQ(SendMessage(dropped, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(dropped, LB_GETCURSEL, 0, 0), 0);
  char row[16];
  EXPECT_EQ(SendMessage(dropped, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row)), 4);
  EXPECT_STREQ(row, "Beta");

  // The list lies below the field: a click on its third row takes "Gamma" and closes.
  RECT r;
  GetWindowRect(combo_, &r);
  int itemH = static_cast<int>(SendMessage(combo_, CB_GETITEMHEIGHT, 0, 0));
  int rowY = r.bottom + 1 + itemH * 2 + itemH / 2;
  ClickAt(r.left + 10, rowY);
  PumpMessages(dialog_);
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 1);

  // A click outside closes it without a change.
  ClickAt(field.x, field.y);
  PumpMessages(dialog_);
  ASSERT_TRUE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  ClickAt(5, 470);
  PumpMessages(dialog_);
  EXPECT_FALSE(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Count(kCombo, CBN_SELCHANGE), 1);
  EXPECT_EQ(Count(kCombo, CBN_CLOSEUP), 2);
}

TEST_F(ControlsTest, ButtonClicksOnReleaseInside) {
  POINT about;
  ASSERT_TRUE(ControlCenter(dialog_, kAbout, &about));
  HWND button = GetDlgItem(dialog_, kAbout);
  MouseButton(about.x, about.y, true);
  PumpMessages(dialog_);
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  MouseMoveTo(about.x + 200, about.y);  // dragged off: no longer pressed
  PumpMessages(dialog_);
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  MouseButton(about.x + 200, about.y, false);
  PumpMessages(dialog_);
  EXPECT_EQ(Count(kAbout, BN_CLICKED), 0);

  ClickAt(about.x, about.y);
  PumpMessages(dialog_);
  EXPECT_EQ(Count(kAbout, BN_CLICKED), 1);
  EXPECT_EQ(GetFocus(), button);

  // The space bar presses while it is down and clicks when it comes up.
  KeyDown(VK_SPACE);
  PumpMessages(dialog_);
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  KeyUp(VK_SPACE);
  PumpMessages(dialog_);
  EXPECT_EQ(Count(kAbout, BN_CLICKED), 2);

  // A disabled button takes no click.
  EnableWindow(button, FALSE);
  ClickAt(about.x, about.y);
  PumpMessages(dialog_);
  EXPECT_EQ(Count(kAbout, BN_CLICKED), 2);
}

TEST_F(ControlsTest, CheckBoxStates) {
  HWND check = GetDlgItem(dialog_, kCheck);
  ASSERT_TRUE(ClickControl(dialog_, kCheck));
  PumpMessages(dialog_);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
  ClickControl(dialog_, kCheck);
  PumpMessages(dialog_);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(Count(kCheck, BN_CLICKED), 2);
  EXPECT_TRUE(SendMessage(check, BM_GETSTATE, 0, 0) & BST_FOCUS);
  // A plain push button has no check state to keep.
  HWND push = GetDlgItem(dialog_, kAbout);
  SendMessage(push, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog_, IDOK), WM_GETDLGCODE, 0, 0),
            DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

}  // namespace
}  // namespace win16::testing
