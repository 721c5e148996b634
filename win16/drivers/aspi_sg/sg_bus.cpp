// The SG_IO pass-through: device discovery, request execution and status mapping.
#include "win16/drivers/aspi_sg/sg_bus.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "win16/drivers/common/aspi_trace.h"

namespace win16::drivers {

namespace {

constexpr BYTE kOwnIdPreferred = 7;
// An own ID outside 0-7, for a host whose eight IDs are all taken, so that no device is skipped.
constexpr BYTE kOwnIdNone = 8;

// Fixed-format sense from whatever the kernel returned; descriptor format (0x72, 0x73) is
// rewritten, since requesters read the key at byte 2 and ASC/ASCQ at 12 and 13.
void CopySense(const unsigned char* sense, int written, ExecOutcome& out) {
  out.sense.fill(0);
  out.senseBytes = 0;
  if (sense == nullptr || written <= 0) {
    return;
  }
  BYTE code = sense[0] & 0x7F;
  if ((code == 0x72 || code == 0x73) && written >= 4) {
    out.sense[0] = code == 0x72 ? 0x70 : 0x71;
    out.sense[2] = sense[1] & 0x0F;
    out.sense[7] = 10;
    out.sense[12] = sense[2];
    out.sense[13] = sense[3];
    out.senseBytes = 18;
    return;
  }
  size_t n = std::min(static_cast<size_t>(written), out.sense.size());
  std::memcpy(out.sense.data(), sense, n);
  out.senseBytes = n;
}

const char* ErrnoText(int err) {
  return std::strerror(err);
}

}  // namespace

namespace {

// SG_IO itself failed: the request never reached the device, or the kernel refused it.
void MapIoctlFailure(int err, ExecOutcome& out, std::string& note) {
  switch (err) {
    case ENODEV:
    case ENXIO:
    case ENOENT:
    case EBADF:
      note = "device gone";
      SetHostFailure(out, HASTAT_SEL_TO);
      return;
    case EPERM:
    case EACCES:
    case EROFS:
      note =
          "permission denied: the kernel passes this command only through a node opened "
          "read-write (or for a caller with CAP_SYS_RAWIO)";
      out.status = SS_ABORTED;
      return;
    case EBUSY:
    case EAGAIN:
      note = "device busy";
      out.status = SS_ERR;
      out.targetStatus = STATUS_BUSY;
      return;
    case ENOMEM:
      note = "the kernel cannot map a buffer this large";
      out.status = SS_BUFFER_TOO_BIG;
      return;
    case EINVAL:
      note = "the kernel refused the request block";
      out.status = SS_INVALID_SRB;
      return;
    default:
      note = std::string("SG_IO failed: ") + ErrnoText(err);
      out.status = SS_ABORTED;
      return;
  }
}

// The host adapter's word on the request; true when it reached the device and came back.
bool MapHostStatus(const SgAnswer& a, ExecOutcome& out, std::string& note) {
  switch (a.hostStatus) {
    case kDidOk:
      return true;
    case kDidNoConnect:
    case kDidBadTarget:
    case kDidTransportDisrupted:
    case kDidTransportFailfast:
      note = "no answer from the device";
      SetHostFailure(out, HASTAT_SEL_TO);
      return false;
    case kDidTimeOut:
      note = "timed out";
      SetHostFailure(out, HASTAT_TIMEOUT);
      return false;
    case kDidBusBusy:
    case kDidImmRetry:
    case kDidRequeue:
      // Try again later: as BUSY, which requesters retry.
      note = "bus busy";
      out.status = SS_ERR;
      out.targetStatus = STATUS_BUSY;
      return false;
    case kDidAbort:
      note = "aborted";
      out.status = SS_ABORTED;
      return false;
    case kDidReset:
      note = "bus reset";
      SetHostFailure(out, HASTAT_BUS_FREE);
      return false;
    case kDidParity:
    case kDidError:
    default:
      note = "host error " + std::to_string(a.hostStatus);
      SetHostFailure(out, HASTAT_PHASE_ERR);
      return false;
  }
}

}  // namespace

void MapSgAnswer(const SgAnswer& a, ExecOutcome& out, std::string& note) {
  out = ExecOutcome{};
  if (a.ioctlResult < 0) {
    MapIoctlFailure(-a.ioctlResult, out, note);
    return;
  }
  if (!MapHostStatus(a, out, note)) {
    return;
  }
  if ((a.driverStatus & 0x0F) == kDriverTimeout) {
    note = "timed out";
    SetHostFailure(out, HASTAT_TIMEOUT);
    return;
  }
  out.targetStatus = static_cast<BYTE>(a.status);
  if (a.status == STATUS_CHKCOND) {
    CopySense(a.sense, a.senseWritten, out);
    out.status = SS_ERR;
    if (out.senseBytes < 3) {
      // Without sense data the requester would read key 0 and take the failure for success.
      note = "CHECK CONDITION without sense data";
      out.haStatus = HASTAT_REQUEST_SENSE_FAILED;
    }
    return;
  }
  if (a.status != STATUS_GOOD) {
    out.status = SS_ERR;
    return;
  }
  int driver = a.driverStatus & 0x0F;
  if (driver != 0 && driver != kDriverSense) {
    note = "driver error " + std::to_string(a.driverStatus);
    SetHostFailure(out, HASTAT_PHASE_ERR);
  }
}

SgBus::SgBus(std::unique_ptr<SgSystem> system, bool trace, SgTimeouts timeouts)
    : system_(std::move(system)), trace_(trace), timeouts_(timeouts) {}

SgBus::~SgBus() {
  for (const Device& d : devices_) {
    system_->Close(d.fd);
  }
}

int SgBus::OpenNode(const std::string& path, std::vector<SkippedNode>& skipped) {
  int fd = system_->Open(path, O_RDWR | O_NONBLOCK);
  if (fd != -EACCES && fd != -EPERM && fd != -EROFS) {
    if (fd < 0) {
      AspiTrace(trace_, "sg: " + path + ": cannot open (" + ErrnoText(-fd) + "), skipped");
    }
    return fd;
  }
  // The kernel filters the commands of a node opened read-only and refuses WRITE BUFFER there,
  // unless the caller holds CAP_SYS_RAWIO: without it such a drive is not offered for an update
  // that cannot work.
  int readOnly = system_->Open(path, O_RDONLY | O_NONBLOCK);
  if (readOnly >= 0 && system_->MayBypassCommandFilter()) {
    AspiTrace(trace_, "sg: " + path + ": read-only, but CAP_SYS_RAWIO lets every command through");
    return readOnly;
  }
  if (readOnly >= 0) {
    system_->Close(readOnly);
  }
  int error = readOnly >= 0 ? 0 : -readOnly;
  std::string why =
      readOnly >= 0 ? "read-only" : "cannot open (" + std::string(ErrnoText(error)) + ")";
  AspiTrace(trace_, "sg: " + path + ": " + why + ", skipped: WRITE BUFFER needs read-write access");
  skipped.push_back({path, readOnly >= 0, error, system_->Facts(path)});
  return -1;
}

void SgBus::Scan() {
  std::vector<std::string> nodes = system_->DeviceNodes();
  if (nodes.empty()) {
    notice_ = NoNodeNotice(system_->DriverPresent());
  }
  std::vector<SkippedNode> skipped;
  for (const std::string& path : nodes) {
    int fd = OpenNode(path, skipped);
    if (fd < 0) {
      continue;
    }
    sg_scsi_id id{};
    int r = system_->Ioctl(fd, SG_GET_SCSI_ID, &id);
    if (r < 0) {
      AspiTrace(trace_, "sg: " + path + ": no SCSI address (" + ErrnoText(-r) + "), skipped");
      system_->Close(fd);
      continue;
    }
    DWORD limit = LearnLimit(path, fd);
    devices_.push_back(
        {path, fd, id.host_no, id.channel, 0, id.scsi_id, id.lun, id.scsi_type, limit, false});
  }
  if (!skipped.empty()) {
    notice_ = AccessNotice(skipped);
  }
  // Host adapters are the SCSI hosts (and their channels) in ascending order.
  for (const Device& d : devices_) {
    bool known = std::any_of(adapters_.begin(), adapters_.end(), [&](const Adapter& a) {
      return a.host == d.host && a.channel == d.channel;
    });
    if (!known) {
      adapters_.push_back({d.host, d.channel, kOwnIdPreferred, 0});
    }
  }
  std::sort(adapters_.begin(), adapters_.end(), [](const Adapter& x, const Adapter& y) {
    return x.host != y.host ? x.host < y.host : x.channel < y.channel;
  });
  if (adapters_.size() > 255) {
    adapters_.resize(255);
  }
  for (size_t i = 0; i < adapters_.size(); ++i) {
    Adapter& a = adapters_[i];
    bool taken[8] = {};
    for (Device& d : devices_) {
      if (d.host == a.host && d.channel == a.channel) {
        d.adapter = static_cast<BYTE>(i);
        if (d.maxTransfer != 0 && (a.maxTransfer == 0 || d.maxTransfer < a.maxTransfer)) {
          a.maxTransfer = d.maxTransfer;
        }
        if (d.target >= 0 && d.target < 8) {
          taken[d.target] = true;
        }
      }
    }
    // The adapter's own ID is skipped by bus scans, so it must not be one a device uses.
    a.ownId = kOwnIdNone;
    for (int id = kOwnIdPreferred; id >= 0; --id) {
      if (!taken[id]) {
        a.ownId = static_cast<BYTE>(id);
        break;
      }
    }
  }
  for (const Device& d : devices_) {
    AspiTrace(trace_, "sg: " + d.path + " is " + std::to_string(d.adapter) + ":" +
                          std::to_string(d.target) + ":" + std::to_string(d.lun) + " (scsi" +
                          std::to_string(d.host) + ", type " + std::to_string(d.type) +
                          ", at most " +
                          (d.maxTransfer ? std::to_string(d.maxTransfer) : "unknown") +
                          " bytes a request)");
  }
}

BYTE SgBus::AdapterCount() const {
  return static_cast<BYTE>(adapters_.size());
}

void SgBus::DescribeAdapter(BYTE haId, SrbHaInquiry& reply) const {
  const Adapter& a = adapters_[haId];
  reply.haScsiId = a.ownId;
  PadField(reply.managerId, sizeof reply.managerId, "WIN16 SG_IO");
  PadField(reply.haIdentifier, sizeof reply.haIdentifier,
           "scsi" + std::to_string(a.host) + (a.channel ? "." + std::to_string(a.channel) : ""));
  std::memset(reply.haUnique, 0, sizeof reply.haUnique);
  reply.haUnique[3] = 8;  // targets 0-7
  for (int i = 0; i < 4; ++i) {
    reply.haUnique[4 + i] = static_cast<BYTE>(a.maxTransfer >> (8 * i));
  }
}

DWORD SgBus::LearnLimit(const std::string& path, int fd) {
  int sectGet = 0;
  int tableSize = 0;
  if (system_->Ioctl(fd, BLKSECTGET, &sectGet) < 0)
    sectGet = 0;
  if (system_->Ioctl(fd, SG_GET_SG_TABLESIZE, &tableSize) < 0)
    tableSize = 0;
  return SgTransferLimit(system_->QueueLimits(path), sectGet, tableSize);
}

DWORD SgBus::MaxTransfer(BYTE haId, BYTE target, BYTE lun) const {
  const Device* d = Find(haId, target, lun);
  return d ? d->maxTransfer : 0;
}

ExecRefusal SgBus::Check(const ExecRequest& request) {
  ExecRefusal refusal;
  Device* d = Find(request.haId, request.target, request.lun);
  if (d == nullptr || d->maxTransfer == 0 || request.dataLen <= d->maxTransfer) {
    return refusal;
  }
  refusal.status = SS_BUFFER_TOO_BIG;
  std::string size = std::to_string(request.dataLen);
  std::string limit = std::to_string(d->maxTransfer);
  AspiTrace(trace_, "sg: " + d->path + ": " + size + " bytes is more than the host takes (" +
                        limit + "), not sent");
  if (!d->toldTooBig) {
    d->toldTooBig = true;
    std::string model = system_->Facts(d->path).model;
    refusal.caption = kSgNoticeCaption;
    refusal.notice = "A request of " + size + " bytes to " + d->path +
                     (model.empty() ? "" : " (" + model + ")") +
                     " was not sent: the host adapter the drive is attached through takes at "
                     "most " +
                     limit + " bytes (" + DescribeBytes(d->maxTransfer) +
                     ") in one request. Nothing went to the drive.";
  }
  return refusal;
}

SgBus::Device* SgBus::Find(BYTE haId, BYTE target, BYTE lun) {
  return const_cast<Device*>(std::as_const(*this).Find(haId, target, lun));
}

const SgBus::Device* SgBus::Find(BYTE haId, BYTE target, BYTE lun) const {
  for (const Device& d : devices_) {
    if (d.adapter == haId && d.target == target && d.lun == lun) {
      return &d;
    }
  }
  return nullptr;
}

int SgBus::DeviceType(BYTE haId, BYTE target, BYTE lun) const {
  const Device* d = Find(haId, target, lun);
  return d ? d->type : -1;
}

void SgBus::Execute(const ExecRequest& request, ExecOutcome& outcome) {
  outcome = ExecOutcome{};
  const Device* d = Find(request.haId, request.target, request.lun);
  if (d == nullptr) {
    SetHostFailure(outcome, HASTAT_SEL_TO);
    return;
  }
  int direction = SG_DXFER_NONE;
  if (request.dataLen > 0) {
    if (request.flags & SRB_DIR_IN) {
      direction = SG_DXFER_FROM_DEV;
    } else if (request.flags & SRB_DIR_OUT) {
      direction = SG_DXFER_TO_DEV;
    } else {
      // The kernel must be told the direction; a block that leaves it to the command cannot be
      // passed through.
      AspiTrace(trace_, "sg: " + d->path + ": data without a direction flag");
      outcome.status = SS_INVALID_SRB;
      return;
    }
  }
  unsigned char sense[64] = {};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = direction;
  io.cmd_len = request.cdbLen;
  io.mx_sb_len = sizeof sense;
  io.dxfer_len = request.dataLen;
  io.dxferp = request.dataLen > 0 ? request.data : nullptr;
  unsigned char cdb[16];
  std::memcpy(cdb, request.cdb.data(), sizeof cdb);
  io.cmdp = cdb;
  io.sbp = sense;
  io.timeout = request.cdb[0] == 0x3B ? timeouts_.writeBufferMs : timeouts_.commandMs;
  if (request.cdb[0] == 0x12 || request.cdb[0] == 0x00) {
    io.timeout = std::min(timeouts_.quickMs, timeouts_.commandMs);  // INQUIRY, TEST UNIT READY
  }
  SgAnswer answer;
  answer.ioctlResult = system_->Ioctl(d->fd, SG_IO, &io);
  answer.status = io.status;
  answer.hostStatus = io.host_status;
  answer.driverStatus = io.driver_status;
  answer.sense = sense;
  answer.senseWritten = std::min<int>(io.sb_len_wr, sizeof sense);
  std::string note;
  MapSgAnswer(answer, outcome, note);
  // A drive pulled out in the middle of a command leaves what the disconnect made of it (USB
  // mass storage: a host error); once its device is gone, it simply does not answer any more.
  bool reachedTarget = answer.ioctlResult == 0 && answer.hostStatus == kDidOk;
  bool refused =
      answer.ioctlResult == -EPERM || answer.ioctlResult == -EACCES || answer.ioctlResult == -EROFS;
  if (!reachedTarget && !refused && outcome.haStatus != HASTAT_SEL_TO &&
      system_->NodeGone(d->path)) {
    note += note.empty() ? "device gone" : ", and the device is gone";
    SetHostFailure(outcome, HASTAT_SEL_TO);
  }
  if (!note.empty()) {
    AspiTrace(trace_, "sg: " + d->path + ": " + note);
  }
}

}  // namespace win16::drivers
