// The drivers' INI reader.
#include "win16/drivers/common/ini_text.h"

#include "win16/kernel/regular_file.h"

namespace win16::drivers {

// Turns INI text into sections and entries in file order, for lookup by name without regard to
// case. ReadTextFile supplies the text, ParseIniText fills the records, and the two Find methods
// return pointers into those vectors, so a result is good only while the parsed text is alive and
// unchanged.
const IniEntry* IniSection::Find(const std::string& key) const {
  for (const IniEntry& e : entries) {
    if (EqualsNoCase(e.key, key)) {
      return &e;
    }
  }
  return nullptr;
}

const IniSection* IniText::Find(const std::string& name) const {
  for (const IniSection& s : sections) {
    if (EqualsNoCase(s.name, name)) {
      return &s;
    }
  }
  return nullptr;
}

// The one line reader of initialisation files, held strictly: a line that is no section header,
// no key=value, no comment (';' or '#') and no blank fails the parse.
bool ParseIniText(const std::string& text, IniText& out, std::string& error) {
  using Kind = formats::IniLine::Kind;
  out.sections.clear();
  error.clear();
  formats::ForEachIniLine(text, [&](const formats::IniLine& line) {
    // Once an error is set, later lines are passed over, so the first bad line is the one
    // reported. The '#' test stands last because front() needs a text that is not empty.
    if (!error.empty() || line.kind == Kind::Blank || line.kind == Kind::Comment ||
        line.text.front() == '#') {
      return;
    }
    std::string at = "line " + std::to_string(line.number) + ": ";
    if (line.kind == Kind::Section) {
      if (!line.closed) {
        error = at + "unclosed section header";
        return;
      }
      // A repeated header opens a second record of the same name; Find returns the earlier one, so
      // callers wanting both must walk the sections.
      out.sections.push_back({std::string(line.name), line.number, {}});
    } else if (line.kind != Kind::Entry || line.name.empty()) {
      error = at + "expected key=value";
    } else if (out.sections.empty()) {
      error = at + "key outside a section";
    } else {
      out.sections.back().entries.push_back(
          {std::string(line.name), std::string(line.value), line.number});
    }
  });
  // After a failure `out` still holds what was read before the bad line.
  return error.empty();
}

bool ReadTextFile(const std::string& path, std::string& out) {
  RegularFileRead r = ReadRegularFile(path, kMaxTextFile);
  if (!r.opened || r.larger) {
    return false;
  }
  out = std::move(r.text);
  return true;
}

}  // namespace win16::drivers
