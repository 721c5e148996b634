// The whole platform in one include: base types, kernel, graphics and the window system.
#pragma once

#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/types.h"
#include "win16/user.h"
