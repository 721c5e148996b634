// The BUTTON control: push and default push buttons, check boxes, radio buttons, group boxes.
#include "win16/user/controls/control_classes.h"
#include "win16/user/controls/control_common.h"
#include "win16/user/private/dialog_internal.h"

namespace win16::user {

namespace {

// Runs the BUTTON window class, from presses and check marks to painting and dialog answers.
// ButtonProc gives each message first to the font handler, then to PressMessage, then to
// ButtonControlMessage, and deals with the rest itself. Mouse, space bar and dialog manager clicks
// meet in Click, which changes the check mark by sending BM_SETCHECK back to the window and then
// tells the parent. The handlers share one ButtonState per window and call Redraw, so drawing
// waits for WM_PAINT. Parent code can destroy the window during a notification or a focus change,
// so the state must not be used after Click.
struct ButtonState {
  UINT check = 0;       // 0, 1, or 2 (the third state)
  bool pushed = false;  // drawn pressed
  // Follows WM_SETFOCUS and WM_KILLFOCUS; it decides the focus mark when painting and the
  // BST_FOCUS bit of BM_GETSTATE.
  bool focused = false;
  bool tracking = false;  // the left button went down on us and we hold the capture
  // Set from the first space key-down until its key-up. A key-up without it does not click, so
  // losing the focus in between cancels the press.
  bool spaceDown = false;
};

// The kind sits in the low four bits of the style. Flags above them, such as BS_LEFTTEXT, are
// masked off and must be read from the full style.
DWORD Kind(HWND hwnd) {
  return GetStyle(hwnd) & 0x0F;
}

bool IsPush(DWORD kind) {
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}
bool IsCheck(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
         kind == BS_AUTO3STATE;
}
bool IsRadio(DWORD kind) {
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool IsGroup(DWORD kind) {
  return kind == BS_GROUPBOX;
}

// Passes FALSE for the erase flag because the painters fill the background they own themselves.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

bool Inside(HWND hwnd, POINT pt) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, pt);
}

// Unchecks the other automatic radio buttons of this one's group.
void UncheckGroupMates(HWND hwnd) {
  // The group runs back to the sibling with WS_GROUP and on up to the next one; disabled and
  // hidden members lose their check too.
  HWND first = hwnd;
  // If this button carries WS_GROUP itself, the loop does not run and the group starts here. If no
  // earlier sibling carries it, the walk stops at the first sibling.
  while (!(GetStyle(first) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev)
      break;
    first = prev;
  }
  for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
    // The first member may carry WS_GROUP as the start of this group, so the test for the next
    // group has to leave it out.
    if (c != first && (GetStyle(c) & WS_GROUP))
      break;
    // Groups can hold other controls, so class and kind are both tested: the same low style bits
    // mean something else in another class.
    if (c != hwnd && IsWindowClass(c, "BUTTON") && (GetStyle(c) & 0x0F) == BS_AUTORADIOBUTTON)
      SendMessage(c, BM_SETCHECK, 0, 0);
  }
}

