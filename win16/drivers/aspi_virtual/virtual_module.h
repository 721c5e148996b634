// winaspi.dll over the emulated bus of the system profile's virtual-bus.ini.
#pragma once

#include "win16/kernel/modules.h"

namespace win16::drivers {

// The module record ("winaspi.dll"); loading it reads the bus file named by the system
// profile's virtualBus and fails, with a line on standard error, when the file is unusable.
const BuiltinModule* VirtualAspiModule();

}  // namespace win16::drivers
