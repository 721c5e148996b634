// The error detection code kernels: bit by bit, sliced tables, and carry-less multiply folding
// over 16, 32 or 64 bytes at a time, chosen by what the processor offers.
#include "image/edc_kernels.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define EDC_HAVE_X86 1
#endif

namespace {

static_assert(std::endian::native == std::endian::little, "the kernels load words little-endian");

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

inline uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline DWORD TableBytes(DWORD crc, const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    crc = (crc >> 8) ^ kTables[0][(crc ^ p[i]) & 0xFF];
  }
  return crc;
}

// The register after the 16 bytes at p. The first eight, which the register overlaps, come apart
// from one word; the other eight are read byte by byte, which leaves the arithmetic units free
// for the word and spreads the work over the load units.
inline DWORD Table16(DWORD crc, const BYTE* p) {
  uint64_t a = Load64(p) ^ crc;
  return kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^
         kTables[12][(a >> 24) & 0xFF] ^ kTables[11][(a >> 32) & 0xFF] ^
         kTables[10][(a >> 40) & 0xFF] ^ kTables[9][(a >> 48) & 0xFF] ^ kTables[8][a >> 56] ^
         kTables[7][p[8]] ^ kTables[6][p[9]] ^ kTables[5][p[10]] ^ kTables[4][p[11]] ^
         kTables[3][p[12]] ^ kTables[2][p[13]] ^ kTables[1][p[14]] ^ kTables[0][p[15]];
}

DWORD TableRun(DWORD crc, const BYTE* p, size_t n) {
  while (n >= 16) {
    crc = Table16(crc, p);
    p += 16;
    n -= 16;
  }
  return TableBytes(crc, p, n);
}

// The register moved over 16 zero bytes, and tables that move it over 256: the register is
// linear, so the code of A then B is the code of A moved over B's length, exclusive-or B's own.
constexpr DWORD Over16Zeros(DWORD c) {
  return kTables[15][c & 0xFF] ^ kTables[14][(c >> 8) & 0xFF] ^ kTables[13][(c >> 16) & 0xFF] ^
         kTables[12][c >> 24];
}

constexpr size_t kStreamLength = 256;

using ShiftTables = std::array<std::array<DWORD, 256>, 4>;

constexpr ShiftTables MakeOverStreamTables() {
  ShiftTables t{};
  for (size_t j = 0; j < 4; ++j) {
    for (DWORD b = 0; b < 256; ++b) {
      DWORD c = b << (8 * j);
      for (size_t i = 0; i < kStreamLength / 16; ++i) {
        c = Over16Zeros(c);
      }
      t[j][b] = c;
    }
  }
  return t;
}

constexpr ShiftTables kOverStream = MakeOverStreamTables();

inline DWORD OverStream(DWORD c) {
  return kOverStream[0][c & 0xFF] ^ kOverStream[1][(c >> 8) & 0xFF] ^
         kOverStream[2][(c >> 16) & 0xFF] ^ kOverStream[3][c >> 24];
}

// 1024 bytes as four streams of 256, taken side by side: four registers that do not wait for
// each other keep the processor busy, where one register's look-ups would wait on the last.
DWORD TableBlock(DWORD crc, const BYTE* p) {
  DWORD c0 = crc, c1 = 0, c2 = 0, c3 = 0;
  for (size_t o = 0; o < kStreamLength; o += 16) {
    c0 = Table16(c0, p + o);
    c1 = Table16(c1, p + kStreamLength + o);
    c2 = Table16(c2, p + 2 * kStreamLength + o);
    c3 = Table16(c3, p + 3 * kStreamLength + o);
  }
  return OverStream(OverStream(OverStream(c0) ^ c1) ^ c2) ^ c3;
}
constexpr size_t kTableBlock = 4 * kStreamLength;
static_assert(kTableBlock == 1024, "a block is what lies between two progress reports");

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

DWORD UpdateTable(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  ProgressCursor cursor{progress, count};
  size_t done = 0;
  while (count - done >= kTableBlock) {
    cursor.ReachFor(done);
    crc = TableBlock(crc, data + done);
    done += kTableBlock;
  }
  cursor.ReachFor(done);
  return TableRun(crc, data + done, count - done);
}

bool Always() {
  return true;
}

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

