// Helpers shared by the ASPI drivers' backends.
#include "win16/drivers/common/aspi_backend.h"

#include <cstring>

namespace win16::drivers {

// Builds failed outcomes for the backends and pads reply text. Both setters report SS_ERR; they
// differ in where the cause is found, in sense data beside a good host status or in the host
// status alone.
void SetCheckCondition(ExecOutcome& out, BYTE senseByte, BYTE asc, BYTE ascq) {
  out.status = SS_ERR;
  out.haStatus = HASTAT_OK;
  out.targetStatus = STATUS_CHKCOND;
  out.sense.fill(0);
  out.sense[0] = 0x70;
  out.sense[2] = senseByte;
  out.sense[7] = 10;  // additional sense length: bytes 8-17 follow
  out.sense[12] = asc;
  out.sense[13] = ascq;
  out.senseBytes = 18;
}

void SetHostFailure(ExecOutcome& out, BYTE haStatus) {
  out.status = SS_ERR;
  out.haStatus = haStatus;
  out.targetStatus = STATUS_GOOD;
  // With a count of zero, AspiService::Complete leaves the requester's sense area untouched.
  out.senseBytes = 0;
}

ExecRefusal AspiBackend::Check(const ExecRequest&) {
  return {};
}

void PadField(char* field, size_t size, const std::string& text) {
  std::memset(field, ' ', size);
  // No terminator is written: "ABC" in a field of 8 becomes ABC and five blanks.
  std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

}  // namespace win16::drivers
