// The error detection code kernels: bit by bit, sliced tables, and carry-less multiply folding.
#include "image/edc_kernels.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define EDC_HAVE_X86 1
#endif

namespace {

// x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1, and the same bits reversed for the register
// that takes each byte least significant bit first.
constexpr DWORD kPolynomial = 0x8001801B;
constexpr DWORD kReflected = 0xD8018001;

constexpr DWORD Reverse32(DWORD v) {
  DWORD r = 0;
  for (int i = 0; i < 32; ++i) {
    r = (r << 1) | ((v >> i) & 1);
  }
  return r;
}
static_assert(Reverse32(kPolynomial) == kReflected);

// Sixteen tables: table[k][b] is the register after byte b followed by k zero bytes, so sixteen
// bytes can be taken with sixteen independent look-ups.
using SliceTables = std::array<std::array<DWORD, 256>, 16>;

constexpr SliceTables MakeSliceTables() {
  SliceTables t{};
  for (DWORD b = 0; b < 256; ++b) {
    DWORD r = b;
    for (int bit = 0; bit < 8; ++bit) {
      r = (r & 1) ? (r >> 1) ^ kReflected : r >> 1;
    }
    t[0][b] = r;
  }
  for (size_t k = 1; k < 16; ++k) {
    for (size_t b = 0; b < 256; ++b) {
      DWORD prev = t[k - 1][b];
      t[k][b] = (prev >> 8) ^ t[0][prev & 0xFF];
    }
  }
  return t;
}

constexpr SliceTables kTables = MakeSliceTables();

inline DWORD Load32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;  // little-endian host
}

inline DWORD TableBytes(DWORD crc, const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    crc = (crc >> 8) ^ kTables[0][(crc ^ p[i]) & 0xFF];
  }
  return crc;
}

// Sixteen bytes at a time, then one at a time.
DWORD TableRun(DWORD crc, const BYTE* p, size_t n) {
  while (n >= 16) {
    DWORD a = Load32(p) ^ crc;
    DWORD b = Load32(p + 4);
    DWORD c = Load32(p + 8);
    DWORD d = Load32(p + 12);
    crc = kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^
          kTables[12][a >> 24] ^ kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF] ^
          kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24] ^ kTables[7][c & 0xFF] ^
          kTables[6][(c >> 8) & 0xFF] ^ kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24] ^
          kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF] ^ kTables[1][(d >> 16) & 0xFF] ^
          kTables[0][d >> 24];
    p += 16;
    n -= 16;
  }
  return TableBytes(crc, p, n);
}

// Reports every multiple of 1024 below `count` that does not lie behind `position`.
struct ProgressCursor {
  EdcProgress progress;
  size_t count;
  size_t next = 0;

  void ReachFor(size_t position) {
    if (!progress) {
      return;
    }
    while (next <= position && next < count) {
      progress(static_cast<WORD>(static_cast<DWORD>(next) * 100u / static_cast<DWORD>(count)));
      next += 1024;
    }
  }
};

#if EDC_HAVE_X86

// x^n mod P, in the plain (not reflected) order.
constexpr DWORD XPowerModP(unsigned n) {
  uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r >> 32) {
      r ^= (uint64_t{1} << 32) | kPolynomial;
    }
  }
  return static_cast<DWORD>(r);
}

// The multiplier that moves the low (earlier) or high half of a reflected 128-bit block forward
// by `distance` bits: (x^(distance +- 32) mod P) reflected, shifted left once because a product
// of two reflected 64-bit values lands one bit low.
constexpr uint64_t FoldConstant(unsigned exponent) {
  return static_cast<uint64_t>(Reverse32(XPowerModP(exponent))) << 1;
}

constexpr uint64_t kFold1024Low = FoldConstant(1024 + 32);
constexpr uint64_t kFold1024High = FoldConstant(1024 - 32);
constexpr uint64_t kFold512Low = FoldConstant(512 + 32);
constexpr uint64_t kFold512High = FoldConstant(512 - 32);
constexpr uint64_t kFold128Low = FoldConstant(128 + 32);
constexpr uint64_t kFold128High = FoldConstant(128 - 32);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i constants) {
  __m128i low = _mm_clmulepi64_si128(block, constants, 0x00);
  __m128i high = _mm_clmulepi64_si128(block, constants, 0x11);
  return _mm_xor_si128(low, high);
}

#endif

}  // namespace

