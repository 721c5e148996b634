// The look of the system, from the version the profile reports (see system_look.h).
#include "win16/kernel/system_look.h"

#include "win16/kernel/system_profile.h"

namespace win16 {

namespace {
constexpr unsigned kWindows95 = 0x035F;  // 3.95
constexpr unsigned kWindows31 = 0x030A;  // 3.10
constexpr unsigned kEnhancedMode = 0x0020;
constexpr unsigned kNewerSystemBits = 0x7000;
}  // namespace

SystemLook GetSystemLook() {
  const SystemProfile& p = GetSystemProfile();
  // The low word holds the major version in its low byte.
  unsigned version = ((p.version & 0xFFu) << 8) | (p.version >> 8);
  if (version >= kWindows95)
    return SystemLook::Windows95;
  if (version == kWindows31 && (p.winFlags & kEnhancedMode) && (p.winFlags & kNewerSystemBits) &&
      p.hasGuiFont)
    return SystemLook::Windows95;
  return SystemLook::Windows31;
}

}  // namespace win16
