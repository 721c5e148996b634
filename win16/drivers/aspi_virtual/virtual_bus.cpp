// The emulated bus: adapter replies, target selection and the state file.
#include "win16/drivers/aspi_virtual/virtual_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "win16/drivers/common/ini_text.h"
#include "win16/kernel/files_read.h"
#include "win16/kernel/user_folders.h"

namespace win16::drivers {

namespace {

// Two names of one file: the same path, a link, or a way round through another folder.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return a == b || (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
                    sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

}  // namespace

bool VirtualBus::Load(const std::string& busFile, std::string& error) {
  std::string text;
  if (busFile.empty()) {
    error = "no virtual bus file is configured ([Drivers] VirtualBus)";
    return false;
  }
  if (!ReadTextFile(busFile, text)) {
    NoteFileRead("emulated bus", busFile, false);
    error = busFile + ": cannot read the virtual bus file";
    return false;
  }
  if (!ParseBusConfig(text, FolderOf(busFile), config_, error)) {
    NoteFileRead("emulated bus", busFile, true, error);
    error = busFile + ": " + error;
    return false;
  }
  NoteFileRead("emulated bus", busFile, true);
  if (!config_.stateFile.empty() && SameFile(config_.stateFile, busFile)) {
    // The first flash would write identities over the drives' own descriptions, and the next
    // start would find no bus at all.
    std::fprintf(stderr,
                 "win16: virtual bus: %s: the state file is the bus file itself; flashes last "
                 "one run\n",
                 config_.stateFile.c_str());
    config_.stateFile.clear();
  }
  if (!config_.stateFile.empty()) {
    // The state file is the driver's own memory, rewritten whole after every flash: one that
    // cannot be read or parsed (torn by a crash of an older version, edited, or not a file at
    // all) is not trusted in part. The drives start with the identities of the bus file, and the
    // next flash writes a good state file again.
    bool ok = LoadIdentities(config_.stateFile, identities_, error);
    // A state file that is not there yet is the usual first start, not a fault.
    bool exists = access(config_.stateFile.c_str(), F_OK) == 0;
    NoteFileRead("bus state", config_.stateFile, true,
                 !exists ? "nothing flashed yet" : (ok ? "" : error + "; ignored"));
    if (!ok) {
      std::fprintf(stderr, "win16: virtual bus: %s; the state file is ignored\n", error.c_str());
      identities_.clear();
      error.clear();
    }
  }
  slots_.clear();
  for (const DeviceConfig& d : config_.devices) {
    BYTE a = d.adapter;
    BYTE t = d.target;
    auto drive = std::make_unique<VirtualDrive>(
        d, [this, a, t](const FlashedIdentity& id) { SaveFlash(a, t, id); });
    if (auto it = identities_.find({a, t}); it != identities_.end()) {
      drive->ApplyIdentity(it->second);
    }
    slots_.push_back({a, t, std::move(drive)});
  }
  return true;
}

BYTE VirtualBus::AdapterCount() const {
  return static_cast<BYTE>(config_.adapters.size());
}

void VirtualBus::DescribeAdapter(BYTE haId, SrbHaInquiry& reply) const {
  const AdapterConfig& a = config_.adapters[haId];
  reply.haScsiId = a.hostId;
  PadField(reply.managerId, sizeof reply.managerId, a.manager);
  PadField(reply.haIdentifier, sizeof reply.haIdentifier, a.name);
  std::memset(reply.haUnique, 0, sizeof reply.haUnique);
}

VirtualDrive* VirtualBus::Find(BYTE haId, BYTE target) const {
  for (const Slot& s : slots_) {
    if (s.adapter == haId && s.target == target) {
      return s.drive.get();
    }
  }
  return nullptr;
}

int VirtualBus::DeviceType(BYTE haId, BYTE target, BYTE lun) const {
  VirtualDrive* d = Find(haId, target);
  return d != nullptr && lun == 0 ? (d->Type() & 0x1F) : -1;
}

void VirtualBus::Execute(const ExecRequest& request, ExecOutcome& outcome) {
  VirtualDrive* d = Find(request.haId, request.target);
  if (d == nullptr) {
    SetHostFailure(outcome, HASTAT_SEL_TO);  // nobody answers the selection
    return;
  }
  d->Execute(request, outcome);
}

void VirtualBus::SaveFlash(BYTE adapter, BYTE target, const FlashedIdentity& identity) {
  identities_[{adapter, target}] = identity;
  if (config_.stateFile.empty()) {
    return;
  }
  std::string error;
  // A per-user state folder ($XDG_STATE_HOME/...) may not exist yet.
  MakeFolders(FolderOf(config_.stateFile));
  if (!SaveIdentities(config_.stateFile, identities_, error)) {
    // The drive has its new firmware either way; only the memory of it across restarts is lost.
    std::fprintf(stderr, "win16: virtual bus: %s\n", error.c_str());
  }
}

}  // namespace win16::drivers
