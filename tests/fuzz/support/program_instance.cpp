// The updater's instance over the scratch drive.
#include "tests/fuzz/support/program_instance.h"

#include "frame/frame_values.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/kernel/app_instance.h"

namespace fuzz {

// Makes the module once, in a static's initializer that also registers it as the application's
// instance, and settings go through it first, so they are written only after that instance exists.
HINSTANCE ProgramInstance() {
  static HINSTANCE instance = [] {
    HINSTANCE made =
        win16::CreateModuleInstance(&win16AppResources, ScratchRoot() + "/APP/zelnorak");
    SetAppInstance(made);
    return made;
  }();
  return instance;
}

std::string WriteSettings(const std::string& text) {
  ProgramInstance();
  return WriteScratchFile("APP/ZELNORAK.INI", text);
}

}  // namespace fuzz
