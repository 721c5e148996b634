// Turning a failed ScsiResult into its message: category, code, and the settings file's text.
#include "download/scsi_failure.h"

#include <cstring>

#include "config/settings_file.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

namespace {

// Builds the closing message for a failed command. CategoryOf picks a message and a settings
// section from the code's category, and ReportScsiFailure looks the code up in that section and
// hands the joined text to ProgressEnd.
struct Category {
  UINT messageId;
  UINT sectionId;
};

Category CategoryOf(ScsiResult code) {
  switch (ScsiResultCategory(code)) {
    case 1:
      return {IDS_ERR_ASPI, IDS_SECTION_ASPI_ERRORS};
    case 2:
      return {IDS_ERR_HOST_ADAPTER, IDS_SECTION_HOST_ERRORS};
    case 3:
      return {IDS_ERR_TARGET, IDS_SECTION_TARGET_ERRORS};
    default:
      return {IDS_ERR_SCSI, IDS_SECTION_SCSI_ERRORS};
  }
}

}  // namespace

void ReportScsiFailure(ScsiResult code) {
  Category category = CategoryOf(code);
  WORD status = code & 0x0FFF;

  // Room for three hex digits and the NUL, the most that 12 bits can need; status 2 gives the key
  // "02".
  char key[4];
  win16::FormatText(key, sizeof(key), "%02X", status);

  char detail[512];
  char format[100];
  if (LoadText(IDS_CODE_FORMAT, format, sizeof(format)) > 0) {
    win16::FormatText(detail, sizeof(detail), format, status);
  } else {
    std::strcpy(detail, key);
  }

  char value[100];
  if (ReadKeyValue(MAKEINTRESOURCE(category.sectionId), key, nullptr, value, sizeof(value)) > 0 &&
      value[0] != '\0') {
    // The settings text goes behind the code, cut to the space left in the buffer.
    size_t used = std::strlen(detail);
    win16::FormatText(detail + used, sizeof(detail) - used, ", %s", value);
  }
  ProgressEnd(category.messageId, detail);
}
