// The three SCSI commands the updater sends: TEST UNIT READY, INQUIRY and WRITE BUFFER.
#pragma once

#include "scsi/scsi_request.h"

ScsiResult TestUnitReady(DeviceAddress address);
// INQUIRY for `length` bytes (its low byte goes into the CDB) into `reply`.
ScsiResult InquiryDevice(DeviceAddress address, void* reply, SHORT length);
// The offset and the length travel as 24-bit CDB fields; the block carries the full length.
// controlFlag7 and controlFlag6 set the vendor bits 0x80 and 0x40 of the control byte.
ScsiResult WriteBufferCommand(DeviceAddress address, BYTE mode, BYTE bufferId, DWORD offset,
                              DWORD length, void* data, BOOL controlFlag7, BOOL controlFlag6);
