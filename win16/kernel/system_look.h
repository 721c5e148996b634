// Which Windows the system profile makes us look like: the one place the look is decided.
#pragma once

namespace win16 {

// Windows31: Windows 3.1 (and NT 3.51, which still looked like it): centred captions, the
// down and up arrow boxes, flat white system dialogs. Windows95: Windows 95 and NT 4.0: the
// caption's small icon and left-aligned text, the minimise, maximise and close boxes, 3-D
// system dialogs in the GUI font, and the metrics and colours of that system.
enum class SystemLook { Windows31, Windows95 };

// From the profile's [Windows] Version, WinFlags and GuiFont: 3.95 and later are Windows 95;
// a 3.10 that runs in enhanced mode with one of the bits 0x7000 set and has a GUI font is the
// newer NT shell reporting 3.10 to 16-bit programs, so it is Windows 95 too. Everything else
// is Windows 3.1. Read afresh on every call: tests change the profile in place.
SystemLook GetSystemLook();
inline bool Windows95Look() {
  return GetSystemLook() == SystemLook::Windows95;
}

}  // namespace win16
