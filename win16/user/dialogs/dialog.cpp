// Dialog creation from binary templates, the dialog class and its default procedure, modal loops.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "win16/formats/dialog_template.h"
#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/user/controls/control_classes.h"
#include "win16/user/dialogs/message_box.h"
#include "win16/user/frames/look.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/windows/window.h"

namespace win16::user {

using formats::DialogItemTemplate;
using formats::DialogTemplate;
using formats::ParseDialogTemplate;
using formats::TemplateError;
using formats::TemplateName;

namespace {

// A template reached through a bare pointer has no known length; one segment is the most a
// 16-bit template can occupy, so reading stops there at the latest.
constexpr size_t kSegmentLimit = 0xFFFF;

// Dialog procedures are host pointers and do not fit the 32-bit DWL_DLGPROC slot, so the slot
// holds a token: the procedure's place in this table, plus one.
std::vector<DLGPROC>& ProcTable() {
  static std::vector<DLGPROC> table;
  return table;
}

LONG TokenForProc(DLGPROC proc) {
  if (!proc)
    return 0;
  auto& table = ProcTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == proc)
      return static_cast<LONG>(i + 1);
  table.push_back(proc);
  return static_cast<LONG>(table.size());
}

DLGPROC ProcForToken(LONG token) {
  auto& table = ProcTable();
  if (token <= 0 || static_cast<size_t>(token) > table.size())
    return nullptr;
  return table[token - 1];
}

// a * b / c rounded to the nearest, as the platform's MulDiv.
int MulDivRound(int a, int b, int c) {
  if (c == 0)
    return -1;
  long long p = static_cast<long long>(a) * b;
  long long half = (c > 0 ? c : -c) / 2;
  long long q = p >= 0 ? (p + half) / c : (p - half) / c;
  return static_cast<int>(q);
}

int DisplayDpi() {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc)
    DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

void BaseUnitsOf(HFONT font, int& baseX, int& baseY) {
  gdi::FontMetrics m{};
  if (!font)
    font = HFONT(GetStockObject(SYSTEM_FONT));
  if (gdi::GetFontMetrics(font, m) && m.dialogBaseX > 0 && m.height > 0) {
    baseX = m.dialogBaseX;
    baseY = m.height;
  } else {
    baseX = 8;  // the VGA system font's units, should the font be unreadable
    baseY = 16;
  }
}

// The windows that carry a DialogState, so that no other window's control data is mistaken
// for one.
std::set<WORD>& DialogWindows() {
  static std::set<WORD> windows;
  return windows;
}

void DestroyDialogState(void* data) {
  auto* state = static_cast<DialogState*>(data);
  DialogWindows().erase(WORD(state->self));
  if (state->ownsFont && state->font)
    DeleteObject(state->font);
  delete state;
}

// The font a template names. Without DS_3DLOOK the platform draws dialog fonts bold, as the
// 16-bit system did; DS_3DLOOK dialogs get the face's normal weight.
HFONT CreateTemplateFont(const DialogTemplate& t) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(-MulDivRound(t.pointSize, DisplayDpi(), 72));
  lf.lfWeight = (t.style & DS_3DLOOK) ? FW_NORMAL : FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.faceName.c_str());
  return CreateFontIndirect(&lf);
}

// The window text a template item is created with: ordinals become "#n" (icon statics load the
// icon of that id).
std::string ItemText(const TemplateName& name) {
  if (name.isOrdinal)
    return "#" + std::to_string(name.ordinal);
  return name.text;
}

