// Decoding one HEX line into the bytes of its record.
#include <array>
#include <cstring>

#include "image/hex_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// The 16 characters at p as their digit values, and whether every one of them is a hex digit,
// by the same rule as the table: '0'-'9', 'A'-'F' and 'a'-'f', nothing else.
inline bool DigitValues16(const char* p, __m128i& values) {
  __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i d = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  __m128i l = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(5)), l);
  if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) {
    return false;
  }
  values = _mm_or_si128(_mm_and_si128(isDigit, d),
                        _mm_andnot_si128(isDigit, _mm_add_epi8(l, _mm_set1_epi8(10))));
  return true;
}

// Pairs of digit values (high digit first, in the low byte of each 16-bit lane) as bytes.
inline __m128i PairsToBytes(__m128i values) {
  __m128i high = _mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0));
  return _mm_or_si128(high, _mm_srli_epi16(values, 8));
}

// The 32 characters at p as 16 bytes at out (and in `bytes`), when all of them are hex digits;
// otherwise false, and the characters are left to the byte-by-byte loop, which finds where the
// digits stop.
inline bool Decode32(const char* p, BYTE* out, __m128i& bytes) {
  __m128i first;
  __m128i second;
  if (!DigitValues16(p, first) || !DigitValues16(p + 16, second)) {
    return false;
  }
  bytes = _mm_packus_epi16(PairsToBytes(first), PairsToBytes(second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return true;
}

// The sum of the 16 bytes, those of lanes below `from` left out.
inline __m128i SumBytes(__m128i bytes, int from) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i keep = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(from - 1)));
  return _mm_sad_epu8(_mm_and_si128(bytes, keep), _mm_setzero_si128());
}

#endif

}  // namespace

UINT DecodeHexLine(const char* line, UINT length, BYTE* record, BYTE* sum) {
  if (line[0] != ':') {
    return 0;
  }
  UINT count = 0;
  UINT total = 0;
  const char* p = line + 1;
#if defined(__SSE2__)
  // Runs of 32 digits that lie wholly inside the line (so nothing is read behind its end) and fit
  // the record buffer; whatever stops a run is taken below, one pair at a time. The bytes are
  // summed as they come out, in the registers that hold them.
  const char* end = line + length;
  __m128i sums = _mm_setzero_si128();
  __m128i bytes;
  while (end - p >= 32 && count + 16 <= kHexRecordSize && Decode32(p, record + count, bytes)) {
    sums = _mm_add_epi64(sums, SumBytes(bytes, 0));
    p += 32;
    count += 16;
  }
  // A shorter even rest, as most records leave, is taken as the last 32 characters of the line
  // when the line is that long: the bytes before the rest come out as they already are (and are
  // not summed again).
  size_t rest = static_cast<size_t>(end - p);
  if (rest > 0 && rest < 32 && rest % 2 == 0 && end - 32 >= line + 1 &&
      count + rest / 2 <= kHexRecordSize &&
      Decode32(end - 32, record + count + rest / 2 - 16, bytes)) {
    sums = _mm_add_epi64(sums, SumBytes(bytes, 16 - static_cast<int>(rest / 2)));
    p = end;
    count += static_cast<UINT>(rest / 2);
  }
  total = static_cast<UINT>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#else
  (void)length;
#endif
  for (;; p += 2) {
    int high = DigitValue(p[0]);
    if (high < 0) {
      // The line must end here, with no half byte held.
      if (p[0] != '\0') {
        return 0;
      }
      if (sum) {
        *sum = static_cast<BYTE>(total);
      }
      return count;
    }
    int low = DigitValue(p[1]);
    if (low < 0 || count == kHexRecordSize) {
      return 0;  // an odd number of digits, another character, or longer than any line read
    }
    record[count] = static_cast<BYTE>((high << 4) | low);
    total += record[count++];
  }
}

UINT DecodeHexRecord(const char* line, BYTE* record) {
  return DecodeHexLine(line, static_cast<UINT>(std::strlen(line)), record);
}

BOOL IsHexRecordLine(const char* line) {
  if (line[0] != ':') {
    return FALSE;
  }
  const char* p = line + 1;
  while (DigitValue(*p) >= 0) {
    ++p;
  }
  return *p == '\0';
}

BOOL IsSoundHexRecord(const BYTE* record, UINT count) {
  if (count < 5 || count < 5u + record[0]) {
    return FALSE;
  }
  UINT end = 5u + record[0];
  BYTE sum = 0;
  for (UINT i = 0; i < end; ++i) {
    sum = static_cast<BYTE>(sum + record[i]);
  }
  return sum == 0;
}
