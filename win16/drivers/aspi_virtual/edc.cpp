// CRC-32/CD-ROM-EDC, computed a byte at a time from a table of the reflected polynomial.
#include "win16/drivers/aspi_virtual/edc.h"

#include <array>

namespace win16::drivers {

namespace {

constexpr DWORD kReflectedPolynomial = 0xD8018001;  // 0x8001801B with its bits reversed

constexpr std::array<DWORD, 256> MakeTable() {
  std::array<DWORD, 256> table{};
  for (DWORD i = 0; i < 256; ++i) {
    DWORD r = i;
    for (int bit = 0; bit < 8; ++bit) {
      r = (r & 1) ? (r >> 1) ^ kReflectedPolynomial : r >> 1;
    }
    table[i] = r;
  }
  return table;
}

constexpr std::array<DWORD, 256> kTable = MakeTable();

}  // namespace

DWORD CdRomEdc(const BYTE* data, size_t size) {
  DWORD r = 0;
  for (size_t i = 0; i < size; ++i) {
    r = (r >> 8) ^ kTable[(r ^ data[i]) & 0xFF];
  }
  return r;
}

}  // namespace win16::drivers
