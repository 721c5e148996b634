// The test API: any library's public headers, the kernel's private ones alone.
#pragma once

#include <win16/gdi/private/gdi_state.h>

#include "win16/kernel/private/memory_testing.h"
#include "win16/user/user_state.h"
