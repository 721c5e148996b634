// The error detection code kernels: the check value, agreement with the bit-by-bit register,
// progress.
#include "image/edc_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Kernel = DWORD (*)(DWORD, const BYTE*, size_t, EdcProgress);

DWORD Bitwise(DWORD crc, const BYTE* data, size_t count, EdcProgress) {
  return EdcUpdateBitwise(crc, data, count);
}

struct NamedKernel {
  const char* name;
  Kernel kernel;
};

std::vector<NamedKernel> Kernels() {
  std::vector<NamedKernel> k{
      {"bitwise", Bitwise}, {"table", EdcUpdateTable}, {"chosen", EdcUpdate}};
  if (EdcHasClmul()) {
    k.push_back({"clmul", EdcUpdateClmul});
  }
  return k;
}

std::vector<BYTE> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<BYTE> v(n);
  for (auto& b : v) {
    b = static_cast<BYTE>(gen());
  }
  return v;
}

TEST(EdcKernels, CheckValueOfTheNineDigits) {
  const char* digits = "123456789";
  for (const auto& k : Kernels()) {
    EXPECT_EQ(k.kernel(0, reinterpret_cast<const BYTE*>(digits), 9, nullptr), 0x6EC2EDC4u)
        << k.name;
  }
}

TEST(EdcKernels, AgreeWithTheBitwiseRegisterAtEveryLengthAndAlignment) {
  auto data = RandomBytes(5000, 7);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) {
    lengths.push_back(n);
  }
  for (size_t n : {1023u, 1024u, 1025u, 2047u, 2048u, 4095u, 4096u, 4097u, 4900u}) {
    lengths.push_back(n);
  }
  for (size_t offset : {0u, 1u, 3u, 15u}) {
    for (size_t n : lengths) {
      DWORD start = static_cast<DWORD>(n * 2654435761u);  // a nonzero incoming register too
      DWORD want = EdcUpdateBitwise(start, data.data() + offset, n);
      for (const auto& k : Kernels()) {
        ASSERT_EQ(k.kernel(start, data.data() + offset, n, nullptr), want)
            << k.name << " length " << n << " offset " << offset;
      }
    }
  }
}

TEST(EdcKernels, LongRunSplitAnywhereGivesTheSameRegister) {
  auto data = RandomBytes(1 << 20, 11);
  DWORD whole = EdcUpdateBitwise(0, data.data(), data.size());
  for (const auto& k : Kernels()) {
    EXPECT_EQ(k.kernel(0, data.data(), data.size(), nullptr), whole) << k.name;
    size_t cut = 333333;
    DWORD first = k.kernel(0, data.data(), cut, nullptr);
    EXPECT_EQ(k.kernel(first, data.data() + cut, data.size() - cut, nullptr), whole) << k.name;
  }
}

std::vector<WORD> reports;
void Record(WORD percent) {
  reports.push_back(percent);
}

TEST(EdcKernels, ReportProgressBeforeEveryMultipleOf1024) {
  struct Case {
    size_t count;
    std::vector<WORD> want;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0}},
      {1024, {0}},
      {1025, {0, 99}},
      {2500, {0, 40, 81}},  // 1024 x 100 / 2500 and 2048 x 100 / 2500, truncated
      {4096, {0, 25, 50, 75}},
  };
  auto data = RandomBytes(4096, 3);
  for (const auto& c : cases) {
    for (Kernel k : {EdcUpdateTable, EdcUpdateClmul, EdcUpdate}) {
      if (k == EdcUpdateClmul && !EdcHasClmul()) {
        continue;
      }
      reports.clear();
      k(0, data.data(), c.count, Record);
      EXPECT_EQ(reports, c.want) << "count " << c.count;
    }
  }
}

}  // namespace
