// Reading and writing surfaces as PNG files (screenshots and golden images).
#pragma once

#include <string>

#include "win16/gdi/surface.h"

namespace win16::gdi {

// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const Surface& surface, const std::string& path);
// Reads any PNG libpng understands into the surface (alpha dropped); false on failure.
bool ReadPng(const std::string& path, Surface& surface);

}  // namespace win16::gdi
