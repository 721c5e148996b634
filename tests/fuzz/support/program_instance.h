// The updater as the harnesses run it: its module C:\APP\ZELNORAK.EXE on the scratch drive, with
// the program's own resources, so its settings file is C:\APP\ZELNORAK.INI.
#pragma once

#include <string>

#include "win16/types.h"

namespace fuzz {

// Made on the first call and kept for the process.
HINSTANCE ProgramInstance();

// Writes the program's settings file; its host path.
std::string WriteSettings(const std::string& text);

}  // namespace fuzz
