// The window, dialog and control style names (and dialog button ids) a script may use unquoted.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rc {

struct BuiltinSymbol {
  const char* name;
  uint32_t value;
};

// The Windows 3.1 values, as win16/user.h defines them; scripts need no windows.h.
const std::vector<BuiltinSymbol>& BuiltinSymbols();

}  // namespace rc
