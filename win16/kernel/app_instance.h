// Module instances that carry a resource table: the program's own and those that tests make.
#pragma once

#include <string>

#include "win16/kernel/resource_table.h"
#include "win16/types.h"

namespace win16 {

// Makes an instance whose resources are `table` (which must outlive it) and whose module file
// is `exeHostPath` (empty: the executable of the system profile). The entry makes the program's
// instance with &win16AppResources; tests make their own with their own tables.
HINSTANCE CreateModuleInstance(const ResourceTable* table, const std::string& exeHostPath = {});
void DestroyModuleInstance(HINSTANCE instance);

// The resource table of an instance, or null.
const ResourceTable* InstanceResources(HINSTANCE instance);

}  // namespace win16
