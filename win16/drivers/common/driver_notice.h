// A driver's word to the user: on standard error and in the system's own message box.
#pragma once

#include <string>

namespace win16::drivers {

// Writes `text` to standard error (each line after "win16: CAPTION: ") and shows it in a
// system-modal message box with an exclamation mark and OK, so that a user who started the
// program from a desktop menu, with no terminal, reads it too. Returns when the box is closed.
void ShowDriverNotice(const std::string& caption, const std::string& text);

}  // namespace win16::drivers
