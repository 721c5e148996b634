// The dialog manager driven through a compiled test dialog: creation, units, focus, keyboard
// navigation, mnemonics, Enter and Escape, modal loops and template failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/win16/user/dialogs/dialog_fixture.h"
#include "tests/win16/user/dialogs/template_builder.h"
#include "win16/user/windows/window.h"

namespace win16::testing {
namespace {

constexpr int kFlat = 100, k3D = 101, kIconDialog = 102, kBadClass = 103;
constexpr int kGroup = 10, kHeader = 11, kList = 12, kCheck = 13, kFast = 14, kSlow = 15,
              kCombo = 16, kAbout = 17, kGrayed = 18;

struct Command {
  int id;
  int code;
};
std::vector<Command> commands;
std::vector<LPARAM> initParams;
BOOL initResult = TRUE;

BOOL CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      initParams.push_back(lParam);
      return initResult;
    case WM_COMMAND:
      commands.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
      if (wParam == IDOK || wParam == IDCANCEL)
        EndDialog(dialog, wParam == IDOK ? 11 : 22);
      return TRUE;
    default:
      return FALSE;
  }
}

class DialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    commands.clear();
    initParams.clear();
    initResult = TRUE;
  }
  HWND Create(int id = kFlat, LPARAM param = 0) {
    HWND d = CreateDialogParam(instance_, MAKEINTRESOURCE(id), HWND(), RecordingProc, param);
    if (d) {
      ShowWindow(d, SW_SHOW);
      Pump(d);
      commands.clear();
    }
    return d;
  }
  HWND Item(HWND d, int id) { return GetDlgItem(d, id); }
  bool Commanded(int id, int code = 0) {
    for (auto& c : commands)
      if (c.id == id && c.code == code)
        return true;
    return false;
  }
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
  HWND d = Create();
  ASSERT_TRUE(d);
  for (int id : {kGroup, kHeader, kList, kCheck, kFast, kSlow, kCombo, IDOK, IDCANCEL, kAbout})
    EXPECT_TRUE(Item(d, id)) << id;

  // The list box at 10,23 100x28 units lands where MapDialogRect puts it.
  RECT want{10, 23, 110, 51};
  MapDialogRect(d, &want);
  RECT got;
  GetWindowRect(Item(d, kList), &got);
  POINT origin{0, 0};
  ClientToScreen(d, &origin);
  EXPECT_EQ(got.left - origin.x, want.left);
  EXPECT_EQ(got.top - origin.y, want.top);
  EXPECT_EQ(got.right - origin.x, want.right);
  EXPECT_EQ(got.bottom - origin.y, want.bottom);

  // The client area is the template's 200x140 units.
  RECT client, size{0, 0, 200, 140};
  GetClientRect(d, &client);
  MapDialogRect(d, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  // Arial 8 at 96 dpi: an 11-pixel font, far narrower than the system font's units.
  RECT units{0, 0, 4, 8};
  MapDialogRect(d, &units);
  DWORD sys = GetDialogBaseUnits();
  EXPECT_LT(units.right, LOWORD(sys));
  EXPECT_GT(units.right, 0);

  // Every control got the template's font.
  HFONT font = HFONT(static_cast<WORD>(SendMessage(d, WM_GETFONT, 0, 0)));
  EXPECT_TRUE(font);
  EXPECT_EQ(SendMessage(Item(d, kCheck), WM_GETFONT, 0, 0), WORD(font));
  EXPECT_EQ(SendMessage(Item(d, kList), WM_GETFONT, 0, 0), WORD(font));
}