// Positions the dialog: (x, y) is its top-left corner relative to the owner's client area (the
// screen without an owner or with DS_ABSALIGN); cx x cy is its client area. A popup is kept on
// the screen. False when the dialog would be larger than the platform draws (or, for a child
// dialog, would reach beyond its coordinates): such a template is refused.
bool PlaceDialog(HWND dialog, HWND owner, const DialogTemplate& t, const DialogState& s) {
  int x = MulDivRound(t.x, s.baseX, 4);
  int y = MulDivRound(t.y, s.baseY, 8);
  int cx = MulDivRound(t.cx, s.baseX, 4);
  int cy = MulDivRound(t.cy, s.baseY, 8);
  bool child = (t.style & WS_CHILD) != 0;
  if (!child && owner && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    x += origin.x;
    y += origin.y;
  }
  // The size first, at the origin, to learn what the frame adds to the client area.
  if (!MoveWindow(dialog, 0, 0, cx, cy, FALSE))
    return false;
  RECT outer, inner;
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &inner);
  int w = cx + (outer.right - outer.left) - inner.right;
  int h = cy + (outer.bottom - outer.top) - inner.bottom;
  if (!child) {
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    if (x + w > screenW)
      x = screenW - w;
    if (y + h > screenH)
      y = screenH - h;
    if (x < 0)
      x = 0;
    if (y < 0)
      y = 0;
  }
  return MoveWindow(dialog, x, y, w, h, FALSE) != FALSE;
}

bool IsDefPushButtonItem(const DialogItemTemplate& item) {
  return item.className == "BUTTON" && (item.style & 0x0F) == BS_DEFPUSHBUTTON;
}

// A template's own class must make dialogs: the dialog class, or a class of the program's own
// (whose procedure passes on to DefDlgProc, as the platform asks of such classes). The platform's
// other classes are controls that keep a state record in their windows, which the dialog's record
// would replace while their procedures go on using it; a template naming one is refused.
bool MakesDialogs(const std::string& className) {
  return className.empty() || strcasecmp(className.c_str(), kDialogClassName) == 0 ||
         !IsSystemClass(className.c_str());
}

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM param) {
  if (!MakesDialogs(t.className))
    return {};
  const char* className = t.className.empty() ? kDialogClassName : t.className.c_str();
  auto state = std::make_unique<DialogState>();
  if (t.hasFont) {
    state->font = CreateTemplateFont(t);
    state->ownsFont = state->font != HFONT();
  }
  BaseUnitsOf(state->font, state->baseX, state->baseY);

  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // A popup belongs to the top-level window of whatever window it was given; a child dialog
  // sits in the window itself.
  HWND parent = (style & WS_CHILD) || !owner ? owner : GetTopLevel(owner);
  HWND dialog = CreateWindowEx(exStyle, className, t.caption.c_str(), style, 0, 0, 0, 0, parent,
                               HMENU(), instance, nullptr);
  if (!dialog) {
    if (state->ownsFont)
      DeleteObject(state->font);
    return {};
  }
  DialogState* s = state.release();
  s->self = dialog;
  DialogWindows().insert(WORD(dialog));
  SetControlData(dialog, s, DestroyDialogState);
  SetWindowLong(dialog, DWL_DLGPROC, TokenForProc(proc));
  if (!PlaceDialog(dialog, owner, t, *s)) {
    DestroyWindow(dialog);
    return {};
  }
  if (t.hasFont && s->font)
    SendMessage(dialog, WM_SETFONT, WORD(s->font), FALSE);

  for (const auto& item : t.items) {
    std::string text = ItemText(item.text);
    DWORD itemStyle = (item.style & ~WS_POPUP) | WS_CHILD;
    void* extra = item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data());
    HWND control = CreateWindowEx(
        0, item.className.c_str(), text.c_str(), itemStyle, MulDivRound(item.x, s->baseX, 4),
        MulDivRound(item.y, s->baseY, 8), MulDivRound(item.cx, s->baseX, 4),
        MulDivRound(item.cy, s->baseY, 8), dialog, HMENU(item.id), instance, extra);
    if (!control) {
      DestroyWindow(dialog);
      return {};
    }
    if (t.hasFont && s->font)
      SendMessage(control, WM_SETFONT, WORD(s->font), FALSE);
    if (!s->defId && IsDefPushButtonItem(item))
      s->defId = item.id;
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, WORD(first), param);
  if (!IsWindow(dialog))
    return {};  // the procedure gave up on the dialog
  if (wantsFocus && first)
    DialogSetFocus(dialog, first);
  if (t.style & WS_VISIBLE) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

// The template resource of `name`, locked, with its size; false when it is missing.
struct LoadedTemplate {
  HGLOBAL handle{};
  const BYTE* data = nullptr;
  DWORD size = 0;
  ~LoadedTemplate() {
    if (handle) {
      GlobalUnlock(handle);
      FreeResource(handle);
    }
  }
};

