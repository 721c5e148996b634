// Writes Windows 3.1 binary dialog templates byte by byte for the dialog tests.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::testing {

class TemplateBuilder {
 public:
  // The header: style, position and size; caption; optional font; the dialog's own class (empty:
  // the dialog class).
  TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                  int pointSize = -1, const std::string& face = "",
                  const std::string& className = "") {
    Dword(style | (pointSize >= 0 ? 0x40u : 0u));
    countAt_ = bytes_.size();
    bytes_.push_back(0);
    Word(x), Word(y), Word(cx), Word(cy);
    bytes_.push_back(0);  // no menu
    Text(className);
    Text(caption);
    if (pointSize >= 0) {
      Word(pointSize);
      Text(face);
    }
  }

  // One item with a predefined class code (0x80 button .. 0x85 combo box).
  TemplateBuilder& Item(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
                        const std::string& text) {
    Header(id, style, x, y, cx, cy);
    bytes_.push_back(classCode);
    Text(text);
    bytes_.push_back(0);
    return Count();
  }
  // One item of a class named by text.
  TemplateBuilder& Item(const std::string& className, int id, DWORD style, int x, int y, int cx,
                        int cy, const std::string& text) {
    Header(id, style, x, y, cx, cy);
    Text(className);
    Text(text);
    bytes_.push_back(0);
    return Count();
  }
  // An item whose text is an ordinal (an icon id).
  TemplateBuilder& OrdinalItem(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
                               WORD ordinal) {
    Header(id, style, x, y, cx, cy);
    bytes_.push_back(classCode);
    bytes_.push_back(0xFF);
    Word(ordinal);
    bytes_.push_back(0);
    return Count();
  }

  const std::vector<BYTE>& Bytes() const { return bytes_; }
  std::vector<BYTE>& MutableBytes() { return bytes_; }

 private:
  void Header(int id, DWORD style, int x, int y, int cx, int cy) {
    Word(x), Word(y), Word(cx), Word(cy), Word(id);
    Dword(style);
  }
  TemplateBuilder& Count() {
    ++bytes_[countAt_];
    return *this;
  }
  void Word(int v) {
    bytes_.push_back(static_cast<BYTE>(v & 0xFF));
    bytes_.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
  }
  void Dword(DWORD v) {
    Word(static_cast<int>(v & 0xFFFF));
    Word(static_cast<int>(v >> 16));
  }
  void Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }

  std::vector<BYTE> bytes_;
  size_t countAt_ = 0;
};

}  // namespace win16::testing
