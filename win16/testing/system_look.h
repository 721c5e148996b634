// Puts the system profile in one of the looks for a test's scope, and back as it was after.
#pragma once

#include "win16/kernel/system_look.h"
#include "win16/kernel/system_profile.h"

namespace win16::testing {

// Windows31: a 3.10 in enhanced mode with none of the newer systems' flags (the updater loads
// the 3-D controls library there); Windows95: 3.95. The GUI font is left as the test has it.
class ScopedSystemLook {
 public:
  explicit ScopedSystemLook(SystemLook look) : saved_(MutableSystemProfile()) {
    SystemProfile& p = MutableSystemProfile();
    if (look == SystemLook::Windows31) {
      p.version = 0x0A03;
      p.winFlags = 0x0020;
    } else {
      p.version = 0x5F03;
      p.winFlags = 0x4020;
    }
  }
  ~ScopedSystemLook() {
    SystemProfile& p = MutableSystemProfile();
    p.version = saved_.version;
    p.winFlags = saved_.winFlags;
  }
  ScopedSystemLook(const ScopedSystemLook&) = delete;
  ScopedSystemLook& operator=(const ScopedSystemLook&) = delete;

 private:
  SystemProfile saved_;
};

}  // namespace win16::testing
