// The parser of initialisation files shared by the profile calls and the system profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// Sections headed by "[name]" with "key=value" lines. Names are compared without case (ASCII
// letters only, so double-byte texts are left alone); blanks around names and values are dropped;
// lines starting with ';' are comments; lines without '=' are ignored. A section named twice
// continues the first, and the first of duplicate keys wins.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);
  // The file's contents; an unreadable or missing file reads as an empty one.
  static IniFile Load(const std::string& hostPath);

  bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
  // The section's key names in file order, each once; empty for a missing section.
  std::vector<std::string> Keys(std::string_view section) const;
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

// ASCII-only case-insensitive equality, safe for texts in any code page.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace win16
