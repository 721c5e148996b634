// A bounds-checked reader of Windows 3.1 binary dialog templates, for tests of compiled dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Reads the template; nullopt when it is truncated, an item carries extra bytes, or bytes are
// left over after the last item.
inline std::optional<ReadDialog> ReadDialogTemplate(const uint8_t* data, size_t size) {
  size_t at = 0;
  bool ok = true;
  auto byte = [&]() -> uint8_t {
    if (at >= size) {
      ok = false;
      return 0;
    }
    return data[at++];
  };
  auto word = [&]() -> uint16_t {
    uint16_t lo = byte();
    return static_cast<uint16_t>(lo | (byte() << 8));
  };
  auto dword = [&]() -> uint32_t {
    uint32_t lo = word();
    return lo | (static_cast<uint32_t>(word()) << 16);
  };
  auto text = [&]() {
    std::string s;
    for (uint8_t c = byte(); ok && c != 0; c = byte()) {
      s += static_cast<char>(c);
    }
    return s;
  };

  ReadDialog d;
  d.style = dword();
  uint8_t count = byte();
  d.x = static_cast<int16_t>(word());
  d.y = static_cast<int16_t>(word());
  d.cx = static_cast<int16_t>(word());
  d.cy = static_cast<int16_t>(word());
  if (at < size && data[at] == 0) {
    ++at;
  } else if (at < size && data[at] == 0xFF) {
    ++at;
    d.menu = ReadDialog::Menu::Ordinal;
    d.menuId = word();
  } else {
    d.menu = ReadDialog::Menu::Name;
    d.menuName = text();
  }
  d.className = text();
  d.caption = text();
  if (d.style & 0x40) {  // DS_SETFONT
    d.hasFont = true;
    d.pointSize = word();
    d.face = text();
  }
  for (int i = 0; i < count && ok; ++i) {
    ReadItem item;
    item.x = static_cast<int16_t>(word());
    item.y = static_cast<int16_t>(word());
    item.cx = static_cast<int16_t>(word());
    item.cy = static_cast<int16_t>(word());
    item.id = word();
    item.style = dword();
    if (at < size && data[at] >= 0x80) {
      item.classCode = byte();
    } else {
      item.className = text();
    }
    if (at < size && data[at] == 0xFF) {
      ++at;
      item.textIsOrdinal = true;
      item.ordinal = word();
    } else {
      item.text = text();
    }
    if (byte() != 0) {
      return std::nullopt;
    }
    d.items.push_back(item);
  }
  if (!ok || at != size) {
    return std::nullopt;
  }
  return d;
}

inline std::optional<ReadDialog> ReadDialogTemplate(const std::vector<uint8_t>& data) {
  return ReadDialogTemplate(data.data(), data.size());
}

}  // namespace testing_rc
