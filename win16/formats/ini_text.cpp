// Classifying the lines of an initialisation file, and comparing its names without case.
#include "win16/formats/ini_text.h"

namespace win16::formats {

// '\n' isn't a blank here because ForEachIniLine already cuts there; counting '\r' strips the rest
// of a CR LF line end.
bool IsIniBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimIniBlanks(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsIniBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The text, name and value are views into the buffer behind `raw`, so they are valid only while
// that buffer lives.
IniLine ClassifyIniLine(std::string_view raw, int number) {
  IniLine line;
  line.number = number;
  line.text = TrimIniBlanks(raw);
  if (line.text.empty()) {
    return line;
  }
  // Tested before the search for '=', so ";a=b" is a comment and not an entry.
  if (line.text.front() == ';') {
    line.kind = IniLine::Kind::Comment;
    return line;
  }
  if (line.text.front() == '[') {
    line.kind = IniLine::Kind::Section;
    size_t close = line.text.find(']');
    // The name starts at index 1, so its length is close - 1: "[ab]" has ']' at 3 and yields 2
    // characters.
    line.name = TrimIniBlanks(
        line.text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    line.closed =
        close != std::string_view::npos && TrimIniBlanks(line.text.substr(close + 1)).empty();
    return line;
  }
  // Only the first '=' splits the line: "a = b=c" gives the name "a" and the value "b=c".
  size_t equals = line.text.find('=');
  if (equals == std::string_view::npos) {
    line.kind = IniLine::Kind::Other;
    return line;
  }
  line.kind = IniLine::Kind::Entry;
  line.name = TrimIniBlanks(line.text.substr(0, equals));
  line.value = TrimIniBlanks(line.text.substr(equals + 1));
  return line;
}

}  // namespace win16::formats
