// Building input records of clicks, keys and text, and handing them to the desktop's display.
#include "win16/automation/input_injection.h"

#include "win16/gdi/png_io.h"
#include "win16/user.h"
#include "win16/user/painting/desktop.h"

namespace win16::automation {
namespace {

using display::EventType;
using display::InputEvent;

// Sets the type and modifiers; the other fields keep InputEvent's own defaults until the caller
// fills in a position, button, key or character.
InputEvent Event(EventType type, Modifiers mods) {
  InputEvent e;
  e.type = type;
  e.shift = mods.shift;
  e.ctrl = mods.ctrl;
  e.alt = mods.alt;
  return e;
}

// The pointer leads into the caller's Modifiers, so it serves for both reading and writing. It is
// null for other keys, which InjectModifier tests for; InjectKeyPress passes just the three keys
// known here.
bool* HeldFlag(UINT vk, Modifiers& held) {
  switch (vk) {
    case VK_SHIFT:
      return &held.shift;
    case VK_CONTROL:
      return &held.ctrl;
    case VK_MENU:
      return &held.alt;
    default:
      return nullptr;
  }
}

}  // namespace

// The functions below drop this result, so without a backend their input vanishes silently.
bool InjectInput(const InputEvent& event) {
  display::Backend* backend = user::DesktopBackend();
  return backend != nullptr && backend->Inject(event);
}

void InjectMouseMove(int x, int y, Modifiers mods) {
  InputEvent e = Event(EventType::MouseMove, mods);
  e.x = x;
  e.y = y;
  InjectInput(e);
}

void InjectMouseButton(int x, int y, bool down, int button, Modifiers mods, bool doubleClick) {
  InputEvent e = Event(down ? EventType::MouseDown : EventType::MouseUp, mods);
  e.x = x;
  e.y = y;
  e.button = button;
  e.doubleClick = doubleClick;
  InjectInput(e);
}

void InjectClicks(int x, int y, int clicks, Modifiers mods, int button) {
  InjectMouseMove(x, y, mods);
  for (int i = 0; i < clicks; ++i) {
    // With clicks = 3 the presses go out as single, double, single.
    InjectMouseButton(x, y, true, button, mods, i == 1);
    InjectMouseButton(x, y, false, button, mods);
  }
}

void InjectKey(UINT vk, bool down, Modifiers mods) {
  InputEvent e = Event(down ? EventType::KeyDown : EventType::KeyUp, mods);
  e.vk = static_cast<uint16_t>(vk);
  InjectInput(e);
}

void InjectModifier(UINT vk, bool down, Modifiers& held) {
  // The flag changes before the record is built, so shift going down carries shift = true and its
  // release carries false.
  if (bool* flag = HeldFlag(vk, held)) {
    *flag = down;
  }
  InjectKey(vk, down, held);
}

void InjectKeyPress(UINT vk, Modifiers mods) {
  // Grows one key at a time: for shift and ctrl, the first record carries shift alone, the second
  // both.
  Modifiers held;
  const UINT order[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  for (UINT m : order) {
    if (*HeldFlag(m, mods)) {
      InjectModifier(m, true, held);
    }
  }
  InjectKey(vk, true, mods);
  InjectKey(vk, false, mods);
  for (int i = 2; i >= 0; --i) {
    if (*HeldFlag(order[i], mods)) {
      InjectModifier(order[i], false, held);
    }
  }
}

void InjectText(const std::string& bytes, Modifiers mods) {
  // Unsigned, so byte 0xE9 becomes 233 and not a negative character.
  for (unsigned char c : bytes) {
    InputEvent e = Event(EventType::Char, mods);
    e.ch = c;
    InjectInput(e);
  }
}

bool SaveDesktopShot(const std::string& pngPath) {
  return gdi::WritePng(user::DesktopSurface(), pngPath);
}

}  // namespace win16::automation
