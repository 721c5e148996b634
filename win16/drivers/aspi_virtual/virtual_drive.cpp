// The emulated CD-R drive's command set, firmware download and ROM rewrite.
#include "win16/drivers/aspi_virtual/virtual_drive.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "win16/drivers/aspi_virtual/edc.h"

namespace win16::drivers {

namespace {

constexpr BYTE kTestUnitReady = 0x00;
constexpr BYTE kInquiry = 0x12;
constexpr BYTE kWriteBuffer = 0x3B;

// An image is a 46-byte header, the data and a 4-byte EDC over the data alone. AcceptImage takes
// the data length from the header's last four bytes.
constexpr size_t kHeaderSize = 46;
constexpr size_t kEdcSize = 4;
// The drive's download buffer: the most that the 24-bit offset and length fields can address.
constexpr size_t kMaxImage = 0x1000000;

// Additional sense codes the drive reports.
constexpr BYTE kAscInvalidOpcode = 0x20;
constexpr BYTE kAscInvalidField = 0x24;
constexpr BYTE kAscLunNotSupported = 0x25;
constexpr BYTE kAscInvalidParameter = 0x26;
constexpr BYTE kAscPowerOnReset = 0x29;
constexpr BYTE kAscMicrocodeChanged = 0x3F;
constexpr BYTE kAscNoMedium = 0x3A;

// The CDB length a command's operation code group implies, or 0 for groups without one.
BYTE GroupLength(BYTE opcode) {
  switch (opcode >> 5) {
    case 0:
      return 6;
    case 1:
    case 2:
      return 10;
    case 4:
      return 16;
    case 5:
      return 12;
    default:
      return 0;
  }
}

DWORD Be24(const BYTE* p) {
  return (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
}

DWORD Le32(const BYTE* p) {
  return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}

// Gives the command's slot in arrivals_, or -1 for an operation code the drive does not carry out.
// Slot 3, which counts every request, is never returned here.
int CommandIndex(BYTE opcode) {
  switch (opcode) {
    case kTestUnitReady:
      return 0;
    case kInquiry:
      return 1;
    case kWriteBuffer:
      return 2;
    default:
      return -1;
  }
}

bool FaultMatches(FaultCommand c, BYTE opcode) {
  switch (c) {
    case FaultCommand::Tur:
      return opcode == kTestUnitReady;
    case FaultCommand::Inquiry:
      return opcode == kInquiry;
    case FaultCommand::WriteBuffer:
      return opcode == kWriteBuffer;
    case FaultCommand::Any:
      return true;
  }
  return false;
}

void SetBusy(ExecOutcome& out) {
  out.status = SS_ERR;
  out.haStatus = HASTAT_OK;
  out.targetStatus = STATUS_BUSY;
  out.senseBytes = 0;
}

}  // namespace

// The drive keeps its own copy of the configuration and changes it as it runs: a flash replaces
// revision and date, and faults are marked as fired in it.
VirtualDrive::VirtualDrive(DeviceConfig config, std::function<void(const FlashedIdentity&)> onFlash)
    : config_(std::move(config)), onFlash_(std::move(onFlash)) {}

// Used both to restore a saved identity at load and by AcceptImage after a flash. It changes only
// what the drive reports; the busy time, the unit attention and the saving belong to AcceptImage.
void VirtualDrive::ApplyIdentity(const FlashedIdentity& identity) {
  config_.revision = identity.revision;
  config_.date = identity.date;
}

// The order of the checks decides which answer wins. Faults come first, so they count and answer
// requests even during a ROM rewrite. A request refused for its LUN, operation code or length
// leaves a pending unit attention in place for the next valid command.
void VirtualDrive::Execute(const ExecRequest& request, ExecOutcome& outcome) {
  outcome = ExecOutcome{};
  if (InjectFault(request, outcome)) {
    return;
  }
  BYTE opcode = request.cdb[0];
  if (Clock::now() < romReadyAt_) {
    SetBusy(outcome);  // rewriting its ROM, the drive answers nothing else
    return;
  }
  // INQUIRY is let through for other LUNs because it has its own answer for them, peripheral byte
  // 0x7F.
  if (request.lun != 0 && opcode != kInquiry) {
    SetCheckCondition(outcome, SENSE_ILLEGAL_REQUEST, kAscLunNotSupported, 0);
    return;
  }
  if (CommandIndex(opcode) < 0) {
    SetCheckCondition(outcome, SENSE_ILLEGAL_REQUEST, kAscInvalidOpcode, 0);
    return;
  }
  // The handlers read fixed CDB positions, up to byte 9 for WRITE BUFFER, so the length must fit
  // first: 0x12 is in group 0 and needs 6 bytes, 0x3B is in group 1 and needs 10.
  if (request.cdbLen != GroupLength(opcode)) {
    SetCheckCondition(outcome, SENSE_ILLEGAL_REQUEST, kAscInvalidField, 0);
    return;
  }
  // INQUIRY reports no unit attention, so the new identity can be read before it is cleared.
  if (unitAttention_ && opcode != kInquiry) {
    unitAttention_ = false;
    SetCheckCondition(outcome, SENSE_UNIT_ATTENTION, kAscMicrocodeChanged, 0x01);
    return;
  }
  switch (opcode) {
    case kInquiry:
      Inquiry(request, outcome);
      break;
    case kTestUnitReady:
      TestUnitReady(outcome);
      break;
    case kWriteBuffer:
      WriteBuffer(request, outcome);
      break;
  }
}

// Numbers the piece before WriteBuffer has taken it: with two pieces stored, a nonzero offset
// gives 3. A piece answered by a fault is not stored, so its retry gets the same number.
unsigned VirtualDrive::NextPieceIndex(const ExecRequest& request) const {
  DWORD offset = Be24(&request.cdb[3]);
  return offset == 0 || !downloading_ ? 1 : pieces_ + 1;
}

// Returns true when a fault has filled in the outcome and the command must not run. Arrivals are
// counted before anything else, so requests answered by a run also advance the nth= counts.
bool VirtualDrive::InjectFault(const ExecRequest& request, ExecOutcome& outcome) {
  BYTE opcode = request.cdb[0];
  int index = CommandIndex(opcode);
  if (index >= 0) {
    ++arrivals_[index];
  }
  ++arrivals_[3];
  if (busyRun_ > 0) {
    --busyRun_;
    SetBusy(outcome);
    return true;
  }
  if (uaRun_ > 0) {
    --uaRun_;
    SetCheckCondition(outcome, SENSE_UNIT_ATTENTION, kAscPowerOnReset, 0);
    return true;
  }
  // At most one fault answers a request: the first in configuration order that matches and hits.
  for (Fault& f : config_.faults) {
    if (f.fired || !FaultMatches(f.command, opcode)) {
      continue;
    }
    // `index` may be -1 for an unknown operation code, but only ANY faults match those, and they
    // use slot 3.
    unsigned arrival = f.command == FaultCommand::Any ? arrivals_[3] : arrivals_[index];
    bool hit = f.trigger == FaultTrigger::Every ||
               (f.trigger == FaultTrigger::Nth && arrival == f.n) ||
               (f.trigger == FaultTrigger::Piece && NextPieceIndex(request) == f.n);
    if (!hit) {
      continue;
    }
    f.fired = f.trigger != FaultTrigger::Every;
    if (f.busyRun > 0) {
      // This request is the first answer of the run: busy=3 leaves 2 for the requests that follow.
      busyRun_ = f.busyRun - 1;
      SetBusy(outcome);
      return true;
    }
    if (f.uaRun > 0) {
      uaRun_ = f.uaRun - 1;
      SetCheckCondition(outcome, SENSE_UNIT_ATTENTION, kAscPowerOnReset, 0);
      return true;
    }
    // From here each step may overwrite the one before, so explicit values win: sense sets the
    // check condition, host and target put in their own codes, and status= has the last word.
    if (f.hasSense) {
      SetCheckCondition(outcome, f.senseByte, f.asc, f.ascq);
    }
    if (f.host) {
      outcome.haStatus = *f.host;
      outcome.status = SS_ERR;
    }
    if (f.target) {
      outcome.targetStatus = *f.target;
      if (*f.target != STATUS_GOOD) {
        outcome.status = SS_ERR;
      }
    }
    if (f.status) {
      outcome.status = *f.status;
    }
    return true;
  }
  return false;
}

// Blocks the calling thread for as long as the bytes would take at the configured rate; a rate of
// 0 means no delay. 65536 bytes at 1024 KB/s take 62500 microseconds. The product needs 64 bits,
// since even 5000 bytes times 1000000 exceeds 32.
void VirtualDrive::Transfer(DWORD bytes) {
  if (config_.transferKBps == 0 || bytes == 0) {
    return;
  }
  auto us = std::chrono::microseconds(uint64_t{bytes} * 1000000 /
                                      (uint64_t{config_.transferKBps} * 1024));
  std::this_thread::sleep_for(us);
}

void VirtualDrive::Inquiry(const ExecRequest& request, ExecOutcome& outcome) {
  if (request.flags & SRB_DIR_OUT) {
    SetHostFailure(outcome, HASTAT_PHASE_ERR);
    return;
  }
  BYTE answer[256] = {};
  size_t length = config_.inquiryLength;
  if (request.lun != 0) {
    answer[0] = 0x7F;  // no logical unit here
  } else {
    answer[0] = config_.type;
    BYTE deviceType = config_.type & 0x1F;
    answer[1] = (deviceType == 4 || deviceType == 5) ? 0x80 : 0x00;  // removable medium
    answer[2] = 0x02;                                                // SCSI-2
    answer[3] = 0x02;                                                // response data format
    // The additional length counts the bytes after this one: a 96-byte answer says 91.
    answer[4] = static_cast<BYTE>(length - 5);
    PadField(reinterpret_cast<char*>(answer + 8), 8, config_.vendor);
    PadField(reinterpret_cast<char*>(answer + 16), 16, config_.product);
    // Copies exactly 4 bytes, so the configured revision must hold at least that many.
    std::memcpy(answer + 32, config_.revision.data(), 4);
    answer[38] = config_.date[0];
    answer[39] = config_.date[1];
    answer[40] = config_.date[2];
  }
  // The allocation length is a single byte, so at most 255 bytes are sent and the copies stay
  // inside `answer`. Zero is allowed and moves no data.
  size_t allocation = request.cdb[4];
  size_t sent = std::min(length, allocation);
  Transfer(static_cast<DWORD>(sent));
  if (sent > request.dataLen) {
    // More than the buffer holds: it receives what fits, and the adapter reports the overrun.
    if (request.dataLen > 0) {
      std::memcpy(request.data, answer, request.dataLen);
    }
    SetHostFailure(outcome, HASTAT_DO_DU);
    return;
  }
  if (sent > 0) {
    std::memcpy(request.data, answer, sent);
  }
}

void VirtualDrive::TestUnitReady(ExecOutcome& outcome) {
  if (!config_.disc) {
    SetCheckCondition(outcome, SENSE_NOT_READY, kAscNoMedium, 0);
  }
}

// Collects the image in image_ over one or more requests and has it checked when the last piece
// arrives. Control byte 0xC0 announces more pieces; 0x80 marks the last or only one.
void VirtualDrive::WriteBuffer(const ExecRequest& request, ExecOutcome& outcome) {
  const BYTE* cdb = request.cdb.data();
  BYTE mode = cdb[1] & 0x1F;
  BYTE bufferId = cdb[2];
  DWORD offset = Be24(&cdb[3]);
  DWORD length = Be24(&cdb[6]);
  BYTE control = cdb[9];
  bool more = control == 0xC0;
  if (request.flags & SRB_DIR_IN) {
    SetHostFailure(outcome, HASTAT_PHASE_ERR);
    return;
  }
  if (length != request.dataLen) {
    SetHostFailure(outcome, HASTAT_DO_DU);  // the target takes a different amount than offered
    // The bytes stay in image_, but with the download ended only offset 0 is accepted next, and
    // that clears them.
    downloading_ = false;
    return;
  }
  bool piece = more || offset != 0;
  // The date compared is that of the current firmware, so a flash can change whether the drive
  // takes an image in pieces.
  bool chunked =
      config_.chunked ||
      (config_.hasChunkedFrom && BcdDateOrder(config_.date) >= BcdDateOrder(config_.chunkedFrom));
  // Pieces must arrive in order without gaps: after 32768 bytes the next offset must be 32768.
  // Offset 0 starts over at any time, even in the middle of a download.
  bool contiguous = offset == 0 || (downloading_ && offset == image_.size());
  if (mode != 5 || bufferId != 0 || (control != 0x80 && control != 0xC0) || (piece && !chunked) ||
      !contiguous || size_t{offset} + length > kMaxImage) {
    SetCheckCondition(outcome, SENSE_ILLEGAL_REQUEST, kAscInvalidField, 0);
    downloading_ = false;
    image_.clear();
    return;
  }
  if (offset == 0) {
    image_.clear();
    pieces_ = 0;
  }
  Transfer(length);
  image_.insert(image_.end(), request.data, request.data + length);
  ++pieces_;
  downloading_ = more;
  if (more) {
    return;
  }
  // The buffer is released below whether the image is accepted or not, so a refused image has to
  // be sent again from offset 0.
  if (!AcceptImage()) {
    SetCheckCondition(outcome, SENSE_ILLEGAL_REQUEST, kAscInvalidParameter, 0);
  }
  image_.clear();
  image_.shrink_to_fit();
}

// Checks size, length field and EDC before changing anything, so a refused image leaves the old
// identity in place.
bool VirtualDrive::AcceptImage() {
  // The first 7 data bytes are the new identity, so shorter images cannot be firmware.
  if (image_.size() < kHeaderSize + 7 + kEdcSize) {
    return false;
  }
  size_t dataLength = Le32(&image_[42]);
  // The length must account for the whole image: 1074 bytes need a length field of 1024. This also
  // keeps the EDC read at 46 + 1024 = 1070 within the buffer.
  if (dataLength + kHeaderSize + kEdcSize != image_.size()) {
    return false;
  }
  DWORD stored = Le32(&image_[kHeaderSize + dataLength]);
  if (CdRomEdc(&image_[kHeaderSize], dataLength) != stored) {
    return false;
  }
  FlashedIdentity identity;
  identity.revision.assign(reinterpret_cast<const char*>(&image_[46]), 4);
  identity.date = {image_[50], image_[51], image_[52]};
  ApplyIdentity(identity);
  // The final WRITE BUFFER itself succeeds at once; the requests after it see BUSY until this
  // time. It is set before the callback, so time spent saving the identity counts towards the
  // rewrite.
  romReadyAt_ = Clock::now() + std::chrono::milliseconds(config_.romWriteMs);
  unitAttention_ = true;
  if (onFlash_) {
    onFlash_(identity);
  }
  return true;
}

}  // namespace win16::drivers
