// The initialisation-file parser.
#include "win16/kernel/profile_parser.h"

#include <fstream>
#include <sstream>

namespace win16 {
namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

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

IniFile::IniFile(std::string_view text) {
  Section* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[') {
      size_t close = line.find(']');
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      current = nullptr;
      for (Section& section : sections_) {
        if (current == nullptr && EqualsNoCase(section.name, name)) {
          current = &section;
        }
      }
      if (current == nullptr) {
        current = &sections_.emplace_back(Section{std::string(name), {}});
      }
      continue;
    }
    size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) {
      continue;
    }
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    bool known = false;
    for (const Entry& entry : current->entries) {
      known = known || EqualsNoCase(entry.key, key);
    }
    if (!known) {
      current->entries.push_back(Entry{std::string(key), std::string(value)});
    }
  }
}

IniFile IniFile::Load(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    return IniFile();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return IniFile(text.str());
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& section : sections_) {
    if (EqualsNoCase(section.name, name)) {
      return &section;
    }
  }
  return nullptr;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    for (const Entry& entry : s->entries) {
      keys.push_back(entry.key);
    }
  }
  return keys;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  if (const Section* s = FindSection(section)) {
    for (const Entry& entry : s->entries) {
      if (EqualsNoCase(entry.key, key)) {
        return entry.value;
      }
    }
  }
  return std::nullopt;
}

}  // namespace win16
