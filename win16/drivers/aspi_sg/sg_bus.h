// winaspi.dll over Linux SCSI generic devices: the SCSI hosts as host adapters, SG_IO requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win16/drivers/aspi_sg/sg_access.h"
#include "win16/drivers/aspi_sg/sg_system.h"
#include "win16/drivers/common/aspi_backend.h"

namespace win16::drivers {

// Linux host byte values of sg_io_hdr.host_status (kernel facts, not in the user headers).
constexpr int kDidOk = 0x00;
constexpr int kDidNoConnect = 0x01;
constexpr int kDidBusBusy = 0x02;
constexpr int kDidTimeOut = 0x03;
constexpr int kDidBadTarget = 0x04;
constexpr int kDidAbort = 0x05;
constexpr int kDidParity = 0x06;
constexpr int kDidError = 0x07;
constexpr int kDidReset = 0x08;
constexpr int kDidImmRetry = 0x0C;
constexpr int kDidRequeue = 0x0D;
constexpr int kDidTransportDisrupted = 0x0E;
constexpr int kDidTransportFailfast = 0x0F;
// Driver byte values of sg_io_hdr.driver_status (low nibble).
constexpr int kDriverTimeout = 0x06;
constexpr int kDriverSense = 0x08;

// Time-outs handed to the kernel: a firmware download may keep the drive busy for minutes.
constexpr unsigned kWriteBufferTimeoutMs = 10 * 60 * 1000;
constexpr unsigned kCommandTimeoutMs = 60 * 1000;
// INQUIRY and TEST UNIT READY: a drive answers them at once, ready or not (a drive that is
// rewriting its ROM answers BUSY or NOT READY), so a node that says nothing for this long is dead.
constexpr unsigned kQuickCommandTimeoutMs = 10 * 1000;

struct SgTimeouts {
  unsigned commandMs = kCommandTimeoutMs;
  unsigned writeBufferMs = kWriteBufferTimeoutMs;
  unsigned quickMs = kQuickCommandTimeoutMs;  // never more than commandMs
};

class SgBus : public AspiBackend {
 public:
  SgBus(std::unique_ptr<SgSystem> system, bool trace, SgTimeouts timeouts = {});
  ~SgBus() override;  // closes the devices

  // Opens every SCSI generic device and numbers the hosts. A device that cannot be opened, or
  // only for reading (where the kernel would refuse WRITE BUFFER), is skipped: the trace says so
  // and Notice() tells the user.
  void Scan();
  // What the user should hear about the scan: the drives it left out for lack of access, or
  // that there is no SCSI generic device at all; "" when there is nothing to tell.
  const std::string& Notice() const { return notice_; }

  BYTE AdapterCount() const override;
  // The reply's unique parameters carry the adapter's maximum transfer length (bytes 4-7, the
  // smallest of its devices' limits; 0 when none is known) and its 8 targets (byte 3).
  void DescribeAdapter(BYTE haId, SrbHaInquiry& reply) const override;
  int DeviceType(BYTE haId, BYTE target, BYTE lun) const override;
  // Refuses a request larger than its node's host takes (SS_BUFFER_TOO_BIG): SG_IO would fail
  // on it with EINVAL or ENOMEM, depending on the host, before anything reached the drive. The
  // first refusal for a node comes with a notice that names the node, the size and the limit.
  ExecRefusal Check(const ExecRequest& request) override;
  void Execute(const ExecRequest& request, ExecOutcome& outcome) override;
  // The largest transfer of the device at an address, 0 when unknown or nothing is there.
  DWORD MaxTransfer(BYTE haId, BYTE target, BYTE lun) const;

 private:
  struct Device {
    std::string path;
    int fd;
    int host;
    int channel;
    BYTE adapter;
    int target;
    int lun;
    int type;
    DWORD maxTransfer;  // bytes in one request, 0 when unknown
    bool toldTooBig;    // the user has heard of a request too large for it
  };
  struct Adapter {
    int host;
    int channel;
    BYTE ownId;
    DWORD maxTransfer;
  };
  const Device* Find(BYTE haId, BYTE target, BYTE lun) const;
  Device* Find(BYTE haId, BYTE target, BYTE lun);
  DWORD LearnLimit(const std::string& path, int fd);
  // A descriptor for a node that can carry every command, or -1 (a node left out for lack of
  // access joins `skipped`).
  int OpenNode(const std::string& path, std::vector<SkippedNode>& skipped);

  std::unique_ptr<SgSystem> system_;
  bool trace_;
  SgTimeouts timeouts_;
  std::string notice_;
  std::vector<Device> devices_;
  std::vector<Adapter> adapters_;
};

// How the kernel's answer to one SG_IO lands in the request block's fields; `ioctlResult` is 0
// or -errno. Shared with the tests, which replay recorded answers through it.
struct SgAnswer {
  int ioctlResult = 0;
  int status = 0;  // the SCSI status byte (not masked_status)
  int hostStatus = 0;
  int driverStatus = 0;
  const unsigned char* sense = nullptr;
  int senseWritten = 0;
};
void MapSgAnswer(const SgAnswer& answer, ExecOutcome& outcome, std::string& note);

}  // namespace win16::drivers