DWORD EdcUpdateBitwise(DWORD crc, const BYTE* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? (crc >> 1) ^ kReflected : crc >> 1;
    }
  }
  return crc;
}

DWORD EdcUpdateTable(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  ProgressCursor cursor{progress, count};
  size_t done = 0;
  while (done < count) {
    cursor.ReachFor(done);
    size_t step = count - done < 1024 ? count - done : 1024;
    crc = TableRun(crc, data + done, step);
    done += step;
  }
  return crc;
}

#if EDC_HAVE_X86

bool EdcHasClmul() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return false;
  }
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

// Eight 16-byte accumulators are folded forward over 128 bytes at a time (enough independent
// multiplications to hide their latency), then four over 64, then one, which takes the remaining
// whole blocks. The last accumulator is a 16-byte message of its own with
// the same code as everything folded into it, so the tables finish it and take the tail.
__attribute__((target("pclmul,sse2"))) DWORD EdcUpdateClmul(DWORD crc, const BYTE* data,
                                                            size_t count, EdcProgress progress) {
  if (count < 128) {
    return EdcUpdateTable(crc, data, count, progress);
  }
  ProgressCursor cursor{progress, count};
  cursor.ReachFor(0);
  const __m128i fold512 =
      _mm_set_epi64x(static_cast<long long>(kFold512High), static_cast<long long>(kFold512Low));
  const __m128i fold128 =
      _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
  auto load = [](const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };

  // The incoming register combines with the first four message bytes.
  __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = load(data + 16);
  __m128i x2 = load(data + 32);
  __m128i x3 = load(data + 48);
  size_t pos = 64;
  if (count >= 256) {
    const __m128i fold1024 =
        _mm_set_epi64x(static_cast<long long>(kFold1024High), static_cast<long long>(kFold1024Low));
    __m128i x4 = load(data + 64);
    __m128i x5 = load(data + 80);
    __m128i x6 = load(data + 96);
    __m128i x7 = load(data + 112);
    pos = 128;
    while (count - pos >= 128) {
      if ((pos & 1023) == 0) {
        cursor.ReachFor(pos);
      }
      const BYTE* p = data + pos;
      x0 = _mm_xor_si128(Fold(x0, fold1024), load(p));
      x1 = _mm_xor_si128(Fold(x1, fold1024), load(p + 16));
      x2 = _mm_xor_si128(Fold(x2, fold1024), load(p + 32));
      x3 = _mm_xor_si128(Fold(x3, fold1024), load(p + 48));
      x4 = _mm_xor_si128(Fold(x4, fold1024), load(p + 64));
      x5 = _mm_xor_si128(Fold(x5, fold1024), load(p + 80));
      x6 = _mm_xor_si128(Fold(x6, fold1024), load(p + 96));
      x7 = _mm_xor_si128(Fold(x7, fold1024), load(p + 112));
      pos += 128;
    }
    x0 = _mm_xor_si128(Fold(x0, fold512), x4);
    x1 = _mm_xor_si128(Fold(x1, fold512), x5);
    x2 = _mm_xor_si128(Fold(x2, fold512), x6);
    x3 = _mm_xor_si128(Fold(x3, fold512), x7);
  }
  while (count - pos >= 64) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    const BYTE* p = data + pos;
    x0 = _mm_xor_si128(Fold(x0, fold512), load(p));
    x1 = _mm_xor_si128(Fold(x1, fold512), load(p + 16));
    x2 = _mm_xor_si128(Fold(x2, fold512), load(p + 32));
    x3 = _mm_xor_si128(Fold(x3, fold512), load(p + 48));
    pos += 64;
  }
  __m128i x = _mm_xor_si128(Fold(x0, fold128), x1);
  x = _mm_xor_si128(Fold(x, fold128), x2);
  x = _mm_xor_si128(Fold(x, fold128), x3);
  while (count - pos >= 16) {
    cursor.ReachFor(pos);
    x = _mm_xor_si128(Fold(x, fold128), load(data + pos));
    pos += 16;
  }
  alignas(16) BYTE last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  cursor.ReachFor(pos);
  return TableBytes(TableRun(0, last, 16), data + pos, count - pos);
}

#else

bool EdcHasClmul() {
  return false;
}

DWORD EdcUpdateClmul(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  return EdcUpdateTable(crc, data, count, progress);
}

#endif

DWORD EdcUpdate(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  static const bool clmul = EdcHasClmul();
  return clmul ? EdcUpdateClmul(crc, data, count, progress)
               : EdcUpdateTable(crc, data, count, progress);
}
