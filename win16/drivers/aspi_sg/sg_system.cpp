// The host side of the SG_IO driver: device discovery and the plain system calls.
#include "win16/drivers/aspi_sg/sg_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace win16::drivers {

namespace {

// "sgN" names of a folder, ordered by N.
std::vector<std::string> SgNames(const char* folder) {
  // The number is kept beside the name so that the sort goes by value: sg2 comes before sg10,
  // which a plain text sort would reverse.
  std::vector<std::pair<long, std::string>> found;
  if (DIR* dir = ::opendir(folder)) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      // A bare "sg" is too short, and anything but digits after the prefix rules a name out, so
      // "sg1a" is not taken for a node.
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

constexpr const char* kSgClass = "/sys/class/scsi_generic";

// The first line of a small sysfs file, or "" when it cannot be read.
std::string SysfsLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// "KETRA    CDR-880 " and "  1.10" as the kernel pads them: words joined by one blank.
std::string FoldBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A blank is added only after a word, so leading ones vanish and a run becomes one; "  1.10"
    // gives "1.10".
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ')
        out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// Falls back to the number as text when the group has no entry or its record does not fit the
// buffer.
std::string GroupName(gid_t gid) {
  std::vector<char> buf(4096);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr) {
    return std::to_string(gid);
  }
  // gr_name points into buf, so the name must be copied into the returned string before buf goes.
  return found->gr_name;
}

// The node, its sysfs entry or its device is gone, or the SCSI layer is taking the device away
// ("cancel", then "deleted").
bool GoneNow(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
    return true;
  std::string device = std::string(kSgClass) + "/" + path.substr(path.rfind('/') + 1) + "/device";
  if (::stat(device.c_str(), &st) != 0 && errno == ENOENT)
    return true;
  std::string state = SysfsLine(device + "/state");
  return state == "cancel" || state == "deleted";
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
  bool DriverPresent() override {
    struct stat st {};
    return ::stat(kSgClass, &st) == 0 || !SgNames("/dev").empty();
  }
  bool MayBypassCommandFilter() override {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
      return false;
    }
    return (data[CAP_SYS_RAWIO / 32].effective & (1u << (CAP_SYS_RAWIO % 32))) != 0;
  }
  SgNodeFacts Facts(const std::string& path) override {
    SgNodeFacts facts;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      facts.group = GroupName(st.st_gid);
      // Root's group is no group to join for a device.
      facts.groupMayWrite = st.st_gid != 0 && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    }
    std::string device =
        std::string(kSgClass) + "/" + path.substr(path.rfind('/') + 1) + "/device/";
    std::string type = SysfsLine(device + "type");
    if (!type.empty() && type.find_first_not_of("0123456789") == std::string::npos) {
      facts.type = std::atoi(type.c_str());
    }
    facts.model = FoldBlanks(SysfsLine(device + "vendor") + " " + SysfsLine(device + "model"));
    return facts;
  }
  SgQueueLimits QueueLimits(const std::string& path) override {
    return ReadSgQueueLimits("/sys", path.substr(path.rfind('/') + 1));
  }
  bool NodeGone(const std::string& path) override {
    // A removal the kernel has begun shows within a moment; a host failure that is no removal
    // costs this wait once.
    constexpr int kLooks = 20;
    constexpr auto kBetweenLooks = std::chrono::milliseconds(50);
    for (int look = 0; look < kLooks; ++look) {
      if (GoneNow(path))
        return true;
      std::this_thread::sleep_for(kBetweenLooks);
    }
    return false;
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
