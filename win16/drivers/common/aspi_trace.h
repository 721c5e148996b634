// The WIN16_TRACE=aspi lines: one per request, shared by every ASPI driver.
#pragma once

#include <string>

#include "win16/drivers/common/aspi_backend.h"

namespace win16::drivers {

// Whether the system profile's trace list names "aspi" (read once when a driver loads).
bool AspiTraceWanted();

// The line for an execute request and its outcome, without the line end.
std::string FormatExecTrace(const ExecRequest& request, const ExecOutcome& outcome);

// Writes one line ("aspi: " + text) to standard error, whole, when tracing is on.
void AspiTrace(bool on, const std::string& text);

}  // namespace win16::drivers
