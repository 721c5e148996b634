// winaspi.dll over the host's SCSI generic devices.
#pragma once

#include "win16/drivers/aspi_sg/sg_system.h"
#include "win16/kernel/modules.h"

namespace win16::drivers {

// The module record ("winaspi.dll"); loading it scans the devices through the host's calls.
const BuiltinModule* SgAspiModule();

// Makes the next loads scan through `system` instead of the host (null: the host again). Tests
// replay recorded kernel answers this way.
void UseSgSystemForTesting(std::unique_ptr<SgSystem> (*factory)());

}  // namespace win16::drivers
