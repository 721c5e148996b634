// The LISTBOX control: single selection, sorted or not, with its own vertical scroll bar.
#include <algorithm>
#include <cstring>
#include <string>

#include "win16/user/controls/control_border.h"
#include "win16/user/controls/control_classes.h"
#include "win16/user/controls/control_common.h"
#include "win16/user/controls/list_view.h"

namespace win16::user {

namespace {

// Runs the LISTBOX window class, turning window messages into calls on a ListView kept in
// per-window state, then repainting and notifying the parent. ListBoxProc offers each message
// first to the font handler, then to the LB_ range, then to input, and last to its own switch. The
// view's area is refreshed from the client rectangle before geometry is used. A mouse press starts
// either a hold on a bar part or a selection drag, which moves, timers and the release then carry
// on.
constexpr UINT kRepeatTimer = 1;  // arrow and page repeat while the mouse holds the bar
constexpr UINT kDragTimer = 2;    // scrolling while a selection drag is above or below the list
// The wait before the first repeat; Timer then sets the same timer again at the shorter rate.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatRateMs = 50;

// A press sets either barPart or tracking, and MouseMove, Timer and MouseUp read them to know what
// is going on. The view's area is only as fresh as the last UpdateArea.
struct ListBoxState {
  ListView view;
  bool focused = false;
  bool tracking = false;  // a selection drag holds the capture
  // Compared on release, so that a whole drag sends one LBN_SELCHANGE at most.
  int selectionAtPress = -1;
  ScrollPart barPart = ScrollPart::None;  // the bar part the mouse holds
  // How far below the thumb's top it was grabbed; it has meaning only while barPart is Thumb.
  int grabOffset = 0;
  // Cleared by WM_SETREDRAW to hold back repaints while a program fills the list.
  bool redraw = true;
  // WM_TIMER carries no mouse position, so the timers work from this one.
  POINT lastMouse{0, 0};
};

// With redraw off the model still changes at once and only the invalidation is skipped;
// WM_SETREDRAW makes up for it by invalidating the whole window when redraw comes back on.
void Redraw(HWND hwnd, ListBoxState* s) {
  if (s->redraw)
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Notify(HWND hwnd, UINT code) {
  if (GetStyle(hwnd) & LBS_NOTIFY)
    NotifyParent(hwnd, code);
}

// The client rectangle includes the scroll bar's strip, because WM_NCCALCSIZE takes off only the
// border.
void UpdateArea(HWND hwnd, ListBoxState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  s->view.SetArea(rc);
}

// Without LBS_NOINTEGRALHEIGHT the box shrinks to show whole items only.
void ApplyIntegralHeight(HWND hwnd, ListBoxState* s) {
  if (GetStyle(hwnd) & LBS_NOINTEGRALHEIGHT)
    return;
  RECT rc, wr;
  GetClientRect(hwnd, &rc);
  int h = rc.bottom;
  int item = s->view.itemHeight;
  // A box no taller than one item is left alone, or it would shrink to nothing.
  if (item <= 0 || h <= item || h % item == 0)
    return;
  GetWindowRect(hwnd, &wr);
  // The excess comes off the window's height, which leaves the border as it was. A client height
  // of 100 with 16-pixel items loses 100 % 16 = 4 and becomes 96, six whole rows.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, wr.right - wr.left, (wr.bottom - wr.top) - h % item,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetItemFont(HWND hwnd, ListBoxState* s) {
  s->view.itemHeight = std::max(1, FontHeight(FontOf(hwnd)));
}

const char* TextArg(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text ? text : "";
}

// Sign-extends the low 16 bits, so a caller's 0xFFFF becomes -1, which means none, the end or the
// start depending on the message.
int IndexArg(WPARAM wParam) {
  return static_cast<int16_t>(wParam);
}

// Repaints even when the selection is unchanged, because bringing the item into view may have
// scrolled the list.
void UserSelect(HWND hwnd, ListBoxState* s, bool changed) {
  Redraw(hwnd, s);
  if (changed)
    Notify(hwnd, LBN_SELCHANGE);
}

void StartRepeat(HWND hwnd) {
  SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
}

void MouseDown(HWND hwnd, ListBoxState* s, POINT pt, bool doubleClick) {
  if (GetFocus() != hwnd)
    SetFocus(hwnd);
  // Taking the focus makes this control notify its parent, whose handler may destroy the list box.
  // The state must not be touched after that.
  if (!IsWindow(hwnd))
    return;
  UpdateArea(hwnd, s);
  s->lastMouse = pt;
  ScrollPart part = s->view.BarPartAt(pt);
  RECT bar = s->view.BarArea();
  if (part == ScrollPart::None && PtInRect(&bar, pt))
    return;  // a track too short for a thumb
  if (part != ScrollPart::None) {
    s->barPart = part;
    SetCapture(hwnd);
    if (part == ScrollPart::Thumb) {
      // Grabbing the thumb scrolls nothing yet. With the thumb's top at 36 and a press at 40 the
      // offset is 4, and keeping it stops the thumb from jumping to the mouse on the first move.
      s->grabOffset = pt.y - s->view.ThumbRect().top;
    } else {
      // The first step happens at once; the timer brings the later ones.
      s->view.Scroll(part);
      Redraw(hwnd, s);
      StartRepeat(hwnd);
    }
    return;
  }
  int index = s->view.ItemAt(pt, false);
  if (doubleClick) {
    if (index < 0)
      return;
    // LBN_SELCHANGE, if due, goes out before LBN_DBLCLK, so the parent knows the new selection
    // first. No drag starts here, so the button's release finds nothing to finish.
    UserSelect(hwnd, s, s->view.SelectAndShow(index));
    Notify(hwnd, LBN_DBLCLK);
    return;
  }
  s->tracking = true;
  // Must be read before SelectAndShow below changes the selection. The parent hears of the change
  // only in MouseUp.
  s->selectionAtPress = s->view.model.Selection();
  SetCapture(hwnd);
  if (index >= 0 && s->view.SelectAndShow(index))
    Redraw(hwnd, s);
}

void MouseMove(HWND hwnd, ListBoxState* s, POINT pt) {
  s->lastMouse = pt;
  UpdateArea(hwnd, s);
  if (s->barPart == ScrollPart::Thumb) {
    int top = s->view.TopForThumb(pt.y, s->grabOffset);
    // Several pixels of travel can mean the same top index; such moves cause no repaint.
    if (top != s->view.model.Top()) {
      s->view.ScrollTo(top);
      Redraw(hwnd, s);
    }
    return;
  }
  if (!s->tracking)
    return;
  RECT text = s->view.TextArea();
  bool outside = pt.y < text.top || pt.y >= text.bottom;
  int index = s->view.ItemAt(pt, true);
  if (index >= 0 && s->view.SelectAndShow(index))
    Redraw(hwnd, s);
  // A mouse resting outside sends no moves, so the timer calls this method again with the last
  // point. With top index 5 and 6 rows, a point below selects item 11 and scrolls by one, and the
  // next tick selects 12.
  if (outside)
    SetTimer(hwnd, kDragTimer, kRepeatRateMs, nullptr);
  else
    KillTimer(hwnd, kDragTimer);
}

void MouseUp(HWND hwnd, ListBoxState* s) {
  if (s->barPart != ScrollPart::None) {
    s->barPart = ScrollPart::None;
    KillTimer(hwnd, kRepeatTimer);
    // The capture may have gone to another window since the press, and then it is not ours to
    // release.
    if (GetCapture() == hwnd)
      ReleaseCapture();
    return;
  }
  if (!s->tracking)
    return;
  s->tracking = false;
  KillTimer(hwnd, kDragTimer);
  if (GetCapture() == hwnd)
    ReleaseCapture();
  // A drag from item 2 to 5 notifies once, and a drag that returns to the item selected before the
  // press not at all.
  if (s->view.model.Selection() != s->selectionAtPress)
    Notify(hwnd, LBN_SELCHANGE);
}

void Timer(HWND hwnd, ListBoxState* s, UINT id) {
  UpdateArea(hwnd, s);
  if (id == kRepeatTimer) {
    // The thumb follows the mouse and needs no repeat, so a tick that finds no arrow or page part
    // held ends the timer.
    if (s->barPart == ScrollPart::None || s->barPart == ScrollPart::Thumb) {
      KillTimer(hwnd, kRepeatTimer);
      return;
    }
    // Setting a timer with the same id replaces it, which turns the first 400 ms wait into 50 ms
    // steps.
    SetTimer(hwnd, kRepeatTimer, kRepeatRateMs, nullptr);
    // Page steps stop once the thumb has passed the mouse.
    if (s->view.BarPartAt(s->lastMouse) == s->barPart) {
      s->view.Scroll(s->barPart);
      Redraw(hwnd, s);
    }
  } else if (id == kDragTimer && s->tracking) {
    MouseMove(hwnd, s, s->lastMouse);
  }
}

void ScrollMessage(HWND hwnd, ListBoxState* s, WPARAM code, LPARAM lParam) {
  UpdateArea(hwnd, s);
  switch (code) {
    case SB_LINEUP:
      s->view.Scroll(ScrollPart::LineUp);
      break;
    case SB_LINEDOWN:
      s->view.Scroll(ScrollPart::LineDown);
      break;
    case SB_PAGEUP:
      s->view.Scroll(ScrollPart::PageUp);
      break;
    case SB_PAGEDOWN:
      s->view.Scroll(ScrollPart::PageDown);
      break;
    case SB_TOP:
      s->view.ScrollTo(0);
      break;
    case SB_BOTTOM:
      // The count lies past the largest useful top index; the model clamps it to the last full
      // view.
      s->view.ScrollTo(s->view.model.Count());
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The low word of lParam holds the position, taken directly as a top index and clamped by
      // the model.
      s->view.ScrollTo(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))));
      break;
    // Other codes, SB_ENDSCROLL among them, move nothing and so skip the repaint.
    default:
      return;
  }
  Redraw(hwnd, s);
}

