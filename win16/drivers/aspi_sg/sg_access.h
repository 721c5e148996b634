// What the sg driver tells a user about device nodes it cannot use, in plain words.
#pragma once

#include <string>
#include <vector>

#include "win16/drivers/aspi_sg/sg_system.h"

namespace win16::drivers {

// A node the scan left out for lack of access.
struct SkippedNode {
  std::string path;
  bool readOnly = false;  // it opened for reading only (else it did not open at all)
  int error = 0;          // why it did not open (an errno value), when it did not
  SgNodeFacts facts;
};

// The caption of the driver's notices.
extern const char* const kSgNoticeCaption;

// The notice after a scan that left nodes out, or "" when none of them is worth a word: only
// drives of the CD kinds (write-once and CD-ROM devices) and nodes of unknown type are named,
// since a disk that an account may not open is the normal case and no news.
std::string AccessNotice(const std::vector<SkippedNode>& skipped);

// The notice after a scan that found no SCSI generic node at all.
std::string NoNodeNotice(bool driverPresent);

}  // namespace win16::drivers
