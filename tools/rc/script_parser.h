// Compiles a resource script into its resources: string table, dialogs, icons and data.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/resource.h"

namespace rc {

struct CompiledScript {
  std::vector<Resource> resources;  // in script order
  std::vector<std::string> files;   // every file read: the script, its includes, the icons
};

// Reads the script at path (includes are found beside the including file, then in includeDirs).
// Throws ScriptError with the place and reason of the first fault.
CompiledScript CompileScript(const std::string& path, const std::vector<std::string>& includeDirs);

}  // namespace rc