TEST_F(DialogTest, WithoutAFontTheSystemUnitsApplyAndIconsLoad) {
  HWND d = Create(kIconDialog);
  ASSERT_TRUE(d);
  RECT units{0, 0, 4, 8};
  MapDialogRect(d, &units);
  DWORD sys = GetDialogBaseUnits();
  EXPECT_EQ(units.right, LOWORD(sys));
  EXPECT_EQ(units.bottom, HIWORD(sys));
  EXPECT_EQ(SendMessage(d, WM_GETFONT, 0, 0), 0);
  HWND icon = Item(d, 19);
  ASSERT_TRUE(icon);
  EXPECT_NE(SendMessage(icon, STM_GETICON, 0, 0), 0);
  RECT r;
  GetWindowRect(icon, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
  Shot("dialog-icon");
}

TEST_F(DialogTest, InitDialogGetsTheParamAndFocusesTheFirstTabStop) {
  HWND d = Create(kFlat, 0x12345);
  ASSERT_EQ(initParams.size(), 1u);
  EXPECT_EQ(initParams[0], 0x12345);
  EXPECT_EQ(GetFocus(), Item(d, kList));
  DestroyWindow(d);

  initResult = FALSE;  // the procedure sets the focus itself, or leaves it
  d = Create(kFlat);
  EXPECT_NE(GetFocus(), Item(d, kList));
}

TEST_F(DialogTest, DialogClassAndWindowLongs) {
  HWND d = Create();
  char name[32];
  GetClassName(d, name, sizeof name);
  EXPECT_STREQ(name, "#32770");
  EXPECT_NE(GetWindowLong(d, DWL_DLGPROC), 0);
  SetWindowLong(d, DWL_USER, 77);
  EXPECT_EQ(GetWindowLong(d, DWL_USER), 77);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0))), DC_HASDEFID);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0))), IDOK);
}

BOOL CALLBACK ResultProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_USER + 5:
      SetWindowLong(dialog, DWL_MSGRESULT, 1234);
      return TRUE;
    case WM_QUERYDRAGICON:
      return 77;  // answered by the procedure's own result
    case WM_USER + 6:
      SetWindowLong(dialog, DWL_MSGRESULT, 99);
      return FALSE;  // not handled: the stored result does not count
    default:
      return message == WM_INITDIALOG;
  }
}

TEST_F(DialogTest, HandledMessagesAnswerWithTheStoredResult) {
  HWND d = CreateDialog(instance_, MAKEINTRESOURCE(kFlat), HWND(), ResultProc);
  ASSERT_TRUE(d);
  EXPECT_EQ(SendMessage(d, WM_USER + 5, 0, 0), 1234);
  EXPECT_EQ(SendMessage(d, WM_QUERYDRAGICON, 0, 0), 77);
  EXPECT_EQ(SendMessage(d, WM_USER + 6, 0, 0), 0);
}

TEST_F(DialogTest, TabAndShiftTabVisitTabStopsInOrderAndWrap) {
  HWND d = Create();
  std::vector<int> order;
  for (int i = 0; i < 8; ++i) {
    order.push_back(GetDlgCtrlID(GetFocus()));
    Key(d, VK_TAB);
  }
  // Statics, the group box and the disabled label never take the focus.
  EXPECT_EQ(order, (std::vector<int>{kList, kCheck, kFast, kCombo, IDOK, IDCANCEL, kAbout, kList}));
  ASSERT_EQ(GetDlgCtrlID(GetFocus()), kCheck);
  Key(d, VK_TAB, true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kList);
  Key(d, VK_TAB, true);  // backwards round the end
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kAbout);

  // A control that is disabled drops out of the order.
  EnableWindow(Item(d, kCheck), FALSE);
  SetFocus(Item(d, kList));
  Key(d, VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFast);
}

