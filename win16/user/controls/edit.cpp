// The EDIT control, single line: typing, caret and selection by keys and mouse, horizontal
// scrolling, the EM_ messages and EN_ notifications, in the flat and the 3-D look.
#include "win16/user/controls/edit.h"

#include <algorithm>
#include <string>

#include "win16/kernel.h"
#include "win16/user/controls/control_border.h"
#include "win16/user/controls/control_common.h"
#include "win16/user/controls/edit_model.h"

namespace win16::user {

namespace {

// EditProc takes each message through the window's EditState: fonts first, then EM_ messages, then
// input, then window events. Edits happen in the EditModel; TextChanged or SelectionMoved then
// brings scrolling, blink and screen in line with it. The model holds the working text, and
// DefWindowProc gets a copy after a change so that the window's own text matches. The client area
// is drawn only in Paint, the rest just invalidates. A notification can make the parent destroy
// the window, so IsWindow is checked before going on.
constexpr UINT kBlinkTimer = 1;
constexpr int kMargin = 2;       // between the border and the text, left and right
constexpr int kNoLimit = 65535;  // EM_LIMITTEXT 0: as much as a segment holds

// Lives as the window's control data: StateOf creates it on first use and registers the function
// that deletes it.
struct EditState {
  EditModel model;
  int first = 0;  // the first character shown (horizontal scrolling)
  bool focused = false;
  bool caretOn = false;
  bool tracking = false;  // the mouse selects while the button is down
  bool modified = false;
  char pendingLead = 0;  // the lead byte of a double-byte character typed in two WM_CHARs
};

DWORD Style(HWND hwnd) {
  return GetStyle(hwnd);
}

int TextWidth(HWND hwnd, const EditModel& m, int from, int to) {
  if (to <= from)
    return 0;
  return gdi::MeasureText(FontOf(hwnd), m.text.data() + from, to - from).cx;
}

int VisibleWidth(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(0, rc.right - 2 * kMargin);
}

// Centres the line: a client area 20 high with a font 16 high gives 2. A taller font starts at 0.
int TextTop(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(0, (rc.bottom - FontHeight(FontOf(hwnd))) / 2);
}

// The x of the boundary `pos` in client coordinates (left of the margin when scrolled away).
int XOf(HWND hwnd, const EditState* s, int pos) {
  // With first at 5 and characters 8 wide, position 7 gives 2 + 16 = 18 and position 3 gives 2 -
  // 16 = -14.
  if (pos >= s->first)
    return kMargin + TextWidth(hwnd, s->model, s->first, pos);
  return kMargin - TextWidth(hwnd, s->model, pos, s->first);
}

// The boundary nearest to client x; left of the text the one before the first shown, so that
// a drag past the left edge scrolls.
int PosFromX(HWND hwnd, const EditState* s, int x) {
  const EditModel& m = s->model;
  if (x < kMargin)
    return s->first > 0 ? m.Previous(s->first) : 0;
  int prevPos = s->first;
  int prevX = kMargin;
  // At the end of the text Next returns the same position, which ends the loop, at once for empty
  // text.
  for (int pos = m.Next(s->first); pos > prevPos; prevPos = pos, pos = m.Next(pos)) {
    int px = XOf(hwnd, s, pos);
    // The midpoint of a character decides: with edges at 2 and 10, x 5 gives the left boundary and
    // x 6 the right one.
    if (x < (prevX + px) / 2)
      return prevPos;
    prevX = px;
    if (pos >= m.Length())
      return x < px ? pos : m.Length();
  }
  return prevPos;
}

// Keeps the caret inside the visible width (ES_AUTOHSCROLL) and uses free room on the right
// to show more of the text before it.
void EnsureCaretVisible(HWND hwnd, EditState* s) {
  EditModel& m = s->model;
  if (!(Style(hwnd) & ES_AUTOHSCROLL)) {
    s->first = 0;
    return;
  }
  int width = VisibleWidth(hwnd);
  s->first = m.Clamp(std::min(s->first, m.Length()));
  if (m.caret < s->first)
    s->first = m.caret;
  // The >= leaves a pixel for the caret, which is drawn to the right of its boundary. With width
  // 96, characters 8 wide, first 0 and caret 12, the text takes 96, so first becomes 1.
  while (s->first < m.caret && TextWidth(hwnd, m, s->first, m.caret) >= width)
    s->first = m.Next(s->first);
  // Goes back only while everything up to the end of the text fits, so the caret stays in view.
  while (s->first > 0 && TextWidth(hwnd, m, m.Previous(s->first), m.Length()) < width)
    s->first = m.Previous(s->first);
}

// No erasing is asked for, since Paint fills the background itself.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The caret shows at once after any key or click, and blinks again from there.
void RestartBlink(HWND hwnd, EditState* s) {
  if (!s->focused)
    return;
  s->caretOn = true;
  // Setting a timer with the same id replaces the running one, so a full interval starts anew.
  SetTimer(hwnd, kBlinkTimer, kEditCaretBlinkMs, nullptr);
}

// Goes straight to DefWindowProc: a WM_SETTEXT sent to the window would land in SetText, which
// resets caret, scrolling and the modified flag.
void SyncWindowText(HWND hwnd, const EditState* s) {
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->model.text.c_str()));
}

