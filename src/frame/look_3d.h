// The 3-D look of controls: the system's own (3.95 and later) or the CTL3DV2 library on 3.10.
#pragma once

#include "win16/types.h"

void Enable3D();
void Disable3D();
BOOL Has3D();
