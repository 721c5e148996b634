// Growing a global block to 16 MB in 16 KB steps: time, and bytes moved per byte grown.
#include <benchmark/benchmark.h>

#include "win16/kernel.h"
#include "win16/kernel/private/memory_testing.h"

namespace {

constexpr DWORD kStep = 16384;
constexpr DWORD kFinal = 16u * 1024 * 1024;

void GrowInSteps(benchmark::State& state) {
  uint64_t moved = 0;
  uint64_t grown = 0;
  for (auto _ : state) {
    win16::testing::ResetGlobalBytesMoved();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kStep);
    for (DWORD size = 2 * kStep; size <= kFinal && mem; size += kStep) {
      mem = GlobalReAlloc(mem, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
      // Touch the new end, as a writer of the image would.
      auto* data = static_cast<BYTE*>(GlobalLock(mem));
      data[size - 1] = 1;
      GlobalUnlock(mem);
    }
    if (!mem) {
      state.SkipWithError("GlobalReAlloc failed");
      break;
    }
    GlobalFree(mem);
    moved += win16::testing::GlobalBytesMoved();
    grown += kFinal - kStep;
  }
  state.counters["moved_per_byte_grown"] =
      grown ? static_cast<double>(moved) / static_cast<double>(grown) : 0.0;
  state.SetBytesProcessed(static_cast<int64_t>(grown));
}
BENCHMARK(GrowInSteps)->Unit(benchmark::kMillisecond);

}  // namespace
