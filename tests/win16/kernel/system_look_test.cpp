// The look of the system from the profile: which versions, flags and GUI fonts are Windows 95.
#include "win16/kernel/system_look.h"

#include <gtest/gtest.h>

#include "win16/kernel/system_profile.h"

namespace {

TEST(SystemLookTest, TheVersionFlagsAndGuiFontChooseTheLook) {
  // The high byte of version is the minor number in binary: 0x5F03 is 3.95 and 0x0A03 is 3.10.
  // From 3.95 on, the version alone decides. The 3.10 rows need a bit of 0x7000, the bit 0x0020
  // and a GUI font together; 3.51 stays with the old look even with the three.
  struct Case {
    const char* what;
    WORD version;  // GetVersion's low word: major in the low byte
    WORD winFlags;
    bool guiFont;
    win16::SystemLook look;
  };
  constexpr auto k31 = win16::SystemLook::Windows31, k95 = win16::SystemLook::Windows95;
  const Case cases[] = {
      {"3.95", 0x5F03, 0x4020, true, k95},
      {"3.95 without a GUI font", 0x5F03, 0x4020, false, k95},
      {"4.00", 0x0004, 0x0020, false, k95},
      {"3.10 of the newer system with a GUI font (864)", 0x0A03, 0x4020, true, k95},
      {"any of the bits 0x7000", 0x0A03, 0x1020, true, k95},
      {"3.10 of the newer system without one (819)", 0x0A03, 0x4020, false, k31},
      {"3.10 in enhanced mode alone (778)", 0x0A03, 0x0020, true, k31},
      {"3.10 not in enhanced mode", 0x0A03, 0x4000, true, k31},
      {"3.51", 0x3303, 0x4020, true, k31},
  };
  win16::SystemProfile& profile = win16::MutableSystemProfile();
  // A copy, while profile refers to the shared object. The loop uses EXPECT, not ASSERT, so a
  // failing row still reaches the restore below.
  const win16::SystemProfile saved = profile;
  for (const Case& c : cases) {
    profile.version = c.version;
    profile.winFlags = c.winFlags;
    profile.hasGuiFont = c.guiFont;
    EXPECT_EQ(win16::GetSystemLook(), c.look) << c.what;
  }
  profile = saved;
}

}  // namespace
