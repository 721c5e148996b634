// Executing SCSI requests: the execute block, its submission and polling, results and retries.
#include "scsi/scsi_request.h"

#include <cstring>

#include "win16/kernel.h"

namespace {

// At least `ms` on the tick count. Each look at the count that finds the time not yet up waits
// for the rest in one wait of the platform, which handles no messages, rather than spinning.
void WaitOnTickCount(DWORD ms) {
  DWORD start = GetTickCount();
  for (DWORD passed; (passed = GetTickCount() - start) < ms;) {
    win16::WaitTicks(ms - passed);
  }
}

BusyPause busyPause = WaitOnTickCount;
DWORD busyRetryLimit = kBusyRetryLimitMs;

}  // namespace

void BuildExecRequest(SrbExec* block, DeviceAddress address, const CommandTemplate* command,
                      BYTE directionFlags, void* buffer, DWORD length) {
  std::memset(block, 0, sizeof(*block));
  block->haId = HIBYTE(address);
  block->target = (address >> 4) & 0x0F;
  block->lun = address & 0x0F;
  block->bufLen = length;
  block->senseLen = 14;
  block->hostBuffer = static_cast<BYTE*>(buffer);

  BYTE cdbLength = command[0];
  std::memcpy(block->cdbAndSense, command + 1, cdbLength);
  // Only LUN bits 2-0 fit bits 7-5 of CDB byte 1.
  block->cdbAndSense[1] |= static_cast<BYTE>((block->lun & 0x0F) << 5);
  block->cdbLen = cdbLength;
  block->command = SC_EXEC_SCSI_CMD;
  block->flags = length != 0 ? directionFlags : 0;
}

void SubmitRequest(SrbExec* block) {
  if (!SendToDriver(block)) {
    AspiStoreStatus(&block->status, SS_FAILED_INIT);
  }
}

// The driver writes the data, the statuses and the sense area first and the request status last,
// so the request is finished exactly when that byte leaves SS_PENDING. A sense key that shows
// before it does not end the wait: the driver may still be writing the block.
void RunRequest(SrbExec* block) {
  block->targetStatus = 0;
  block->haStatus = 0;
  std::memset(SrbSenseArea(*block), 0, SrbSenseRoom(*block));
  AspiStoreStatus(&block->status, SS_PENDING);

  SubmitRequest(block);
  for (;;) {
    if (IdleHook hook = CurrentIdleHook()) {
      hook(block);
    }
    if (AspiLoadStatus(&block->status) != SS_PENDING) {
      break;
    }
  }
}

ScsiResult DecodeResult(const SrbExec* block) {
  BYTE status = AspiLoadStatus(&block->status);
  if (status != SS_COMP && status != SS_ERR) {
    return 0x9000 | status;
  }
  if (block->haStatus != HASTAT_OK) {
    return 0xA000 | block->haStatus;
  }
  if (block->targetStatus == STATUS_GOOD) {
    return 0;
  }
  if (block->targetStatus != STATUS_CHKCOND) {
    return 0xB000 | block->targetStatus;
  }
  BYTE senseKey = block->cdbAndSense[block->cdbLen + 2];
  return senseKey == 1 ? 0 : senseKey;  // RECOVERED ERROR without flags counts as success
}

ScsiResult ExecuteRequest(DeviceAddress address, const CommandTemplate* command,
                          BYTE directionFlags, void* buffer, DWORD length) {
  SrbExec block;
  BuildExecRequest(&block, address, command, directionFlags, buffer, length);

  bool busySeen = false;
  DWORD firstBusy = 0;
  WORD unitAttentions = 0;
  for (;;) {
    RunRequest(&block);
    ScsiResult result = DecodeResult(&block);
    if (result == kScsiBusy) {
      unitAttentions = 0;
      if (!busySeen) {
        busySeen = true;
        firstBusy = GetTickCount();
      }
      if (GetTickCount() - firstBusy + kBusyPauseMs > busyRetryLimit) {
        return result;
      }
      busyPause(kBusyPauseMs);
      continue;
    }
    if (result == kScsiUnitAttention && unitAttentions < kUnitAttentionRetryLimit) {
      ++unitAttentions;
      continue;
    }
    return result;
  }
}

DWORD SetBusyRetryLimit(DWORD ms) {
  DWORD previous = busyRetryLimit;
  busyRetryLimit = ms;
  return previous;
}

BusyPause SetBusyPause(BusyPause pause) {
  BusyPause previous = busyPause;
  busyPause = pause ? pause : WaitOnTickCount;
  return previous;
}

ScsiResult HostAdapterInquiry(WORD adapter, void* reply) {
  SrbHaInquiry block;
  std::memset(&block, 0, sizeof(block));
  block.command = SC_HA_INQUIRY;
  block.haId = LOBYTE(adapter);

  if (!SendToDriver(&block)) {
    AspiStoreStatus(&block.status, SS_FAILED_INIT);
  }
  BYTE status;
  while ((status = AspiLoadStatus(&block.status)) == SS_PENDING) {
  }
  if (status != SS_COMP) {
    return 0x9000 | status;
  }
  if (reply) {
    std::memcpy(reply, &block, sizeof(block));
  }
  return 0;
}
