// Paths as the updater reads them: the double-byte characters of code page 932 and a path's last
// component.
#pragma once

#include "win16/types.h"

// A byte from 0x81 to 0x9F or from 0xE0 to 0xFC begins a Shift-JIS double-byte character.
bool IsShiftJisLead(BYTE c);

// The part of `path` behind its last backslash (the whole path without one). Double-byte
// characters of code page 932 are stepped over whole, so a trail byte 0x5C is no separator.
LPCSTR PathFileName(LPCSTR path);
