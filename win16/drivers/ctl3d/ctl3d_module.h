// CTL3DV2.DLL: the 3-D controls library, which gives a registered instance's dialogs the 3-D look.
#pragma once

#include <string>

#include "win16/kernel/modules.h"

namespace win16::drivers {

// How the library behaves, from the system profile's [Drivers] CTL3DV2.DLL:
//   builtin            works;
//   fail-register      Ctl3dRegister returns FALSE;
//   fail-autosubclass  Ctl3dAutoSubclass returns FALSE;
//   missing-export     the library has no Ctl3dAutoSubclass;
//   none               the library is missing (nothing is registered; see driver_setup.h).
enum class Ctl3dMode { Builtin, FailRegister, FailAutoSubclass, MissingExport };

// Parses a profile value other than "none"; false for an unknown one.
bool ParseCtl3dMode(const std::string& value, Ctl3dMode& out);

// The module record ("CTL3DV2.DLL") for `mode`.
const BuiltinModule* Ctl3dModule(Ctl3dMode mode);

// Where the library switches an instance's look on and off: the window layer's hook unless a
// test puts its own here (null: the window layer's again).
using Ctl3dLookHook = void (*)(HINSTANCE instance, bool on);
void SetCtl3dLookHook(Ctl3dLookHook hook);

}  // namespace win16::drivers
