// Formats and writes the per-request trace lines.
#include "win16/drivers/common/aspi_trace.h"

#include <cstdio>

#include "win16/kernel/system_profile.h"

namespace win16::drivers {

bool AspiTraceWanted() {
  return GetSystemProfile().trace.find("aspi") != std::string::npos;
}

std::string FormatExecTrace(const ExecRequest& r, const ExecOutcome& o) {
  char buf[256];
  std::string line;
  std::snprintf(buf, sizeof buf, "%u:%u:%u cdb", r.haId, r.target, r.lun);
  line = buf;
  for (BYTE i = 0; i < r.cdbLen && i < r.cdb.size(); ++i) {
    std::snprintf(buf, sizeof buf, " %02X", r.cdb[i]);
    line += buf;
  }
  const char* dir = (r.flags & SRB_DIR_IN) ? "in" : (r.flags & SRB_DIR_OUT) ? "out" : "none";
  std::snprintf(buf, sizeof buf, " data %lu %s status %02X host %02X target %02X",
                static_cast<unsigned long>(r.dataLen), dir, o.status, o.haStatus, o.targetStatus);
  line += buf;
  if (o.senseBytes > 13) {
    std::snprintf(buf, sizeof buf, " sense %02X/%02X/%02X", o.sense[2], o.sense[12], o.sense[13]);
    line += buf;
  } else {
    line += " sense -";
  }
  return line;
}

void AspiTrace(bool on, const std::string& text) {
  if (!on) {
    return;
  }
  // One fputs of the whole line, so lines of the worker and of the caller never interleave.
  std::string line = "aspi: " + text + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace win16::drivers
