// The shared ASPI request front end, its worker thread and the completion signal to the
// requester's wait.
#include "win16/drivers/common/aspi_service.h"

#include <cstdio>
#include <cstring>

#include "win16/drivers/common/aspi_trace.h"
#include "win16/drivers/common/driver_notice.h"
#include "win16/kernel/device_update.h"
#include "win16/kernel/wait.h"

namespace win16::drivers {

namespace {

// WRITE BUFFER in one of its download-microcode modes (4 to 7, and the deferred ones 0x0D to 0x0F):
// the drive rewrites its firmware, which nothing may cut short.
bool DownloadsMicrocode(const ExecRequest& r) {
  if (r.cdbLen < 10 || r.cdb[0] != 0x3B)
    return false;
  BYTE mode = r.cdb[1] & 0x1F;
  return (mode >= 0x04 && mode <= 0x07) || (mode >= 0x0D && mode <= 0x0F);
}

bool MovesDataToDrive(const ExecRequest& r) {
  return r.dataLen > 0 && (r.flags & SRB_DIR_OUT);
}

bool ValidCdbLength(BYTE n) {
  return n == 6 || n == 10 || n == 12 || n == 16;
}

ExecRequest RequestOf(const SrbExec& srb) {
  ExecRequest r;
  r.haId = srb.haId;
  r.target = srb.target;
  r.lun = srb.lun;
  r.flags = srb.flags & (SRB_DIR_IN | SRB_DIR_OUT);
  r.cdbLen = srb.cdbLen;
  std::memcpy(r.cdb.data(), srb.cdbAndSense, srb.cdbLen < r.cdb.size() ? srb.cdbLen : r.cdb.size());
  r.data = srb.hostBuffer;
  r.dataLen = srb.bufLen;
  return r;
}

}  // namespace

AspiService::AspiService(std::unique_ptr<AspiBackend> backend, bool trace)
    : backend_(std::move(backend)), trace_(trace) {
  worker_ = std::thread([this] { Run(); });
}

AspiService::~AspiService() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

WORD AspiService::SupportInfo() const {
  return static_cast<WORD>((SS_COMP << 8) | backend_->AdapterCount());
}

WORD AspiService::Send(void* srb) {
  // The requester may be in work that neither waits nor looks at its queue (the bus scan): a
  // present that has fallen due is made here, so the screen is not left behind meanwhile.
  RunDueDeadlinesNow();
  if (srb == nullptr) {
    return SS_INVALID_SRB;
  }
  BYTE command = *static_cast<BYTE*>(srb);
  switch (command) {
    case SC_HA_INQUIRY:
      return HaInquiry(*static_cast<SrbHaInquiry*>(srb));
    case SC_GET_DEV_TYPE:
      return GetDevType(*static_cast<SrbGetDevType*>(srb));
    case SC_EXEC_SCSI_CMD:
      return SubmitExec(*static_cast<SrbExec*>(srb));
    default: {
      // Abort and reset are not offered: requests here cannot be cancelled once queued, and
      // the emulated and pass-through devices have no reset of their own.
      BYTE* status = static_cast<BYTE*>(srb) + 1;
      char text[64];
      std::snprintf(text, sizeof text, "command %02X -> status %02X", command, SS_INVALID_CMD);
      AspiTrace(trace_, text);
      AspiStoreStatus(status, SS_INVALID_CMD);
      return SS_INVALID_CMD;
    }
  }
}

WORD AspiService::HaInquiry(SrbHaInquiry& srb) {
  BYTE count = backend_->AdapterCount();
  BYTE status = SS_COMP;
  if (srb.haId >= count) {
    status = SS_INVALID_HA;
  } else {
    srb.haCount = count;
    backend_->DescribeAdapter(srb.haId, srb);
  }
  char text[64];
  std::snprintf(text, sizeof text, "ha %u inquiry -> status %02X id %u", srb.haId, status,
                status == SS_COMP ? srb.haScsiId : 0);
  AspiTrace(trace_, text);
  AspiStoreStatus(&srb.status, status);
  return status;
}

WORD AspiService::GetDevType(SrbGetDevType& srb) {
  BYTE status = SS_NO_DEVICE;
  if (srb.haId >= backend_->AdapterCount()) {
    status = SS_INVALID_HA;
  } else {
    int type = backend_->DeviceType(srb.haId, srb.target, srb.lun);
    if (type >= 0) {
      srb.deviceType = static_cast<BYTE>(type);
      status = SS_COMP;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%u:%u:%u device type -> status %02X", srb.haId, srb.target,
                srb.lun, status);
  AspiTrace(trace_, text);
  AspiStoreStatus(&srb.status, status);
  return status;
}

WORD AspiService::FailExec(SrbExec& srb, const ExecRequest& request, BYTE status) {
  ExecOutcome outcome;
  outcome.status = status;
  AspiTrace(trace_, FormatExecTrace(request, outcome));
  AspiStoreStatus(&srb.status, status);
  return status;
}

WORD AspiService::SubmitExec(SrbExec& srb) {
  ExecRequest request = RequestOf(srb);
  if (srb.haId >= backend_->AdapterCount()) {
    return FailExec(srb, request, SS_INVALID_HA);
  }
  // Blocks the driver cannot carry out as asked: a CDB length no command has, both directions
  // at once, a post routine (a 16-bit far address cannot be called here), or data without a
  // buffer.
  if (!ValidCdbLength(srb.cdbLen) || (srb.flags & SRB_DIR_IN && srb.flags & SRB_DIR_OUT) ||
      (srb.flags & SRB_POSTING) || (srb.bufLen != 0 && srb.hostBuffer == nullptr)) {
    return FailExec(srb, request, SS_INVALID_SRB);
  }
  // A request the backend turns down (one larger than its host takes) goes nowhere, and its
  // notice is shown here, on the requester's thread, before the requester hears the status.
  ExecRefusal refusal = backend_->Check(request);
  if (refusal.status != SS_PENDING) {
    if (!refusal.notice.empty())
      ShowDriverNotice(refusal.caption, refusal.notice);
    return FailExec(srb, request, refusal.status);
  }
  // The first piece of a firmware download begins the update (the host's sleep held off, its
  // signals held); once the program is ending, a new one is not begun: nothing goes to the drive.
  if (DownloadsMicrocode(request) && !DeviceUpdateStarting()) {
    return FailExec(srb, request, SS_ABORTED);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // A requester may re-run a block as soon as it has seen its sense key, while the worker is
  // still storing that request's final status. Wait for it, so that the late store cannot land
  // on the new request.
  done_.wait(lock, [&] { return !InFlight(&srb); });
  AspiStoreStatus(&srb.status, SS_PENDING);
  queue_.push_back({&srb, request});
  // The requester polls the block until its status leaves SS_PENDING; while it does, its looks at
  // the message queue wait for the completion instead of spinning.
  BeginOutsideWork();
  wake_.notify_one();
  if (MovesDataToDrive(request))
    return SS_PENDING;
  // A request that moves no data to the drive (INQUIRY, TEST UNIT READY, REQUEST SENSE) is
  // carried out before this returns, as many 16-bit managers did: the requester's poll loop,
  // which may have no hook (the bus scan), then finds it finished instead of spinning on it
  // for as long as a slow drive or a dead node takes. The wait is the thread's one wait, so the
  // display is still presented and served meanwhile. WRITE BUFFER stays asynchronous: during a
  // download the requester's hook counts the seconds and runs the dialogs.
  lock.unlock();
  while (AspiLoadStatus(&srb.status) == SS_PENDING) {
    WaitOnceReal(-1);
  }
  return AspiLoadStatus(&srb.status);
}

bool AspiService::InFlight(const SrbExec* srb) const {
  if (running_ == srb) {
    return true;
  }
  for (const Job& job : queue_) {
    if (job.srb == srb) {
      return true;
    }
  }
  return false;
}

void AspiService::Complete(SrbExec& srb, const ExecRequest& request, const ExecOutcome& outcome) {
  srb.haStatus = outcome.haStatus;
  srb.targetStatus = outcome.targetStatus;
  if (outcome.senseBytes > 0) {
    size_t n = outcome.senseBytes;
    if (n > srb.senseLen) {
      n = srb.senseLen;
    }
    if (n > SrbSenseRoom(srb)) {
      n = SrbSenseRoom(srb);
    }
    BYTE* area = SrbSenseArea(srb);
    // The requester polls the sense-key byte too, so it goes in after the rest of the sense.
    for (size_t i = 0; i < n; ++i) {
      if (i != 2) {
        area[i] = outcome.sense[i];
      }
    }
    if (n > 2) {
      AspiStoreStatus(&area[2], outcome.sense[2]);
    }
  }
  AspiTrace(trace_, FormatExecTrace(request, outcome));
  AspiStoreStatus(&srb.status, outcome.status);
  EndOutsideWork();  // wakes the requester's thread, which may be waiting for this
}

void AspiService::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) {
      return;  // stopping, and nothing left to finish
    }
    Job job = queue_.front();
    queue_.pop_front();
    running_ = job.srb;
    lock.unlock();
    ExecOutcome outcome;
    backend_->Execute(job.request, outcome);
    Complete(*job.srb, job.request, outcome);
    lock.lock();
    running_ = nullptr;
    done_.notify_all();
  }
}

}  // namespace win16::drivers