// After the text changed: show it, tell the parent before (EN_UPDATE) and after (EN_CHANGE).
void TextChanged(HWND hwnd, EditState* s) {
  s->modified = true;
  SyncWindowText(hwnd, s);
  EnsureCaretVisible(hwnd, s);
  RestartBlink(hwnd, s);
  NotifyParent(hwnd, EN_UPDATE);
  // The parent may have destroyed the window in its handler, after which s must not be used.
  if (!IsWindow(hwnd))
    return;
  Redraw(hwnd);
  UpdateWindow(hwnd);
  NotifyParent(hwnd, EN_CHANGE);
}

void SelectionMoved(HWND hwnd, EditState* s) {
  EnsureCaretVisible(hwnd, s);
  RestartBlink(hwnd, s);
  Redraw(hwnd);
}

bool ReadOnly(HWND hwnd) {
  return (Style(hwnd) & ES_READONLY) != 0;
}

// Typed text replaces the selection. A field without ES_AUTOHSCROLL takes no more than fits.
void Type(HWND hwnd, EditState* s, const std::string& typed) {
  if (ReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  // The width is known only once the model has applied case and limit, so the edit is made first
  // and undone from this copy if it does not fit.
  EditModel before = s->model;
  bool truncated = false;
  bool changed = s->model.ReplaceSelection(typed, true, &truncated);
  if (changed && !(Style(hwnd) & ES_AUTOHSCROLL) &&
      TextWidth(hwnd, s->model, 0, s->model.Length()) > VisibleWidth(hwnd)) {
    s->model = before;
    changed = false;
    truncated = true;
  }
  // Truncated and changed can both hold: in a full field, a double-byte character typed over one
  // selected byte removes that byte but does not fit itself.
  if (truncated) {
    MessageBeep(0);
    NotifyParent(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd))
      return;
  }
  if (changed)
    TextChanged(hwnd, s);
}

void Char(HWND hwnd, EditState* s, WPARAM wParam) {
  char c = static_cast<char>(wParam & 0xFF);
  // The second byte belongs to the character whatever its value, so it is taken before the tests
  // below. Both bytes reach the model in one call, which keeps half a character out of the text.
  if (s->pendingLead) {
    std::string pair{s->pendingLead, c};
    s->pendingLead = 0;
    Type(hwnd, s, pair);
    return;
  }
  if (c == '\b') {
    if (ReadOnly(hwnd))
      return;
    if (s->model.DeleteBackward())
      TextChanged(hwnd, s);
    return;
  }
  // Tab, Enter, Escape and Ctrl+letters are the dialog's or nobody's.
  if (static_cast<unsigned char>(c) < 0x20)
    return;
  if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
    s->pendingLead = c;
    return;
  }
  Type(hwnd, s, std::string(1, c));
}

bool KeyDown(HWND hwnd, EditState* s, WPARAM vk) {
  EditModel& m = s->model;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    // Without Shift a selection collapses to its edge instead of moving a character on: with 3 to
    // 7 selected, Left goes to 3 and Right to 7.
    case VK_LEFT:
      if (m.HasSelection() && !shift)
        m.MoveTo(m.SelStart(), false);
      else
        m.MoveTo(ctrl ? m.WordStartBefore(m.caret) : m.Previous(m.caret), shift);
      break;
    case VK_RIGHT:
      if (m.HasSelection() && !shift)
        m.MoveTo(m.SelEnd(), false);
      else
        m.MoveTo(ctrl ? m.WordEndAfter(m.caret) : m.Next(m.caret), shift);
      break;
    case VK_HOME:
      m.MoveTo(0, shift);
      break;
    case VK_END:
      m.MoveTo(m.Length(), shift);
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd))
        return true;
      if (m.DeleteForward())
        TextChanged(hwnd, s);
      return true;
    default:
      return false;
  }
  SelectionMoved(hwnd, s);
  return true;
}