bool LoadTemplate(HINSTANCE instance, LPCSTR name, LoadedTemplate& out) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res)
    return false;
  out.handle = LoadResource(instance, res);
  if (!out.handle)
    return false;
  out.data = static_cast<const BYTE*>(LockResource(out.handle));
  out.size = SizeofResource(instance, res);
  return out.data != nullptr;
}

void PaintDialogBackground(HWND dialog, HDC dc) {
  RECT rc;
  GetClientRect(dialog, &rc);
  FillRect(dc, &rc, gdi::SysColorBrush(Uses3DLook(dialog) ? COLOR_BTNFACE : COLOR_WINDOW));
}

// Where the focus goes when the dialog is activated: the control that had it last. A dialog
// whose procedure kept the focus from the first control at WM_INITDIALOG has none yet.
HWND FocusTarget(HWND dialog, DialogState* s) {
  if (s && s->savedFocus && IsWindow(s->savedFocus) && IsChild(dialog, s->savedFocus))
    return s->savedFocus;
  return {};
}

LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* s = GetDialogState(dialog);
  switch (message) {
    case WM_ERASEBKGND:
      PaintDialogBackground(dialog, HDC(wParam));
      return 1;
    case WM_CLOSE:
      PostMessage(dialog, WM_COMMAND, IDCANCEL,
                  MAKELPARAM(WORD(GetDlgItem(dialog, IDCANCEL)), BN_CLICKED));
      return 0;
    case WM_ACTIVATE:
      if (wParam == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (s && focus && IsChild(dialog, focus))
          s->savedFocus = focus;
      } else if (!IsIconic(dialog)) {
        HWND target = FocusTarget(dialog, s);
        HWND focus = GetFocus();
        if (target)
          DialogSetFocus(dialog, target);
        else if (!focus || (focus != dialog && !IsChild(dialog, focus)))
          SetFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = FocusTarget(dialog, s);
      if (target)
        DialogSetFocus(dialog, target);
      return 0;
    }
    case DM_GETDEFID:
      if (s && s->defId)
        return static_cast<LRESULT>(MAKELONG(WORD(s->defId), DC_HASDEFID));
      return 0;
    case DM_SETDEFID:
      if (s) {
        s->defId = wParam;
        UpdateDefaultOutline(dialog, GetFocus());
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(static_cast<DWORD>(lParam))
                        ? HWND(wParam)
                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target && IsChild(dialog, target))
        DialogSetFocus(dialog, target);
      return 0;
    }
    case WM_GETFONT:
      if (s)
        return WORD(s->font);
      break;
    case WM_INITDIALOG:
      return 0;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return -1;
    default:
      break;
  }
  return DefWindowProc(dialog, message, wParam, lParam);
}

}  // namespace

DialogState* GetDialogState(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd) || !DialogWindows().count(WORD(hwnd)))
    return nullptr;
  return static_cast<DialogState*>(GetControlData(hwnd));
}

void EnsureDialogClasses() {
  InstallMissingModuleBox();
  if (IsSystemClass(kDialogClassName))
    return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClassName;
  RegisterSystemClass(wc);
  RegisterControlClasses();
}

HWND CreateDialogFromBytes(HINSTANCE instance, const BYTE* data, size_t size, HWND owner,
                           DLGPROC proc, LPARAM param) {
  EnsureDialogClasses();
  DialogTemplate t;
  if (ParseDialogTemplate(data, size, t) != TemplateError::None)
    return {};
  return CreateFromTemplate(instance, t, owner, proc, param);
}

namespace {

// The modal dialogs whose loops run, outermost first.
std::vector<HWND>& ModalLoops() {
  static std::vector<HWND> loops;
  return loops;
}

}  // namespace

HWND InnermostModalDialog() {
  const std::vector<HWND>& loops = ModalLoops();
  return loops.empty() ? HWND() : loops.back();
}

