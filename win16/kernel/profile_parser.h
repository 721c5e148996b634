// The parser of initialisation files shared by the profile calls and the system profile.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win16/formats/ini_text.h"

namespace win16 {

// Sections headed by "[name]" with "key=value" lines. Names are compared without case (ASCII
// letters only, so double-byte texts are left alone); blanks around names and values are dropped;
// lines starting with ';' are comments; lines without '=' are ignored. A section named twice
// continues the first, and the first of duplicate keys wins. Sections and keys are found through
// hash tables, so a file of many thousand keys parses in linear time.
class IniFile {
 public:
  // The most of a file that is read (16 MB, some 400,000 keys): a profile is a few kilobytes of
  // hand-written text, so this only keeps a file of any size from being read whole into memory.
  // A larger file is cut at its last line end within this size.
  static constexpr size_t kMaxFileBytes = 16 << 20;

  IniFile() = default;
  explicit IniFile(std::string_view text);
  // The file's contents; an unreadable or missing file, or one that is not a regular file (a
  // folder, a device, a pipe), reads as an empty one.
  static IniFile Load(const std::string& hostPath);
  // The text that Load parses: at most kMaxFileBytes of a regular file; empty for anything else.
  static std::string ReadFileText(const std::string& hostPath);

  bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
  // The section exists and holds at least one key.
  bool HasKeys(std::string_view section) const {
    const Section* s = FindSection(section);
    return s != nullptr && !s->entries.empty();
  }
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
    std::unordered_map<std::string, size_t> byKey;  // folded key -> index in entries
  };
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> byName_;  // folded name -> index in sections_
};

// The one ASCII-only case-insensitive compare (win16/formats/ini_text.h).
using formats::EqualsNoCase;

}  // namespace win16
