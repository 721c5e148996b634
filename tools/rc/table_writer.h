// Writes compiled resources as a C++ source that defines a win16::ResourceTable.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/rc/resource.h"

namespace rc {

// True when symbol can name the table in C++ (a plain identifier).
bool IsValidSymbol(const std::string& symbol);

// The source includes win16/kernel/resource_table.h and defines, at global scope,
// `extern const win16::ResourceTable <symbol>;` with the entries in the given order.
void WriteResourceTable(std::ostream& out, const std::vector<Resource>& resources,
                        const std::string& symbol, const std::string& scriptName);

}  // namespace rc
