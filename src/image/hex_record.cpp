// Decoding one HEX line into the bytes of its record.
#include <array>

#include "image/hex_reader.h"

namespace {

// The value of each character as a hex digit, or -1. Only the ASCII digits and letters count;
// bytes of 0x80 and above never do.
constexpr std::array<signed char, 256> MakeDigitValues() {
  std::array<signed char, 256> v{};
  for (auto& x : v) {
    x = -1;
  }
  for (int c = '0'; c <= '9'; ++c) {
    v[c] = static_cast<signed char>(c - '0');
  }
  for (int c = 'A'; c <= 'F'; ++c) {
    v[c] = static_cast<signed char>(c - 'A' + 10);
    v[c - 'A' + 'a'] = static_cast<signed char>(c - 'A' + 10);
  }
  return v;
}

constexpr std::array<signed char, 256> kDigitValues = MakeDigitValues();

int DigitValue(char c) {
  return kDigitValues[static_cast<unsigned char>(c)];
}

}  // namespace

UINT DecodeHexRecord(const char* line, BYTE* record) {
  if (line[0] != ':') {
    return 0;
  }
  UINT count = 0;
  for (const char* p = line + 1;; p += 2) {
    int high = DigitValue(p[0]);
    if (high < 0) {
      // The line must end here, with no half byte held.
      return p[0] == '\0' ? count : 0;
    }
    int low = DigitValue(p[1]);
    if (low < 0 || count == kHexRecordSize) {
      return 0;  // an odd number of digits, another character, or longer than any line read
    }
    record[count++] = static_cast<BYTE>((high << 4) | low);
  }
}
