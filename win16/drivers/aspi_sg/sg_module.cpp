// The built-in winaspi.dll that passes requests to Linux SCSI generic devices.
#include "win16/drivers/aspi_sg/sg_module.h"

#include "win16/drivers/aspi_sg/sg_access.h"
#include "win16/drivers/aspi_sg/sg_bus.h"
#include "win16/drivers/common/aspi_module.h"
#include "win16/drivers/common/aspi_trace.h"
#include "win16/drivers/common/driver_notice.h"
#include "win16/kernel/system_profile.h"

namespace win16::drivers {

namespace {

std::unique_ptr<AspiService> service;
std::unique_ptr<SgSystem> (*systemFactory)() = nullptr;

WORD SgGetASPISupportInfo() {
  return GetASPISupportInfoFor(service.get());
}
WORD SgSendASPICommand(void* srb) {
  return SendASPICommandFor(service.get(), srb);
}

bool LoadSg() {
  bool trace = AspiTraceWanted();
  const SystemProfile& profile = GetSystemProfile();
  SgTimeouts timeouts;
  timeouts.commandMs = static_cast<unsigned>(profile.sgTimeout) * 1000;
  timeouts.writeBufferMs = static_cast<unsigned>(profile.sgDownloadTimeout) * 1000;
  auto bus = std::make_unique<SgBus>(systemFactory ? systemFactory() : MakeHostSgSystem(), trace,
                                     timeouts);
  bus->Scan();
  // The user hears once, at load, what keeps drives away, before the requester's own word
  // that it found none (if that follows).
  if (!bus->Notice().empty()) {
    ShowDriverNotice(kSgNoticeCaption, bus->Notice());
  }
  // No host adapter is no load failure: the requester then finds no drive and says so.
  service = std::make_unique<AspiService>(std::move(bus), trace);
  return true;
}

void FreeSg() {
  service.reset();
}

const ModuleExport kExports[] = {
    {"GetASPISupportInfo", AsFarProc(&SgGetASPISupportInfo)},
    {"SendASPICommand", AsFarProc(&SgSendASPICommand)},
};

const BuiltinModule kModule = {"winaspi.dll", kExports, 2, &LoadSg, &FreeSg};

}  // namespace

const BuiltinModule* SgAspiModule() {
  return &kModule;
}

void UseSgSystemForTesting(std::unique_ptr<SgSystem> (*factory)()) {
  systemFactory = factory;
}

}  // namespace win16::drivers
