// The emulated SCSI bus: host adapters and drives from virtual-bus.ini, behind the ASPI front end.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/state_file.h"
#include "win16/drivers/aspi_virtual/virtual_drive.h"
#include "win16/drivers/common/aspi_backend.h"

namespace win16::drivers {

class VirtualBus : public AspiBackend {
 public:
  // Reads the bus file and the state file; false with `error` ("path:line: ...") when either is
  // unusable.
  bool Load(const std::string& busFile, std::string& error);

  BYTE AdapterCount() const override;
  void DescribeAdapter(BYTE haId, SrbHaInquiry& reply) const override;
  int DeviceType(BYTE haId, BYTE target, BYTE lun) const override;
  void Execute(const ExecRequest& request, ExecOutcome& outcome) override;

 private:
  struct Slot {
    BYTE adapter;
    BYTE target;
    std::unique_ptr<VirtualDrive> drive;
  };
  VirtualDrive* Find(BYTE haId, BYTE target) const;
  void SaveFlash(BYTE adapter, BYTE target, const FlashedIdentity& identity);

  BusConfig config_;
  std::vector<Slot> slots_;
  IdentityMap identities_;
};

}  // namespace win16::drivers
