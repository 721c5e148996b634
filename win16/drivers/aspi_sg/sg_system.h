// The host calls the SG_IO driver makes, behind an interface so tests can replay kernel answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win16/drivers/aspi_sg/sg_limits.h"

namespace win16::drivers {

// What the host tells about a device node that the driver could not use, for the words it
// gives the user; every field may be unknown.
struct SgNodeFacts {
  std::string group;           // the name of the group that owns the node ("" unknown)
  bool groupMayWrite = false;  // whether that group (not root's) may read and write the node
  int type = -1;               // the peripheral device type the kernel read, -1 unknown
  std::string model;           // the kernel's vendor and model texts, blanks folded ("" unknown)
};

// Results are as the system calls give them, except that a failure returns -errno.
class SgSystem {
 public:
  virtual ~SgSystem() = default;
  // The SCSI generic device nodes ("/dev/sg0", ...) in the kernel's order.
  virtual std::vector<std::string> DeviceNodes() = 0;
  // Whether the kernel's SCSI generic driver is there at all (loaded or built in).
  virtual bool DriverPresent() = 0;
  // Whether this process may send any command through a node opened read-only: the kernel
  // filters the commands of such nodes unless the caller holds CAP_SYS_RAWIO.
  virtual bool MayBypassCommandFilter() = 0;
  virtual SgNodeFacts Facts(const std::string& path) = 0;
  // The numbers that bound one request through the node (its host's queue limits).
  virtual SgQueueLimits QueueLimits(const std::string& path) = 0;
  // Whether the node's device has been removed (unplugged), or is being removed: asked after a
  // request failed in the host, which is what a disconnect in the middle of a command leaves.
  // The kernel may finish the command a moment before it takes the device away, so the host's
  // answer waits a little for that before it says no.
  virtual bool NodeGone(const std::string& path) = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int Close(int fd) = 0;
};

// The real thing: /sys/class/scsi_generic (or /dev/sg*), open(2), ioctl(2), close(2).
std::unique_ptr<SgSystem> MakeHostSgSystem();

}  // namespace win16::drivers
