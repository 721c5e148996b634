// One compiled resource as the compiler hands it to the table writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/script_error.h"

namespace rc {

// Windows resource type numbers the compiler produces.
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
constexpr uint16_t kTypeRcdata = 10;
constexpr uint16_t kTypeGroupIcon = 14;

// A type and a name are each either a number or an upper-case text (the number then 0).
struct Resource {
  std::string typeName;
  uint16_t typeId = 0;
  std::string name;
  uint16_t id = 0;
  std::vector<uint8_t> data;
  SourcePos pos;  // where the script defines it
};

}  // namespace rc
