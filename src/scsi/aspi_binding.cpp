// The binding to winaspi.dll: a counted load, the driver's entry points and the idle hook.
#include "scsi/aspi_binding.h"

#include "win16/kernel.h"

namespace {

// One process-wide record ties these functions together: AspiLoad fills it through Bind,
// SendToDriver and AspiAdapterCount read from it, and the AspiUnload that brings the count to 0
// clears the entry points. The idle hook stands outside that cycle, so it can be set before a load
// and survives a release.
struct Binding {
  WORD references = 0;
  HINSTANCE library;
  GetASPISupportInfoProc supportInfo = nullptr;
  SendASPICommandProc sendCommand = nullptr;
  WORD adapterCount = 0;
  IdleHook idleHook = nullptr;
};

Binding binding;

bool LibraryLoaded() {
  // LoadLibrary reports failure as an error code below 32, so a nonzero handle alone does not
  // prove a load.
  return binding.library.value >= 32;
}

void ReleaseLibrary() {
  if (LibraryLoaded()) {
    FreeLibrary(binding.library);
  }
  binding.library = HINSTANCE();
  binding.supportInfo = nullptr;
  binding.sendCommand = nullptr;
}

template <class F>
F EntryPoint(const char* name) {
  FARPROC proc = GetProcAddress(binding.library, name);
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

bool Bind() {
  binding.library = LoadLibrary("winaspi.dll");
  if (!LibraryLoaded()) {
    return false;
  }
  binding.supportInfo = EntryPoint<GetASPISupportInfoProc>("GetASPISupportInfo");
  binding.sendCommand = EntryPoint<SendASPICommandProc>("SendASPICommand");
  if (!binding.supportInfo || !binding.sendCommand) {
    // The library stays loaded on this path; AspiLoad releases it whenever Bind returns false.
    return false;
  }
  WORD info = binding.supportInfo();
  // High byte status, low byte adapter count: 0x0102 is SS_COMP with two adapters.
  if (HIBYTE(info) != SS_COMP) {
    return false;
  }
  binding.adapterCount = LOBYTE(info);
  return true;
}

}  // namespace

bool AspiLoad() {
  if (binding.references++ != 0) {
    return true;
  }
  // A missing library must not raise the system's "cannot find" box.
  UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  bool bound = Bind();
  if (!bound) {
    ReleaseLibrary();
  }
  SetErrorMode(previousMode);
  return bound;
}

void AspiUnload() {
  if (binding.references == 0) {
    return;
  }
  if (--binding.references == 0) {
    ReleaseLibrary();
  }
}

WORD AspiAdapterCount() {
  return binding.adapterCount;
}

IdleHook SetIdleHook(IdleHook hook) {
  IdleHook previous = binding.idleHook;
  binding.idleHook = hook;
  return previous;
}

IdleHook CurrentIdleHook() {
  return binding.idleHook;
}

bool SendToDriver(void* block) {
  // ReleaseLibrary nulls this pointer, so the test also covers a failed bind.
  if (!binding.sendCommand) {
    return false;
  }
  binding.sendCommand(block);
  return true;
}
