// The one place that chooses the driver DLL substitutes from the system profile.
#pragma once

namespace win16 {

// Registers winaspi.dll ([Drivers] winaspi.dll: sg, virtual or none) and CTL3DV2.DLL
// ([Drivers] CTL3DV2.DLL: builtin, none, fail-register, fail-autosubclass, missing-export) with
// the module registry. "none" leaves the library missing. An unknown value is reported on
// standard error and the default (sg, builtin) is used: without a word for the emulated bus the
// program reaches the real drives. Call after the profile is loaded and before anything loads a
// library; calling it again re-reads the profile.
void RegisterDrivers();

// Whether the last RegisterDrivers made winaspi.dll the emulated bus (the drives a program
// finds are then those of the profile's bus file, none of them real).
bool EmulatedBusChosen();

}  // namespace win16
