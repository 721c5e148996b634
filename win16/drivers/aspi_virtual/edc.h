// The error detection code a firmware image ends with: CRC-32/CD-ROM-EDC (ECMA-130).
#pragma once

#include <cstddef>

#include "win16/types.h"

namespace win16::drivers {

// Polynomial 0x8001801B, bits taken least significant first, register from 0, no final
// inversion. The image stores the value least significant byte first; "123456789" gives
// 0x6EC2EDC4.
DWORD CdRomEdc(const BYTE* data, size_t size);

}  // namespace win16::drivers
