// The finished firmware image: header, data and error detection code, built from a HEX file.
#pragma once

#include "win16/kernel.h"
#include "win16/types.h"

constexpr DWORD kImageHeaderSize = 46;
constexpr DWORD kEdcSize = 4;

// The 46 bytes at the start of the image; numbers little-endian.
#pragma pack(push, 1)
struct ImageHeader {
  char fileName[13];   // the HEX file's name, 8.3, NUL-terminated
  char fileTime[25];   // "Fri Mar 07 10:15:00 1997" and a NUL at offset 37
  BYTE fileSize[4];    // the HEX file's size in bytes
  BYTE dataLength[4];  // the bytes between the header and the error detection code
};
#pragma pack(pop)
static_assert(sizeof(ImageHeader) == kImageHeaderSize);

// The image of the records of `wantedSegment` and above, unlocked, owned by the caller (who frees
// it with FreeGlobal); *length receives its total length. 0 after a failure, everything freed and
// the failure shown.
HGLOBAL BuildFirmwareImage(LPCSTR path, WORD wantedSegment, DWORD* length);

// The CD-ROM error detection code of `count` bytes, as a value whose bytes from the most to the
// least significant are the four bytes stored behind the data. Reports its progress.
DWORD ComputeEdc(DWORD count, const BYTE* data);

// The name that goes into the header for a full path: its last component (Shift-JIS aware); a
// name longer than 12 characters becomes its NAME~1.EXT alias. `name` has room for 13 bytes.
void HeaderFileName(LPCSTR path, char* name);