// The pair of multipliers for a fold over `distance` bits, as the two halves of a 128-bit lane.
struct FoldPair {
  uint64_t low;
  uint64_t high;
};
constexpr FoldPair FoldOver(unsigned distance) {
  return {FoldConstant(distance + 32), FoldConstant(distance - 32)};
}

constexpr FoldPair kFold128 = FoldOver(128);
constexpr FoldPair kFold256 = FoldOver(256);
constexpr FoldPair kFold512 = FoldOver(512);
constexpr FoldPair kFold1024 = FoldOver(1024);
constexpr FoldPair kFold2048 = FoldOver(2048);

__attribute__((target("pclmul,sse2"))) inline __m128i Lane(FoldPair k) {
  return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load128(const BYTE* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The block moved forward over the fold's distance, exclusive-or the block found there.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i k, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(block, k, 0x00);
  __m128i high = _mm_clmulepi64_si128(block, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// Folds the remaining whole 16-byte blocks from `pos` into `x`. The last accumulator is a 16-byte
// message of its own with the same code as everything folded into it, so the tables finish it
// and take the tail.
__attribute__((target("pclmul,sse2"))) DWORD FinishFolding(__m128i x, const BYTE* data, size_t pos,
                                                           size_t count, ProgressCursor& cursor) {
  const __m128i fold128 = Lane(kFold128);
  while (count - pos >= 16) {
    cursor.ReachFor(pos);
    x = Fold(x, fold128, Load128(data + pos));
    pos += 16;
  }
  alignas(16) BYTE last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  cursor.ReachFor(pos);
  return TableBytes(TableRun(0, last, 16), data + pos, count - pos);
}

// Eight 16-byte accumulators are folded forward over 128 bytes at a time (enough independent
// multiplications to hide their latency), then four over 64, then one takes the rest.
__attribute__((target("pclmul,sse2"))) DWORD UpdateClmul(DWORD crc, const BYTE* data, size_t count,
                                                         EdcProgress progress) {
  if (count < 128) {
    return UpdateTable(crc, data, count, progress);
  }
  ProgressCursor cursor{progress, count};
  cursor.ReachFor(0);
  const __m128i fold512 = Lane(kFold512);
  const __m128i fold128 = Lane(kFold128);

  // The incoming register combines with the first four message bytes.
  __m128i x0 = _mm_xor_si128(Load128(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = Load128(data + 16);
  __m128i x2 = Load128(data + 32);
  __m128i x3 = Load128(data + 48);
  size_t pos = 64;
  if (count >= 256) {
    const __m128i fold1024 = Lane(kFold1024);
    __m128i x4 = Load128(data + 64);
    __m128i x5 = Load128(data + 80);
    __m128i x6 = Load128(data + 96);
    __m128i x7 = Load128(data + 112);
    pos = 128;
    while (count - pos >= 128) {
      if ((pos & 1023) == 0) {
        cursor.ReachFor(pos);
      }
      const BYTE* p = data + pos;
      x0 = Fold(x0, fold1024, Load128(p));
      x1 = Fold(x1, fold1024, Load128(p + 16));
      x2 = Fold(x2, fold1024, Load128(p + 32));
      x3 = Fold(x3, fold1024, Load128(p + 48));
      x4 = Fold(x4, fold1024, Load128(p + 64));
      x5 = Fold(x5, fold1024, Load128(p + 80));
      x6 = Fold(x6, fold1024, Load128(p + 96));
      x7 = Fold(x7, fold1024, Load128(p + 112));
      pos += 128;
    }
    x0 = Fold(x0, fold512, x4);
    x1 = Fold(x1, fold512, x5);
    x2 = Fold(x2, fold512, x6);
    x3 = Fold(x3, fold512, x7);
  }
  while (count - pos >= 64) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    const BYTE* p = data + pos;
    x0 = Fold(x0, fold512, Load128(p));
    x1 = Fold(x1, fold512, Load128(p + 16));
    x2 = Fold(x2, fold512, Load128(p + 32));
    x3 = Fold(x3, fold512, Load128(p + 48));
    pos += 64;
  }
  __m128i x = Fold(x0, fold128, x1);
  x = Fold(x, fold128, x2);
  x = Fold(x, fold128, x3);
  return FinishFolding(x, data, pos, count, cursor);
}

// The same folding two 16-byte lanes to a register (VPCLMULQDQ on 256-bit registers): eight
// accumulators move over 256 bytes at a time.
#define EDC_AVX2 __attribute__((target("avx2,vpclmulqdq,pclmul")))

EDC_AVX2 inline __m256i Lanes2(FoldPair k) {
  return _mm256_broadcastsi128_si256(Lane(k));
}

EDC_AVX2 inline __m256i Load256(const BYTE* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

EDC_AVX2 inline __m256i Fold2(__m256i block, __m256i k, __m256i next) {
  __m256i low = _mm256_clmulepi64_epi128(block, k, 0x00);
  __m256i high = _mm256_clmulepi64_epi128(block, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

EDC_AVX2 DWORD UpdateClmulAvx2(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  if (count < 256) {
    return UpdateClmul(crc, data, count, progress);
  }
  ProgressCursor cursor{progress, count};
  cursor.ReachFor(0);
  const __m256i fold2048 = Lanes2(kFold2048);
  const __m256i fold256 = Lanes2(kFold256);
  __m256i y0 = _mm256_xor_si256(Load256(data),
                                _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m256i y1 = Load256(data + 32);
  __m256i y2 = Load256(data + 64);
  __m256i y3 = Load256(data + 96);
  __m256i y4 = Load256(data + 128);
  __m256i y5 = Load256(data + 160);
  __m256i y6 = Load256(data + 192);
  __m256i y7 = Load256(data + 224);
  size_t pos = 256;
  while (count - pos >= 256) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    const BYTE* p = data + pos;
    y0 = Fold2(y0, fold2048, Load256(p));
    y1 = Fold2(y1, fold2048, Load256(p + 32));
    y2 = Fold2(y2, fold2048, Load256(p + 64));
    y3 = Fold2(y3, fold2048, Load256(p + 96));
    y4 = Fold2(y4, fold2048, Load256(p + 128));
    y5 = Fold2(y5, fold2048, Load256(p + 160));
    y6 = Fold2(y6, fold2048, Load256(p + 192));
    y7 = Fold2(y7, fold2048, Load256(p + 224));
    pos += 256;
  }
  // Each accumulator lies 32 bytes before the next.
  __m256i y = Fold2(y0, fold256, y1);
  y = Fold2(y, fold256, y2);
  y = Fold2(y, fold256, y3);
  y = Fold2(y, fold256, y4);
  y = Fold2(y, fold256, y5);
  y = Fold2(y, fold256, y6);
  y = Fold2(y, fold256, y7);
  while (count - pos >= 32) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    y = Fold2(y, fold256, Load256(data + pos));
    pos += 32;
  }
  __m128i x = Fold(_mm256_castsi256_si128(y), Lane(kFold128), _mm256_extracti128_si256(y, 1));
  return FinishFolding(x, data, pos, count, cursor);
}

// And four lanes to a register (VPCLMULQDQ on 512-bit registers): four accumulators move over
// 256 bytes at a time, and the exclusive-or of three takes one instruction.
#define EDC_AVX512 __attribute__((target("avx512f,vpclmulqdq,pclmul")))

EDC_AVX512 inline __m512i Lanes4(FoldPair k) {
  auto low = static_cast<long long>(k.low);
  auto high = static_cast<long long>(k.high);
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// Lane i of the register. (The zero-masked form with every lane kept: the plain one, and the cast
// to the low lane, start from an undefined register in GCC 12's headers, which they warn of.)
EDC_AVX512 inline __m128i LaneOf(__m512i z, int i) {
  switch (i) {
    case 0:
      return _mm512_maskz_extracti32x4_epi32(0xF, z, 0);
    case 1:
      return _mm512_maskz_extracti32x4_epi32(0xF, z, 1);
    case 2:
      return _mm512_maskz_extracti32x4_epi32(0xF, z, 2);
    default:
      return _mm512_maskz_extracti32x4_epi32(0xF, z, 3);
  }
}

EDC_AVX512 inline __m512i Load512(const BYTE* p) {
  return _mm512_loadu_si512(p);
}

EDC_AVX512 inline __m512i Fold4(__m512i block, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(block, k, 0x00),
                                   _mm512_clmulepi64_epi128(block, k, 0x11), next, 0x96);
}

EDC_AVX512 DWORD UpdateClmulAvx512(DWORD crc, const BYTE* data, size_t count,
                                   EdcProgress progress) {
  if (count < 256) {
    return UpdateClmul(crc, data, count, progress);
  }
  ProgressCursor cursor{progress, count};
  cursor.ReachFor(0);
  const __m512i fold2048 = Lanes4(kFold2048);
  const __m512i fold512 = Lanes4(kFold512);
  __m512i z0 = _mm512_xor_si512(Load512(data),
                                _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m512i z1 = Load512(data + 64);
  __m512i z2 = Load512(data + 128);
  __m512i z3 = Load512(data + 192);
  size_t pos = 256;
  while (count - pos >= 256) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    const BYTE* p = data + pos;
    z0 = Fold4(z0, fold2048, Load512(p));
    z1 = Fold4(z1, fold2048, Load512(p + 64));
    z2 = Fold4(z2, fold2048, Load512(p + 128));
    z3 = Fold4(z3, fold2048, Load512(p + 192));
    pos += 256;
  }
  // Each accumulator lies 64 bytes before the next.
  __m512i z = Fold4(z0, fold512, z1);
  z = Fold4(z, fold512, z2);
  z = Fold4(z, fold512, z3);
  while (count - pos >= 64) {
    if ((pos & 1023) == 0) {
      cursor.ReachFor(pos);
    }
    z = Fold4(z, fold512, Load512(data + pos));
    pos += 64;
  }
  // The four lanes are consecutive 16-byte blocks.
  const __m128i fold128 = Lane(kFold128);
  __m128i x = Fold(LaneOf(z, 0), fold128, LaneOf(z, 1));
  x = Fold(x, fold128, LaneOf(z, 2));
  x = Fold(x, fold128, LaneOf(z, 3));
  return FinishFolding(x, data, pos, count, cursor);
}

// What the processor offers, and what the operating system saves of the wider registers.
struct X86Features {
  bool clmul = false;
  bool avx2Clmul = false;
  bool avx512Clmul = false;
};

X86Features DetectFeatures() {
  X86Features f;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return f;
  }
  f.clmul = (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
  if (!f.clmul || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 ||
      __get_cpuid_max(0, nullptr) < 7) {
    return f;
  }
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  uint64_t saved = (uint64_t{high} << 32) | low;
  bool ymmSaved = (saved & 0x06) == 0x06;  // SSE and AVX state
  bool zmmSaved = (saved & 0xE6) == 0xE6;  // and the mask, upper ZMM and high ZMM state
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  bool vpclmul = (ecx & bit_VPCLMULQDQ) != 0;
  f.avx2Clmul = vpclmul && ymmSaved && (ebx & bit_AVX2) != 0;
  f.avx512Clmul = vpclmul && zmmSaved && (ebx & bit_AVX512F) != 0;
  return f;
}

const X86Features& Features() {
  static const X86Features features = DetectFeatures();
  return features;
}

bool HasAvx512Clmul() {
  return Features().avx512Clmul;
}
bool HasAvx2Clmul() {
  return Features().avx2Clmul;
}
bool HasClmul() {
  return Features().clmul;
}

constexpr EdcKernel kKernels[] = {
    {"vpclmulqdq-avx512", UpdateClmulAvx512, HasAvx512Clmul},
    {"vpclmulqdq-avx2", UpdateClmulAvx2, HasAvx2Clmul},
    {"pclmulqdq", UpdateClmul, HasClmul},
    {"sliced tables", UpdateTable, Always},
};

#else

constexpr EdcKernel kKernels[] = {
    {"sliced tables", UpdateTable, Always},
};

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

std::span<const EdcKernel> EdcKernels() {
  return kKernels;
}

const EdcKernel& EdcChosenKernel() {
  static const EdcKernel& chosen = []() -> const EdcKernel& {
    for (const EdcKernel& k : kKernels) {
      if (k.supported()) {
        return k;
      }
    }
    return kKernels[std::size(kKernels) - 1];
  }();
  return chosen;
}

DWORD EdcUpdate(DWORD crc, const BYTE* data, size_t count, EdcProgress progress) {
  static const EdcKernelFunction update = EdcChosenKernel().update;
  return update(crc, data, count, progress);
}
