// SCSI request execution: building, running and decoding execute blocks, and the adapter inquiry.
#pragma once

#include "scsi/aspi_binding.h"
#include "win16/aspi.h"
#include "win16/types.h"

// The 16-bit outcome of a request: 0 success; 0x9000 + request status; 0xA000 + host adapter
// status; 0xB000 + target status; 2-255 the sense byte 2 of a CHECK CONDITION. Bit 15 is set for
// the three kinds that carry no sense data.
using ScsiResult = WORD;

constexpr ScsiResult kScsiNoDriver = 0x9000 | SS_FAILED_INIT;    // 0x90E4
constexpr ScsiResult kScsiBusy = 0xB000 | STATUS_BUSY;           // 0xB008
constexpr ScsiResult kScsiNotReady = SENSE_NOT_READY;            // 2
constexpr ScsiResult kScsiUnitAttention = SENSE_UNIT_ATTENTION;  // 6

// Bits 14-12: 1 ASPI, 2 host adapter, 3 target, anything else sense data.
constexpr WORD ScsiResultCategory(ScsiResult result) {
  return (result >> 12) & 7;
}

// The bounds of the retries: BUSY is run again for at most this long in all (no pause is begun
// that would end past it), UNIT ATTENTION at most this many times in a row; then the last
// result goes back to the caller. A drive rewriting its ROM may stay BUSY for minutes; a scan
// of the bus gives a drive that keeps answering BUSY far less (it is then skipped).
constexpr DWORD kBusyRetryLimitMs = 5 * 60 * 1000;
constexpr DWORD kScanBusyRetryLimitMs = 10 * 1000;
constexpr WORD kUnitAttentionRetryLimit = 16;
// The pause before a request that was answered BUSY is run again.
constexpr DWORD kBusyPauseMs = 200;

// The BUSY bound of the requests that follow (kBusyRetryLimitMs at start); returns the bound in
// place before.
DWORD SetBusyRetryLimit(DWORD ms);

// How the pause before a BUSY retry passes its time: by default it waits on GetTickCount in the
// platform's waits, which give the time to the host. Returns the pause in place before; null
// restores the default.
using BusyPause = void (*)(DWORD ms);
BusyPause SetBusyPause(BusyPause pause);

// A command template: one length byte n, then the n CDB bytes.
using CommandTemplate = BYTE;

void BuildExecRequest(SrbExec* block, DeviceAddress address, const CommandTemplate* command,
                      BYTE directionFlags, void* buffer, DWORD length);
void SubmitRequest(SrbExec* block);
void RunRequest(SrbExec* block);
ScsiResult DecodeResult(const SrbExec* block);
ScsiResult ExecuteRequest(DeviceAddress address, const CommandTemplate* command,
                          BYTE directionFlags, void* buffer, DWORD length);

// Fills `reply` (58 bytes, or null) with the adapter's inquiry block. 0, or 0x9000 + status with
// the reply left as it was.
ScsiResult HostAdapterInquiry(WORD adapter, void* reply);
