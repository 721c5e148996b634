// The initialisation-file parser.
#include "win16/kernel/profile_parser.h"

#include "win16/kernel/regular_file.h"

#include <algorithm>
#include <string>

namespace win16 {
namespace {

// The name as the tables key it: ASCII letters folded, as EqualsNoCase compares.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = formats::FoldAscii(c);
  }
  return out;
}

}  // namespace

// Entries that come before the first section header are dropped, as there is no section to hold
// them.
IniFile::IniFile(std::string_view text) {
  Section* current = nullptr;
  formats::ForEachIniLine(text, [&](const formats::IniLine& line) {
    if (line.kind == formats::IniLine::Kind::Section) {
      // The index offered is that of the section about to be appended. A known name keeps its old
      // index, so "[Fonts]" and a later "[FONTS]" share one record under the first spelling.
      auto [at, added] = byName_.try_emplace(Folded(line.name), sections_.size());
      if (added) {
        sections_.push_back(Section{std::string(line.name), {}, {}});
      }
      // Looked up anew at each header, because push_back may move the sections and leave an older
      // pointer dangling.
      current = &sections_[at->second];
    } else if (line.kind == formats::IniLine::Kind::Entry && current != nullptr) {
      // After "Size=8" a later "SIZE=9" is not inserted, so the value stays 8 and entries keeps
      // its order.
      if (current->byKey.try_emplace(Folded(line.name), current->entries.size()).second) {
        current->entries.push_back(Entry{std::string(line.name), std::string(line.value)});
      }
    }
  });
}

IniFile IniFile::Load(const std::string& hostPath) {
  return IniFile(ReadFileText(hostPath));
}

std::string IniFile::ReadFileText(const std::string& hostPath) {
  RegularFileRead r = ReadRegularFile(hostPath, kMaxFileBytes);
  // A read error keeps what was read; a larger file is cut at its last line end within the limit.
  if (r.larger) {
    // A text cut off as "A=1", line end, "B=2" keeps only the first line, since B's value may be
    // incomplete. Without a line end nothing is kept.
    size_t lastEnd = r.text.rfind('\n');
    r.text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  return std::move(r.text);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  auto at = byName_.find(Folded(name));
  return at == byName_.end() ? nullptr : &sections_[at->second];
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
    if (auto at = s->byKey.find(Folded(key)); at != s->byKey.end()) {
      return s->entries[at->second].value;
    }
  }
  return std::nullopt;
}

}  // namespace win16