// A control that answers WM_GETDLGCODE with whatever the test sets, and logs its keys.
UINT probeCode = 0;
std::vector<UINT> probeKeys;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE)
    return probeCode;
  if (message == WM_KEYDOWN || message == WM_CHAR)
    probeKeys.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DialogTest, DialogCodesDecideWhoGetsTheKeys) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance_;
  wc.lpszClassName = "Probe";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND d = Create();
  HWND probe = CreateWindow("Probe", "&Probe", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 20, d,
                            HMENU(40), instance_, nullptr);
  ASSERT_TRUE(probe);
  struct Case {
    UINT code;
    UINT key;
    bool alt;
    bool reachesProbe;  // the key arrives at the control
    int focusAfter;     // the control id with the focus afterwards
    int command;        // a WM_COMMAND id the dialog should see, or 0
  } cases[] = {
      {0, VK_TAB, false, false, kList, 0},  // round from the last control to the first
      {DLGC_WANTTAB, VK_TAB, false, true, 40, 0},
      {DLGC_WANTMESSAGE, VK_ESCAPE, false, true, 40, 0},
      {0, VK_ESCAPE, false, false, 40, IDCANCEL},
      {DLGC_WANTARROWS, VK_DOWN, false, true, 40, 0},
      {DLGC_WANTCHARS, 'X', false, true, 40, 0},  // a letter to the control, not a mnemonic
      {DLGC_WANTCHARS, 'X', true, false, kCheck, kCheck},  // Alt+letter is always a mnemonic
  };
  for (const auto& c : cases) {
    SetFocus(probe);
    probeCode = c.code;
    probeKeys.clear();
    commands.clear();
    Key(d, c.key, false, c.alt);
    bool reached = false;
    for (UINT k : probeKeys) reached |= k == c.key || k == static_cast<UINT>(c.key | 0x20);
    EXPECT_EQ(reached, c.reachesProbe) << c.code << " " << c.key;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter) << c.code << " " << c.key;
    if (c.command) {
      EXPECT_TRUE(Commanded(c.command, BN_CLICKED)) << c.code << " " << c.key;
    }
  }

  // A control that calls itself static never takes the focus, tab stop or not; nor does a
  // hidden one.
  probeCode = DLGC_STATIC;
  SetFocus(Item(d, kAbout));
  Key(d, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(d, kList));
  ShowWindow(Item(d, kCheck), SW_HIDE);
  Key(d, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(d, kFast));
}

TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheckTheButton) {
  HWND d = Create();
  SetFocus(Item(d, kFast));
  CheckRadioButton(d, kFast, kSlow, kFast);
  Key(d, VK_RIGHT);
  EXPECT_EQ(GetFocus(), Item(d, kSlow));
  EXPECT_EQ(IsDlgButtonChecked(d, kSlow), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, kFast), 0u);
  Key(d, VK_DOWN);  // round the group
  EXPECT_EQ(GetFocus(), Item(d, kFast));
  EXPECT_EQ(IsDlgButtonChecked(d, kFast), 1u);

  // A check box alone in its group stays put.
  SetFocus(Item(d, kCheck));
  Key(d, VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(d, kCheck));

  EXPECT_EQ(GetNextDlgGroupItem(d, Item(d, kFast), FALSE), Item(d, kSlow));
  EXPECT_EQ(GetNextDlgGroupItem(d, Item(d, kFast), TRUE), Item(d, kSlow));
  EXPECT_EQ(GetNextDlgGroupItem(d, Item(d, kCheck), FALSE), Item(d, kCheck));
}

TEST_F(DialogTest, ArrowsGoToAListThatWantsThem) {
  HWND d = Create();
  HWND list = Item(d, kList);
  for (const char* s : {"one", "two", "three"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(list);
  Key(d, VK_DOWN);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Commanded(kList, LBN_SELCHANGE));
}

TEST_F(DialogTest, MnemonicsWithAndWithoutAlt) {
  HWND d = Create();
  // Alt+X: the check box takes the focus and is clicked.
  Key(d, 'X', false, true);
  EXPECT_EQ(GetFocus(), Item(d, kCheck));
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 1u);
  EXPECT_TRUE(Commanded(kCheck, BN_CLICKED));

  // Without Alt, from a control that does not want characters.
  Key(d, 'X');
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 0u);

  // A label's mnemonic moves to the control after it; so does a group box's.
  Key(d, 'T', false, true);
  EXPECT_EQ(GetFocus(), Item(d, kCombo));
  Key(d, 'D', false, true);
  EXPECT_EQ(GetFocus(), Item(d, kList));

  // A push button's mnemonic clicks it without moving the focus.
  commands.clear();
  Key(d, 'A', false, true);
  EXPECT_TRUE(Commanded(kAbout, BN_CLICKED));
  EXPECT_EQ(GetFocus(), Item(d, kList));

  // The list wants characters: a plain letter searches it instead.
  commands.clear();
  SendMessage(Item(d, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
  Key(d, 'A');
  EXPECT_FALSE(Commanded(kAbout, BN_CLICKED));
  EXPECT_EQ(SendMessage(Item(d, kList), LB_GETCURSEL, 0, 0), 0);
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedPushButton) {
  HWND d = Create();
  SetFocus(Item(d, kCheck));
  Key(d, VK_RETURN);
  EXPECT_TRUE(Commanded(IDOK, BN_CLICKED));

  HWND d2 = Create();
  commands.clear();
  SetFocus(Item(d2, IDCANCEL));
  Key(d2, VK_RETURN);
  EXPECT_TRUE(Commanded(IDCANCEL, BN_CLICKED));
  EXPECT_FALSE(Commanded(IDOK, BN_CLICKED));
}

TEST_F(DialogTest, EnterOnADisabledDefaultButtonOnlyBeeps) {
  HWND d = Create();
  EnableWindow(Item(d, IDOK), FALSE);
  SetFocus(Item(d, kCheck));
  int beeps = BeepCount();
  Key(d, VK_RETURN);
  EXPECT_FALSE(Commanded(IDOK, BN_CLICKED));
  EXPECT_EQ(BeepCount(), beeps + 1);
}

BOOL CALLBACK EndsAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG)
    return FALSE;
  EndDialog(dialog, 5);
  return TRUE;
}

