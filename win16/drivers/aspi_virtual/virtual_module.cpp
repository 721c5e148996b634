// The built-in winaspi.dll that serves the emulated bus.
#include "win16/drivers/aspi_virtual/virtual_module.h"

#include <cstdio>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/virtual_bus.h"
#include "win16/drivers/common/aspi_module.h"
#include "win16/drivers/common/aspi_trace.h"
#include "win16/drivers/common/ini_text.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/user_folders.h"

namespace win16::drivers {

namespace {

// Holds the one AspiService that stands behind both exports. Loading the module builds a
// VirtualBus, loads it from the profile's bus file and hands its ownership to a new service;
// freeing destroys that service. In between, the exports pass the raw pointer to the shared entry
// points, which answer SS_NO_ASPI while it is null.
std::unique_ptr<AspiService> service;

WORD VirtualGetASPISupportInfo() {
  return GetASPISupportInfoFor(service.get());
}
WORD VirtualSendASPICommand(void* srb) {
  return SendASPICommandFor(service.get(), srb);
}

bool LoadVirtual() {
  auto bus = std::make_unique<VirtualBus>();
  std::string error;
  if (!bus->Load(GetSystemProfile().virtualBus, error)) {
    std::fprintf(stderr, "win16: winaspi.dll: %s\n", error.c_str());
    return false;
  }
  // Reached only once the bus has loaded, so a failed load starts no worker thread.
  service = std::make_unique<AspiService>(std::move(bus), AspiTraceWanted());
  return true;
}

void FreeVirtual() {
  // Blocks until the queued requests are finished, because the service's destructor joins its
  // worker.
  service.reset();
}

const ModuleExport kExports[] = {
    {"GetASPISupportInfo", AsFarProc(&VirtualGetASPISupportInfo)},
    {"SendASPICommand", AsFarProc(&VirtualSendASPICommand)},
};

const BuiltinModule kModule = {"winaspi.dll", kExports, 2, &LoadVirtual, &FreeVirtual};

}  // namespace

const BuiltinModule* VirtualAspiModule() {
  return &kModule;
}

std::string VirtualBusStateFile(const std::string& busFile) {
  std::string text;
  std::string error;
  BusConfig config;
  // The parse error is dropped here: callers learn only that there is no state file to name.
  if (!ReadTextFile(busFile, text) || !ParseBusConfig(text, FolderOf(busFile), config, error)) {
    return {};
  }
  return config.stateFile;
}

}  // namespace win16::drivers
