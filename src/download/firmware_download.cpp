// The firmware download: readiness checks, the pieces, the dump file and the ROM-update wait.
#include "download/firmware_download.h"

#include "download/scsi_failure.h"
#include "resources/resource_ids.h"
#include "scsi/device_commands.h"
#include "ui/progress.h"

namespace {

// Sends a firmware image to a drive, whole or in pieces, or writes it to a dump file instead.
// DownloadFirmware sets up the dump state, locks the image and picks the route. Both routes check
// the unit, pass their data through SendImagePiece and check the unit again. SendImagePiece looks
// at dumpFile to choose between drive and file, so that variable must be set before the first
// piece goes out.
constexpr BYTE kDownloadAndSave = 5;

// Set anew by every DownloadFirmware call.
HFILE dumpFile = HFILE_ERROR;
LPCSTR dumpName = nullptr;

}  // namespace

int CheckUnitReady(DeviceAddress address) {
  ScsiResult result = TestUnitReady(address);
  if (result == 0 || result == kScsiNotReady) {
    return 1;
  }
  ReportScsiFailure(result);
  return 0;
}

int SendImagePiece(DeviceAddress address, DWORD offset, DWORD length, BYTE* piece, BOOL more) {
  if (dumpFile == HFILE_ERROR) {
    ScsiResult result =
        WriteBufferCommand(address, kDownloadAndSave, 0, offset, length, piece, TRUE, more);
    if (result != 0) {
      ReportScsiFailure(result);
      return 0;
    }
    return 1;
  }
  // The length takes the first 4 bytes of the dump, so image offset 8192 lands at file position
  // 8196.
  LONG position = static_cast<LONG>(offset + 4);
  if (_llseek(dumpFile, position, 0) != position ||
      _hwrite(dumpFile, piece, static_cast<LONG>(length)) != static_cast<LONG>(length)) {
    ProgressEnd(IDS_ERR_WRITE_FILE, dumpName);
    return 0;
  }
  return 1;
}

int DownloadWhole(DeviceAddress address, BYTE* image, DWORD length) {
  ProgressStage(IDC_STAGE_ROM_UPDATE, FALSE);
  if (!CheckUnitReady(address)) {
    return 0;
  }
  if (!SendImagePiece(address, 0, length, image, FALSE)) {
    return 0;
  }
  return CheckUnitReady(address);
}

int DownloadInPieces(DeviceAddress address, BYTE* image, DWORD length) {
  ProgressStage(IDC_STAGE_DOWNLOAD, TRUE);
  if (!CheckUnitReady(address)) {
    return 0;
  }
  DWORD offset = 0;
  // The strict comparison keeps back a last piece to send with `more` clear: 16384 bytes go as
  // 8192 and 8192, 20000 as 8192, 8192 and 3616. An image of 8192 bytes or less skips the loop.
  while (length - offset > kPieceSize) {
    // The product fits 32 bits because DownloadFirmware refuses images of 16 MB or more.
    ProgressPercent(static_cast<WORD>(offset * 100u / length));
    if (!SendImagePiece(address, offset, kPieceSize, image + offset, TRUE)) {
      return 0;
    }
    offset += kPieceSize;
  }
  ProgressPercent(100);
  // The last piece starts the ROM rewrite: from here on the drive is being flashed.
  ProgressStage(IDC_STAGE_ROM_UPDATE, FALSE);
  if (!SendImagePiece(address, offset, length - offset, image + offset, FALSE)) {
    return 0;
  }
  return CheckUnitReady(address);
}

int DownloadFirmware(DeviceAddress address, WORD extended, HGLOBAL image, DWORD length,
                     LPCSTR dump) {
  if (length >= kLargestImage) {
    ProgressEnd(IDS_ERR_IMAGE_TOO_LARGE, length);
    return 0;
  }
  dumpFile = HFILE_ERROR;
  dumpName = nullptr;
  if (dump) {
    HFILE file = _lcreat(dump, 0);
    if (file == HFILE_ERROR) {
      ProgressEnd(IDS_ERR_CREATE_FILE, dump);
      return 0;
    }
    // Low byte first: a length of 0x012345 is stored as 45 23 01 00.
    BYTE lengthBytes[4] = {static_cast<BYTE>(length), static_cast<BYTE>(length >> 8),
                           static_cast<BYTE>(length >> 16), static_cast<BYTE>(length >> 24)};
    if (_lwrite(file, lengthBytes, 4) != 4) {
      _lclose(file);
      ProgressEnd(IDS_ERR_WRITE_FILE, dump);
      return 0;
    }
    // Set only once the length is written, so the failure exits above leave no closed handle
    // behind.
    dumpFile = file;
    dumpName = dump;
  }

  auto* bytes = static_cast<BYTE*>(GlobalLock(image));
  int result =
      extended ? DownloadInPieces(address, bytes, length) : DownloadWhole(address, bytes, length);
  GlobalUnlock(image);
  // Reached after success and failure alike; the reset makes dumpFile stop naming a closed handle.
  if (dumpFile != HFILE_ERROR) {
    _lclose(dumpFile);
    dumpFile = HFILE_ERROR;
  }
  return result;
}
