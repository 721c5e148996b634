// Compiled dialogs read back for their tests with the platform's decoder, held to what the
// resource compiler writes: no creation data, nothing after the last item.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win16/formats/dialog_template.h"

namespace testing_rc {

// The template; nullopt when the decoder refuses it, an item carries extra bytes, or bytes are
// left over after the last item.
inline std::optional<win16::formats::DialogTemplate> ReadDialogTemplate(const uint8_t* data,
                                                                        size_t size) {
  namespace formats = win16::formats;
  formats::DialogTemplate t;
  size_t used = 0;
  if (formats::ParseDialogTemplate(data, size, t, &used) != formats::TemplateError::None ||
      used != size) {
    return std::nullopt;
  }
  for (const formats::DialogItemTemplate& item : t.items) {
    if (!item.extra.empty()) {
      return std::nullopt;
    }
  }
  return t;
}

inline std::optional<win16::formats::DialogTemplate> ReadDialogTemplate(
    const std::vector<uint8_t>& data) {
  return ReadDialogTemplate(data.data(), data.size());
}

// The one-byte code of an item's predefined class, 0 for a class of the program's own.
inline uint8_t ClassCodeOf(const win16::formats::DialogItemTemplate& item) {
  return win16::formats::PredefinedClassCode(item.className);
}

}  // namespace testing_rc
