// Building the firmware image: the HEX data, the header over its first 46 bytes, the code behind.
#include "image/firmware_build.h"

#include <cstring>

#include "frame/path_name.h"
#include "frame/resources.h"
#include "image/edc_kernels.h"
#include "image/load_hex_file.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"
#include "win16/crt.h"

namespace {

constexpr size_t kShortNameLength = 12;

// Appends at most `room` characters of [from, to) to `out`, skipping blanks and dots and never
// splitting a double-byte character; upper-cases single-byte letters as DOS names are.
size_t AppendShort(char* out, size_t at, LPCSTR from, LPCSTR to, size_t room) {
  size_t taken = 0;
  for (LPCSTR p = from; p < to;) {
    BYTE c = static_cast<BYTE>(*p);
    if (IsShiftJisLead(c) && p + 1 < to) {
      if (taken + 2 > room) {
        break;
      }
      out[at++] = p[0];
      out[at++] = p[1];
      taken += 2;
      p += 2;
      continue;
    }
    ++p;
    if (c == ' ' || c == '.') {
      continue;
    }
    if (taken + 1 > room) {
      break;
    }
    out[at++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    ++taken;
  }
  return at;
}

// NAME~1.EXT: six characters of the base, "~1", and three of the extension.
void ShortAlias(LPCSTR name, char* out) {
  LPCSTR end = name + std::strlen(name);
  LPCSTR dot = nullptr;
  for (LPCSTR p = name; *p;) {
    if (IsShiftJisLead(static_cast<BYTE>(*p)) && p[1] != '\0') {
      p += 2;
      continue;
    }
    if (*p == '.') {
      dot = p;
    }
    ++p;
  }
  size_t at = AppendShort(out, 0, name, dot ? dot : end, 6);
  out[at++] = '~';
  out[at++] = '1';
  if (dot && dot + 1 < end) {
    size_t before = at;
    out[at++] = '.';
    at = AppendShort(out, at, dot + 1, end, 3);
    if (at == before + 1) {
      at = before;  // an extension of blanks only
    }
  }
  out[at] = '\0';
}

void Put32(BYTE* at, DWORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
  at[2] = static_cast<BYTE>(value >> 16);
  at[3] = static_cast<BYTE>(value >> 24);
}

void ReportEdcProgress(WORD percent) {
  ProgressPercent(percent);
}

}  // namespace

void HeaderFileName(LPCSTR path, char* name) {
  std::memset(name, 0, kShortNameLength + 1);
  LPCSTR last = PathFileName(path);
  if (std::strlen(last) > kShortNameLength) {
    ShortAlias(last, name);
  } else {
    std::strcpy(name, last);
  }
}

DWORD ComputeEdc(DWORD count, const BYTE* data) {
  DWORD reflected = EdcUpdate(0, data, count, ReportEdcProgress);
  ProgressPercent(100);
  // The register goes out least significant byte first; the value reads those bytes from its top.
  return ((reflected & 0xFF) << 24) | ((reflected & 0xFF00) << 8) | ((reflected >> 8) & 0xFF00) |
         (reflected >> 24);
}

HGLOBAL BuildFirmwareImage(LPCSTR path, WORD wantedSegment, DWORD* length) {
  ProgressStage(IDC_STAGE_READING, TRUE);
  FirmwareImage image;
  if (!CreateImage(&image)) {
    return HGLOBAL();
  }
  HexLineReader reader;
  if (!OpenHexReader(path, &reader, 0)) {
    FreeGlobal(&image.handle);
    return HGLOBAL();
  }
  BOOL wantedSegmentHeld = FALSE;
  if (!LoadHexFile(&reader, wantedSegment, &image, &wantedSegmentHeld)) {
    CloseHexReader(&reader);
    FreeGlobal(&image.handle);
    return HGLOBAL();
  }
  CloseHexReader(&reader);

  // The model's firmware begins in the wanted segment: a file with data only above it is
  // firmware of another model.
  if (!wantedSegmentHeld || image.used <= kImageHeaderSize) {
    FreeGlobal(&image.handle);
    ProgressEnd(IDS_ERR_NO_FIRMWARE_DATA, path, wantedSegment);
    return HGLOBAL();
  }

  ProgressStage(IDC_STAGE_EDC, TRUE);
  ImageHeader header;
  std::memset(&header, 0, sizeof(header));
  HeaderFileName(reader.openInfo.szPathName, header.fileName);
  if (LPCSTR time = _ctime(&reader.status.st_mtime)) {
    size_t n = std::strlen(time);
    std::memcpy(header.fileTime, time, n < sizeof(header.fileTime) ? n : sizeof(header.fileTime));
  }
  header.fileTime[sizeof(header.fileTime) - 1] = '\0';  // over the line feed
  DWORD dataLength = image.used - kImageHeaderSize;
  Put32(header.fileSize, reader.status.st_size);
  Put32(header.dataLength, dataLength);

  DWORD edc = ComputeEdc(dataLength, image.data + kImageHeaderSize);
  BYTE edcBytes[kEdcSize] = {static_cast<BYTE>(edc >> 24), static_cast<BYTE>(edc >> 16),
                             static_cast<BYTE>(edc >> 8), static_cast<BYTE>(edc)};

  if (!WriteImage(&image, 0, kImageHeaderSize, &header) ||
      !WriteImage(&image, image.used, kEdcSize, edcBytes)) {
    FreeGlobal(&image.handle);
    return HGLOBAL();
  }
  GlobalUnlock(image.handle);
  *length = image.used;
  return image.handle;
}