// Changes made through these messages repaint the list but never notify the parent; LBN_SELCHANGE
// is sent only for the user's own actions.
LRESULT ListMessage(HWND hwnd, ListBoxState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  ListModel& m = s->view.model;
  UpdateArea(hwnd, s);
  LRESULT answer;
  // The read-only messages are answered first, by the code shared with the combo box's list, and
  // never reach the switch.
  if (AnswerListQuery(s->view, message, wParam, lParam, answer))
    return answer;
  switch (message) {
    case LB_ADDSTRING: {
      int at = m.Add(TextArg(lParam));
      Redraw(hwnd, s);
      return at;
    }
    case LB_INSERTSTRING: {
      int at = m.Insert(IndexArg(wParam), TextArg(lParam));
      if (at >= 0)
        Redraw(hwnd, s);
      return at < 0 ? LB_ERR : at;
    }
    case LB_DELETESTRING: {
      int left = m.Delete(IndexArg(wParam));
      if (left >= 0)
        Redraw(hwnd, s);
      return left < 0 ? LB_ERR : left;
    }
    case LB_RESETCONTENT:
      m.Reset();
      Redraw(hwnd, s);
      return 0;
    case LB_SETCURSEL: {
      int index = IndexArg(wParam);
      if (!m.Select(index))
        return LB_ERR;
      // Clearing the selection leaves the scroll position alone.
      if (index >= 0)
        m.EnsureVisible(index, s->view.Visible());
      Redraw(hwnd, s);
      return index < 0 ? LB_ERR : index;  // clearing the selection answers LB_ERR too
    }
    case LB_GETSEL: {
      int index = IndexArg(wParam);
      if (index < 0 || index >= m.Count())
        return LB_ERR;
      return index == m.Selection() ? 1 : 0;
    }
    case LB_SETTOPINDEX: {
      int index = IndexArg(wParam);
      // The max lets index 0 pass on an empty list, where the count alone would refuse it.
      if (index < 0 || index >= std::max(1, m.Count()))
        return LB_ERR;
      s->view.ScrollTo(index);
      Redraw(hwnd, s);
      return LB_OKAY;
    }
    case LB_FINDSTRING: {
      int at = m.FindPrefix(IndexArg(wParam), TextArg(lParam));
      return at < 0 ? LB_ERR : at;
    }
    case LB_FINDSTRINGEXACT: {
      int at = m.FindExact(IndexArg(wParam), TextArg(lParam));
      return at < 0 ? LB_ERR : at;
    }
    case LB_SELECTSTRING: {
      // The search begins after the item in wParam and wraps round, so -1 searches from the first
      // item.
      int at = m.FindPrefix(IndexArg(wParam), TextArg(lParam));
      if (at < 0)
        return LB_ERR;
      m.Select(at);
      m.EnsureVisible(at, s->view.Visible());
      Redraw(hwnd, s);
      return at;
    }
    case LB_GETITEMDATA:
      // The range is tested here because an item's data may be any number, so the value itself
      // cannot show that the index was bad.
      return IndexArg(wParam) >= 0 && IndexArg(wParam) < m.Count() ? m.Data(IndexArg(wParam))
                                                                   : LB_ERR;
    case LB_SETITEMDATA:
      return m.SetData(IndexArg(wParam), lParam) ? LB_OKAY : LB_ERR;
    case LB_SETITEMHEIGHT:
      // Accepts heights from 1 to 255; a zero height would leave the rows with no size.
      if (LOWORD(static_cast<DWORD>(lParam)) == 0 || LOWORD(static_cast<DWORD>(lParam)) > 255)
        return LB_ERR;
      s->view.itemHeight = LOWORD(static_cast<DWORD>(lParam));
      Redraw(hwnd, s);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return std::max(0, m.Selection());
    case LB_SETCARETINDEX:
      return LB_OKAY;
    default:
      return LB_ERR;
  }
}

