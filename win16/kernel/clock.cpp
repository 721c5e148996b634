// The millisecond clock: the host's monotonic clock or a virtual one that tests advance.
#include "win16/kernel/clock.h"

#include <chrono>
#include <thread>

namespace win16 {
namespace {

struct ClockState {
  bool isVirtual = false;
  DWORD virtualNow = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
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

void ClockSleep(DWORD ms) {
  if (State().isVirtual) {
    AdvanceVirtualClock(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

}  // namespace win16
