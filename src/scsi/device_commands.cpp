// The command templates of TEST UNIT READY, INQUIRY and WRITE BUFFER and the calls that fill them.
#include "scsi/device_commands.h"

namespace {

// One length byte, then the CDB. Each call rewrites its per-call bytes; requests run one at a
// time, so a template is never in use twice.
BYTE testUnitReady[1 + 6] = {6, 0x00, 0, 0, 0, 0, 0};
BYTE inquiry[1 + 6] = {6, 0x12, 0, 0, 0, 0, 0};
BYTE writeBuffer[1 + 10] = {10, 0x3B, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void Put24(BYTE* at, DWORD value) {
  at[0] = static_cast<BYTE>(value >> 16);
  at[1] = static_cast<BYTE>(value >> 8);
  at[2] = static_cast<BYTE>(value);
}

}  // namespace

ScsiResult TestUnitReady(DeviceAddress address) {
  return ExecuteRequest(address, testUnitReady, 0, nullptr, 0);
}

ScsiResult InquiryDevice(DeviceAddress address, void* reply, SHORT length) {
  inquiry[1 + 4] = static_cast<BYTE>(length);
  return ExecuteRequest(address, inquiry, SRB_DIR_IN, reply,
                        static_cast<DWORD>(static_cast<LONG>(length)));
}

ScsiResult WriteBufferCommand(DeviceAddress address, BYTE mode, BYTE bufferId, DWORD offset,
                              DWORD length, void* data, BOOL controlFlag7, BOOL controlFlag6) {
  BYTE* cdb = writeBuffer + 1;
  cdb[1] = mode;
  cdb[2] = bufferId;
  Put24(cdb + 3, offset);
  Put24(cdb + 6, length);
  cdb[9] = 0;
  if (controlFlag7) {
    cdb[9] |= 0x80;
  }
  if (controlFlag6) {
    cdb[9] |= 0x40;
  }
  return ExecuteRequest(address, writeBuffer, SRB_DIR_OUT, data, length);
}
