// What a winaspi.dll substitute implements behind the shared request front end.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "win16/aspi.h"

namespace win16::drivers {

// One execute request as the worker thread sees it: the CDB is a copy taken at submission, the
// data buffer is the requester's (it stays valid until the request completes).
struct ExecRequest {
  BYTE haId = 0;
  BYTE target = 0;
  BYTE lun = 0;
  BYTE flags = 0;  // SRB_DIR_IN / SRB_DIR_OUT or 0
  std::array<BYTE, 16> cdb{};
  BYTE cdbLen = 0;
  BYTE* data = nullptr;
  DWORD dataLen = 0;
};

// What the request block receives when the request completes.
struct ExecOutcome {
  BYTE status = SS_COMP;
  BYTE haStatus = HASTAT_OK;
  BYTE targetStatus = STATUS_GOOD;
  std::array<BYTE, 32> sense{};  // fixed format; the first senseBytes are valid
  size_t senseBytes = 0;
};

// Fixed-format sense data: 0x70, the sense byte (key and flags) at 2, ASC at 12, ASCQ at 13.
void SetCheckCondition(ExecOutcome& out, BYTE senseByte, BYTE asc, BYTE ascq);
// A host adapter failure: request status SS_ERR with the host adapter status.
void SetHostFailure(ExecOutcome& out, BYTE haStatus);

// A request that the backend turns down before it is queued, and what the user is told of it.
struct ExecRefusal {
  BYTE status = SS_PENDING;  // SS_PENDING: carry the request out
  std::string caption;       // a notice for the user ("" for none): its box's caption
  std::string notice;        // and its text
};

class AspiBackend {
 public:
  virtual ~AspiBackend() = default;
  virtual BYTE AdapterCount() const = 0;
  // Fills the reply fields (8 onwards) for an adapter below AdapterCount().
  virtual void DescribeAdapter(BYTE haId, SrbHaInquiry& reply) const = 0;
  // The peripheral device type at an address, or -1 when nothing answers there.
  virtual int DeviceType(BYTE haId, BYTE target, BYTE lun) const = 0;
  // Looks at a request on the requester's thread before it is queued; a refused one ends with
  // the refusal's status and never reaches Execute.
  virtual ExecRefusal Check(const ExecRequest& request);
  // Runs one request to its outcome; called on the worker thread, one request at a time.
  virtual void Execute(const ExecRequest& request, ExecOutcome& outcome) = 0;
};

// Copies `text` into a blank-padded field of `size` bytes, cut to fit.
void PadField(char* field, size_t size, const std::string& text);

}  // namespace win16::drivers