// The click of a button: the automatic kinds change their state first, then the parent hears
// BN_CLICKED. The parent may destroy us while it handles that, so nothing follows it.
void Click(HWND hwnd, ButtonState* s) {
  // The manual kinds match no branch here: their check mark stays as it is and the parent has to
  // set it on BN_CLICKED.
  DWORD kind = Kind(hwnd);
  if (kind == BS_AUTOCHECKBOX) {
    SendMessage(hwnd, BM_SETCHECK, s->check ? 0 : 1, 0);
  } else if (kind == BS_AUTO3STATE) {
    // Steps through 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
    SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
  } else if (kind == BS_AUTORADIOBUTTON) {
    SendMessage(hwnd, BM_SETCHECK, 1, 0);
    UncheckGroupMates(hwnd);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// Returns early when nothing changes, so a stream of mouse moves over a pressed button does not
// repaint it each time.
void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
  if (s->pushed == pushed)
    return;
  s->pushed = pushed;
  Redraw(hwnd);
}

void PaintPush(HWND hwnd, HDC dc, const RECT& rc, ButtonState* s) {
  gdi::PushButtonState st;
  st.pressed = s->pushed;
  st.isDefault = Kind(hwnd) == BS_DEFPUSHBUTTON;
  st.focused = s->focused;
  st.enabled = IsWindowEnabled(hwnd) != 0;
  // The corners outside the rounded frame show the dialog.
  FillRect(dc, &rc, BackgroundBrush(hwnd));
  std::string text = WindowText(hwnd);
  gdi::DrawPushButton(dc, rc, st, LookOf(hwnd), text.c_str());
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const RECT& rc, ButtonState* s) {
  DWORD kind = Kind(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  gdi::Look look = LookOf(hwnd);
  FillRect(dc, &rc, BackgroundBrush(hwnd));
  bool leftText = (GetStyle(hwnd) & BS_LEFTTEXT) != 0;
  int boxSize = IsRadio(kind) ? gdi::kRadioButtonSize : gdi::kCheckBoxSize;
  // With BS_LEFTTEXT the box goes to the right edge and the text takes the space before it;
  // otherwise the box starts at 0.
  int boxX = leftText ? rc.right - boxSize : 0;
  // Centres the box vertically: in a client area 20 high, a box of 12 starts at (20 - 12) / 2 = 4.
  int boxY = (rc.bottom - boxSize) / 2;
  if (IsRadio(kind))
    gdi::DrawRadioButton(dc, boxX, boxY, s->check != 0, s->pushed, enabled, look);
  else
    gdi::DrawCheckBox(dc, boxX, boxY, s->check == 1, s->pushed, s->check == 2, enabled, look);

  std::string text = WindowText(hwnd);
  RECT textRect = rc;
  if (leftText) {
    // Leaves four pixels between text and box, on whichever side the box is. The casts are there
    // because RECT holds 16-bit coordinates.
    textRect.right = static_cast<int16_t>(boxX - 4);
  } else {
    textRect.left = static_cast<int16_t>(boxSize + 4);
  }
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &textRect, format);
  } else {
    gdi::DrawDisabledText(dc, text.c_str(), -1, &textRect, format, look);
  }
  if (s->focused && !text.empty()) {
    // The focus rectangle hugs the text, one pixel out.
    RECT measure = textRect;
    // DT_CALCRECT draws nothing and rewrites the rectangle it is given, so it works on a copy and
    // textRect keeps its place.
    DrawText(dc, text.c_str(), -1, &measure, format | DT_CALCRECT);
    int h = measure.bottom - measure.top;
    // The height is centred as DT_VCENTER centres the text. With a client height of 20 and text 12
    // high, the rectangle runs from 4 - 1 = 3 to 4 + 12 + 1 = 17.
    RECT focus{static_cast<int16_t>(textRect.left - 1),
               static_cast<int16_t>((rc.bottom - h) / 2 - 1),
               static_cast<int16_t>(textRect.left + (measure.right - measure.left) + 1),
               static_cast<int16_t>((rc.bottom - h) / 2 + h + 1)};
    // Text wider than the control would push the rectangle past the edge, so it is cut to the
    // client area.
    IntersectRect(&focus, &focus, &rc);
    gdi::DrawFocusRectangle(dc, focus);
  }
}

// Relies on Paint having selected the control's font into the DC; otherwise the measured width
// would not fit the text as drawn.
void PaintGroup(HWND hwnd, HDC dc, const RECT& rc) {
  std::string text = WindowText(hwnd);
  HFONT font = FontOf(hwnd);
  int textHeight = FontHeight(font);
  // The text sits a little in from the left corner; the line is cut a little wider than it.
  int textLeft = 8;
  RECT measure{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
  // A text 40 wide gives a gap from 8 - 2 = 6 to 8 + 40 + 2 = 50. Without text both ends of the
  // gap are 8, so the line is not cut.
  int textWidth = text.empty() ? 0 : measure.right - measure.left;
  // Only the frame's line and the text are ours; the inside shows the dialog.
  gdi::DrawGroupBoxFrame(dc, rc, textHeight, text.empty() ? textLeft : textLeft - 2,
                         text.empty() ? textLeft : textLeft + textWidth + 2, LookOf(hwnd));
  if (text.empty())
    return;
  RECT textRect{static_cast<int16_t>(textLeft), 0, static_cast<int16_t>(textLeft + textWidth),
                static_cast<int16_t>(textHeight)};
  RECT back = textRect;
  // Widens the filled strip by the same two pixels as the gap in the frame, so the two must be
  // changed together.
  back.left = static_cast<int16_t>(back.left - 2);
  back.right = static_cast<int16_t>(back.right + 2);
  FillRect(dc, &back, BackgroundBrush(hwnd));
  SetBkMode(dc, TRANSPARENT);
  if (IsWindowEnabled(hwnd)) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_LEFT);
  } else {
    gdi::DrawDisabledText(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_LEFT, LookOf(hwnd));
  }
}

// Selects the font once for the painters and puts the old one back before the paint scope ends. A
// kind that fits none of the groups gets just its background.
void Paint(HWND hwnd, ButtonState* s) {
  PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc;
  GetClientRect(hwnd, &rc);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
  DWORD kind = Kind(hwnd);
  if (IsPush(kind))
    PaintPush(hwnd, dc, rc, s);
  else if (IsGroup(kind))
    PaintGroup(hwnd, dc, rc);
  else if (IsCheck(kind) || IsRadio(kind))
    PaintCheckOrRadio(hwnd, dc, rc, s);
  else
    FillRect(dc, &rc, BackgroundBrush(hwnd));
  SelectObject(dc, oldFont);
}

// Answers WM_GETDLGCODE. The dialog manager uses these codes to tell the default push button from
// the plain ones and to treat radio buttons as a group; a group box passes for static text.
UINT DialogCodeOf(DWORD kind) {
  if (kind == BS_DEFPUSHBUTTON)
    return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON)
    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(kind))
    return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (IsGroup(kind))
    return DLGC_STATIC;
  return DLGC_BUTTON;
}

