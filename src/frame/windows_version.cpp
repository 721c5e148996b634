// The Windows version, telling apart the newer systems that report themselves as 3.10.
#include "frame/windows_version.h"

#include "win16/gdi.h"
#include "win16/kernel.h"

namespace {

constexpr DWORD kNewerSystemFlags = 0x7000;

}  // namespace

WORD WindowsVersion() {
  WORD reported = LOWORD(GetVersion());
  WORD version = MAKEWORD(HIBYTE(reported), LOBYTE(reported));
  DWORD flags = GetWinFlags();
  if (version == kVersion310 && (flags & WF_ENHANCED) != 0 && (flags & kNewerSystemFlags) != 0) {
    return GetStockObject(DEFAULT_GUI_FONT) ? kVersion396 : kVersion351;
  }
  return version;
}
