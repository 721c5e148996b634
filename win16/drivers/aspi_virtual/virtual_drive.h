// One emulated SCSI device: INQUIRY, TEST UNIT READY and WRITE BUFFER mode 5, with its faults.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/state_file.h"
#include "win16/drivers/common/aspi_backend.h"

namespace win16::drivers {

class VirtualDrive {
 public:
  // `onFlash` runs when an image has been accepted, with the new identity (the bus saves it).
  VirtualDrive(DeviceConfig config, std::function<void(const FlashedIdentity&)> onFlash);

  void ApplyIdentity(const FlashedIdentity& identity);
  BYTE Type() const { return config_.type; }

  void Execute(const ExecRequest& request, ExecOutcome& outcome);

 private:
  using Clock = std::chrono::steady_clock;

  bool InjectFault(const ExecRequest& request, ExecOutcome& outcome);
  void Inquiry(const ExecRequest& request, ExecOutcome& outcome);
  void TestUnitReady(ExecOutcome& outcome);
  void WriteBuffer(const ExecRequest& request, ExecOutcome& outcome);
  bool AcceptImage();
  void Transfer(DWORD bytes);
  unsigned NextPieceIndex(const ExecRequest& request) const;

  DeviceConfig config_;
  std::function<void(const FlashedIdentity&)> onFlash_;

  // The download in progress: what arrived so far, and in how many pieces.
  std::vector<BYTE> image_;
  bool downloading_ = false;
  unsigned pieces_ = 0;

  // After an accepted image: BUSY until romReadyAt_, then one UNIT ATTENTION.
  Clock::time_point romReadyAt_{};
  bool unitAttention_ = false;

  // Arrivals per command (TUR, INQUIRY, WRITE BUFFER, any) for the nth= triggers.
  unsigned arrivals_[4] = {0, 0, 0, 0};
  unsigned busyRun_ = 0;
  unsigned uaRun_ = 0;
};

}  // namespace win16::drivers
