// The state of a firmware update on the bus, the sleep inhibitor that goes with it, and its one
// observer.
#include "win16/kernel/device_update.h"

#include <string>

#include "win16/kernel/sleep_inhibitor.h"
#include "win16/kernel/system_profile.h"

namespace win16 {

namespace {

// What logind shows as the reason (systemd-inhibit --list, the desktop's shutdown dialog).
constexpr const char* kInhibitReason = "Firmware update of a CD-R drive in progress";

struct Updates {
  bool inProgress = false;
  bool refused = false;
  DeviceUpdateObserver observer;
};

Updates& U() {
  static Updates updates;
  return updates;
}

// The program's name as logind lists it: the executable's, as the host's window is named.
std::string ProgramName() {
  std::string path = GetSystemProfile().exeHostPath;
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? "win16" : name;
}

}  // namespace

bool DeviceUpdateStarting() {
  Updates& u = U();
  if (u.inProgress)
    return true;
  if (u.refused) {
    if (u.observer.refused)
      u.observer.refused(u.observer.context);
    return false;
  }
  u.inProgress = true;
  // Before the first piece goes out, so that the host does not sleep under it.
  TakeSleepInhibitor(ProgramName().c_str(), kInhibitReason);
  if (u.observer.began)
    u.observer.began(u.observer.context);
  return true;
}

void EndDeviceUpdate() {
  Updates& u = U();
  if (!u.inProgress)
    return;
  u.inProgress = false;
  ReleaseSleepInhibitor();
  if (u.observer.ended)
    u.observer.ended(u.observer.context);
}

bool DeviceUpdateInProgress() {
  return U().inProgress;
}

void RefuseNewDeviceUpdates() {
  U().refused = true;
}

void SetDeviceUpdateObserver(const DeviceUpdateObserver& observer) {
  U().observer = observer;
}

void ResetDeviceUpdates() {
  ReleaseSleepInhibitor();
  U() = Updates{};
}

}  // namespace win16
