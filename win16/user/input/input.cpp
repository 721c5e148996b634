// Input: display records into mouse and keyboard messages, hit testing with WM_NCHITTEST,
// capture, the cursor's WM_SETCURSOR, double clicks, moving windows by the caption, key state.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "win16/gdi.h"
#include "win16/kernel/clock.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

using display::EventType;
using display::InputEvent;

constexpr DWORD kDoubleClickMs = 500;

struct Hit {
  HWND hwnd;
  int code = HTNOWHERE;
};

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT ClientScreenRect(const Window& w) {
  POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, static_cast<int16_t>(o.x + w.client.right - w.client.left),
              static_cast<int16_t>(o.y + w.client.bottom - w.client.top)};
}

// The window under a screen point and its hit-test code; transparent windows pass the point to
// the sibling beneath them, then to their parent. Disabled children are skipped (their parent
// gets the point); a disabled top-level window is returned with HTERROR.
Hit HitInWindow(Window& w, POINT pt) {
  if (!(w.style & WS_CHILD) && (w.style & WS_DISABLED))
    return Hit{w.handle, HTERROR};
  if (!w.iconic && Contains(ClientScreenRect(w), pt)) {
    std::vector<HWND> children = w.children;
    for (HWND c : children) {
      Window* cw = FindWindowRecord(c);
      if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED))
        continue;
      if (!Contains(ScreenRect(*cw), pt))
        continue;
      Hit h = HitInWindow(*cw, pt);
      if (h.code != HTTRANSPARENT)
        return h;
    }
  }
  HWND self = w.handle;
  int code = static_cast<int16_t>(SendMessage(
      self, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
  return Hit{self, code};
}

Hit HitAt(POINT pt) {
  std::vector<HWND> tops = TopLevels();
  for (HWND t : tops) {
    Window* w = FindWindowRecord(t);
    if (!w || !(w->style & WS_VISIBLE) || !Contains(ScreenRect(*w), pt))
      continue;
    Hit h = HitInWindow(*w, pt);
    if (h.code != HTTRANSPARENT)
      return h;
  }
  return Hit{};
}

void SetCursorFor(HWND hwnd, int hit, UINT mouseMessage) {
  if (!hwnd || !IsWindow(hwnd)) {
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    return;
  }
  SendMessage(
      hwnd, WM_SETCURSOR, hwnd.value,
      MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(hit)), static_cast<WORD>(mouseMessage)));
}

UINT ButtonMessage(int button, bool down, bool dbl, bool client) {
  UINT base;
  switch (button) {
    case 2:
      base = WM_RBUTTONDOWN;
      break;
    case 3:
      base = WM_MBUTTONDOWN;
      break;
    default:
      base = WM_LBUTTONDOWN;
      break;
  }
  UINT m = down ? (dbl ? base + 2 : base) : base + 1;
  return client ? m : m - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

WPARAM MouseKeys(const std::array<BYTE, 256>& keys) {
  WPARAM k = 0;
  if (keys[VK_LBUTTON] & 0x80)
    k |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80)
    k |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80)
    k |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80)
    k |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80)
    k |= MK_CONTROL;
  return k;
}

void ApplyModifiers(const InputEvent& e, std::array<BYTE, 256>& keys) {
  auto set = [&](int vk, bool down) {
    keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
  };
  bool isModifierKey = e.vk == VK_SHIFT || e.vk == VK_CONTROL || e.vk == VK_MENU;
  if (!(isModifierKey && (e.type == EventType::KeyDown || e.type == EventType::KeyUp))) {
    set(VK_SHIFT, e.shift);
    set(VK_CONTROL, e.ctrl);
    set(VK_MENU, e.alt);
  }
}

