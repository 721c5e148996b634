// Loading the data records of one firmware segment, and of every segment above it, into an image.
#pragma once

#include "image/firmware_image.h"
#include "image/hex_reader.h"

// 1 when the whole file was read; 0 after a read failure or when the image cannot grow (both
// reported).
int LoadHexFile(HexLineReader* reader, WORD wantedSegment, FirmwareImage* image);
