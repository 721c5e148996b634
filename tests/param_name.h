// Names of parameterised test cases, for their name generators: letters, digits and underscores
// only (what GoogleTest accepts), short, and the same from build to build.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace param_name {

// `text` with each run of other characters as one underscore, none at the ends; "empty" for a
// text with no letter or digit.
inline std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "empty" : out;
}

// A case named by its place in the list and its text: texts that differ only in punctuation
// stay apart.
inline std::string Numbered(size_t index, const std::string& text) {
  return std::to_string(index) + "_" + Printable(text);
}

// `value` in four hexadecimal digits, as the codes are written.
inline std::string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// A signed number, "m" for the minus sign.
inline std::string Signed(long value) {
  return value < 0 ? "m" + std::to_string(-value) : std::to_string(value);
}

}  // namespace param_name