void SelectWordAt(EditState* s, int pos) {
  EditModel& m = s->model;
  auto blank = [&](int i) { return m.text[i] == ' ' || m.text[i] == '\t'; };
  // Grows both ways from the click: in "ab cd" position 4 gives 3 to 5. Between two blanks neither
  // end moves and nothing is selected.
  int start = pos, end = pos;
  while (start > 0 && !blank(m.Previous(start))) start = m.Previous(start);
  while (end < m.Length() && !blank(end)) end = m.Next(end);
  m.SetSelection(start, end);
}

void MouseDown(HWND hwnd, EditState* s, POINT pt, bool doubleClick) {
  if (GetFocus() != hwnd)
    SetFocus(hwnd);
  if (!IsWindow(hwnd))
    return;
  int pos = PosFromX(hwnd, s, pt.x);
  if (doubleClick) {
    SelectWordAt(s, pos);
  } else {
    s->model.MoveTo(pos, GetKeyState(VK_SHIFT) < 0);
    // The capture keeps moves coming from outside the field, so a drag can scroll it. A double
    // click starts no tracking, so later moves leave the word selected.
    s->tracking = true;
    SetCapture(hwnd);
  }
  SelectionMoved(hwnd, s);
}

void MouseMove(HWND hwnd, EditState* s, POINT pt) {
  if (!s->tracking)
    return;
  int pos = PosFromX(hwnd, s, pt.x);
  if (pos == s->model.caret)
    return;
  s->model.MoveTo(pos, true);
  SelectionMoved(hwnd, s);
}

// Does nothing when no drag is under way, so button release, WM_CANCELMODE and loss of focus can
// all end here.
void StopTracking(HWND hwnd, EditState* s) {
  if (!s->tracking)
    return;
  s->tracking = false;
  if (GetCapture() == hwnd)
    ReleaseCapture();
}

// The text from `from` to `to` at x, in the given colour.
void DrawRun(HDC dc, HWND hwnd, const EditState* s, int from, int to, int y, COLORREF color) {
  if (to <= from)
    return;
  SetTextColor(dc, color);
  TextOut(dc, XOf(hwnd, s, from), y, s->model.text.data() + from, to - from);
}

void Paint(HWND hwnd, EditState* s) {
  PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  // The 3-D look greys a disabled field; the flat look keeps it white with grey text.
  int background = (!enabled && Uses3DLook(hwnd)) ? COLOR_BTNFACE : COLOR_WINDOW;
  FillRect(dc, &rc, gdi::SysColorBrush(background));

  const EditModel& m = s->model;
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
  SetBkMode(dc, TRANSPARENT);
  int y = TextTop(hwnd);
  int height = FontHeight(FontOf(hwnd));
  COLORREF textColor = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  bool showSelection = m.HasSelection() && (s->focused || (Style(hwnd) & ES_NOHIDESEL));
  // Splits the shown text into runs before, in and after the selection. With no selection to show,
  // both ends are the text's length and the first run draws it all. A selection starting left of
  // the first shown character is cut to it.
  int selStart = showSelection ? std::max(m.SelStart(), s->first) : m.Length();
  int selEnd = showSelection ? std::max(m.SelEnd(), s->first) : m.Length();
  DrawRun(dc, hwnd, s, s->first, selStart, y, textColor);
  if (selEnd > selStart) {
    RECT band{static_cast<int16_t>(XOf(hwnd, s, selStart)), static_cast<int16_t>(y),
              static_cast<int16_t>(XOf(hwnd, s, selEnd)), static_cast<int16_t>(y + height)};
    FillRect(dc, &band, gdi::SysColorBrush(COLOR_HIGHLIGHT));
    DrawRun(dc, hwnd, s, selStart, selEnd, y, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  DrawRun(dc, hwnd, s, selEnd, m.Length(), y, textColor);
  // Text and background were just drawn without a caret, so blinking needs only the flag and a
  // repaint.
  if (s->focused && s->caretOn) {
    int x = XOf(hwnd, s, m.caret);
    RECT caret{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 1),
               static_cast<int16_t>(y + height)};
    InvertRect(dc, &caret);
  }
  SelectObject(dc, oldFont);
}

// Keeps the sign, so that a word of 0xFFFF in EM_SETSEL arrives as the -1 that SetSelection looks
// for.
int16_t SignedLow(LPARAM l) {
  return static_cast<int16_t>(LOWORD(static_cast<DWORD>(l)));
}
int16_t SignedHigh(LPARAM l) {
  return static_cast<int16_t>(HIWORD(static_cast<DWORD>(l)));
}

LRESULT EditMessage(HWND hwnd, EditState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  EditModel& m = s->model;
  switch (message) {
    case EM_GETSEL:
      return static_cast<LRESULT>(MAKELONG(WORD(m.SelStart()), WORD(m.SelEnd())));
    case EM_SETSEL:
      m.SetSelection(SignedLow(lParam), SignedHigh(lParam));
      if (wParam == 0)
        EnsureCaretVisible(hwnd, s);
      RestartBlink(hwnd, s);
      Redraw(hwnd);
      return TRUE;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Unlike typing, this obeys the limit but tests neither ES_READONLY nor the visible width,
      // and sends no EN_MAXTEXT.
      if (m.ReplaceSelection(text ? text : "", true))
        TextChanged(hwnd, s);
      return 0;
    }
    case EM_LIMITTEXT:
      // Holds for later insertions; text that is already longer stays.
      m.limit = wParam ? wParam : kNoLimit;
      return 0;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY:
      // The style bit is the only record of this state; ReadOnly looks it up on each use.
      SetStyle(hwnd, wParam ? (Style(hwnd) | ES_READONLY) : (Style(hwnd) & ~ES_READONLY));
      return TRUE;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINELENGTH:
      return m.Length();
    default:
      return 0;
  }
}

