// Turns an ASPI backend into the built-in winaspi.dll module's exports.
#pragma once

#include <memory>

#include "win16/drivers/common/aspi_service.h"
#include "win16/kernel/modules.h"

namespace win16::drivers {

// The exports of a winaspi.dll substitute for `service` (the one that the module's onLoad
// installed, or null while the module is not loaded: calls then report SS_NO_ASPI).
WORD GetASPISupportInfoFor(AspiService* service);
WORD SendASPICommandFor(AspiService* service, void* srb);

// Casts a procedure to the registry's type without a function-type warning.
template <class F>
FARPROC AsFarProc(F* proc) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace win16::drivers
