// winaspi.dll over the emulated bus of the system profile's virtual-bus.ini.
#pragma once

#include <string>

#include "win16/kernel/modules.h"

namespace win16::drivers {

// The module record ("winaspi.dll"); loading it reads the bus file named by the system
// profile's virtualBus and fails, with a line on standard error, when the file is unusable.
const BuiltinModule* VirtualAspiModule();

// The state file that a bus file names (host path); empty when it names none or cannot be read.
std::string VirtualBusStateFile(const std::string& busFile);

}  // namespace win16::drivers
