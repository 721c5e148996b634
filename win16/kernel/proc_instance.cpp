// MakeProcInstance and FreeProcInstance: callbacks need no thunk here, but instances are counted.
#include "win16/kernel.h"
#include "win16/kernel/private/proc_instance_testing.h"

namespace {

// Hands each procedure back unchanged and keeps a count of those made and not yet freed, which
// tests read along with a countdown that makes one chosen call fail.
struct ProcInstances {
  size_t live = 0;
  unsigned failCountdown = 0;
};

ProcInstances& State() {
  static ProcInstances state;
  return state;
}

}  // namespace

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
  ProcInstances& state = State();
  if (proc == nullptr) {
    return nullptr;
  }
  // With 2 set, the next call leaves 1 and succeeds; the one after reaches 0 and fails.
  if (state.failCountdown != 0 && --state.failCountdown == 0) {
    return nullptr;
  }
  ++state.live;
  return proc;
}

void FreeProcInstance(FARPROC proc) {
  ProcInstances& state = State();
  if (proc != nullptr && state.live > 0) {
    --state.live;
  }
}

namespace win16::testing {

void FailProcInstance(unsigned nth) {
  State().failCountdown = nth;
}
size_t LiveProcInstances() {
  return State().live;
}

}  // namespace win16::testing