TEST_F(DialogTest, ModalDialogEndedDuringInitReturnsAtOnce) {
  HWND owner = Create();
  EXPECT_EQ(DialogBox(instance_, MAKEINTRESOURCE(kIconDialog), owner, EndsAtOnceProc), 5);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, DefaultOutlineFollowsTheFocusAmongPushButtons) {
  HWND d = Create();
  auto isDefault = [&](int id) { return (user::GetStyle(Item(d, id)) & 0x0F) == BS_DEFPUSHBUTTON; };
  EXPECT_TRUE(isDefault(IDOK));
  SetFocus(Item(d, IDCANCEL));
  EXPECT_TRUE(isDefault(IDCANCEL));
  EXPECT_FALSE(isDefault(IDOK));
  Key(d, VK_TAB);  // to About
  EXPECT_TRUE(isDefault(kAbout));
  EXPECT_FALSE(isDefault(IDCANCEL));
  Key(d, VK_TAB);  // to the list: the outline goes back to the default id
  EXPECT_TRUE(isDefault(IDOK));
  EXPECT_FALSE(isDefault(kAbout));

  SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_TRUE(isDefault(IDCANCEL));
  EXPECT_FALSE(isDefault(IDOK));
}

TEST_F(DialogTest, EscapeAndCloseBecomeCancel) {
  HWND d = Create();
  Key(d, VK_ESCAPE);
  EXPECT_TRUE(Commanded(IDCANCEL, BN_CLICKED));
  commands.clear();
  HWND d2 = Create();
  commands.clear();
  SendMessage(d2, WM_CLOSE, 0, 0);
  Pump(d2);
  EXPECT_TRUE(Commanded(IDCANCEL, BN_CLICKED));
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerUntilItEnds) {
  HWND owner = Create();
  SetFocus(Item(owner, kCheck));
  bool ownerEnabledInside = true;
  Then([&] {
    ownerEnabledInside = IsWindowEnabled(owner) != 0;
    PushKey(VK_ESCAPE);
  });
  int result =
      DialogBox(instance_, MAKEINTRESOURCE(kIconDialog), Item(owner, kList), RecordingProc);
  EXPECT_EQ(result, 22);             // EndDialog's value (Escape gave IDCANCEL)
  EXPECT_FALSE(ownerEnabledInside);  // the owner's top-level window, from a child handle
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), Item(owner, kCheck));  // the focus comes back where it was
}

TEST_F(DialogTest, ModalLoopServesTheIdleHookAndOtherWindowsPaint) {
  HWND other = Create();
  InvalidateRect(other, nullptr, TRUE);
  bool painted = false;
  Then([&] {
    RECT r;
    painted = !GetUpdateRect(other, &r, FALSE);
    PushKey(VK_RETURN);
  });
  EXPECT_EQ(DialogBox(instance_, MAKEINTRESOURCE(kIconDialog), HWND(), RecordingProc), 11);
  EXPECT_TRUE(painted);
}

TEST_F(DialogTest, DialogBoxIndirectTakesATemplateHandle) {
  TemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 40, "Indirect", 8, "Arial");
  b.Item(0x80, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 25, 20, 50, 14, "OK");
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, b.Bytes().size());
  memcpy(GlobalLock(mem), b.Bytes().data(), b.Bytes().size());
  GlobalUnlock(mem);
  Then([&] { PushKey(VK_RETURN); });
  EXPECT_EQ(DialogBoxIndirect(instance_, mem, HWND(), RecordingProc), 11);
  GlobalFree(mem);
}

