// The last component of a path, stepping over Shift-JIS double-byte characters whole.
#include "frame/path_name.h"

bool IsShiftJisLead(BYTE c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

LPCSTR PathFileName(LPCSTR path) {
  LPCSTR name = path;
  for (LPCSTR p = path; *p != '\0'; ++p) {
    if (IsShiftJisLead(static_cast<BYTE>(*p))) {
      // A lead byte at the very end has no trail byte to step over.
      if (p[1] == '\0') {
        break;
      }
      ++p;
    } else if (*p == '\\') {
      name = p + 1;
    }
  }
  return name;
}
