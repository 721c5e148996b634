// The Windows version as major * 256 + minor, with the 3.10-reporting newer systems told apart.
#pragma once

#include "win16/types.h"

constexpr WORD kVersion310 = 778;  // 3.10
constexpr WORD kVersion351 = 819;  // 3.51: reports 3.10, no GUI font
constexpr WORD kVersion395 = 863;  // 3.95: draws 3-D controls itself
constexpr WORD kVersion396 = 864;  // 3.96: reports 3.10, has a GUI font

WORD WindowsVersion();
