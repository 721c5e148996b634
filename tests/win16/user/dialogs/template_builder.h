// Dialog templates for the dialog tests, described item by item and encoded by the platform's
// template codec.
#pragma once

#include <string>
#include <vector>

#include "win16/formats/dialog_template.h"
#include "win16/types.h"

namespace win16::testing {

class TemplateBuilder {
 public:
  // The header: style, position and size; caption; optional font; the dialog's own class (empty:
  // the dialog class).
  TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                  int pointSize = -1, const std::string& face = "",
                  const std::string& className = "") {
    t_.style = style | (pointSize >= 0 ? formats::kDsSetFont : 0u);
    t_.x = static_cast<int16_t>(x);
    t_.y = static_cast<int16_t>(y);
    t_.cx = static_cast<int16_t>(cx);
    t_.cy = static_cast<int16_t>(cy);
    t_.className = className;
    t_.caption = caption;
    t_.pointSize = static_cast<WORD>(pointSize >= 0 ? pointSize : 0);
    t_.faceName = face;
  }

  // One item with a predefined class code (0x80 button .. 0x85 combo box).
  TemplateBuilder& Item(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
                        const std::string& text) {
    return Item(formats::PredefinedClassName(classCode), id, style, x, y, cx, cy, text);
  }
  // One item of a class named by text (a predefined name is written as its code).
  TemplateBuilder& Item(const std::string& className, int id, DWORD style, int x, int y, int cx,
                        int cy, const std::string& text) {
    formats::DialogItemTemplate& item = Add(id, style, x, y, cx, cy);
    item.className = className;
    item.text.text = text;
    return *this;
  }
  // An item whose text is an ordinal (an icon id).
  TemplateBuilder& OrdinalItem(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
                               WORD ordinal) {
    formats::DialogItemTemplate& item = Add(id, style, x, y, cx, cy);
    item.className = formats::PredefinedClassName(classCode);
    item.text.isOrdinal = true;
    item.text.ordinal = ordinal;
    return *this;
  }

  const std::vector<BYTE>& Bytes() const {
    bytes_ = formats::EncodeDialogTemplate(t_);
    return bytes_;
  }
  // The encoded bytes, for a test that damages them.
  std::vector<BYTE>& MutableBytes() { return Bytes(), bytes_; }

 private:
  formats::DialogItemTemplate& Add(int id, DWORD style, int x, int y, int cx, int cy) {
    formats::DialogItemTemplate& item = t_.items.emplace_back();
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx);
    item.cy = static_cast<int16_t>(cy);
    item.id = static_cast<WORD>(id);
    item.style = style;
    return item;
  }

  formats::DialogTemplate t_;
  mutable std::vector<BYTE> bytes_;  // the last encoding
};

}  // namespace win16::testing
