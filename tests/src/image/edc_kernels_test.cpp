// The error detection code kernels, every one this processor can run: the check value, agreement
// with the bit-by-bit register at every length and alignment, progress.
#include "image/edc_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

DWORD Bitwise(DWORD crc, const BYTE* data, size_t count, EdcProgress) {
  return EdcUpdateBitwise(crc, data, count);
}

struct NamedKernel {
  const char* name;
  EdcKernelFunction kernel;
};

// The kernels this machine can run, and EdcUpdate as the program calls it.
std::vector<NamedKernel> Runnable() {
  std::vector<NamedKernel> k{{"chosen", EdcUpdate}};
  for (const EdcKernel& kernel : EdcKernels()) {
    if (kernel.supported()) {
      k.push_back({kernel.name, kernel.update});
    }
  }
  return k;
}

std::vector<NamedKernel> Kernels() {
  std::vector<NamedKernel> k = Runnable();
  k.push_back({"bitwise", Bitwise});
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
  // Every length up to 1100 takes each kernel through each of its loops (256-byte steps, then
  // 64, 32 and 16, then single bytes) and each way out of them; the longer ones, several rounds.
  auto data = RandomBytes(5200, 7);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 1100; ++n) {
    lengths.push_back(n);
  }
  for (size_t n : {2047u, 2048u, 2049u, 2303u, 4095u, 4096u, 4097u, 4900u, 5100u}) {
    lengths.push_back(n);
  }
  const auto kernels = Runnable();
  for (size_t offset : {0u, 1u, 3u, 15u, 33u, 63u}) {
    for (size_t n : lengths) {
      DWORD start = static_cast<DWORD>(n * 2654435761u);  // a nonzero incoming register too
      DWORD want = EdcUpdateBitwise(start, data.data() + offset, n);
      for (const auto& k : kernels) {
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
      {5000, {0, 20, 40, 61, 81}},  // through the wide kernels' 256-byte steps
  };
  auto data = RandomBytes(5000, 3);
  for (const auto& c : cases) {
    for (const auto& k : Runnable()) {
      reports.clear();
      k.kernel(0, data.data(), c.count, Record);
      EXPECT_EQ(reports, c.want) << k.name << " count " << c.count;
    }
  }
}

}  // namespace
