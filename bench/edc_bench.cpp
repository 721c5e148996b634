// The error detection code over a 16 MB buffer: ComputeEdc as the program runs it, its sliced
// table kernel, and zlib's crc32 over the same bytes for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "image/edc_kernels.h"
#include "image/firmware_build.h"

namespace {

const std::vector<BYTE>& Buffer() {
  static const std::vector<BYTE> buffer = [] {
    std::vector<BYTE> b(16u << 20);
    std::mt19937 gen(1997);
    for (auto& x : b) {
      x = static_cast<BYTE>(gen());
    }
    return b;
  }();
  return buffer;
}

void ComputeEdc16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeEdc(static_cast<DWORD>(b.size()), b.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
  state.SetLabel(EdcHasClmul() ? "carry-less multiply" : "sliced table");
}

void SlicedTable16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EdcUpdateTable(0, b.data(), b.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}

void ZlibCrc32_16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0L, b.data(), static_cast<uInt>(b.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}

}  // namespace

BENCHMARK(ComputeEdc16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(SlicedTable16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCrc32_16MB)->Unit(benchmark::kMillisecond);
