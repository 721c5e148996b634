// A fault in a resource script, carrying the place it was found for the "file:line: message"
// report.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

// A place in a script or in a file it includes. Line 0 stands for the file as a whole.
struct SourcePos {
  std::string file;
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const SourcePos& pos, const std::string& message)
      : std::runtime_error(pos.file + ":" + std::to_string(pos.line) + ": " + message) {}
};

}  // namespace rc
