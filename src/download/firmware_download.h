// Sending a finished firmware image to a drive, whole or in pieces, or into a dump file.
#pragma once

#include "scsi/scsi_request.h"
#include "win16/kernel.h"

constexpr DWORD kPieceSize = 8192;
// WRITE BUFFER carries offsets and lengths in 24 bits: an image this long or longer cannot go.
constexpr DWORD kLargestImage = 0x1000000;

// 1 on success (the progress dialog is still open), 0 after a failure already shown. `extended`
// nonzero sends the image in pieces. With a dump name the image goes into that file (its length
// as 4 bytes, then the image) while the TEST UNIT READY commands still go to the drive.
int DownloadFirmware(DeviceAddress address, WORD extended, HGLOBAL image, DWORD length,
                     LPCSTR dumpName);

// 1 when TEST UNIT READY gives success or NOT READY; otherwise reports the result and gives 0.
int CheckUnitReady(DeviceAddress address);
// One piece to the drive (WRITE BUFFER mode 5) or into the dump file; `more` sets control flag 6.
int SendImagePiece(DeviceAddress address, DWORD offset, DWORD length, BYTE* piece, BOOL more);
int DownloadWhole(DeviceAddress address, BYTE* image, DWORD length);
int DownloadInPieces(DeviceAddress address, BYTE* image, DWORD length);
