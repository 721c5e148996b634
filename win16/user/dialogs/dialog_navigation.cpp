// The dialog keyboard: Tab order, groups and arrows, Enter and Escape, mnemonics, the default
// push button's outline.
#include <vector>

#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/windows/window.h"

namespace win16::user {

namespace {

std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

// The direct child of `dialog` that holds `hwnd` (itself when it is one), or 0.
HWND DirectChild(HWND dialog, HWND hwnd) {
  while (hwnd && IsWindow(hwnd)) {
    HWND parent = GetParent(hwnd);
    if (parent == dialog && (GetStyle(hwnd) & WS_CHILD))
      return hwnd;
    if (!(GetStyle(hwnd) & WS_CHILD))
      return {};
    hwnd = parent;
  }
  return {};
}

int IndexOf(const std::vector<HWND>& list, HWND hwnd) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == hwnd)
      return static_cast<int>(i);
  return -1;
}

// Whether the control is shown and enabled by its own styles: a dialog that is still hidden
// (during WM_INITDIALOG) has its controls counted all the same.
bool ShownAndEnabled(HWND c) {
  DWORD style = GetStyle(c);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool TakesFocus(HWND c) {
  return ShownAndEnabled(c) && !(DialogCode(c) & DLGC_STATIC);
}

bool IsPushButtonCode(UINT code) {
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

unsigned char UpperChar(unsigned char c) {
  return static_cast<unsigned char>(
      reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c)))));
}

// The control after `from` (in dialog order, going round) that takes the focus.
HWND NextFocusable(HWND dialog, HWND from) {
  auto list = Children(dialog);
  int n = static_cast<int>(list.size());
  int at = IndexOf(list, from);
  for (int k = 1; k <= n; ++k) {
    HWND c = list[(at + k + n) % n];
    if (c != from && TakesFocus(c))
      return c;
  }
  return {};
}

// Looks for a control whose mnemonic is `ch`, starting after the focus so that repeated presses
// step through controls that share a letter, and acts on it.
bool HandleMnemonic(HWND dialog, char ch) {
  unsigned char want = UpperChar(static_cast<unsigned char>(ch));
  if (!want)
    return false;
  auto list = Children(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0)
    return false;
  int at = IndexOf(list, DirectChild(dialog, GetFocus()));
  for (int k = 1; k <= n; ++k) {
    HWND c = list[(at + k + n) % n];
    if (!ShownAndEnabled(c))
      continue;
    UINT code = DialogCode(c);
    bool isStatic = (code & DLGC_STATIC) != 0;
    bool isButton =
        (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0;
    if (!isStatic && !isButton)
      continue;
    if (IsWindowClass(c, "STATIC") && (GetStyle(c) & SS_NOPREFIX))
      continue;
    char text[256];
    GetWindowText(c, text, sizeof text);
    if (static_cast<unsigned char>(MnemonicOf(text)) != want)
      continue;
    if (isStatic) {
      // A label hands the focus to the control it names: the next one that takes the focus.
      HWND target = NextFocusable(dialog, c);
      if (target)
        DialogSetFocus(dialog, target);
    } else if (IsPushButtonCode(code)) {
      SendMessage(c, kButtonClick, 0, 0);
    } else {
      DialogSetFocus(dialog, c);
      SendMessage(c, kButtonClick, 0, 0);
    }
    return true;
  }
  return false;
}

void PressEnter(HWND dialog) {
  HWND focus = DirectChild(dialog, GetFocus());
  int id;
  HWND button{};
  if (focus && IsPushButtonCode(DialogCode(focus))) {
    button = focus;
    id = GetDlgCtrlID(focus);
  } else {
    DWORD def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    button = GetDlgItem(dialog, id);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, WORD(id), MAKELPARAM(WORD(button), BN_CLICKED));
}

void MoveInGroup(HWND dialog, HWND focus, bool previous) {
  HWND start = DirectChild(dialog, focus);
  if (!start)
    return;
  HWND c = start;
  // Skip labels: they share groups with the controls they name but never take the focus.
  for (int guard = 0; guard < 256; ++guard) {
    c = GetNextDlgGroupItem(dialog, c, previous);
    if (!c || c == start)
      return;
    if (!(DialogCode(c) & DLGC_STATIC))
      break;
  }
  DialogSetFocus(dialog, c);
  if (DialogCode(c) & DLGC_RADIOBUTTON)
    SendMessage(c, kButtonClick, 0, 0);
}

}  // namespace

