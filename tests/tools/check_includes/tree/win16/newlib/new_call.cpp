// A library the rules do not know yet: an error whatever it includes.
#include "win16/kernel.h"
