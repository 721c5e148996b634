// The drivers' own INI files as records that keep every line, repeated keys included (read by the
// platform's one line reader, strictly).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/formats/ini_text.h"

namespace win16::drivers {

struct IniEntry {
  std::string key;
  std::string value;  // trimmed of surrounding blanks
  int line = 0;
};

struct IniSection {
  std::string name;
  int line = 0;
  std::vector<IniEntry> entries;

  // The first entry of `key` (compared without case), or null.
  const IniEntry* Find(const std::string& key) const;
};

struct IniText {
  std::vector<IniSection> sections;

  // The first section called `name` (compared without case), or null.
  const IniSection* Find(const std::string& name) const;
};

// Parses INI text: [Section] headers, key=value lines, ';' or '#' comment lines, blank lines.
// A line that is none of these is reported through `error` ("line N: ...") and fails the parse.
bool ParseIniText(const std::string& text, IniText& out, std::string& error);

// The most of a driver's file that is read: these files are a few kilobytes of hand-written or
// generated text.
constexpr size_t kMaxTextFile = 1 << 20;

// Reads a whole file into `out`; false when it cannot be opened or read, is not a regular file
// (a folder, a device such as /dev/zero, a pipe) or is larger than kMaxTextFile.
bool ReadTextFile(const std::string& path, std::string& out);

// The one ASCII-only case-insensitive compare (win16/formats/ini_text.h).
using formats::EqualsNoCase;

}  // namespace win16::drivers