UINT DialogCode(HWND control, MSG* msg) {
  return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)));
}

char MnemonicOf(const char* text) {
  if (!text)
    return 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '&')
      continue;
    if (p[1] == '&') {  // "&&" is a literal ampersand
      ++p;
      continue;
    }
    if (!p[1])
      return 0;
    return static_cast<char>(UpperChar(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

HWND DefaultButton(HWND dialog) {
  DWORD def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
  if (HIWORD(def) != DC_HASDEFID)
    return {};
  return GetDlgItem(dialog, LOWORD(def));
}

void UpdateDefaultOutline(HWND dialog, HWND newFocus) {
  if (!dialog || !IsWindow(dialog))
    return;
  // The focus going to another window altogether leaves the dialog's outline as it is.
  if (newFocus && newFocus != dialog && !IsChild(dialog, newFocus))
    return;
  HWND focusChild = DirectChild(dialog, newFocus);
  HWND target =
      (focusChild && IsPushButtonCode(DialogCode(focusChild))) ? focusChild : DefaultButton(dialog);
  for (HWND c : Children(dialog)) {
    UINT code = DialogCode(c);
    if (!IsPushButtonCode(code))
      continue;
    bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (isDefault != (c == target))
      SendMessage(c, BM_SETSTYLE, c == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void DialogSetFocus(HWND dialog, HWND control) {
  if (!control || !IsWindow(control))
    return;
  if (DialogCode(control) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(control);
  if (DialogState* s = GetDialogState(dialog))
    s->savedFocus = control;
}

}  // namespace win16::user

using win16::user::DialogCode;
using win16::user::DirectChild;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!dialog || !IsWindow(dialog))
    return {};
  auto list = win16::user::Children(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0)
    return {};
  int at = win16::user::IndexOf(list, DirectChild(dialog, control));
  if (at < 0)
    at = previous ? n : -1;
  int step = previous ? -1 : 1;
  for (int k = 1; k <= n; ++k) {
    HWND c = list[((at + step * k) % n + n) % n];
    if ((win16::user::GetStyle(c) & WS_TABSTOP) && win16::user::TakesFocus(c))
      return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!dialog || !IsWindow(dialog))
    return {};
  auto list = win16::user::Children(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0)
    return {};
  int at = win16::user::IndexOf(list, DirectChild(dialog, control));
  if (at < 0)
    at = 0;
  // The group runs from the control with WS_GROUP at or before `at` to the next WS_GROUP.
  int first = at;
  while (first > 0 && !(win16::user::GetStyle(list[first]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(win16::user::GetStyle(list[last]) & WS_GROUP)) ++last;
  int size = last - first;
  int step = previous ? -1 : 1;
  for (int k = 1; k < size; ++k) {
    int i = first + (((at - first) + step * k) % size + size) % size;
    if (win16::user::ShownAndEnabled(list[i]))
      return list[i];
  }
  return list[at];
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !IsWindow(dialog))
    return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
    return FALSE;
  using namespace win16::user;
  switch (msg->message) {
    case WM_KEYDOWN: {
      UINT code = DialogCode(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE)
        break;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB)
            break;
          DialogSetFocus(dialog, GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS)
            break;
          MoveInGroup(dialog, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          return TRUE;
        case VK_RETURN:
          PressEnter(dialog);
          return TRUE;
        case VK_ESCAPE:
          SendMessage(dialog, WM_COMMAND, IDCANCEL,
                      MAKELPARAM(WORD(GetDlgItem(dialog, IDCANCEL)), BN_CLICKED));
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      UINT code = DialogCode(msg->hwnd, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
        break;
      // Characters of keys the dialog already acted on go no further.
      if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)
        return TRUE;
      if (HandleMnemonic(dialog, static_cast<char>(msg->wParam)))
        return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (HandleMnemonic(dialog, static_cast<char>(msg->wParam)))
        return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
