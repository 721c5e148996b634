// Parsing the file-type pairs and matching names against DOS wildcards.
#include "win16/commdlg/file_filter.h"

#include <cctype>
#include <cstring>

namespace win16::commdlg {

namespace {

// A filter has no length of its own; no dialog offers more types than this.
constexpr int kMostTypes = 64;

char Folded(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Match(const char* name, const char* pattern) {
  const bool nameHasDot = std::strchr(name, '.') != nullptr;
  // Iterative matching with one backtracking point for the last '*'.
  const char* star = nullptr;
  const char* afterStar = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      afterStar = name;
    } else if (*pattern == '?' || (*pattern && Folded(*pattern) == Folded(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++afterStar;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // "name." matches "name" as DOS has it: a trailing dot asks for no extension.
  if (*pattern == '.' && pattern[1] == '\0')
    return !nameHasDot;
  return *pattern == '\0';
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<FileType> ParseFileTypes(const char* filter) {
  std::vector<FileType> types;
  if (!filter)
    return types;
  const char* p = filter;
  while (*p && static_cast<int>(types.size()) < kMostTypes) {
    FileType t;
    t.description = p;
    p += std::strlen(p) + 1;
    if (!*p)
      break;
    t.patterns = p;
    p += std::strlen(p) + 1;
    types.push_back(std::move(t));
  }
  return types;
}

bool MatchesPatterns(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos)
      end = patterns.size();
    std::string one = Trimmed(patterns.substr(start, end - start));
    if (one == "*.*" || one == "*")
      return true;
    if (!one.empty() && Match(name.c_str(), one.c_str()))
      return true;
    start = end + 1;
  }
  return false;
}

bool HasWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace win16::commdlg
