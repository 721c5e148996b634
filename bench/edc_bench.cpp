// The error detection code over one 16 MB buffer: ComputeEdc as the program runs it, each kernel
// this processor can run (each checked against the bit-by-bit register on the same bytes), and
// zlib's crc32 over the same bytes for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "bench/edc_buffer.h"
#include "image/edc_kernels.h"
#include "image/firmware_build.h"

namespace {

const std::vector<BYTE>& Buffer() {
  return EdcBenchBuffer();
}

// The register of the whole buffer, bit by bit: what every kernel must give.
DWORD Reference() {
  static const DWORD reference = EdcUpdateBitwise(0, Buffer().data(), Buffer().size());
  return reference;
}

// ComputeEdc reports progress every 1024 bytes; the kernels are timed with the same calls.
void NoProgress(WORD) {}

void ComputeEdc16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeEdc(static_cast<DWORD>(b.size()), b.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
  state.SetLabel(EdcChosenKernel().name);
  // ComputeEdc gives the stored bytes read from the most significant end: the register reversed.
  DWORD r = Reference();
  DWORD stored = (r << 24) | ((r & 0xFF00) << 8) | ((r >> 8) & 0xFF00) | (r >> 24);
  if (ComputeEdc(static_cast<DWORD>(b.size()), b.data()) != stored) {
    state.SkipWithError("ComputeEdc disagrees with the bit-by-bit register");
  }
}
BENCHMARK(ComputeEdc16MB)->Unit(benchmark::kMillisecond);

void Kernel16MB(benchmark::State& state, const EdcKernel* kernel) {
  const auto& b = Buffer();
  DWORD result = 0;
  for (auto _ : state) {
    result = kernel->update(0, b.data(), b.size(), NoProgress);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
  state.SetLabel(kernel->name);
  if (result != Reference()) {
    state.SkipWithError("the kernel disagrees with the bit-by-bit register");
  }
}

// One benchmark per kernel that runs here, named EdcKernel16MB/<kernel>.
const bool kernelsRegistered = [] {
  for (const EdcKernel& kernel : EdcKernels()) {
    if (kernel.supported()) {
      benchmark::RegisterBenchmark((std::string("EdcKernel16MB/") + kernel.name).c_str(),
                                   Kernel16MB, &kernel)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

void ZlibCrc32_16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0L, b.data(), static_cast<uInt>(b.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}
BENCHMARK(ZlibCrc32_16MB)->Unit(benchmark::kMillisecond);

}  // namespace
