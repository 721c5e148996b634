// The files that the platform and the program looked for, where, and what came of it: the
// start-up diagnostics name them when a program ends before it could be used.
#pragma once

#include <string>
#include <vector>

namespace win16 {

struct FileRead {
  std::string role;  // "system profile", "settings", "emulated bus", "bus state"
  std::string path;  // host path
  bool found = false;
  std::vector<std::string> notes;  // what was wrong inside, e.g. "no [ValidUnits] section"
};

// Records a look for a file; a later look for the same path updates the record (its notes
// stay, each once).
void NoteFileRead(const std::string& role, const std::string& path, bool found,
                  const std::string& note = "");

// The records in the order of their first look.
const std::vector<FileRead>& FilesRead();
void ForgetFilesRead();

// One line: "system profile /a/win16.ini; settings /a/X.INI (not found); ...".
std::string DescribeFilesRead();

}  // namespace win16
