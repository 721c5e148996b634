// The entry points shared by the winaspi.dll substitutes.
#include "win16/drivers/common/aspi_module.h"

namespace win16::drivers {

// Forwards both entry points to the service, or answers SS_NO_ASPI itself when there is none, in
// the high byte here, with an adapter count of zero below it.
WORD GetASPISupportInfoFor(AspiService* service) {
  if (service == nullptr) {
    return static_cast<WORD>(SS_NO_ASPI << 8);
  }
  return service->SupportInfo();
}

WORD SendASPICommandFor(AspiService* service, void* srb) {
  if (service == nullptr) {
    if (srb != nullptr) {
      AspiStoreStatus(static_cast<BYTE*>(srb) + 1, SS_NO_ASPI);
    }
    return SS_NO_ASPI;
  }
  return service->Send(srb);
}

}  // namespace win16::drivers
