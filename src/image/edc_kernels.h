// The CD-ROM error detection code register (CRC-32/CD-ROM-EDC, reflected form) and its kernels.
#pragma once

#include <cstddef>

#include "win16/types.h"

// Called before the byte at each multiple of 1024 is taken, with that offset x 100 / count.
using EdcProgress = void (*)(WORD percent);

// Continues the reflected register `crc` over `count` bytes. The register of the code as the
// drive checks it is this value after starting from 0; its bytes go out least significant first.
// The fastest kernel that the processor supports is chosen once, on the first call.
DWORD EdcUpdate(DWORD crc, const BYTE* data, size_t count, EdcProgress progress = nullptr);

// The kernels themselves, so that tests can hold them against each other.
DWORD EdcUpdateBitwise(DWORD crc, const BYTE* data, size_t count);
DWORD EdcUpdateTable(DWORD crc, const BYTE* data, size_t count, EdcProgress progress = nullptr);
// Carry-less multiplication folding; only where EdcHasClmul() holds.
DWORD EdcUpdateClmul(DWORD crc, const BYTE* data, size_t count, EdcProgress progress = nullptr);
bool EdcHasClmul();
