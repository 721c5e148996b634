// Scanning the bus for drives that a valid-unit entry accepts.
#include "scsi/bus_scan.h"

#include <cstring>

#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "frame/message_loop.h"
#include "resources/resource_ids.h"
#include "scsi/device_commands.h"
#include "scsi/scsi_request.h"

DeviceRecord deviceTable[kDeviceRoom];
WORD deviceCount = 0;

namespace {

constexpr BYTE kWriteOnceDevice = 0x04;
constexpr BYTE kCdRomDevice = 0x05;

// The field begins with the text; the blanks that pad the field beyond it are not compared.
bool FieldBeginsWith(const BYTE* field, const char* text) {
  return std::memcmp(field, text, std::strlen(text)) == 0;
}

}  // namespace

ValidUnitEntry* MatchValidUnit(const BYTE* inquiry) {
  if (inquiry[0] != kWriteOnceDevice && inquiry[0] != kCdRomDevice) {
    return nullptr;
  }
  for (WORD i = 0; i < validUnitCount && i < kValidUnitRoom; ++i) {
    ValidUnitEntry& entry = validUnitTable[i];
    if (FieldBeginsWith(inquiry + 8, entry.vendor) &&
        (VendorOnlySwitch || FieldBeginsWith(inquiry + 16, entry.product))) {
      return &entry;
    }
  }
  return nullptr;
}

bool ScanForUnits() {
  BeginBusy();
  deviceCount = 0;
  std::memset(deviceTable, 0, sizeof(deviceTable));
  // Nothing handles messages while the scan runs: a drive that keeps answering BUSY gets a few
  // seconds, then it is skipped like any drive whose INQUIRY fails.
  DWORD busyLimit = SetBusyRetryLimit(kScanBusyRetryLimitMs);

  WORD adapters = AspiAdapterCount();
  for (WORD adapter = 0; adapter < adapters; ++adapter) {
    SrbHaInquiry reply;
    std::memset(&reply, 0, sizeof(reply));
    // An adapter that does not answer the inquiry has no known ID of its own: every target is
    // probed then, so no drive is missed.
    BYTE ownId = HostAdapterInquiry(adapter, &reply) == 0 ? reply.haScsiId : 0xFF;
    for (BYTE target = 0; target < 8; ++target) {
      if (target == ownId) {
        continue;
      }
      DeviceAddress address = MakeDeviceAddress(static_cast<BYTE>(adapter), target, 0);
      BYTE answer[kInquiryLength];
      std::memset(answer, 0, sizeof(answer));  // bytes a drive does not send read as zero
      if (InquiryDevice(address, answer, kInquiryLength) != 0) {
        continue;
      }
      ValidUnitEntry* entry = MatchValidUnit(answer);
      if (!entry || deviceCount >= kDeviceRoom) {
        continue;
      }
      DeviceRecord& record = deviceTable[deviceCount++];
      record.address = address;
      std::memcpy(record.inquiry, answer, sizeof(answer));
      record.entry = entry;
    }
  }
  SetBusyRetryLimit(busyLimit);
  EndBusy();

  if (deviceCount == 0) {
    ErrorBox(HWND(), IDS_ERR_NO_UNIT);
    return false;
  }
  return true;
}
