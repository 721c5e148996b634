// TextOrId: a text, or a 16-bit resource id carried in a text pointer (the integer-resource form).
#pragma once

#include "win16/types.h"

// A pointer whose value fits in 16 bits is an id (MAKEINTRESOURCE / IS_INTRESOURCE).
using TextOrId = LPCSTR;
