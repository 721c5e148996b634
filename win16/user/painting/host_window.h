// The host window that shows the desktop, as the desktop session sees it: named and drawn after
// the program's main window, and raised when another copy hands over to this one.
#pragma once

#include <string>

#include "win16/display/backend.h"

namespace win16::user {

// A note after the title, such as " (emulated drives)"; empty for none. Set by the entry from
// the platform's facts before the program runs.
void SetHostWindowNote(const std::string& note);

// Gives the host window the main window's caption (UTF-8, with the note) and icon when they
// changed. The main window is the first visible top-level window without an owner that has a
// caption, kept until it is destroyed. Called before each present: cheap when nothing changed.
void UpdateHostWindow(display::Backend& backend);

// Forgets the main window and what the host window was given (the desktop closed).
void ResetHostWindow();

// Raises the host window and gives it the keyboard focus.
void RaiseHostWindow();

}  // namespace win16::user
