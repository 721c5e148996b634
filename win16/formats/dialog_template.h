// The Windows 3.1 binary dialog template: plain records, decoded with every bound checked, and
// encoded. The one codec of the layout, for the dialog manager, the message boxes, the file
// dialogs, the resource compiler and the tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::formats {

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
  // Predefined codes 0x80..0x85 decoded to "BUTTON", "EDIT", ...; a predefined name (any case)
  // is encoded as its code.
  std::string className;
  TemplateName text;
  std::vector<BYTE> extra;  // creation data handed to the control
};

struct DialogTemplate {
  DWORD style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;      // empty text: no menu
  std::string className;  // empty: the dialog class
  std::string caption;
  bool hasFont = false;  // DS_SETFONT was set when decoded; the encoder goes by the style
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

constexpr DWORD kDsSetFont = 0x0040;  // DS_SETFONT: the template holds a point size and face

// One-byte class codes of the predefined control classes.
constexpr BYTE kClassButton = 0x80;
constexpr BYTE kClassEdit = 0x81;
constexpr BYTE kClassStatic = 0x82;
constexpr BYTE kClassListBox = 0x83;
constexpr BYTE kClassScrollBar = 0x84;
constexpr BYTE kClassComboBox = 0x85;

// Decodes `size` bytes at `data`. Nothing outside [data, data + size) is read. `used`, when
// given, receives how many bytes the template took (bytes after the last item are not its).
TemplateError ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out,
                                  size_t* used = nullptr);

// The layout, little-endian: DWORD style, BYTE item count, WORD x, y, cx, cy, the menu (a 0
// byte, or 0xFF and a WORD ordinal, or a NUL-terminated name), the class and the caption
// (NUL-terminated), with DS_SETFONT a WORD point size and the NUL-terminated face; then for each
// item WORD x, y, cx, cy, id, DWORD style, the class (one code byte or a NUL-terminated name),
// the text (NUL-terminated, or 0xFF and a WORD ordinal), a BYTE count and that many bytes of
// creation data. At most 255 items are written.
std::vector<BYTE> EncodeDialogTemplate(const DialogTemplate& dialog);

// The class name of a predefined one-byte class code, or null for an unknown code.
const char* PredefinedClassName(BYTE code);
// The code of a predefined class name (any case), or 0 for a class of the program's own.
BYTE PredefinedClassCode(const std::string& className);

}  // namespace win16::formats
