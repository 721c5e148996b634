// The bus scan: the drives that the settings allow to update, and the firmware date they report.
#pragma once

#include "config/unit_tables.h"
#include "scsi/aspi_binding.h"

constexpr WORD kInquiryLength = 58;

// One updatable drive.
struct DeviceRecord {
  DeviceAddress address;         // LUN always 0
  BYTE inquiry[kInquiryLength];  // its INQUIRY answer; bytes it did not send read as zero
  ValidUnitEntry* entry;         // the valid-unit entry that accepted it
};

constexpr WORD kDeviceRoom = 70;

// Process-wide, in scan order (host adapter, then target ID); refilled by every scan.
extern DeviceRecord deviceTable[kDeviceRoom];
extern WORD deviceCount;

// INQUIRY to LUN 0 of every target of every adapter but the adapter's own ID. True when a drive
// was found; otherwise shows message 11016. Drives beyond the table's room are ignored.
bool ScanForUnits();

// The first valid-unit entry whose vendor (and, without the -N switch, product) the answer's
// fields begin with; only write-once and CD-ROM devices with qualifier 0 match.
ValidUnitEntry* MatchValidUnit(const BYTE* inquiry);

// The BCD date of bytes 38-40, or 0 when they hold no valid date.
PackedDate InquiryFirmwareDate(const BYTE* inquiry);

// 0-99, or -1 when either half-byte is above 9.
SHORT BcdToNumber(BYTE value);
