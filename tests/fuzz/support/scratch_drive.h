// A scratch folder mapped as drive C for harnesses whose input must be a file, with the
// executable's place inside it, removed when the process ends.
#pragma once

#include <string>

namespace fuzz {

// Sets up drive C over a fresh temporary folder on the first call (the headless display, code
// page 1252, the profile's defaults otherwise) and returns the folder's host path.
const std::string& ScratchRoot();

// Writes `bytes` to `relative` under the scratch root (folders made as needed); the host path.
std::string WriteScratchFile(const std::string& relative, const std::string& bytes);

// Empties the scratch root but for the executable's folder, so one input's files never meet the
// next input.
void ClearScratch();

}  // namespace fuzz
