// The 3-D look: the system's own from 3.95 on, the CTL3DV2 library on 3.10, else none.
#include "frame/look_3d.h"

#include "frame/frame_values.h"
#include "frame/windows_version.h"
#include "win16/kernel.h"

namespace {

using Ctl3dCall = BOOL (*)(HINSTANCE);

constexpr UINT kLibraryErrorLimit = 32;

// The library's handle, the program's instance when the system draws 3-D itself, or 0.
HINSTANCE handle3D;
Ctl3dCall ctl3dRegister;
Ctl3dCall ctl3dAutoSubclass;
Ctl3dCall ctl3dUnregister;

Ctl3dCall LookUp(HINSTANCE library, LPCSTR name) {
  FARPROC proc = GetProcAddress(library, name);
  return reinterpret_cast<Ctl3dCall>(reinterpret_cast<void (*)()>(proc));
}

// Loads CTL3DV2.DLL and registers the program with it; the library's handle, or 0.
HINSTANCE LoadCtl3d() {
  HINSTANCE library = LoadLibrary("CTL3DV2.DLL");
  if (static_cast<WORD>(library) < kLibraryErrorLimit) {
    return HINSTANCE();
  }
  ctl3dRegister = LookUp(library, "Ctl3dRegister");
  ctl3dAutoSubclass = LookUp(library, "Ctl3dAutoSubclass");
  ctl3dUnregister = LookUp(library, "Ctl3dUnregister");
  HINSTANCE instance = GetAppInstance();
  bool ok = ctl3dRegister != nullptr && ctl3dAutoSubclass != nullptr && ctl3dUnregister != nullptr;
  if (ok && !ctl3dRegister(instance)) {
    ok = false;
  } else if (ok && !ctl3dAutoSubclass(instance)) {
    ctl3dUnregister(instance);
    ok = false;
  }
  if (!ok) {
    FreeLibrary(library);
    return HINSTANCE();
  }
  return library;
}

}  // namespace

void Enable3D() {
  if (handle3D) {
    return;
  }
  WORD version = WindowsVersion();
  if (version >= kVersion395) {
    handle3D = GetAppInstance();
  } else if (version == kVersion310) {
    // The system's own box about a missing library would only confuse: 3-D simply stays off.
    UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    handle3D = LoadCtl3d();
    SetErrorMode(previousMode);
  }
}

void Disable3D() {
  if (WindowsVersion() < kVersion395 && handle3D) {
    if (ctl3dUnregister != nullptr) {
      ctl3dUnregister(GetAppInstance());
    }
    FreeLibrary(handle3D);
  }
  handle3D = HINSTANCE();
}

BOOL Has3D() {
  return handle3D ? TRUE : FALSE;
}
