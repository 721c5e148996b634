// Input as a user gives it, sent to the desktop's display as if the display had reported it:
// the one road for the automation's scripts and the in-process test API.
#pragma once

#include <string>

#include "win16/display/backend.h"
#include "win16/types.h"

namespace win16::automation {

// The modifier keys held while a record is made; each record carries them as a display would.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Hands a record to the desktop's display; false when there is none that takes injected input.
bool InjectInput(const display::InputEvent& event);

void InjectMouseMove(int x, int y, Modifiers mods = {});
void InjectMouseButton(int x, int y, bool down, int button = 1, Modifiers mods = {},
                       bool doubleClick = false);
// A move to (x, y), then `clicks` presses and releases of `button`; the second press of a double
// click says so, as a display reports it.
void InjectClicks(int x, int y, int clicks, Modifiers mods = {}, int button = 1);
// One key record with the modifiers as given (no modifier key records of its own).
void InjectKey(UINT vk, bool down, Modifiers mods = {});
// A modifier key going down or up: its record carries the state after it, as a display's does.
void InjectModifier(UINT vk, bool down, Modifiers& held);
// A key press: the modifiers of `mods` go down one by one, the key goes down and up, and the
// modifiers go up in the reverse order.
void InjectKeyPress(UINT vk, Modifiers mods = {});
// Characters typed to the focus window, bytes of the system code page, one record each.
void InjectText(const std::string& bytes, Modifiers mods = {});

// Writes the composed desktop (every change so far composed in) as a PNG file.
bool SaveDesktopShot(const std::string& pngPath);

}  // namespace win16::automation
