// The message that ends an update when a SCSI command fails.
#pragma once

#include "scsi/scsi_request.h"

// Names the kind of failure and its code, adds the settings file's text for the code when there
// is one, and ends the update with it through the progress dialog.
void ReportScsiFailure(ScsiResult code);
