// The registry of built-in modules (driver DLL substitutes) behind LoadLibrary and GetProcAddress.
#pragma once

#include <cstddef>

#include "win16/types.h"

namespace win16 {

struct ModuleExport {
  const char* name;  // compared without case by GetProcAddress
  FARPROC proc;
};

// A module that LoadLibrary can find by file name ("winaspi.dll", "CTL3DV2.DLL"; compared
// without case, with or without a directory). `onLoad` runs when its use count leaves 0 and may
// refuse the load (LoadLibrary then fails); `onFree` runs when the count returns to 0.
struct BuiltinModule {
  const char* fileName;
  const ModuleExport* exports;
  size_t exportCount;
  bool (*onLoad)();
  void (*onFree)();
};

// Makes `module` loadable, replacing an earlier registration of the same file name. The record
// must outlive the registration. Drivers are registered from one place at start-up.
void RegisterBuiltinModule(const BuiltinModule* module);
void UnregisterBuiltinModule(const char* fileName);

// Called by LoadLibrary when a module cannot be found and the error mode does not hold
// SEM_NOOPENFILEERRORBOX; the window layer installs the system's "cannot find" box here.
using MissingModuleNotifier = void (*)(const char* fileName);
void SetMissingModuleNotifier(MissingModuleNotifier notifier);

}  // namespace win16