int RunModalDialog(HWND dialog, HWND owner, const ModalHooks* hooks) {
  DialogState* s = GetDialogState(dialog);
  if (!s)
    return -1;
  s->modal = true;
  HWND ownerTop = owner ? GetTopLevel(owner) : HWND();
  bool disabledOwner = false;
  if (ownerTop && IsWindowEnabled(ownerTop)) {
    EnableWindow(ownerTop, FALSE);
    disabledOwner = true;
  }
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  if (hooks && hooks->onShown)
    hooks->onShown(dialog, hooks->context);

  int result = -1;
  MSG msg{};
  ModalLoops().push_back(dialog);
  for (;;) {
    s = GetDialogState(dialog);
    if (!s)
      break;  // destroyed without EndDialog
    if (s->ended) {
      result = s->result;
      break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The program is quitting: leave the quit for the outer loop.
      PostQuitMessage(msg.wParam);
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  std::erase(ModalLoops(), dialog);
  if (hooks && hooks->onEnding)
    hooks->onEnding(dialog, hooks->context);
  // The owner takes input again before the dialog goes, so that it is the window activated.
  if (disabledOwner && IsWindow(ownerTop))
    EnableWindow(ownerTop, TRUE);
  if (IsWindow(dialog))
    DestroyWindow(dialog);
  return result;
}

}  // namespace win16::user

using win16::user::CreateDialogFromBytes;
using win16::user::DialogState;
using win16::user::GetDialogState;
using win16::user::RunModalDialog;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = win16::user::ProcForToken(GetWindowLong(dialog, DWL_DLGPROC));
  if (proc) {
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    BOOL handled = proc(dialog, message, wParam, lParam);
    if (!IsWindow(dialog))
      return handled;
    if (handled) {
      switch (message) {
        // These answer with the procedure's own result; everything else with DWL_MSGRESULT.
        case WM_CTLCOLOR:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
          return static_cast<WORD>(handled);
        case WM_INITDIALOG:
          return handled;
        default:
          return GetWindowLong(dialog, DWL_MSGRESULT);
      }
    }
  }
  return win16::user::DefaultDialogHandling(dialog, message, wParam, lParam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
  return CreateDialogFromBytes(instance, static_cast<const BYTE*>(dialogTemplate),
                               win16::user::kSegmentLimit, owner, proc, param);
}

HWND CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                          DLGPROC proc) {
  return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
  win16::user::LoadedTemplate t;
  if (!win16::user::LoadTemplate(instance, templateName, t))
    return {};
  return CreateDialogFromBytes(instance, t.data, t.size, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                           LPARAM param) {
  DWORD size = GlobalSize(dialogTemplate);
  auto* data = static_cast<const BYTE*>(GlobalLock(dialogTemplate));
  if (!data)
    return -1;
  HWND dialog = CreateDialogFromBytes(instance, data, size, owner, proc, param);
  GlobalUnlock(dialogTemplate);
  if (!dialog)
    return -1;
  return RunModalDialog(dialog, owner);
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM param) {
  HWND dialog;
  {
    win16::user::LoadedTemplate t;
    if (!win16::user::LoadTemplate(instance, templateName, t))
      return -1;
    dialog = CreateDialogFromBytes(instance, t.data, t.size, owner, proc, param);
  }
  if (!dialog)
    return -1;
  return RunModalDialog(dialog, owner);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

void EndDialog(HWND dialog, int result) {
  DialogState* s = GetDialogState(dialog);
  if (!s || s->ended)
    return;
  s->ended = true;
  s->result = result;
  // A modal dialog's loop notices the flag; wake it in case it is waiting for input.
  if (s->modal)
    PostMessage(dialog, WM_NULL, 0, 0);
}

void MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect)
    return;
  int bx, by;
  if (DialogState* s = GetDialogState(dialog)) {
    bx = s->baseX;
    by = s->baseY;
  } else {
    DWORD units = GetDialogBaseUnits();
    bx = LOWORD(units);
    by = HIWORD(units);
  }
  using win16::user::MulDivRound;
  rect->left = static_cast<int16_t>(MulDivRound(rect->left, bx, 4));
  rect->right = static_cast<int16_t>(MulDivRound(rect->right, bx, 4));
  rect->top = static_cast<int16_t>(MulDivRound(rect->top, by, 8));
  rect->bottom = static_cast<int16_t>(MulDivRound(rect->bottom, by, 8));
}

DWORD GetDialogBaseUnits() {
  int bx, by;
  win16::user::BaseUnitsOf(HFONT(), bx, by);
  return MAKELONG(WORD(bx), WORD(by));
}
