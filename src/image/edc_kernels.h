// The CD-ROM error detection code register (CRC-32/CD-ROM-EDC, reflected form) and its kernels.
#pragma once

#include <cstddef>
#include <span>

#include "win16/types.h"

// Called before the byte at each multiple of 1024 is taken, with that offset x 100 / count.
using EdcProgress = void (*)(WORD percent);

// Continues the reflected register `crc` over `count` bytes. The register of the code as the
// drive checks it is this value after starting from 0; its bytes go out least significant first.
// The fastest kernel that the processor supports is chosen once, on the first call.
DWORD EdcUpdate(DWORD crc, const BYTE* data, size_t count, EdcProgress progress = nullptr);

// The register bit by bit, as the code is defined: the reference the kernels are held against.
DWORD EdcUpdateBitwise(DWORD crc, const BYTE* data, size_t count);

using EdcKernelFunction = DWORD (*)(DWORD crc, const BYTE* data, size_t count,
                                    EdcProgress progress);

struct EdcKernel {
  const char* name;
  EdcKernelFunction update;
  bool (*supported)();  // whether this processor (and its operating system) can run it
};

// Every kernel built in, the fastest first; EdcUpdate runs the first one supported. The last,
// the sliced tables, runs everywhere.
std::span<const EdcKernel> EdcKernels();

// The kernel that EdcUpdate runs on this processor.
const EdcKernel& EdcChosenKernel();
