// The host calls the SG_IO driver makes, behind an interface so tests can replay kernel answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace win16::drivers {

// Results are as the system calls give them, except that a failure returns -errno.
class SgSystem {
 public:
  virtual ~SgSystem() = default;
  // The SCSI generic device nodes ("/dev/sg0", ...) in the kernel's order.
  virtual std::vector<std::string> DeviceNodes() = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int Close(int fd) = 0;
};

// The real thing: /sys/class/scsi_generic (or /dev/sg*), open(2), ioctl(2), close(2).
std::unique_ptr<SgSystem> MakeHostSgSystem();

}  // namespace win16::drivers
