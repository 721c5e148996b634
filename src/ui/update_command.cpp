// The Update command: asks for the files and the go-ahead, then builds and sends the image.
#include "ui/update_command.h"

#include "download/firmware_download.h"
#include "frame/message_box.h"
#include "frame/path_name.h"
#include "frame/resources.h"
#include "image/firmware_build.h"
#include "resources/resource_ids.h"
#include "scsi/bus_scan.h"
#include "ui/main_dialog.h"
#include "ui/progress.h"
#include "win16/user.h"

namespace {

// ConfirmBox style code 0: the question icon, OK and Cancel, OK the default.
constexpr WORD kConfirmQuestionOkCancel = 0;

bool KeyDown(int vk) {
  return GetKeyState(vk) < 0;
}

}  // namespace

void UpperCasePath(LPSTR path) {
  for (char* p = path; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') {
      *p = static_cast<char>(*p - 'a' + 'A');
    }
  }
}

void PackBlanks(LPSTR text) {
  char* out = text;
  bool seenText = false;
  bool pendingBlank = false;
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in == ' ') {
      pendingBlank = seenText;
      continue;
    }
    if (pendingBlank) {
      *out++ = ' ';
      pendingBlank = false;
    }
    *out++ = *in;
    seenText = true;
  }
  // A run of blanks at the end leaves one blank behind.
  if (pendingBlank) {
    *out++ = ' ';
  }
  *out = '\0';
}

void UpdateSelectedUnit(HWND mainDialog) {
  // The key state as of the message that gave the command, so a double click with both keys
  // held counts as much as the button.
  bool dumpMode = KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL);
  DeviceRecord* record = SelectedUnit(mainDialog);
  if (record == nullptr) {
    return;
  }

  char firmwarePath[kFileNameBufferSize] = "";
  char dumpPath[kFileNameBufferSize] = "";
  if (!FileNameDialog(mainDialog, firmwarePath, MAKEINTRESOURCE(IDR_HEX_FILTER), nullptr,
                      kFileMustExist)) {
    return;
  }
  if (dumpMode) {
    if (!FileNameDialog(mainDialog, dumpPath, MAKEINTRESOURCE(IDR_BIN_FILTER), nullptr,
                        kSaveDialog)) {
      return;
    }
  } else if (ConfirmBox(mainDialog, kConfirmQuestionOkCancel, IDS_CONFIRM_UPDATE) != IDOK) {
    return;
  }

  UpperCasePath(firmwarePath);
  char deviceText[kUnitLineSize];
  FormatUnitLine(deviceText, mainDialog, record);
  PackBlanks(deviceText);

  if (!ProgressBegin(mainDialog, deviceText, PathFileName(firmwarePath))) {
    return;
  }
  DWORD length = 0;
  HGLOBAL image = BuildFirmwareImage(firmwarePath, record->entry->unitType, &length);
  if (!image) {
    return;
  }
  int sent = DownloadFirmware(record->address, ExtendedWriteSupported(record) ? 1 : 0, image,
                              length, dumpMode ? dumpPath : nullptr);
  FreeGlobal(&image);
  if (!sent) {
    return;
  }
  ProgressStage(kStageNone, FALSE);
  ProgressEnd(IDS_UPDATED);
  RefreshUnitList(mainDialog);
}