// Ends a press without a click, whether it came from the mouse or the space bar. The capture is
// released only if this window still holds it, so another window's capture is left alone.
void EndTracking(HWND hwnd, ButtonState* s) {
  if (s->tracking && GetCapture() == hwnd)
    ReleaseCapture();
  s->tracking = false;
  s->spaceDown = false;
  SetPushed(hwnd, s, false);
}

// The mouse and the space bar press the button; true when the message was theirs.
bool PressMessage(HWND hwnd, ButtonState* s, DWORD kind, UINT message, WPARAM wParam,
                  LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsGroup(kind))
        return true;
      if (GetFocus() != hwnd)
        SetFocus(hwnd);
      // SetFocus sends messages at once, and a handler may destroy this window. In that case
      // neither the state nor the capture may be touched.
      if (!IsWindow(hwnd))
        return true;
      s->tracking = true;
      SetCapture(hwnd);
      SetPushed(hwnd, s, true);
      return true;
    case WM_MOUSEMOVE:
      // With the capture held, moves outside the window arrive too: dragging off raises the button
      // and dragging back presses it again.
      if (s->tracking)
        SetPushed(hwnd, s, Inside(hwnd, MousePoint(lParam)));
      return true;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // The position is tested first and the press ended next, because Click must come last. A
        // release outside cancels the click.
        bool inside = Inside(hwnd, MousePoint(lParam));
        EndTracking(hwnd, s);
        if (inside)
          Click(hwnd, s);
      }
      return true;
    case WM_KEYDOWN:
      if (wParam != VK_SPACE || IsGroup(kind))
        return false;
      // Holding the key repeats WM_KEYDOWN; the repeats are swallowed here without effect. A press
      // by mouse also keeps the space bar from starting a second one.
      if (!s->spaceDown && !s->tracking) {
        s->spaceDown = true;
        SetPushed(hwnd, s, true);
      }
      return true;
    case WM_KEYUP:
      if (wParam != VK_SPACE || !s->spaceDown)
        return false;
      s->spaceDown = false;
      SetPushed(hwnd, s, false);
      Click(hwnd, s);
      return true;
    case WM_CHAR:
      return wParam == ' ';  // the key itself presses the button
    default:
      return false;
  }
}

// The BM_ messages and the dialog manager's click; true when the message was one of them.
bool ButtonControlMessage(HWND hwnd, ButtonState* s, DWORD kind, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case kButtonClick:
      // A disabled button or a group box swallows the request without notifying the parent.
      if (!IsGroup(kind) && IsWindowEnabled(hwnd))
        Click(hwnd, s);
      return true;
    case BM_GETCHECK:
      result = (IsCheck(kind) || IsRadio(kind)) ? s->check : 0;
      return true;
    case BM_SETCHECK: {
      if (!IsCheck(kind) && !IsRadio(kind))
        return true;
      // Values above 2 count as 1, and so does 2 for a kind without a third state: 5 becomes 1,
      // and 2 sent to an automatic check box becomes 1.
      UINT check = wParam > 2 ? 1 : wParam;
      if (check == 2 && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = 1;
      if (check != s->check) {
        s->check = check;
        Redraw(hwnd);
      }
      return true;
    }
    case BM_GETSTATE:
      // The check mark takes the low two bits and the flags lie above it: checked, pressed and
      // focused gives 1 + 4 + 8 = 13.
      result = (s->check & 3) | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
      return true;
    case BM_SETSTATE:
      SetPushed(hwnd, s, wParam != 0);
      return true;
    case BM_SETSTYLE:
      // Replaces the low style byte, BS_LEFTTEXT included, and keeps the window's other bits such
      // as WS_GROUP. The kind is read afresh for each message, so the change counts from the next
      // one.
      SetStyle(hwnd, (GetStyle(hwnd) & ~0xFFul) | (wParam & 0xFF));
      if (LOWORD(static_cast<DWORD>(lParam)))
        Redraw(hwnd);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, result))
    return result;
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (!s)
    return DefWindowProc(hwnd, message, wParam, lParam);
  DWORD kind = Kind(hwnd);
  if (PressMessage(hwnd, s, kind, message, wParam, lParam))
    return 0;
  if (ButtonControlMessage(hwnd, s, kind, message, wParam, lParam, result))
    return result;
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCodeOf(kind);
    case WM_NCHITTEST:
      // Lets the mouse through to the windows the group box surrounds, which it would otherwise
      // cover.
      if (IsGroup(kind))
        return HTTRANSPARENT;
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_ENABLE:
      // Disabling in the middle of a press drops it, so the later release or key-up does not
      // click.
      if (!wParam)
        EndTracking(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      if (IsPush(kind))
        UpdateDefaultOutline(GetParent(hwnd), hwnd);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      EndTracking(hwnd, s);
      Redraw(hwnd);
      // wParam is the window that gets the focus, so the default outline can move to it or go back
      // to the dialog's default button.
      if (IsPush(kind))
        UpdateDefaultOutline(GetParent(hwnd), HWND(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes the second press of a fast pair arrive as WM_LBUTTONDBLCLK, which PressMessage
// treats like any press, so fast clicking gives a click per press.
void RegisterButtonClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ButtonProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "BUTTON";
  RegisterSystemClass(wc);
}

}  // namespace win16::user
