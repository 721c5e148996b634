// Reading a host file that must be a regular file of bounded size: the settings, the profiles and
// the drivers' own files, none of which may be a folder, a device such as /dev/zero or a pipe.
#pragma once

#include <cstddef>
#include <string>

namespace win16 {

struct RegularFileRead {
  bool opened = false;  // a regular file, opened and read without an error
  bool larger = false;  // the file holds more than the limit; `text` has its first bytes
  std::string text;     // what was read, also when a read error stopped it
};

// At most `limit` bytes of the regular file at `hostPath`. The open does not block (a pipe
// without a writer does not hang it); a file that shrinks meanwhile ends early without an error.
RegularFileRead ReadRegularFile(const std::string& hostPath, size_t limit);

}  // namespace win16
