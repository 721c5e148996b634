// DOS paths over host folders: the drive table, the current directory, and both directions.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win16 {

// The entry of host folder `folder` whose host name matches host name `name` without case (ASCII
// letters), or nothing.
std::optional<std::string> MatchNameNoCase(const std::string& folder, const std::string& name);

// The drive letters of the system profile, upper case, in alphabetical order.
std::vector<char> DriveLetters();
// The host folder behind a drive letter (either case), or nothing.
std::optional<std::string> DriveFolder(char letter);

// The current drive and directory, for relative paths and the file dialogs' first folder: a full
// DOS path such as "C:\FW" or "C:\". It starts at StartDosDirectory.
std::string CurrentDosDirectory();
// Returns the current directory to its start (done when the profile is loaded).
void ResetCurrentDosDirectory();
// Where the user's files are when the program starts: the host's working directory (the folder
// it was started in), else the home folder when the working directory is the root or the
// program's own read-only folder (an install) or no drive holds it, else the executable's folder
// (else the first drive's root).
std::string StartDosDirectory();
// Makes an existing folder current; false (and no change) when it is not one.
bool SetCurrentDosDirectory(const std::string& dosFolder);

// The Windows directory, where profile and module names without a folder are found: on this host
// the executable's folder (the current directory's start), as a full DOS path.
std::string WindowsDosDirectory();

// Makes a DOS path full: adds the current drive or directory to a relative path, accepts '/'
// as well as '\', removes "." and "..", which stop at the drive's root, and empty components.
// The drive letter comes back upper case; components keep their case. Nothing when the path
// names no known drive.
std::optional<std::string> FullDosPath(const std::string& dosPath);

// The host path of a DOS path: FullDosPath, then each component (in the code page) matched in
// its folder by its shown name (host_names.h), exactly or else without case; components that do
// not exist become their UTF-8 form (so a file can be created). Nothing when the drive is unknown.
std::optional<std::string> DosToHost(const std::string& dosPath);

// The DOS path of an absolute host path, under the drive whose folder is its longest prefix, each
// component under its shown name. Nothing when no drive holds it.
std::optional<std::string> HostToDos(const std::string& hostPath);

struct DosDirEntry {
  std::string name;  // the shown name: the host's in the code page, case kept, or its alias
  bool isFolder;
  bool readOnly;  // the user may not write it
};

// The entries of a DOS folder ("." and ".." left out), sorted without case; nothing when the
// folder cannot be read.
std::optional<std::vector<DosDirEntry>> ListDosDirectory(const std::string& dosFolder);

}  // namespace win16