BOOL CALLBACK CountingEnum(HWND, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return TRUE;
}

int TopLevelCount() {
  int n = 0;
  EnumWindows(CountingEnum, reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST_F(DialogTest, BadTemplatesFailWithoutLeavingWindows) {
  int before = TopLevelCount();
  EXPECT_FALSE(CreateDialog(instance_, MAKEINTRESOURCE(999), HWND(), RecordingProc));
  EXPECT_EQ(DialogBox(instance_, MAKEINTRESOURCE(999), HWND(), RecordingProc), -1);
  EXPECT_FALSE(CreateDialog(instance_, MAKEINTRESOURCE(kBadClass), HWND(), RecordingProc));
  EXPECT_EQ(DialogBox(instance_, MAKEINTRESOURCE(kBadClass), HWND(), RecordingProc), -1);
  EXPECT_EQ(TopLevelCount(), before);
  EXPECT_TRUE(initParams.empty());  // no half-made dialog was initialised

  // Cut templates in a memory block: refused whatever the cut.
  TemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 40, "Cut", 8, "Arial");
  b.Item(0x80, IDOK, WS_CHILD | WS_VISIBLE, 25, 20, 50, 14, "OK");
  for (size_t n : {size_t{3}, size_t{14}, b.Bytes().size() - 2}) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(mem), b.Bytes().data(), n);
    GlobalUnlock(mem);
    EXPECT_EQ(DialogBoxIndirect(instance_, mem, HWND(), RecordingProc), -1) << n;
    GlobalFree(mem);
  }
  EXPECT_EQ(DialogBoxIndirect(instance_, HGLOBAL(), HWND(), RecordingProc), -1);
  EXPECT_EQ(TopLevelCount(), before);
}

// Templates in a memory block, refused as a missing template is (0 or -1, nothing left behind,
// nothing initialised) by both the modeless and the modal form.
void ExpectRefused(const TemplateBuilder& b, const char* what) {
  int before = TopLevelCount();
  size_t inits = initParams.size();
  EXPECT_FALSE(CreateDialogIndirect(HINSTANCE(), b.Bytes().data(), HWND(), RecordingProc)) << what;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, b.Bytes().size());
  memcpy(GlobalLock(mem), b.Bytes().data(), b.Bytes().size());
  GlobalUnlock(mem);
  EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), mem, HWND(), RecordingProc), -1) << what;
  GlobalFree(mem);
  EXPECT_EQ(TopLevelCount(), before) << what;
  EXPECT_EQ(initParams.size(), inits) << what;
}

// A dialog's own class must make dialogs: a control class keeps its own record in the window,
// which the dialog's would replace.
TEST_F(DialogTest, TemplatesWhoseClassIsAControlAreRefused) {
  for (const char* cls : {"LISTBOX", "edit", "COMBOBOX", "Static", "BUTTON", "ComboLBox"}) {
    TemplateBuilder b(WS_POPUP | WS_VISIBLE, 10, 10, 100, 40, "Control", -1, "", cls);
    b.Item(0x80, IDOK, WS_CHILD | WS_VISIBLE, 25, 20, 50, 14, "OK");
    ExpectRefused(b, cls);
  }
  // The dialog class named outright is the dialog class.
  TemplateBuilder named(WS_POPUP, 10, 10, 100, 40, "Named", -1, "", "#32770");
  HWND d = CreateDialogIndirect(HINSTANCE(), named.Bytes().data(), HWND(), RecordingProc);
  EXPECT_TRUE(d);
  DestroyWindow(d);
}

