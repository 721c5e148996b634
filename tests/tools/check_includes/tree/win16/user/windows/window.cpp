// The window layer reaches its own private headers whatever the spelling.
#include <win16/user/private/window_record.h>

#include "../private/window_record.h"
#include "win16/user/private/window_record.h"
