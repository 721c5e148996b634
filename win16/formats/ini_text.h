// The lines of an initialisation file as both of its readers see them (the profile calls'
// lenient one and the drivers' strict one), and the ASCII case-insensitive compare of its names.
#pragma once

#include <string_view>

namespace win16::formats {

struct IniLine {
  enum class Kind {
    Blank,
    Comment,  // starts with ';'
    Section,  // starts with '['
    Entry,    // holds '='
    Other,
  };
  Kind kind = Kind::Blank;
  int number = 0;         // from 1
  std::string_view text;  // the line without the blanks around it
  // A section: the name after '[' up to ']' (or the line's end), without blanks around it.
  // An entry: the key before the first '=', without blanks around it.
  std::string_view name;
  std::string_view value;  // an entry: the text after the first '=', without blanks around it
  bool closed = false;     // a section: ']' ends its name and only blanks follow it
};

// Blanks: space, tab, carriage return, form feed and vertical tab.
bool IsIniBlank(char c);
std::string_view TrimIniBlanks(std::string_view s);

// Cuts `text` into lines at '\n' and hands each to `take` in order.
template <typename Take>
void ForEachIniLine(std::string_view text, Take&& take);

// ASCII-only case-insensitive equality, safe for texts in any code page (double-byte texts are
// compared byte for byte).
bool EqualsNoCase(std::string_view a, std::string_view b);
char FoldAscii(char c);

IniLine ClassifyIniLine(std::string_view raw, int number);

template <typename Take>
void ForEachIniLine(std::string_view text, Take&& take) {
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    take(ClassifyIniLine(raw, ++number));
  }
}

}  // namespace win16::formats
