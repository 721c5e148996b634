// The built-in CTL3DV2.DLL: registration, auto-subclassing and the look hook.
#include "win16/drivers/ctl3d/ctl3d_module.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "win16/drivers/common/aspi_module.h"
#include "win16/drivers/common/ini_text.h"

#include "win16/user/frames/look.h"

namespace win16::drivers {

namespace {

// Keeps the list of registered instances and switches their 3-D look. An instance must register
// before Ctl3dAutoSubclass accepts it; that call turns the look on, and unregistering or freeing
// the library turns it off again. The chosen mode, the hook and the list are shared by the whole
// process and have no lock.
struct Registration {
  HINSTANCE instance;
  bool subclassed;
};

Ctl3dMode mode = Ctl3dMode::Builtin;
Ctl3dLookHook lookHook = nullptr;
std::vector<Registration> registrations;

// The one place the library reaches the window layer.
void ApplyLook(HINSTANCE instance, bool on) {
  if (lookHook != nullptr) {
    lookHook(instance, on);
    return;
  }
  SetInstance3DLook(instance, on);
}

Registration* Find(HINSTANCE instance) {
  for (Registration& r : registrations) {
    if (r.instance == instance) {
      return &r;
    }
  }
  return nullptr;
}

BOOL Ctl3dRegister(HINSTANCE instance) {
  if (mode == Ctl3dMode::FailRegister || !instance) {
    return FALSE;
  }
  // Registrations are not counted: registering twice leaves one record, and a single
  // Ctl3dUnregister removes it.
  if (Find(instance) == nullptr) {
    registrations.push_back({instance, false});
  }
  return TRUE;
}

// The look starts with auto-subclassing: from then on every dialog of the instance is 3-D.
BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
  Registration* r = Find(instance);
  if (mode == Ctl3dMode::FailAutoSubclass || r == nullptr) {
    return FALSE;
  }
  // A repeated call succeeds without applying the look a second time.
  if (!r->subclassed) {
    r->subclassed = true;
    ApplyLook(instance, true);
  }
  return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE instance) {
  Registration* r = Find(instance);
  if (r == nullptr) {
    return FALSE;
  }
  if (r->subclassed) {
    ApplyLook(instance, false);
  }
  // The vector is contiguous, so the pointer's distance from data() is the record's index. The
  // erase moves later records down, so `r` must not be used after it.
  registrations.erase(registrations.begin() + (r - registrations.data()));
  return TRUE;
}

bool LoadCtl3d() {
  return true;
}

// Freeing the library undoes what its users left registered.
void FreeCtl3d() {
  for (const Registration& r : registrations) {
    if (r.subclassed) {
      ApplyLook(r.instance, false);
    }
  }
  // Emptying the list makes instances register afresh if the library is loaded again.
  registrations.clear();
}

const ModuleExport kExports[] = {
    {"Ctl3dRegister", AsFarProc(&Ctl3dRegister)},
    {"Ctl3dUnregister", AsFarProc(&Ctl3dUnregister)},
    {"Ctl3dAutoSubclass", AsFarProc(&Ctl3dAutoSubclass)},
};

const BuiltinModule kModule = {"CTL3DV2.DLL", kExports, 3, &LoadCtl3d, &FreeCtl3d};
// The count of 2 hides the third export, so Ctl3dAutoSubclass has to stay last in kExports for the
// missing-export mode to work.
const BuiltinModule kModuleWithoutAutoSubclass = {"CTL3DV2.DLL", kExports, 2, &LoadCtl3d,
                                                  &FreeCtl3d};

}  // namespace

bool ParseCtl3dMode(const std::string& value, Ctl3dMode& out) {
  static const std::pair<const char*, Ctl3dMode> kModes[] = {
      {"builtin", Ctl3dMode::Builtin},
      {"fail-register", Ctl3dMode::FailRegister},
      {"fail-autosubclass", Ctl3dMode::FailAutoSubclass},
      {"missing-export", Ctl3dMode::MissingExport},
  };
  for (const auto& [name, m] : kModes) {
    if (EqualsNoCase(value, name)) {
      // Written only on a match; for an unknown value the caller's default stands.
      out = m;
      return true;
    }
  }
  return false;
}

const BuiltinModule* Ctl3dModule(Ctl3dMode m) {
  // The mode is read at each call of an export, so this also changes how an already loaded library
  // answers.
  mode = m;
  return m == Ctl3dMode::MissingExport ? &kModuleWithoutAutoSubclass : &kModule;
}

void SetCtl3dLookHook(Ctl3dLookHook hook) {
  lookHook = hook;
}

}  // namespace win16::drivers
