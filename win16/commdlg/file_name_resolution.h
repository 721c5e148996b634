// What a name typed into a file dialog means: a pattern for the file list, or a path (a folder
// to open or a file to choose), resolved against the dialog's folder and the drive map.
#pragma once

#include <string>
#include <vector>

namespace win16::commdlg {

struct TypedName {
  enum class Kind { Invalid, Pattern, Path };
  Kind kind = Kind::Invalid;
  std::string folder;   // Pattern: the full DOS folder to list
  std::string pattern;  // Pattern: the last component, wildcards and all
  std::string path;     // Path: the full DOS path
};

// `folder` is the dialog's full DOS folder ("C:\FW"). Blanks around the text are ignored. A
// relative name is taken from `folder`, "\NAME" from its drive's root, "X:NAME" from the root of
// drive X. Invalid: empty, or a drive the map does not know.
TypedName InterpretTypedName(const std::string& folder, const std::string& typed);

enum class PathKind { Missing, File, Folder };
PathKind KindOf(const std::string& fullDosPath);

// The full path with every component that exists spelled as the host spells it ("c:\fw\new.hex"
// finding C:/FW/NEW.HEX gives "C:\FW\NEW.HEX"); missing components keep their typed spelling.
std::string ActualCase(const std::string& fullDosPath);

// The byte offsets of the separators ('\' or '/') of a path, stepping over double-byte
// characters whole (their second byte may be a backslash in code page 932).
std::vector<size_t> SeparatorOffsets(const std::string& path);

// "C:\FW\NEW.HEX" -> "C:\FW" and "NEW.HEX"; the root keeps its backslash ("C:\").
std::string FolderPart(const std::string& fullDosPath);
std::string NamePart(const std::string& fullDosPath);

}  // namespace win16::commdlg
