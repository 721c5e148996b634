// The byte-level rules of the system's code pages that other layers share.
#pragma once

#include "win16/types.h"

namespace win16 {

// A byte from 0x81 to 0x9F or from 0xE0 to 0xFC begins a double-byte character of code page 932
// (Shift-JIS), whatever the system's code page is; IsDBCSLeadByte asks it of the system's.
bool IsShiftJisLead(BYTE c);

}  // namespace win16
