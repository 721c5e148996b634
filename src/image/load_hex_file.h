// Loading the data records of one firmware segment, and of every segment above it, into an image.
#pragma once

#include "image/firmware_image.h"
#include "image/hex_reader.h"

// 1 when the whole file was read; 0 after a read failure, a damaged record, a linear address
// above 64 KB, or when the image cannot grow (all reported). On 1, *wantedSegmentHeld (when
// given) says whether a data record put bytes into the wanted segment itself.
int LoadHexFile(HexLineReader* reader, WORD wantedSegment, FirmwareImage* image,
                BOOL* wantedSegmentHeld = nullptr);
