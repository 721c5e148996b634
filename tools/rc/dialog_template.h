// A dialog as the script describes it, and its Windows 3.1 binary template form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// One-byte class codes of the predefined control classes.
constexpr uint8_t kClassButton = 0x80;
constexpr uint8_t kClassEdit = 0x81;
constexpr uint8_t kClassStatic = 0x82;
constexpr uint8_t kClassListBox = 0x83;
constexpr uint8_t kClassScrollBar = 0x84;
constexpr uint8_t kClassComboBox = 0x85;

// The code of a predefined class name (any case), or 0 for a class of the program's own.
uint8_t PredefinedClassCode(const std::string& className);

struct DialogItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t classCode = 0;  // 0: className holds the class
  std::string className;
  bool textIsOrdinal = false;  // an icon given by number
  uint16_t ordinal = 0;
  std::string text;
};

struct DialogTemplate {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  enum class Menu { None, Ordinal, Name } menuKind = Menu::None;
  uint16_t menuId = 0;
  std::string menuName;
  std::string className;
  std::string caption;
  uint16_t pointSize = 0;  // written with the face only when the style has DS_SETFONT
  std::string face;
  std::vector<DialogItem> items;
};

constexpr uint32_t kDsSetFont = 0x40;

// The binary layout, little-endian: DWORD style, BYTE item count, WORD x, y, cx, cy, the menu
// (0, or 0xFF and a WORD id, or a NUL-terminated name), the class and the caption (NUL-terminated),
// with DS_SETFONT a WORD point size and the NUL-terminated face; then for each item WORD x, y, cx,
// cy, id, DWORD style, the class (one code byte or a NUL-terminated name), the text
// (NUL-terminated, or 0xFF and a WORD ordinal) and a 0 byte: no extra data.
std::vector<uint8_t> EncodeDialog(const DialogTemplate& dialog);

}  // namespace rc