// The mouse, the keyboard, the scroll bar and the drag timer; true when the message was theirs.
bool InputMessage(HWND hwnd, ListBoxState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(hwnd, s, MousePoint(lParam), message == WM_LBUTTONDBLCLK);
      return true;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, MousePoint(lParam));
      return true;
    case WM_LBUTTONUP:
      MouseUp(hwnd, s);
      return true;
    case WM_TIMER:
      Timer(hwnd, s, wParam);
      return true;
    case WM_VSCROLL:
      ScrollMessage(hwnd, s, wParam, lParam);
      return true;
    case WM_KEYDOWN: {
      UpdateArea(hwnd, s);
      bool changed = false;
      // Keys that the list does not use go on to the default procedure.
      if (!s->view.Key(wParam, changed))
        return false;
      UserSelect(hwnd, s, changed);
      return true;
    }
    case WM_CHAR:
      UpdateArea(hwnd, s);
      if (s->view.Char(static_cast<char>(wParam)))
        UserSelect(hwnd, s, true);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBoxState* s = StateOf<ListBoxState>(hwnd);
  if (!s)
    return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, result)) {
    if (message == WM_SETFONT) {
      SetItemFont(hwnd, s);
      ApplyIntegralHeight(hwnd, s);
    }
    return result;
  }
  if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT)
    return ListMessage(hwnd, s, message, wParam, lParam);
  if (InputMessage(hwnd, s, message, wParam, lParam))
    return 0;
  switch (message) {
    case WM_CREATE: {
      DWORD style = GetStyle(hwnd);
      s->view.model.SetSorted((style & LBS_SORT) != 0);
      s->view.hasScrollBar = (style & WS_VSCROLL) != 0;
      s->view.alwaysScrollBar = (style & LBS_DISABLENOSCROLL) != 0;
      SetItemFont(hwnd, s);
      ApplyIntegralHeight(hwnd, s);
      return 0;
    }
    case WM_NCCALCSIZE: {
      // Our scroll bar lives inside the client area; the frame is only the border.
      RECT* r = reinterpret_cast<RECT*>(lParam);
      int b = ControlBorderWidth(hwnd);
      if (r)
        InflateRect(r, -b, -b);
      return 0;
    }
    case WM_NCPAINT:
      PaintControlBorder(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      UpdateArea(hwnd, s);
      if (GetStyle(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        s->view.drawItem = [hwnd, s](HDC dc, int index, const RECT& item, UINT state) {
          SendDrawItem(hwnd, ODT_LISTBOX, dc, index, item, state,
                       static_cast<DWORD>(s->view.model.Data(index)));
        };
      } else {
        s->view.drawItem = nullptr;
      }
      s->view.Paint(paint.dc(), FontOf(hwnd), s->focused, IsWindowEnabled(hwnd) != 0, LookOf(hwnd));
      return 0;
    }
    case WM_SIZE:
      UpdateArea(hwnd, s);
      s->view.ScrollTo(s->view.model.Top());
      Redraw(hwnd, s);
      return 0;
    case WM_SETREDRAW:
      s->redraw = wParam != 0;
      if (s->redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd, s);
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      Redraw(hwnd, s);
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS the window gets no WM_LBUTTONDBLCLK, and LBN_DBLCLK would never be sent.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListBoxProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "LISTBOX";
  RegisterSystemClass(wc);
}

}  // namespace win16::user
