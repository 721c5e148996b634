// A dialog as the script describes it; its binary form is the platform's template codec's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/formats/dialog_template.h"

namespace rc {

using win16::formats::kClassButton;
using win16::formats::kClassComboBox;
using win16::formats::kClassEdit;
using win16::formats::kClassListBox;
using win16::formats::kClassScrollBar;
using win16::formats::kClassStatic;
using win16::formats::kDsSetFont;
using win16::formats::PredefinedClassCode;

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

// The template's bytes (win16::formats::EncodeDialogTemplate); script items carry no creation
// data.
std::vector<uint8_t> EncodeDialog(const DialogTemplate& dialog);

}  // namespace rc
