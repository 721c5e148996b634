// Decoding one HEX line into the bytes of its record.
#include "image/hex_reader.h"

namespace {

// Only the ASCII digits and letters count; bytes of 0x80 and above never do.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper >= 'A' && upper <= 'F') {
    return upper - 'A' + 10;
  }
  return -1;
}

}  // namespace

UINT DecodeHexRecord(const char* line, BYTE* record) {
  if (line[0] != ':') {
    return 0;
  }
  UINT count = 0;
  bool halfHeld = false;
  BYTE high = 0;
  const char* p = line + 1;
  int value;
  while ((value = HexDigitValue(*p)) >= 0) {
    if (!halfHeld) {
      high = static_cast<BYTE>(value);
      halfHeld = true;
    } else {
      if (count == kHexRecordSize) {
        return 0;  // longer than any line the reader gives
      }
      record[count++] = static_cast<BYTE>((high << 4) | value);
      halfHeld = false;
    }
    ++p;
  }
  if (*p != '\0' || halfHeld) {
    return 0;
  }
  return count;
}
