// A drive rewriting its firmware, as the platform knows it: from the first microcode download
// that the ASPI layer sends until the window layer sees the update end; the sleep inhibitor held
// meanwhile, and the refusal of new downloads once the program is on its way out.
#pragma once

namespace win16 {

// The ASPI layer, on the program's thread, before a WRITE BUFFER that downloads microcode goes
// out. The first one begins the update: the sleep inhibitor is taken, then the observer is told.
// False when no new update may begin (the program is ending): the command must not be sent, and
// the observer's `refused` runs. Inside an update every piece goes on.
bool DeviceUpdateStarting();

// Ends the update in progress (nothing when none): the inhibitor is given back and the observer
// told. Called by the window layer when the update is over, and by the process entry at exit.
void EndDeviceUpdate();

bool DeviceUpdateInProgress();

// From now on no new update begins; one in progress goes on to its end.
void RefuseNewDeviceUpdates();

// The one party that follows updates (the window layer's close on the host's request).
struct DeviceUpdateObserver {
  void (*began)(void* context) = nullptr;
  void (*ended)(void* context) = nullptr;
  void (*refused)(void* context) = nullptr;
  void* context = nullptr;
};
void SetDeviceUpdateObserver(const DeviceUpdateObserver& observer);

// Back to the state at start, for tests: no update, none refused, no observer.
void ResetDeviceUpdates();

}  // namespace win16
