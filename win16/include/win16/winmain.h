// The program's entry point, which win16's own main() calls once the platform is up.
#pragma once

#include "win16/types.h"

// Defined by the program. `previous` is nonzero when another copy of the program is running;
// the command line is the host arguments joined in the Win16 way; the result is the exit code.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
