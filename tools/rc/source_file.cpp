// Reading a script's files: regular files only, so a folder or a device never reaches a stream
// that would throw or read without end.
#include "tools/rc/source_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rc {

bool ReadSourceFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace rc
