// Compiled dialogs read back for their tests: the platform's decoder, in the fields the tests
// compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win16/formats/dialog_template.h"

namespace testing_rc {

struct ReadItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t classCode = 0;  // 0x80..0x85, or 0 when className holds a name
  std::string className;
  bool textIsOrdinal = false;
  uint16_t ordinal = 0;
  std::string text;
};

struct ReadDialog {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  enum class Menu { None, Ordinal, Name } menu = Menu::None;
  uint16_t menuId = 0;
  std::string menuName;
  std::string className;
  std::string caption;
  bool hasFont = false;
  uint16_t pointSize = 0;
  std::string face;
  std::vector<ReadItem> items;
};

// Reads the template with the platform's decoder; nullopt when it is refused, an item carries
// extra bytes, or bytes are left over after the last item (the compiler writes neither).
inline std::optional<ReadDialog> ReadDialogTemplate(const uint8_t* data, size_t size) {
  namespace formats = win16::formats;
  formats::DialogTemplate t;
  size_t used = 0;
  if (formats::ParseDialogTemplate(data, size, t, &used) != formats::TemplateError::None ||
      used != size) {
    return std::nullopt;
  }
  ReadDialog d;
  d.style = t.style;
  d.x = t.x;
  d.y = t.y;
  d.cx = t.cx;
  d.cy = t.cy;
  if (t.menu.isOrdinal) {
    d.menu = ReadDialog::Menu::Ordinal;
    d.menuId = t.menu.ordinal;
  } else if (!t.menu.text.empty()) {
    d.menu = ReadDialog::Menu::Name;
    d.menuName = t.menu.text;
  }
  d.className = t.className;
  d.caption = t.caption;
  d.hasFont = t.hasFont;
  d.pointSize = t.pointSize;
  d.face = t.faceName;
  for (const formats::DialogItemTemplate& item : t.items) {
    if (!item.extra.empty()) {
      return std::nullopt;
    }
    ReadItem r;
    r.x = item.x;
    r.y = item.y;
    r.cx = item.cx;
    r.cy = item.cy;
    r.id = item.id;
    r.style = item.style;
    r.classCode = formats::PredefinedClassCode(item.className);
    if (r.classCode == 0) {
      r.className = item.className;
    }
    r.textIsOrdinal = item.text.isOrdinal;
    r.ordinal = item.text.ordinal;
    r.text = item.text.text;
    d.items.push_back(r);
  }
  return d;
}

inline std::optional<ReadDialog> ReadDialogTemplate(const std::vector<uint8_t>& data) {
  return ReadDialogTemplate(data.data(), data.size());
}

}  // namespace testing_rc
