// The compiled form of a module's resources, written by tools/rc and read by the resource calls.
#pragma once

#include <cstddef>

#include "win16/types.h"

namespace win16 {

// One resource. Types and names are numeric (the *Id field, the *Name pointer null) or texts
// (upper case, compared without case). Layouts of the data by type:
//   RT_STRING (6): one entry per string, id = the string id, data = the text and a NUL;
//   RT_DIALOG (5): the Windows 3.1 binary dialog template;
//   RT_GROUP_ICON (14): the whole .ico file;
//   other types (for example 30000): the bytes exactly as the script gives them.
struct ResourceEntry {
  const char* typeName;
  WORD typeId;
  const char* name;
  WORD id;
  const BYTE* data;
  DWORD size;  // the exact byte count; SizeofResource rounds it up to 16
};

struct ResourceTable {
  const ResourceEntry* entries;
  size_t count;
};

}  // namespace win16

// The program's own resources: the resource compiler's output for the program defines it (the
// program's resource script is compiled with this symbol name, tests choose their own names).
extern const win16::ResourceTable win16AppResources;
