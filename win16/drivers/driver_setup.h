// The one place that chooses the driver DLL substitutes from the system profile.
#pragma once

namespace win16 {

// Registers winaspi.dll ([Drivers] winaspi.dll: virtual, sg or none) and CTL3DV2.DLL
// ([Drivers] CTL3DV2.DLL: builtin, none, fail-register, fail-autosubclass, missing-export) with
// the module registry. "none" leaves the library missing. An unknown value is reported on
// standard error and the default (virtual, builtin) is used. Call after the profile is loaded
// and before anything loads a library; calling it again re-reads the profile.
void RegisterDrivers();

// Whether winaspi.dll is the emulated bus (the drives the user sees are not real ones), as the
// last RegisterDrivers chose it.
bool BusIsEmulated();

}  // namespace win16
