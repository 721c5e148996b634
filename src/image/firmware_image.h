// The growable image that the HEX records are collected into, addressed by 32-bit offsets.
#pragma once

#include "win16/kernel.h"
#include "win16/types.h"

constexpr DWORD kImageGrowStep = 16384;

struct FirmwareImage {
  HGLOBAL handle;  // movable, zero-initialised; locked while the image is built
  DWORD capacity;  // a whole multiple of 16384
  BYTE* data;
  DWORD used;  // the largest end offset written so far
};

// 1, or 0 when the first block cannot be allocated (reported).
int CreateImage(FirmwareImage* image);
// Copies `length` bytes to `offset`, growing the block in 16384-byte steps; bytes that no write
// covered stay zero. 1, or 0 when the image cannot grow (reported; the block is then unlocked and
// can only be freed).
int WriteImage(FirmwareImage* image, DWORD offset, WORD length, const void* source);
