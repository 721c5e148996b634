// The millisecond clock: the host's monotonic clock or a virtual one that tests advance.
#include "win16/kernel/clock.h"

#include <time.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace win16 {
namespace {

struct ClockState {
  bool isVirtual = false;
  DWORD virtualNow = 0;
};

// Read on every GetTickCount: a plain object, ready before anything runs.
constinit ClockState clockState;

ClockState& State() {
  return clockState;
}

DWORD HostNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

}  // namespace

DWORD ClockNow() {
  return State().isVirtual ? State().virtualNow : HostNow();
}

void UseVirtualClock(bool on, DWORD start) {
  State().isVirtual = on;
  State().virtualNow = start;
}

bool VirtualClockActive() {
  return State().isVirtual;
}

void AdvanceVirtualClock(DWORD ms) {
  State().virtualNow += ms;
}

DWORD CoarseClockNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<DWORD>(static_cast<uint64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

DWORD TickCountNow() {
  if (State().isVirtual)
    return State().virtualNow;
  DWORD now = CoarseClockNow();
  keptCoarseReading.store(kCoarseReadingKept | now, std::memory_order_relaxed);
  return now;
}

DWORD CoarseClockResolution() {
  static const DWORD resolution = [] {
    timespec r{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &r);
    DWORD ms =
        static_cast<DWORD>(static_cast<uint64_t>(r.tv_sec) * 1000 + (r.tv_nsec + 999999) / 1000000);
    return ms > 0 ? ms : DWORD{1};
  }();
  return resolution;
}

void ClockSleep(DWORD ms) {
  if (State().isVirtual) {
    AdvanceVirtualClock(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

}  // namespace win16
