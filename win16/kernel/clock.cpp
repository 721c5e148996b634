// The millisecond clock: the host's monotonic clock or a virtual one that tests advance.
#include "win16/kernel/clock.h"

#include <time.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace win16 {
namespace {

clock_detail::ClockState& State() {
  return clock_detail::clockState;
}

// Keeps the low 32 bits of the steady clock's milliseconds, so the reading wraps to 0 after 2^32
// ms, about 49.7 days.
DWORD HostNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

}  // namespace

DWORD ClockNow() {
  return State().isVirtual ? State().virtualNow : HostNow();
}

// Sets the reading to `start` in both directions, so switching on again never resumes an earlier
// virtual time.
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

DWORD CoarseClockResolution() {
  static const DWORD resolution = [] {
    timespec r{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &r);
    // Nanoseconds round up: 3,333,333 ns gives 4,333,332 / 1,000,000 = 4 ms. If clock_getres
    // fails, the zeroed `r` gives 0, which the next line raises to 1.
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
