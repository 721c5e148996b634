// The record of the files looked for, for the start-up diagnostics.
#include "win16/kernel/files_read.h"

#include <algorithm>

namespace win16 {
namespace {

// Built on first use and shared by all the functions below; FilesRead hands out this very list, so
// later notes or a clear show through its reference.
std::vector<FileRead>& Records() {
  static std::vector<FileRead> records;
  return records;
}

}  // namespace

void NoteFileRead(const std::string& role, const std::string& path, bool found,
                  const std::string& note) {
  auto& records = Records();
  // Role and path together identify a record, so one path looked for under two roles has two
  // records.
  auto it = std::find_if(records.begin(), records.end(),
                         [&](const FileRead& r) { return r.path == path && r.role == role; });
  if (it == records.end()) {
    records.push_back({role, path, found, {}});
    // Taken afresh because push_back may move the elements and invalidate the old iterator.
    it = records.end() - 1;
  }
  it->found = found;
  if (!note.empty() && std::find(it->notes.begin(), it->notes.end(), note) == it->notes.end()) {
    it->notes.push_back(note);
  }
}

const std::vector<FileRead>& FilesRead() {
  return Records();
}

void ForgetFilesRead() {
  Records().clear();
}

// "not found" comes before the stored notes, as in "settings /a/X.INI (not found, bad line)".
std::string DescribeFilesRead() {
  std::string line;
  for (const FileRead& r : Records()) {
    if (!line.empty()) {
      line += "; ";
    }
    line += r.role + " " + r.path;
    std::vector<std::string> notes;
    if (!r.found) {
      notes.push_back("not found");
    }
    notes.insert(notes.end(), r.notes.begin(), r.notes.end());
    for (size_t i = 0; i < notes.size(); ++i) {
      line += (i == 0 ? " (" : ", ") + notes[i];
    }
    if (!notes.empty()) {
      line += ")";
    }
  }
  return line.empty() ? "none" : line;
}

}  // namespace win16