// Sizes beyond what the platform draws (a top-level window over 4096 pixels a side, any edge
// beyond 16-bit coordinates) are refused, never allocated or wrapped.
TEST_F(DialogTest, TemplatesLargerThanThePlatformDrawsAreRefused) {
  ExpectRefused(TemplateBuilder(WS_POPUP, 0, 0, 21552, 21552, "Huge"), "huge dialog");
  ExpectRefused(TemplateBuilder(WS_POPUP, 0, 0, 3000, 40, "Wide"), "wide dialog");
  TemplateBuilder farItem(WS_POPUP, 0, 0, 100, 40, "Far item");
  farItem.Item(0x82, 1, WS_CHILD | WS_VISIBLE, 21000, 0, 2000, 10, "far");
  ExpectRefused(farItem, "an item past 32767");

  // A popup placed far off the screen is still moved onto it.
  TemplateBuilder offScreen(WS_POPUP, 20000, 20000, 100, 40, "Off screen");
  HWND d = CreateDialogIndirect(HINSTANCE(), offScreen.Bytes().data(), HWND(), RecordingProc);
  ASSERT_TRUE(d);
  RECT r;
  GetWindowRect(d, &r);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  DestroyWindow(d);
}

TEST_F(DialogTest, ItemHelpers) {
  HWND d = Create();
  SetDlgItemText(d, kHeader, "Changed");
  char text[32];
  EXPECT_EQ(GetDlgItemText(d, kHeader, text, sizeof text), 7);
  EXPECT_STREQ(text, "Changed");
  EXPECT_EQ(GetDlgItemText(d, 999, text, sizeof text), 0);
  EXPECT_STREQ(text, "");

  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  } cases[] = {
      {"42", FALSE, 42, TRUE},    {"  -5", TRUE, static_cast<UINT>(-5), TRUE},
      {"-5", FALSE, 0, FALSE},    {"65535", FALSE, 65535, TRUE},
      {"65536", FALSE, 0, FALSE}, {"32768", TRUE, 0, FALSE},
      {"12x", FALSE, 0, FALSE},   {"", FALSE, 0, FALSE},
  };
  for (const auto& c : cases) {
    SetDlgItemText(d, kHeader, c.text);
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(d, kHeader, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d, kHeader, static_cast<UINT>(-7), TRUE);
  EXPECT_EQ(TextOf(Item(d, kHeader)), "-7");
  SetDlgItemInt(d, kHeader, 65529, FALSE);
  EXPECT_EQ(TextOf(Item(d, kHeader)), "65529");

  CheckDlgButton(d, kCheck, 1);
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 1u);
  CheckRadioButton(d, kFast, kSlow, kSlow);
  EXPECT_EQ(IsDlgButtonChecked(d, kFast), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, kSlow), 1u);
  EXPECT_EQ(SendDlgItemMessage(d, kList, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessage(d, 999, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(DialogTest, ScreenshotsInBothLooks) {
  for (int id : {kFlat, k3D}) {
    HWND d = Create(id);
    HWND list = Item(d, kList);
    for (const char* s : {"[0:4:0] KETRA    CDR-4120", "[0:5:0] KETRA    CDR-2000", "[1:2:0] OTHER",
                          "[1:3:0] FOURTH"})
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    HWND combo = Item(d, kCombo);
    for (const char* s : {"CDR-4120", "CDR-2000"})
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    CheckDlgButton(d, kCheck, 1);
    CheckDlgButton(d, kFast, 1);
    Pump(d);
    // The dialog background shows its look: white flat, grey 3-D.
    RECT r;
    GetWindowRect(d, &r);
    POINT inside{0, 0};
    ClientToScreen(d, &inside);
    uint32_t background = PixelAt(inside.x + 2, inside.y + 2);
    EXPECT_EQ(background, id == kFlat ? 0xFFFFFFu : 0xC0C0C0u);
    Shot(id == kFlat ? "dialog-flat" : "dialog-3d");
    // The disabled label is drawn grey, not black.
    RECT g;
    GetWindowRect(Item(d, kGrayed), &g);
    bool black = false, grey = false;
    for (int y = g.top; y < g.bottom; ++y)
      for (int x = g.left; x < g.right; ++x) {
        uint32_t p = PixelAt(x, y);
        black |= p == 0x000000;
        grey |= p == 0x808080;
      }
    EXPECT_FALSE(black);
    EXPECT_TRUE(grey);
    // The dropped list shows over the dialog, below the field.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump(d);
    RECT field;
    GetWindowRect(combo, &field);
    EXPECT_EQ(PixelAt(field.left + 4, field.bottom + 3), 0x000080u);  // the selected row
    Shot(id == kFlat ? "dialog-flat-dropped" : "dialog-3d-dropped");
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(d);
  }
}

}  // namespace
}  // namespace win16::testing
