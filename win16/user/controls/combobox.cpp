// The COMBOBOX control in its drop-down list form: a field with the selected item and a drop
// arrow, and a list that drops down in a popup window.
#include <algorithm>
#include <cstring>
#include <string>

#include "win16/user/controls/control_classes.h"
#include "win16/user/controls/control_common.h"
#include "win16/user/controls/list_view.h"

namespace win16::user {

namespace {

// Shows a one-line field with the selected item and opens a separate popup window for choosing
// another. ComboProc keeps the focus and, by capturing the mouse, takes the input for both
// windows, while DropListProc draws the list and answers queries about it. Both work on the one
// ListView in ComboState, which the popup reaches through the combo's handle. ShowList remembers
// the selection before the popup appears, and HideList compares against it to restore the old item
// or report a new one. The list's area must be set again before it is used, since the closed combo
// gives it a dummy one.
constexpr const char* kDropListClass = "ComboLBox";
constexpr UINT kRepeatTimer = 1;
// A held arrow or page area scrolls at once, again after this delay, and then at the faster rate
// below.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatRateMs = 50;

struct ComboState {
  ListView list;        // the items; its selection is the combo's while the list is closed
  int totalHeight = 0;  // the height the template gave: field and dropped list together
  bool focused = false;
  bool dropped = false;
  // Set while the popup exists; RedrawList, PopupArea and the WM_DESTROY handler test it before
  // use.
  HWND popup{};
  // The selection HideList goes back to on a cancel and compares with to decide on CBN_SELCHANGE.
  int selectionAtDrop = -1;
  bool tracking = false;  // the mouse button is held since it opened the list or in the list
  // The part of the popup's scroll bar the mouse holds; while it is not None, moving the mouse
  // selects no items.
  ScrollPart barPart = ScrollPart::None;
  // How far below the thumb's top edge it was grabbed, so that it does not jump to the mouse on
  // the first move.
  int grabOffset = 0;
  POINT lastMouse{0, 0};  // in the popup's client coordinates
  bool extendedUi = false;
};

// The drop-down popup's record: the combo box whose list it shows.
struct DropListOwner {
  HWND combo;
};

bool OwnerDrawn(HWND combo) {
  return (GetStyle(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Allows eight pixels beyond the text: items 16 high give a field of 24.
int FieldHeight(const ComboState* s) {
  return s->list.itemHeight + 8;
}

int BorderWidth(HWND hwnd) {
  return Uses3DLook(hwnd) ? 2 : 1;
}

void RedrawField(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

void RedrawList(ComboState* s) {
  if (s->popup)
    InvalidateRect(s->popup, nullptr, FALSE);
}

// The 3D look insets the button by the sunken border, the flat look sets it flush. In a client
// area 100 wide with a 17 pixel scroll bar, it spans 81 to 98 in 3D and 83 to 100 when flat.
RECT ButtonRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int b = Uses3DLook(hwnd) ? BorderWidth(hwnd) : 0;
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{static_cast<int16_t>(rc.right - b - w), static_cast<int16_t>(b),
              static_cast<int16_t>(rc.right - b), static_cast<int16_t>(rc.bottom - b)};
}

// Shrinks the window to the field, since the template's height also counts the dropped list. That
// height must already be in totalHeight, because the window no longer shows it afterwards.
void FitHeight(HWND hwnd, ComboState* s) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (wr.bottom - wr.top != FieldHeight(s))
    SetWindowPos(hwnd, HWND_TOP, 0, 0, wr.right - wr.left, FieldHeight(s),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetItemFont(HWND hwnd, ComboState* s) {
  // Kept at 1 or more because ShowList divides by it.
  s->list.itemHeight = std::max(1, FontHeight(FontOf(hwnd)));
}

// --- the drop-down list --------------------------------------------------------------------

void PopupArea(ComboState* s) {
  if (!s->popup)
    return;
  RECT rc;
  GetClientRect(s->popup, &rc);
  s->list.SetArea(rc);
}

void ShowList(HWND hwnd, ComboState* s) {
  if (s->dropped)
    return;
  // Sent before the items are counted, so the parent can fill the list in its handler. The handler
  // may also destroy the combo, hence the test that follows.
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd))
    return;
  // Taken after the notification, so a selection the parent made there counts as the starting
  // point and not as the user's choice.
  s->selectionAtDrop = s->list.model.Selection();

  RECT wr;
  GetWindowRect(hwnd, &wr);
  // An empty list still drops one blank row; the upper limit keeps the height calculation in
  // bounds.
  int rows = std::clamp(s->list.model.Count(), 1, 1 << 14);
  int wanted = rows * s->list.itemHeight + 2;
  int room = std::max(s->list.itemHeight + 2, s->totalHeight - FieldHeight(s));
  // With 10 items of 16 and a template height of 100, wanted is 162 and room is 100 - 24 = 76. The
  // 74 pixels inside the border hold 4 whole rows, so the popup becomes 4 * 16 + 2 = 66 high.
  int h = std::min(wanted, room);
  // Whole rows only, plus the one-pixel border above and below.
  h = std::max(1, (h - 2) / s->list.itemHeight) * s->list.itemHeight + 2;
  int y = wr.bottom;
  // Opens upward when the list would pass the bottom of the screen and fits above. On a screen 480
  // high, a field from 450 to 474 with a list of 66 puts the list at 450 - 66 = 384. If neither
  // side fits, it stays below.
  if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0)
    y = wr.top - h;
  s->popup =
      CreateWindowEx(0, kDropListClass, "", WS_POPUP | WS_BORDER, wr.left, y, wr.right - wr.left, h,
                     GetTopLevel(hwnd), HMENU(), GetWindowInstance(hwnd), nullptr);
  if (!s->popup)
    return;
  // The popup owns this record, and DeleteControlState frees it. It is attached after creation, so
  // DropListProc has to cope with messages that arrive before it exists.
  SetControlData(s->popup, new DropListOwner{hwnd}, &DeleteControlState<DropListOwner>);
  PopupArea(s);
  if (s->list.model.Selection() >= 0)
    s->list.model.EnsureVisible(s->list.model.Selection(), s->list.Visible());
  s->dropped = true;
  // Shows the popup without activating it, so the focus stays on the combo and its dialog.
  ShowWindow(s->popup, SW_SHOWNA);
  // The capture brings the clicks outside the popup here too, which is how they can close the
  // list.
  SetCapture(hwnd);
  RedrawField(hwnd);
}

// Closes the list; `accept` keeps the item chosen in it, otherwise the selection goes back to
// what it was when the list opened.
void HideList(HWND hwnd, ComboState* s, bool accept) {
  if (!s->dropped)
    return;
  // Cleared before the calls below, which can send messages: a nested HideList then returns at
  // once.
  s->dropped = false;
  s->tracking = false;
  s->barPart = ScrollPart::None;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd)
    ReleaseCapture();
  HWND popup = s->popup;
  // The handle is cleared before the window goes, so nothing tries to redraw or measure a popup
  // that is being destroyed.
  s->popup = {};
  if (popup)
    DestroyWindow(popup);
  if (!accept)
    s->list.model.Select(s->selectionAtDrop);
  // Worked out before the notifications, since the parent may destroy the combo during
  // CBN_CLOSEUP. Choices made while the list was open are reported once, here.
  bool changed = s->list.model.Selection() != s->selectionAtDrop;
  RedrawField(hwnd);
  NotifyParent(hwnd, CBN_CLOSEUP);
  if (changed && IsWindow(hwnd))
    NotifyParent(hwnd, CBN_SELCHANGE);
}

// --- painting ----------------------------------------------------------------------------

void PaintField(HWND hwnd, ComboState* s) {
  PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  gdi::Look look = LookOf(hwnd);
  RECT button = ButtonRect(hwnd);
  RECT field = rc;
  if (look == gdi::Look::ThreeD) {
    gdi::DrawSunkenField(dc, rc);
    InflateRect(&field, -BorderWidth(hwnd), -BorderWidth(hwnd));
    field.right = button.left;
  } else {
    // The flat look frames the field and puts the arrow button beside it.
    field.right = static_cast<int16_t>(button.left + 1);
    FrameRect(dc, &field, gdi::SysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&field, -1, -1);
  }
  FillRect(dc, &field, gdi::SysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  gdi::DrawComboDropButton(dc, button, s->dropped, enabled, look);

  const std::string* text = s->list.model.Text(s->list.model.Selection());
  RECT inner = field;
  InflateRect(&inner, -1, -1);
  bool highlight = s->focused && !s->dropped && enabled;
  if (highlight)
    FillRect(dc, &inner, gdi::SysColorBrush(COLOR_HIGHLIGHT));
  int selection = s->list.model.Selection();
  if (OwnerDrawn(hwnd) && selection >= 0) {
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SendDrawItem(hwnd, ODT_COMBOBOX, dc, selection, inner,
                 ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                     (enabled ? 0 : ODS_DISABLED),
                 static_cast<DWORD>(s->list.model.Data(selection)));
    SelectObject(dc, oldFont);
  } else if (text) {
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled    ? COLOR_GRAYTEXT
                                 : highlight ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_WINDOWTEXT));
    RECT textRect = inner;
    textRect.left = static_cast<int16_t>(textRect.left + 1);
    DrawText(dc, text->c_str(), static_cast<int>(text->size()), &textRect,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, oldFont);
  }
  if (s->focused && !s->dropped)
    gdi::DrawFocusRectangle(dc, inner);
}

// --- input ---------------------------------------------------------------------------------

POINT ToPopup(HWND hwnd, ComboState* s, POINT pt) {
  MapWindowPoints(hwnd, s->popup, &pt, 1);
  return pt;
}

// Tests the client area, so a click on the popup's one-pixel border counts as outside.
bool InPopup(ComboState* s, POINT popupPt) {
  RECT rc;
  GetClientRect(s->popup, &rc);
  return PtInRect(&rc, popupPt);
}

void MouseDown(HWND hwnd, ComboState* s, POINT pt) {
  if (!s->dropped) {
    if (GetFocus() != hwnd)
      SetFocus(hwnd);
    if (!IsWindow(hwnd))
      return;
    ShowList(hwnd, s);
    s->tracking = s->dropped;
    return;
  }
  POINT p = ToPopup(hwnd, s, pt);
  s->lastMouse = p;
  // The field lies outside the popup too, so clicking it while the list is open closes the list
  // and restores the old selection.
  if (!InPopup(s, p)) {
    HideList(hwnd, s, false);  // a click anywhere else closes the list
    return;
  }
  PopupArea(s);
  ScrollPart part = s->list.BarPartAt(p);
  if (part != ScrollPart::None) {
    s->barPart = part;
    if (part == ScrollPart::Thumb) {
      // Pressing at 26 on a thumb whose top is at 20 stores 6, and MouseMove hands that back to
      // TopForThumb.
      s->grabOffset = p.y - s->list.ThumbRect().top;
    } else {
      // Scrolls once right away, so a short click moves the list even if the timer does not fire.
      s->list.Scroll(part);
      RedrawList(s);
      SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
    }
    return;
  }
  s->tracking = true;
  int index = s->list.ItemAt(p, false);
  // Choosing under the pressed button redraws the list but tells the parent nothing; that waits
  // for HideList.
  if (index >= 0 && s->list.SelectAndShow(index))
    RedrawList(s);
}

// Either drags the thumb or moves the selection along with the held button. Without a held button
// the selection stays, but the position is still recorded for Timer.
void MouseMove(HWND hwnd, ComboState* s, POINT pt) {
  if (!s->dropped)
    return;
  POINT p = ToPopup(hwnd, s, pt);
  s->lastMouse = p;
  PopupArea(s);
  if (s->barPart == ScrollPart::Thumb) {
    s->list.ScrollTo(s->list.TopForThumb(p.y, s->grabOffset));
    RedrawList(s);
    return;
  }
  if (!s->tracking || s->barPart != ScrollPart::None)
    return;
  int index = s->list.ItemAt(p, false);
  if (index >= 0 && s->list.SelectAndShow(index))
    RedrawList(s);
}

void MouseUp(HWND hwnd, ComboState* s, POINT pt) {
  if (!s->dropped)
    return;
  // Letting go of the scroll bar ends the scrolling and leaves the list open, whatever item the
  // mouse is over.
  if (s->barPart != ScrollPart::None) {
    s->barPart = ScrollPart::None;
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  if (!s->tracking)
    return;
  s->tracking = false;
  POINT p = ToPopup(hwnd, s, pt);
  PopupArea(s);
  // A release outside the popup gives -1, so it does not accept an item.
  int index = InPopup(s, p) ? s->list.ItemAt(p, false) : -1;
  if (index >= 0) {
    s->list.SelectAndShow(index);
    HideList(hwnd, s, true);
  }
  // Released over the field (the click that opened it) or elsewhere: the list stays open.
}

// Repeats a held scroll arrow or page area. A timer message that comes after the release, or while
// the thumb is held, just stops the timer.
void Timer(HWND hwnd, ComboState* s) {
  if (!s->dropped || s->barPart == ScrollPart::None || s->barPart == ScrollPart::Thumb) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  // Setting the timer again under the same number replaces the first delay of 400 ms with the rate
  // of 50 ms.
  SetTimer(hwnd, kRepeatTimer, kRepeatRateMs, nullptr);
  PopupArea(s);
  // The timer brings no mouse position, so the last one seen is used. Scrolling pauses while the
  // mouse is off the part, and paging stops once the thumb has moved under it.
  if (s->list.BarPartAt(s->lastMouse) == s->barPart) {
    s->list.Scroll(s->barPart);
    RedrawList(s);
  }
}

// Up and Down (and the others) while the list is closed change the selection at once.
bool ClosedKey(HWND hwnd, ComboState* s, int vk) {
  // There is no popup to measure while closed, so the list works with an area one row high and
  // without width.
  RECT dummy{0, 0, 0, static_cast<int16_t>(s->list.itemHeight)};
  s->list.SetArea(dummy);
  bool changed = false;
  // A key the list does not know returns false and so goes on to DefWindowProc.
  if (!s->list.Key(vk, changed))
    return false;
  if (changed) {
    RedrawField(hwnd);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
  return true;
}

// alt is true for WM_SYSKEYDOWN. Such keys other than the two arrows are passed on, so menu and
// window shortcuts keep working.
bool KeyDown(HWND hwnd, ComboState* s, int vk, bool alt) {
  // F4 alone, or Alt with an arrow, opens and closes; Alt+F4 is the window's, not ours.
  if ((!alt && vk == VK_F4) || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s->dropped)
      HideList(hwnd, s, true);
    else
      ShowList(hwnd, s);
    return true;
  }
  if (alt)
    return false;
  if (!s->dropped)
    return ClosedKey(hwnd, s, vk);
  // Enter and Escape are taken here only while the list is open; in a dialog they reach it because
  // DialogCodeFor asks for them.
  if (vk == VK_RETURN) {
    HideList(hwnd, s, true);
    return true;
  }
  if (vk == VK_ESCAPE) {
    HideList(hwnd, s, false);
    return true;
  }
  PopupArea(s);
  bool changed = false;
  if (!s->list.Key(vk, changed))
    return false;
  if (changed)
    RedrawList(s);
  return true;
}

// Selects by typing. The open list reports its change when it closes, while the closed combo has
// no later moment and notifies the parent at once.
void TypeChar(HWND hwnd, ComboState* s, char ch) {
  if (s->dropped) {
    PopupArea(s);
    if (s->list.Char(ch))
      RedrawList(s);
    return;
  }
  RECT dummy{0, 0, 0, static_cast<int16_t>(s->list.itemHeight)};
  s->list.SetArea(dummy);
  if (s->list.Char(ch)) {
    RedrawField(hwnd);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
}

// --- messages ------------------------------------------------------------------------------

const char* TextArg(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text ? text : "";
}

// Reads the low 16 bits as signed, so 0xFFFF becomes -1, the usual value for no item or a search
// from the start.
int IndexArg(WPARAM wParam) {
  return static_cast<int16_t>(wParam);
}

void ItemsChanged(HWND hwnd, ComboState* s) {
  RedrawField(hwnd);
  RedrawList(s);
}

// Carries out the CB_ messages on the list model and turns its negative results into CB_ERR.
// Selections made this way send no CBN_SELCHANGE, since that reports the user's choices.
LRESULT ComboMessage(HWND hwnd, ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  ListModel& m = s->list.model;
  switch (message) {
    case CB_ADDSTRING: {
      int at = m.Add(TextArg(lParam));
      ItemsChanged(hwnd, s);
      return at;
    }
    case CB_INSERTSTRING: {
      int at = m.Insert(IndexArg(wParam), TextArg(lParam));
      ItemsChanged(hwnd, s);
      return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING: {
      int left = m.Delete(IndexArg(wParam));
      ItemsChanged(hwnd, s);
      return left < 0 ? CB_ERR : left;
    }
    case CB_RESETCONTENT:
      m.Reset();
      ItemsChanged(hwnd, s);
      return CB_OKAY;
    case CB_GETCOUNT:
      return m.Count();
    case CB_GETCURSEL:
      return m.Selection() < 0 ? CB_ERR : m.Selection();
    case CB_SETCURSEL: {
      int index = IndexArg(wParam);
      if (!m.Select(index))
        return CB_ERR;
      // Moves the remembered selection along while the list is open; otherwise a cancel would undo
      // the program's choice and an accept would report it as the user's.
      if (s->dropped)
        s->selectionAtDrop = index;
      ItemsChanged(hwnd, s);
      // A negative index answers CB_ERR even if Select accepted it and cleared the selection.
      return index < 0 ? CB_ERR : index;
    }
    case CB_GETLBTEXT: {
      const std::string* text = m.Text(IndexArg(wParam));
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!text || !buffer)
        return CB_ERR;
      // Copies the closing zero as well. The message carries no buffer size, so the caller must
      // provide the CB_GETLBTEXTLEN length plus one.
      memcpy(buffer, text->c_str(), text->size() + 1);
      return static_cast<LRESULT>(text->size());
    }
    case CB_GETLBTEXTLEN: {
      const std::string* text = m.Text(IndexArg(wParam));
      return text ? static_cast<LRESULT>(text->size()) : CB_ERR;
    }
    case CB_FINDSTRING: {
      int at = m.FindPrefix(IndexArg(wParam), TextArg(lParam));
      return at < 0 ? CB_ERR : at;
    }
    case CB_FINDSTRINGEXACT: {
      int at = m.FindExact(IndexArg(wParam), TextArg(lParam));
      return at < 0 ? CB_ERR : at;
    }
    case CB_SELECTSTRING: {
      int at = m.FindPrefix(IndexArg(wParam), TextArg(lParam));
      if (at < 0)
        return CB_ERR;
      m.Select(at);
      ItemsChanged(hwnd, s);
      return at;
    }
    case CB_GETITEMDATA:
      // The item's own value is returned as it is, so the index is checked first to give CB_ERR
      // for one out of range.
      return IndexArg(wParam) >= 0 && IndexArg(wParam) < m.Count() ? m.Data(IndexArg(wParam))
                                                                   : CB_ERR;
    case CB_SETITEMDATA:
      return m.SetData(IndexArg(wParam), lParam) ? CB_OKAY : CB_ERR;
    case CB_SHOWDROPDOWN:
      if (wParam)
        ShowList(hwnd, s);
      else
        HideList(hwnd, s, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
      return s->list.itemHeight;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* out = reinterpret_cast<RECT*>(lParam);
      if (!out)
        return CB_ERR;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      // Screen coordinates of field and list together, using the template's height but at least
      // the field's.
      SetRect(out, wr.left, wr.top, wr.right,
              wr.top + std::max<int>(s->totalHeight, FieldHeight(s)));
      return CB_OKAY;
    }
    case CB_SETEXTENDEDUI:
      s->extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s->extendedUi ? TRUE : FALSE;
    default:
      return CB_ERR;
  }
}

UINT DialogCodeFor(ComboState* s, const MSG* msg) {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // While the list is open, Enter and Escape close it instead of acting on the dialog.
  if (s->dropped && msg && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    code |= DLGC_WANTMESSAGE;
  return code;
}

// The text of a drop-down list is its selected item's (WM_GETTEXT into `size` bytes).
LRESULT SelectedText(const ComboState* s, char* buffer, WPARAM size) {
  if (!buffer || size == 0)
    return 0;
  const std::string* text = s->list.model.Text(s->list.model.Selection());
  std::string t = text ? *text : std::string();
  // Leaves room for the closing zero: a text of 6 characters in a buffer of 5 is cut to 4, and 4
  // is returned.
  size_t n = std::min<size_t>(t.size(), size - 1u);
  memcpy(buffer, t.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The mouse, the keys and the repeat timer; true when the message was theirs.
bool InputMessage(HWND hwnd, ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(hwnd, s, MousePoint(lParam));
      return true;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, MousePoint(lParam));
      return true;
    case WM_LBUTTONUP:
      MouseUp(hwnd, s, MousePoint(lParam));
      return true;
    case WM_TIMER:
      // Timer messages with another number are swallowed without effect.
      if (wParam == kRepeatTimer)
        Timer(hwnd, s);
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return KeyDown(hwnd, s, wParam, message == WM_SYSKEYDOWN);
    case WM_CHAR:
      TypeChar(hwnd, s, static_cast<char>(wParam));
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* s = StateOf<ComboState>(hwnd);
  if (!s)
    return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, result)) {
    if (message == WM_SETFONT) {
      // The font has been stored by now. The item height must follow it before FitHeight, which
      // works out the field from that height.
      SetItemFont(hwnd, s);
      FitHeight(hwnd, s);
    }
    return result;
  }
  // Messages in this range do not reach DefWindowProc; those ComboMessage does not know answer
  // CB_ERR.
  if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT)
    return ComboMessage(hwnd, s, message, wParam, lParam);
  if (InputMessage(hwnd, s, message, wParam, lParam))
    return 0;
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      DWORD style = GetStyle(hwnd);
      s->list.model.SetSorted((style & CBS_SORT) != 0);
      s->list.hasScrollBar = (style & WS_VSCROLL) != 0;
      s->list.alwaysScrollBar = (style & CBS_DISABLENOSCROLL) != 0;
      // Saved from the creation data before FitHeight shrinks the window; ShowList later takes the
      // list's room from it.
      s->totalHeight = cs ? cs->cy : 0;
      SetItemFont(hwnd, s);
      FitHeight(hwnd, s);
      return 0;
    }
    case WM_DESTROY:
      // The popup belongs to the top-level window, not to the combo, so it would outlive the combo
      // if it were not destroyed here.
      if (s->popup) {
        DestroyWindow(s->popup);
        s->popup = {};
      }
      s->dropped = false;
      return 0;
    case WM_NCCALCSIZE:
      return 0;  // the field draws its own frame; there is no scroll bar on the field
    case WM_NCPAINT:
      return 0;
    case WM_GETDLGCODE:
      return DialogCodeFor(s, reinterpret_cast<const MSG*>(lParam));
    case WM_GETTEXT:
      return SelectedText(s, reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH: {
      const std::string* text = s->list.model.Text(s->list.model.Selection());
      return text ? static_cast<LRESULT>(text->size()) : 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintField(hwnd, s);
      return 0;
    case WM_ENABLE:
      if (!wParam)
        HideList(hwnd, s, false);
      RedrawField(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      RedrawField(hwnd);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Cleared before the list closes. HideList notifies the parent, which may destroy the combo,
      // so the window is tested before anything else is done with it.
      s->focused = false;
      HideList(hwnd, s, false);
      if (!IsWindow(hwnd))
        return 0;
      RedrawField(hwnd);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The drop-down list's popup: it only shows the combo's list; the combo takes all the input.
LRESULT CALLBACK DropListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* owner = ExistingStateOf<DropListOwner>(hwnd);
  ComboState* s = owner ? ExistingStateOf<ComboState>(owner->combo) : nullptr;
  switch (message) {
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (r)
        InflateRect(r, -1, -1);
      return 0;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      RECT wr;
      GetWindowRect(hwnd, &wr);
      RECT frame{0, 0, static_cast<int16_t>(wr.right - wr.left),
                 static_cast<int16_t>(wr.bottom - wr.top)};
      FrameRect(dc, &frame, gdi::SysColorBrush(COLOR_WINDOWFRAME));
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    // The list's own questions, so that whoever sees the dropped list can read it as a list.
    case LB_GETCOUNT:
    case LB_GETTOPINDEX:
    case LB_GETCURSEL:
    case LB_GETITEMHEIGHT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMRECT: {
      if (!s)
        return message == LB_GETCOUNT || message == LB_GETTOPINDEX ? 0 : LB_ERR;
      RECT rc;
      GetClientRect(hwnd, &rc);
      s->list.SetArea(rc);
      LRESULT answer = LB_ERR;
      AnswerListQuery(s->list, message, wParam, lParam, answer);
      return answer;
    }
    case LB_SETTOPINDEX: {
      int index = static_cast<int16_t>(wParam);
      if (!s || index < 0 || index >= std::max(1, s->list.model.Count()))
        return LB_ERR;
      RECT rc;
      GetClientRect(hwnd, &rc);
      s->list.SetArea(rc);
      s->list.ScrollTo(index);
      InvalidateRect(hwnd, nullptr, FALSE);
      return LB_OKAY;
    }
    case WM_PAINT: {
      PaintScope paint(hwnd);
      if (s) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        s->list.SetArea(rc);
        HWND combo = owner->combo;
        if (OwnerDrawn(combo)) {
          s->list.drawItem = [combo, s](HDC dc, int index, const RECT& item, UINT state) {
            SendDrawItem(combo, ODT_COMBOBOX, dc, index, item, state,
                         static_cast<DWORD>(s->list.model.Data(index)));
          };
        }
        s->list.Paint(paint.dc(), FontOf(combo), false, true, LookOf(combo));
        s->list.drawItem = nullptr;
      }
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// Registers both classes, since ShowList creates its popup by the second name. CS_DBLCLKS goes to
// the combo because it takes the mouse input; CS_SAVEBITS lets the system keep the screen under
// the short-lived popup and put it back when the list closes.
void RegisterComboBoxClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ComboProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "COMBOBOX";
  RegisterSystemClass(wc);

  WNDCLASS list{};
  list.style = CS_SAVEBITS;
  list.lpfnWndProc = DropListProc;
  list.hCursor = LoadCursor(nullptr, IDC_ARROW);
  list.lpszClassName = kDropListClass;
  RegisterSystemClass(list);
}

}  // namespace win16::user
