// Reading the files a script names (the script, its includes, its icons) whole.
#pragma once

#include <string>

namespace rc {

// The file's bytes into `out`; false when it is not a regular file (a folder, a device, a pipe)
// or cannot be read to its end.
bool ReadSourceFile(const std::string& path, std::string& out);

}  // namespace rc