void ApplyEvent(const InputEvent& e, std::array<BYTE, 256>& keys) {
  ApplyModifiers(e, keys);
  auto buttonVk = [](int b) { return b == 2 ? VK_RBUTTON : b == 3 ? VK_MBUTTON : VK_LBUTTON; };
  switch (e.type) {
    case EventType::KeyDown:
      if (!(keys[e.vk & 0xFF] & 0x80))
        keys[e.vk & 0xFF] ^= 0x01;
      keys[e.vk & 0xFF] |= 0x80;
      break;
    case EventType::KeyUp:
      keys[e.vk & 0xFF] &= static_cast<BYTE>(~0x80);
      break;
    case EventType::MouseDown:
      keys[buttonVk(e.button)] |= 0x80;
      break;
    case EventType::MouseUp:
      keys[buttonVk(e.button)] &= static_cast<BYTE>(~0x80);
      break;
    default:
      break;
  }
}

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool DragStep(const RawInput& raw) {
  auto& s = inputState();
  Window* w = FindWindowRecord(s.dragWindow);
  if (!w) {
    s.dragWindow = HWND();
    return false;
  }
  const InputEvent& e = raw.event;
  // A dragged icon image follows the mouse (the desktop draws it) and the window moves on the drop.
  bool follow = e.type == EventType::MouseUp || (e.type == EventType::MouseMove && !s.dragIcon);
  if (follow) {
    int x = e.x - s.dragOffset.x, y = e.y - s.dragOffset.y;
    SetWindowPos(s.dragWindow, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (e.type == EventType::MouseUp) {
    s.dragWindow = HWND();
    s.dragIcon = HICON();
  }
  return true;
}

}  // namespace

void CancelDrag() {
  inputState().dragWindow = HWND();
  inputState().dragIcon = HICON();
}

void BeginDrag(HWND hwnd, POINT offset, HICON icon) {
  auto& s = inputState();
  s.dragWindow = hwnd;
  s.dragOffset = offset;
  s.dragIcon = icon;
}

HWND DragWindow() {
  return inputState().dragWindow;
}

HICON DragImage(POINT* offset) {
  const auto& s = inputState();
  if (!s.dragWindow || !s.dragIcon)
    return HICON();
  *offset = s.dragOffset;
  return s.dragIcon;
}

void SetDragImage(HICON icon) {
  inputState().dragIcon = icon;
}

POINT CursorPosition() {
  return inputState().cursorPos;
}

void SetCursorPosition(POINT at) {
  inputState().cursorPos = at;
}

HWND RecordedFocus() {
  return inputState().focus;
}

HWND RecordedActive() {
  return inputState().active;
}

HWND RecordedCapture() {
  return inputState().capture;
}

void ForgetWindowInput(HWND hwnd) {
  auto& s = inputState();
  if (s.focus == hwnd)
    s.focus = HWND();
  if (s.capture == hwnd)
    s.capture = HWND();
  if (s.active == hwnd)
    s.active = HWND();
  if (s.dragWindow == hwnd)
    s.dragWindow = HWND();
  if (s.lastClickWindow == hwnd)
    s.lastClickWindow = HWND();
}

void ForgetFocus() {
  inputState().focus = HWND();
}

void ForgetActive() {
  inputState().active = HWND();
}

void ResetInput() {
  auto& s = inputState();
  s.focus = s.active = s.capture = s.dragWindow = s.lastClickWindow = HWND();
  s.dragIcon = HICON();
  s.asyncKeys.fill(0);
  s.syncKeys.fill(0);
  s.lastClickTime = 0;
  s.lastClickPos = POINT{-100, -100};
  s.lastClickButton = 0;
  s.lastClickWasDouble = false;
}

void PollBackend() {
  display::Backend* backend = Backend();
  if (!backend)
    return;
  auto& s = inputState();
  auto& q = queueState();
  InputEvent e;
  while (backend->Poll(e)) {
    if (e.type == EventType::Expose) {
      MarkDamage(RECT{0, 0, 0x7FFF, 0x7FFF});
      continue;
    }
    if (e.type == EventType::Quit) {
      HWND target = s.active;
      if (!target && !TopLevels().empty())
        target = TopLevels().front();
      if (target)
        PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        PostQuitMessage(0);
      continue;
    }
    ApplyEvent(e, s.asyncKeys);
    if (e.type == EventType::MouseMove || e.type == EventType::MouseDown ||
        e.type == EventType::MouseUp) {
      POINT old = s.cursorPos;
      s.cursorPos = POINT{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
      if (old.x != s.cursorPos.x || old.y != s.cursorPos.y) {
        MarkDamage(RECT{static_cast<int16_t>(old.x - 32), static_cast<int16_t>(old.y - 32),
                        static_cast<int16_t>(old.x + 32), static_cast<int16_t>(old.y + 32)});
        MarkDamage(RECT{static_cast<int16_t>(e.x - 32), static_cast<int16_t>(e.y - 32),
                        static_cast<int16_t>(e.x + 32), static_cast<int16_t>(e.y + 32)});
      }
    }
    q.rawInput.push_back(RawInput{e, ClockNow(), s.asyncKeys});
  }
}

namespace {

// What one input record gave a look at the queue.
enum class RawOutcome {
  Message,  // a message for the look (taken from the records when the look removes)
  UsedUp,   // nothing for any look: the record is gone, the next one is looked at
  Refused,  // a message the look's filter does not take: it waits for another look
};

bool IsMouseRecord(EventType type) {
  return type == EventType::MouseMove || type == EventType::MouseDown || type == EventType::MouseUp;
}

// Offers a record's message to the look: Refused when the look's filter does not take it,
// Message when the look takes it without removing it; otherwise the look removes the record (the
// keys' state moves on to the record's) and the caller goes on with it (nothing returned).
std::optional<RawOutcome> Offer(const RawInput& raw, const MSG& msg, MSG* out, HWND filter,
                                UINT first, UINT last, bool remove) {
  if ((filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) ||
      !InRange(msg.message, first, last))
    return RawOutcome::Refused;
  *out = msg;
  if (!remove)
    return RawOutcome::Message;
  auto& s = inputState();
  auto& q = queueState();
  q.rawInput.pop_front();
  s.syncKeys = raw.keys;
  q.lastMessageTime = static_cast<LONG>(raw.time);
  return std::nullopt;
}

// Nothing takes the mouse here: a disabled window beeps on a click (DefWindowProc's
// WM_SETCURSOR), the desktop shows the arrow; a click on a disabled window brings forward the
// window that keeps it disabled.
void MouseTakenByNobody(const RawInput& raw, const Hit& hit, UINT mouseMessage) {
  auto& s = inputState();
  auto& q = queueState();
  q.rawInput.pop_front();
  s.syncKeys = raw.keys;
  SetCursorFor(hit.hwnd, hit.code == HTNOWHERE ? HTNOWHERE : HTERROR, mouseMessage);
  if (hit.code != HTERROR || raw.event.type != EventType::MouseDown)
    return;
  for (HWND t : TopLevels()) {
    Window* tw = FindWindowRecord(t);
    if (tw && tw->owner == hit.hwnd && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED)) {
      ActivateWindow(tw, WA_ACTIVE);
      break;
    }
  }
}

// A press is a double click when the display says so, or when it follows a single click of the
// same button on the same window, near it and soon enough; in a client area only for a class
// that asks for double clicks.
bool IsDoubleClick(const RawInput& raw, const Hit& hit, const Window* target) {
  const auto& s = inputState();
  const InputEvent& e = raw.event;
  if (e.type != EventType::MouseDown)
    return false;
  POINT pt{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
  bool near = std::abs(pt.x - s.lastClickPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
              std::abs(pt.y - s.lastClickPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  bool dbl = e.doubleClick || (!s.lastClickWasDouble && s.lastClickButton == e.button &&
                               s.lastClickWindow == hit.hwnd && near &&
                               raw.time - s.lastClickTime <= kDoubleClickMs);
  return dbl && !(hit.code == HTCLIENT && !(target->cls->wc.style & CS_DBLCLKS));
}

MSG MouseMessage(const RawInput& raw, const Hit& hit, bool dbl) {
  const InputEvent& e = raw.event;
  POINT pt{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
  bool client = hit.code == HTCLIENT;
  MSG msg{hit.hwnd, 0, 0, 0, raw.time, pt};
  msg.message = e.type == EventType::MouseMove
                    ? (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE)
                    : ButtonMessage(e.button, e.type == EventType::MouseDown, dbl, client);
  if (client) {
    POINT c = pt;
    ScreenToClient(hit.hwnd, &c);
    msg.wParam = MouseKeys(raw.keys);
    msg.lParam = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
  } else {
    msg.wParam = static_cast<WPARAM>(static_cast<int16_t>(hit.code));
    msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
  }
  return msg;
}

// A press is remembered for the next one's double click, and activates its window's top-level
// window first; true when the window asked that the press be eaten.
bool PressEaten(const RawInput& raw, const Hit& hit, Window* target, const MSG& msg, bool dbl) {
  auto& s = inputState();
  s.lastClickTime = raw.time;
  s.lastClickPos = msg.pt;
  s.lastClickButton = raw.event.button;
  s.lastClickWindow = hit.hwnd;
  s.lastClickWasDouble = dbl;
  Window* top = TopLevelOf(target);
  if (!top || top->handle == s.active || s.capture)
    return false;
  LRESULT how = SendMessage(hit.hwnd, WM_MOUSEACTIVATE, top->handle.value,
                            MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(hit.code)),
                                       static_cast<WORD>(msg.message)));
  if ((top = FindWindowRecord(top->handle)) &&
      (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT || how == 0))
    ActivateWindow(top, WA_CLICKACTIVE);
  return how == MA_ACTIVATEANDEAT || how == 4 /* no activate and eat */;
}

RawOutcome MouseRecord(const RawInput& raw, MSG* out, HWND filter, UINT first, UINT last,
                       bool remove) {
  auto& s = inputState();
  auto& q = queueState();
  const InputEvent& e = raw.event;
  POINT pt{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
  Hit hit = s.capture && IsWindow(s.capture) ? Hit{s.capture, HTCLIENT} : HitAt(pt);
  UINT mouseMessage = e.type == EventType::MouseMove
                          ? WM_MOUSEMOVE
                          : ButtonMessage(e.button, e.type == EventType::MouseDown, false, true);
  if (!hit.hwnd || hit.code == HTERROR || hit.code == HTNOWHERE) {
    MouseTakenByNobody(raw, hit, mouseMessage);
    return RawOutcome::UsedUp;
  }
  Window* target = FindWindowRecord(hit.hwnd);
  bool dbl = IsDoubleClick(raw, hit, target);
  MSG msg = MouseMessage(raw, hit, dbl);
  if (std::optional<RawOutcome> offered = Offer(raw, msg, out, filter, first, last, remove))
    return *offered;
  q.lastMessagePos = MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
  if (e.type == EventType::MouseDown && PressEaten(raw, hit, target, msg, dbl))
    return RawOutcome::UsedUp;
  if (!IsWindow(msg.hwnd))
    return RawOutcome::UsedUp;
  SetCursorFor(msg.hwnd, hit.code, mouseMessage);
  return IsWindow(msg.hwnd) ? RawOutcome::Message : RawOutcome::UsedUp;
}

// Keys go to the focus window, or as system keys to the active window when nothing has the
// focus; Alt without Ctrl makes system keys and characters.
RawOutcome KeyRecord(const RawInput& raw, MSG* out, HWND filter, UINT first, UINT last,
                     bool remove) {
  auto& s = inputState();
  auto& q = queueState();
  const InputEvent& e = raw.event;
  HWND target = s.focus;
  bool sysTarget = false;
  if (!target || !IsWindow(target)) {
    target = s.active;
    sysTarget = true;
  }
  if (!target || !IsWindow(target)) {
    q.rawInput.pop_front();
    s.syncKeys = raw.keys;
    return RawOutcome::UsedUp;
  }
  bool altOnly = e.alt && !e.ctrl;
  bool sys = sysTarget || altOnly || e.vk == VK_F10 || (e.vk == VK_MENU && !e.ctrl);
  DWORD lp = 1;
  if (altOnly)
    lp |= 1u << 29;
  MSG msg{target, 0, 0, 0, raw.time, s.cursorPos};
  if (e.type == EventType::KeyDown) {
    msg.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
    if (e.repeat)
      lp |= 1u << 30;
    msg.wParam = e.vk;
  } else if (e.type == EventType::KeyUp) {
    msg.message = sys ? WM_SYSKEYUP : WM_KEYUP;
    lp |= (1u << 30) | (1u << 31);
    msg.wParam = e.vk;
  } else {
    msg.message = altOnly ? WM_SYSCHAR : WM_CHAR;
    msg.wParam = e.ch;
  }
  msg.lParam = static_cast<LPARAM>(lp);
  return Offer(raw, msg, out, filter, first, last, remove).value_or(RawOutcome::Message);
}

}  // namespace

// Records that carry no message (drag steps, clicks nobody takes, keys with no window) are used
// up even by a look that does not remove, so that a loop waiting for a message never stalls
// behind them.
bool ProcessRawInput(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  auto& s = inputState();
  auto& q = queueState();
  while (!q.rawInput.empty()) {
    RawInput raw = q.rawInput.front();
    const InputEvent& e = raw.event;
    if (s.dragWindow && (e.type == EventType::MouseMove || e.type == EventType::MouseUp)) {
      q.rawInput.pop_front();
      DragStep(raw);
      continue;
    }
    // Moves that are followed by more moves are folded into the last one.
    if (e.type == EventType::MouseMove && q.rawInput.size() > 1 &&
        q.rawInput[1].event.type == EventType::MouseMove) {
      q.rawInput.pop_front();
      continue;
    }
    RawOutcome outcome = RawOutcome::UsedUp;
    if (IsMouseRecord(e.type)) {
      outcome = MouseRecord(raw, out, filter, first, last, remove);
    } else if (e.type == EventType::KeyDown || e.type == EventType::KeyUp ||
               e.type == EventType::Char) {
      outcome = KeyRecord(raw, out, filter, first, last, remove);
    } else {
      q.rawInput.pop_front();  // anything else carries no message
    }
    if (outcome != RawOutcome::UsedUp)
      return outcome == RawOutcome::Message;
  }
  return false;
}

// Focus and activation ------------------------------------------------------------------------

void ActivateWindow(Window* w, UINT how) {
  Window* top = TopLevelOf(w);
  if (!top)
    return;
  auto& s = inputState();
  HWND topHandle = top->handle;
  if (s.active == topHandle) {
    RaiseTopLevel(topHandle);
    MarkWindowDamage(*top);
    return;
  }
  HWND old = s.active;
  if (Window* ow = FindWindowRecord(old)) {
    if (s.focus && (s.focus == old || IsChild(old, s.focus)))
      ow->lastFocus = s.focus;
    Send(*ow, WM_NCACTIVATE, FALSE, 0);
    if ((ow = FindWindowRecord(old)))
      Send(*ow, WM_ACTIVATE, WA_INACTIVE,
           MAKELPARAM(topHandle.value, static_cast<WORD>(ow->iconic)));
  }
  top = FindWindowRecord(topHandle);
  if (!top)
    return;
  s.active = topHandle;
  RaiseTopLevel(topHandle);
  MarkWindowDamage(*top);
  if (!old)
    SendMessage(topHandle, WM_ACTIVATEAPP, TRUE, 0);
  if ((top = FindWindowRecord(topHandle)))
    Send(*top, WM_NCACTIVATE, TRUE, 0);
  if ((top = FindWindowRecord(topHandle)) && s.active == topHandle)
    Send(*top, WM_ACTIVATE, static_cast<WPARAM>(how),
         MAKELPARAM(old.value, static_cast<WORD>(top->iconic)));
}

void ActivateNextAfter(Window* leaving, bool keepWhenAlone) {
  auto& s = inputState();
  HWND leavingHandle = leaving ? leaving->handle : HWND();
  auto eligible = [&](Window* w) {
    return w && w->handle != leavingHandle && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED) && !w->iconic && !w->destroying;
  };
  Window* next = nullptr;
  if (leaving && eligible(FindWindowRecord(leaving->owner)))
    next = FindWindowRecord(leaving->owner);
  if (!next) {
    for (HWND t : TopLevels()) {
      Window* w = FindWindowRecord(t);
      if (eligible(w)) {
        next = w;
        break;
      }
    }
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
    return;
  }
  if (keepWhenAlone)
    return;
  if (s.active && s.active == leavingHandle) {
    HWND old = s.active;
    if (s.focus && (s.focus == old || IsChild(old, s.focus)))
      SetFocus(HWND());
    s.active = HWND();
    if (Window* ow = FindWindowRecord(old)) {
      Send(*ow, WM_NCACTIVATE, FALSE, 0);
      if ((ow = FindWindowRecord(old)))
        Send(*ow, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    SendMessage(old, WM_ACTIVATEAPP, FALSE, 0);
  }
}

}  // namespace win16::user

using namespace win16::user;

HWND SetFocus(HWND hwnd) {
  auto& s = inputState();
  HWND old = s.focus;
  if (!hwnd) {
    s.focus = HWND();
    if (Window* ow = FindWindowRecord(old))
      Send(*ow, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->destroying || !IsEnabledChain(*w))
    return HWND();
  if (old == hwnd)
    return old;
  Window* top = TopLevelOf(w);
  if (top && s.active != top->handle) {
    ActivateWindow(top, WA_ACTIVE);
    old = s.focus;
    if (old == hwnd)
      return old;
    if (!(w = FindWindowRecord(hwnd)))
      return HWND();
  }
  if (Window* ow = FindWindowRecord(old)) {
    s.focus = HWND();
    Send(*ow, WM_KILLFOCUS, hwnd.value, 0);
  }
  if (!(w = FindWindowRecord(hwnd)))
    return old;
  s.focus = hwnd;
  Send(*w, WM_SETFOCUS, old.value, 0);
  return old;
}

HWND GetFocus() {
  return IsWindow(inputState().focus) ? inputState().focus : HWND();
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = inputState().active;
  Window* w = TopLevelOf(FindWindowRecord(hwnd));
  if (!w)
    return HWND();
  ActivateWindow(w, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  return IsWindow(inputState().active) ? inputState().active : HWND();
}

SHORT GetKeyState(int vk) {
  BYTE k = inputState().syncKeys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  PollBackend();
  BYTE k = inputState().asyncKeys[vk & 0xFF];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

HWND SetCapture(HWND hwnd) {
  auto& s = inputState();
  HWND old = s.capture;
  if (IsWindow(hwnd))
    s.capture = hwnd;
  return IsWindow(old) ? old : HWND();
}

void ReleaseCapture() {
  inputState().capture = HWND();
}

HWND GetCapture() {
  return IsWindow(inputState().capture) ? inputState().capture : HWND();
}

void GetCursorPos(POINT* point) {
  if (point)
    *point = inputState().cursorPos;
}

void SetCursorPos(int x, int y) {
  auto& s = inputState();
  auto& q = queueState();
  win16::display::InputEvent e;
  e.type = win16::display::EventType::MouseMove;
  e.x = x;
  e.y = y;
  e.shift = s.asyncKeys[VK_SHIFT] & 0x80;
  e.ctrl = s.asyncKeys[VK_CONTROL] & 0x80;
  e.alt = s.asyncKeys[VK_MENU] & 0x80;
  POINT old = s.cursorPos;
  s.cursorPos = POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  MarkDamage(RECT{static_cast<int16_t>(old.x - 32), static_cast<int16_t>(old.y - 32),
                  static_cast<int16_t>(old.x + 32), static_cast<int16_t>(old.y + 32)});
  MarkDamage(RECT{static_cast<int16_t>(x - 32), static_cast<int16_t>(y - 32),
                  static_cast<int16_t>(x + 32), static_cast<int16_t>(y + 32)});
  q.rawInput.push_back(RawInput{e, win16::ClockNow(), s.asyncKeys});
}
