// The winaspi.dll interface: request block layouts, command and status codes, entry point types.
#pragma once

#include <atomic>
#include <cstddef>

#include "win16/types.h"

// Commands (byte 0 of every request block).
constexpr BYTE SC_HA_INQUIRY = 0x00;
constexpr BYTE SC_GET_DEV_TYPE = 0x01;
constexpr BYTE SC_EXEC_SCSI_CMD = 0x02;
constexpr BYTE SC_ABORT_SRB = 0x03;
constexpr BYTE SC_RESET_DEV = 0x04;

// Request statuses (byte 1 of every block, and the high byte of GetASPISupportInfo).
constexpr BYTE SS_PENDING = 0x00;
constexpr BYTE SS_COMP = 0x01;
constexpr BYTE SS_ABORTED = 0x02;
constexpr BYTE SS_ABORT_FAIL = 0x03;
constexpr BYTE SS_ERR = 0x04;
constexpr BYTE SS_INVALID_CMD = 0x80;
constexpr BYTE SS_INVALID_HA = 0x81;
constexpr BYTE SS_NO_DEVICE = 0x82;
constexpr BYTE SS_INVALID_SRB = 0xE0;
constexpr BYTE SS_BUFFER_ALIGN = 0xE1;
constexpr BYTE SS_ILLEGAL_MODE = 0xE2;
constexpr BYTE SS_NO_ASPI = 0xE3;
constexpr BYTE SS_FAILED_INIT =
    0xE4;  // also what the updater stores itself when no driver is bound
constexpr BYTE SS_ASPI_IS_BUSY = 0xE5;
constexpr BYTE SS_BUFFER_TOO_BIG = 0xE6;
constexpr BYTE SS_NO_ADAPTERS = 0xE8;

// Host adapter statuses (SrbExec byte 24).
constexpr BYTE HASTAT_OK = 0x00;
constexpr BYTE HASTAT_TIMEOUT = 0x09;  // the command timed out (the pass-through driver's time-out)
constexpr BYTE HASTAT_SEL_TO = 0x11;
constexpr BYTE HASTAT_DO_DU = 0x12;
constexpr BYTE HASTAT_BUS_FREE = 0x13;
constexpr BYTE HASTAT_PHASE_ERR = 0x14;
constexpr BYTE HASTAT_REQUEST_SENSE_FAILED = 0x1B;  // CHECK CONDITION without sense data

// Target statuses (SrbExec byte 25), as the SCSI status byte.
constexpr BYTE STATUS_GOOD = 0x00;
constexpr BYTE STATUS_CHKCOND = 0x02;
constexpr BYTE STATUS_BUSY = 0x08;
constexpr BYTE STATUS_RESCONF = 0x18;

// Request flags (byte 3).
constexpr BYTE SRB_POSTING = 0x01;
constexpr BYTE SRB_DIR_IN = 0x08;   // data from the device to the host
constexpr BYTE SRB_DIR_OUT = 0x10;  // data from the host to the device

// Sense keys (byte 2 of fixed-format sense data).
constexpr BYTE SENSE_NO_SENSE = 0x00;
constexpr BYTE SENSE_NOT_READY = 0x02;
constexpr BYTE SENSE_ILLEGAL_REQUEST = 0x05;
constexpr BYTE SENSE_UNIT_ATTENTION = 0x06;

// The wire size of the execute block and where its CDB starts; the sense area follows the CDB.
constexpr size_t kSrbExecWireSize = 94;
constexpr size_t kSrbCdbOffset = 64;

#pragma pack(push, 1)

// The execute-SCSI-command block. Offsets 0-93 are the 16-bit layout, byte for byte.
//
// Pointers on this host are 64 bits wide and do not fit the 4-byte far pointer at offset 15, so
// the block carries the data buffer out of band: `hostBuffer`, behind the 94 wire bytes, is the
// buffer the driver reads or writes (null when there is no data). The driver never reads
// `farBuffer`; the requester may leave it 0. Clearing the block means clearing sizeof(SrbExec)
// bytes, or the 94 wire bytes and then setting `hostBuffer`.
//
// Completion: the driver writes the data, the host adapter and target statuses and the sense
// area first and the request status last (AspiStoreStatus, a release store); the requester polls
// the status and the sense-key byte with AspiLoadStatus (acquire loads). While a request is in
// flight the requester touches the status byte only through these helpers.
struct alignas(8) SrbExec {
  BYTE command;          // 0: SC_EXEC_SCSI_CMD
  BYTE status;           // 1: request status, SS_PENDING until done
  BYTE haId;             // 2: host adapter number
  BYTE flags;            // 3: SRB_DIR_IN / SRB_DIR_OUT, SRB_POSTING
  DWORD reserved0;       // 4
  BYTE target;           // 8
  BYTE lun;              // 9
  DWORD bufLen;          // 10: data length in bytes
  BYTE senseLen;         // 14: sense allocation length
  DWORD farBuffer;       // 15: the far pointer's place; unused on this host (see hostBuffer)
  DWORD reserved1;       // 19
  BYTE cdbLen;           // 23: n
  BYTE haStatus;         // 24: host adapter status
  BYTE targetStatus;     // 25: target status
  DWORD postProc;        // 26: post routine; 0 (completion is found by polling)
  BYTE reserved2[34];    // 30
  BYTE cdbAndSense[30];  // 64: n CDB bytes, then the sense area of 30 - n bytes
  BYTE pad[2];           // 94: keeps hostBuffer aligned
  BYTE* hostBuffer;      // 96: the data buffer, out of band
};

