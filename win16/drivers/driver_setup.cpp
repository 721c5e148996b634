// Chooses winaspi.dll and CTL3DV2.DLL from the system profile.
#include "win16/drivers/driver_setup.h"

#include <cstdio>

#include "win16/drivers/aspi_sg/sg_module.h"
#include "win16/drivers/aspi_virtual/virtual_module.h"
#include "win16/drivers/common/ini_text.h"
#include "win16/drivers/ctl3d/ctl3d_module.h"
#include "win16/kernel/modules.h"
#include "win16/kernel/system_profile.h"

namespace win16 {
namespace {

bool emulatedBus = false;

}  // namespace

void RegisterDrivers() {
  using drivers::EqualsNoCase;
  const SystemProfile& profile = GetSystemProfile();

  const std::string& aspi = profile.aspiDriver;
  emulatedBus = EqualsNoCase(aspi, "virtual");
  if (EqualsNoCase(aspi, "none")) {
    UnregisterBuiltinModule("winaspi.dll");
  } else if (emulatedBus) {
    RegisterBuiltinModule(drivers::VirtualAspiModule());
  } else {
    if (!EqualsNoCase(aspi, "sg")) {
      std::fprintf(stderr, "win16: [Drivers] winaspi.dll=%s is unknown; using sg\n", aspi.c_str());
    }
    RegisterBuiltinModule(drivers::SgAspiModule());
  }

  const std::string& ctl3d = profile.ctl3d;
  drivers::Ctl3dMode mode = drivers::Ctl3dMode::Builtin;
  if (EqualsNoCase(ctl3d, "none")) {
    UnregisterBuiltinModule("CTL3DV2.DLL");
    return;
  }
  if (!drivers::ParseCtl3dMode(ctl3d, mode)) {
    std::fprintf(stderr, "win16: [Drivers] CTL3DV2.DLL=%s is unknown; using builtin\n",
                 ctl3d.c_str());
  }
  RegisterBuiltinModule(drivers::Ctl3dModule(mode));
}

bool EmulatedBusChosen() {
  return emulatedBus;
}

}  // namespace win16