EditCase CaseOf(HWND hwnd) {
  DWORD style = Style(hwnd);
  if (style & ES_UPPERCASE)
    return EditCase::Upper;
  if (style & ES_LOWERCASE)
    return EditCase::Lower;
  return EditCase::AsTyped;
}

// The keyboard, the mouse and the caret's blink; true when the message was theirs.
bool InputMessage(HWND hwnd, EditState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      // The focus test ignores a tick still queued when the timer was stopped.
      if (wParam == kBlinkTimer && s->focused) {
        s->caretOn = !s->caretOn;
        Redraw(hwnd);
      }
      return true;
    case WM_CHAR:
      Char(hwnd, s, wParam);
      return true;
    case WM_KEYDOWN:
      return KeyDown(hwnd, s, wParam);
    case WM_LBUTTONDOWN:
      MouseDown(hwnd, s, MousePoint(lParam), false);
      return true;
    case WM_LBUTTONDBLCLK:
      MouseDown(hwnd, s, MousePoint(lParam), true);
      return true;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, MousePoint(lParam));
      return true;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      StopTracking(hwnd, s);
      return true;
    default:
      return false;
  }
}

// Text set by the program is not cut to the limit and counts as unmodified, yet the parent gets
// both notifications.
LRESULT SetText(HWND hwnd, EditState* s, const char* text) {
  s->model.SetText(text ? text : "");
  s->first = 0;
  s->modified = false;
  SyncWindowText(hwnd, s);
  RestartBlink(hwnd, s);
  NotifyParent(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd))
    return TRUE;
  Redraw(hwnd);
  NotifyParent(hwnd, EN_CHANGE);
  return TRUE;
}

void SetFocused(HWND hwnd, EditState* s, bool focused) {
  s->focused = focused;
  if (focused) {
    RestartBlink(hwnd, s);
  } else {
    s->caretOn = false;
    // A lead byte left waiting would pair with the first byte typed after the focus returns.
    s->pendingLead = 0;
    KillTimer(hwnd, kBlinkTimer);
    StopTracking(hwnd, s);
  }
  Redraw(hwnd);
  // Comes last, because the parent may destroy the window in reply.
  NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = StateOf<EditState>(hwnd);
  if (!s)
    return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, result)) {
    if (message == WM_SETFONT)
      EnsureCaretVisible(hwnd, s);
    return result;
  }
  // Numbers in this range that EditMessage does not know are answered with 0 and do not reach
  // DefWindowProc.
  if (message >= EM_GETSEL && message <= EM_SETREADONLY)
    return EditMessage(hwnd, s, message, wParam, lParam);
  if (InputMessage(hwnd, s, message, wParam, lParam))
    return 0;
  switch (message) {
    case WM_CREATE:
      // The case must be set first, since SetText converts with it; the converted text then goes
      // back to the window.
      s->model.textCase = CaseOf(hwnd);
      s->model.SetText(WindowText(hwnd));
      SyncWindowText(hwnd, s);
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kBlinkTimer);
      return 0;
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      int b = ControlBorderWidth(hwnd);
      // Negative amounts shrink the rectangle: a border of 2 turns 100 by 20 into 96 by 16.
      if (r)
        InflateRect(r, -b, -b);
      return 0;
    }
    case WM_NCPAINT:
      PaintControlBorder(hwnd);
      return 0;
    case WM_GETDLGCODE:
      // Characters and arrows are claimed from the dialog manager; Tab is not, so it still moves
      // between controls.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_SIZE:
      EnsureCaretVisible(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT:
      return SetText(hwnd, s, reinterpret_cast<const char*>(lParam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      SetFocused(hwnd, s, message == WM_SETFOCUS);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive and double clicks could not select a word.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = "EDIT";
  RegisterSystemClass(wc);
}

}  // namespace win16::user