// The host adapter inquiry block (58 bytes).
struct SrbHaInquiry {
  BYTE command;           // 0: SC_HA_INQUIRY
  BYTE status;            // 1
  BYTE haId;              // 2
  BYTE flags;             // 3: 0
  DWORD reserved0;        // 4
  BYTE haCount;           // 8: reply: number of host adapters
  BYTE haScsiId;          // 9: reply: the adapter's own SCSI ID
  char managerId[16];     // 10: reply: manager identification, blank padded
  char haIdentifier[16];  // 26: reply: host adapter identification, blank padded
  BYTE haUnique[16];      // 42: reply: adapter parameters
};

// The get-device-type block (11 bytes).
struct SrbGetDevType {
  BYTE command;     // 0: SC_GET_DEV_TYPE
  BYTE status;      // 1: SS_COMP, or SS_NO_DEVICE
  BYTE haId;        // 2
  BYTE flags;       // 3
  DWORD reserved0;  // 4
  BYTE target;      // 8
  BYTE lun;         // 9
  BYTE deviceType;  // 10: reply: the peripheral device type
};

#pragma pack(pop)

static_assert(offsetof(SrbExec, status) == 1);
static_assert(offsetof(SrbExec, haId) == 2);
static_assert(offsetof(SrbExec, flags) == 3);
static_assert(offsetof(SrbExec, target) == 8);
static_assert(offsetof(SrbExec, lun) == 9);
static_assert(offsetof(SrbExec, bufLen) == 10);
static_assert(offsetof(SrbExec, senseLen) == 14);
static_assert(offsetof(SrbExec, farBuffer) == 15);
static_assert(offsetof(SrbExec, reserved1) == 19);
static_assert(offsetof(SrbExec, cdbLen) == 23);
static_assert(offsetof(SrbExec, haStatus) == 24);
static_assert(offsetof(SrbExec, targetStatus) == 25);
static_assert(offsetof(SrbExec, postProc) == 26);
static_assert(offsetof(SrbExec, reserved2) == 30);
static_assert(offsetof(SrbExec, cdbAndSense) == kSrbCdbOffset);
static_assert(offsetof(SrbExec, pad) == kSrbExecWireSize);
static_assert(offsetof(SrbExec, hostBuffer) == 96);
static_assert(alignof(SrbExec) == 8 && sizeof(SrbExec) == 104);
static_assert(offsetof(SrbHaInquiry, haCount) == 8);
static_assert(offsetof(SrbHaInquiry, haScsiId) == 9);
static_assert(offsetof(SrbHaInquiry, managerId) == 10);
static_assert(offsetof(SrbHaInquiry, haIdentifier) == 26);
static_assert(offsetof(SrbHaInquiry, haUnique) == 42);
static_assert(sizeof(SrbHaInquiry) == 58);
static_assert(offsetof(SrbGetDevType, deviceType) == 10);
static_assert(sizeof(SrbGetDevType) == 11);

// The entry points, as GetProcAddress gives them (cast from FARPROC).
// GetASPISupportInfo: request status in the high byte (SS_COMP when usable), adapter count low.
using GetASPISupportInfoProc = WORD (*)();
// SendASPICommand: takes any request block; the result is the block's request status at return
// (SS_PENDING for an execute block still running).
using SendASPICommandProc = WORD (*)(void* srb);

// The one ordering both sides use for the byte that completes a request.
inline BYTE AspiLoadStatus(const BYTE* statusByte) {
  return std::atomic_ref<BYTE>(*const_cast<BYTE*>(statusByte)).load(std::memory_order_acquire);
}
inline void AspiStoreStatus(BYTE* statusByte, BYTE value) {
  std::atomic_ref<BYTE>(*statusByte).store(value, std::memory_order_release);
}

// The sense area of an execute block: 30 - n bytes at offset 64 + n (n clamped to the area).
inline BYTE* SrbSenseArea(SrbExec& srb) {
  return srb.cdbAndSense + (srb.cdbLen < sizeof(srb.cdbAndSense) ? srb.cdbLen : 30);
}
inline size_t SrbSenseRoom(const SrbExec& srb) {
  return srb.cdbLen < sizeof(srb.cdbAndSense) ? sizeof(srb.cdbAndSense) - srb.cdbLen : 0;
}
