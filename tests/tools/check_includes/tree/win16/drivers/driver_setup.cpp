// A driver: the API, the one header of the window layer it may use, and what it may not.
#include <win16/kernel.h>
#include <win16/user/user_state.h>
#include <string>

#include "../user/private/window_record.h"
#include "win16/gdi/surface.h"
#include "win16/user/frames/look.h"
