// The host side of the SG_IO driver: device discovery and the plain system calls.
#include "win16/drivers/aspi_sg/sg_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace win16::drivers {

namespace {

// "sgN" names of a folder, ordered by N.
std::vector<std::string> SgNames(const char* folder) {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* dir = ::opendir(folder)) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 2 && name.compare(0, 2, "sg") == 0 &&
          name.find_first_not_of("0123456789", 2) == std::string::npos) {
        found.emplace_back(std::strtol(name.c_str() + 2, nullptr, 10), name);
      }
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& f : found) {
    names.push_back(f.second);
  }
  return names;
}

class HostSgSystem : public SgSystem {
 public:
  std::vector<std::string> DeviceNodes() override {
    std::vector<std::string> names = SgNames("/sys/class/scsi_generic");
    if (names.empty()) {
      names = SgNames("/dev");
    }
    for (std::string& n : names) {
      n = "/dev/" + n;
    }
    return names;
  }
  int Open(const std::string& path, int flags) override {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int r;
    do {
      r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? -errno : r;
  }
  int Close(int fd) override { return ::close(fd) < 0 ? -errno : 0; }
};

}  // namespace

std::unique_ptr<SgSystem> MakeHostSgSystem() {
  return std::make_unique<HostSgSystem>();
}

}  // namespace win16::drivers
