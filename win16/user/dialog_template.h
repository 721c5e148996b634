// The Windows 3.1 binary dialog template, decoded into plain records with every bound checked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::user {

// A resource-style field: either a 16-bit ordinal (0xFF then a WORD) or a NUL-terminated text.
struct TemplateName {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::string text;
};

struct DialogItemTemplate {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  DWORD style = 0;
  std::string className;  // predefined codes 0x80..0x85 decoded to "BUTTON", "EDIT", ...
  TemplateName text;
  std::vector<BYTE> extra;  // creation data handed to the control
};

struct DialogTemplate {
  DWORD style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;      // empty text: no menu
  std::string className;  // empty: the dialog class
  std::string caption;
  bool hasFont = false;  // DS_SETFONT
  WORD pointSize = 0;
  std::string faceName;
  std::vector<DialogItemTemplate> items;
};

// Why a template was refused; kept for the tests and for a developer stepping through.
enum class TemplateError {
  None,
  Null,
  Truncated,     // a field runs past the end of the data
  BadClassCode,  // a one-byte class outside 0x80..0x85
};

// Decodes `size` bytes at `data`. Nothing outside [data, data + size) is read.
TemplateError ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out);

// The class name of a predefined one-byte class code, or null for an unknown code.
const char* PredefinedClassName(BYTE code);

}  // namespace win16::user
