// Texts of the system code page against UTF-8: what the display, the automation and the entry
// need of GDI's code pages.
#pragma once

#include <string>

namespace win16::gdi {

// Converts bytes of the system code page to UTF-8 (for dumps and diagnostics).
std::string SystemTextToUtf8(const char* text, int count);
// Converts UTF-8 to bytes of the system code page; characters it lacks become `replacement`,
// or are dropped when it is '\0' (typed text: a key the code page lacks types nothing).
std::string Utf8ToSystemText(const std::string& utf8, char replacement = '?');

}  // namespace win16::gdi
