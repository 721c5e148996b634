// DOS paths over the drive table of the system profile, and the current drive and directory.
#include "win16/kernel/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "win16/kernel.h"
#include "win16/kernel/host_names.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/user_folders.h"

namespace win16 {
namespace {

// Holds a full DOS path or nothing. CurrentDosDirectory fills it on first need,
// SetCurrentDosDirectory replaces it only with a folder it has checked, and
// ResetCurrentDosDirectory empties it so that the next query works it out again.
std::string& CurrentState() {
  static std::string current;  // empty: not worked out yet
  return current;
}

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The root is a special case because it already ends in a slash: "/" and "a" give "/a", not "//a".
std::string JoinHost(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// lstat does not follow links, so a link whose target is gone still counts as existing and
// DosToHost keeps its name.
bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

// Unlike Exists, this follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Bytes from 0x80 up pass through unchanged whatever the locale, so only ASCII letters lose their
// case.
char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLead(char c) {
  return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
}

// Two names equal but for the case of their single-byte letters. A double-byte character of code
// page 932 is compared whole: its second byte may be a letter's code ("\x83\x41" is not
// "\x83\x61") or a backslash.
bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // A lead byte at the very end has no partner and is compared as a single byte.
    if (IsLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
        return false;
      }
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The components of a DOS path between its backslashes. In code page 932 a double-byte character
// is stepped over whole, since its second byte may be 0x5C: "\x83\x5C" is one character, no
// separator, as the file dialogs and the program read it too.
std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLead(path[i]) && i + 1 < path.size()) {
      part += path[i];
      part += path[++i];
    } else if (path[i] == '\\') {
      if (!part.empty()) {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) {
    parts.push_back(part);
  }
  return parts;
}

// The components of a host path between its slashes (host names are bytes; no slash is ever
// part of a character).
std::vector<std::string> SplitHostComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    // Leading, trailing and doubled slashes give empty pieces, which are dropped: "/a//b/" yields
    // "a" and "b".
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// "C:\A\B" from the drive letter and the components.
std::string JoinDos(char drive, const std::vector<std::string>& parts) {
  // With no components the result is the root with its backslash, "C:\".
  std::string full(1, drive);
  full += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      full += '\\';
    }
    full += parts[i];
  }
  return full;
}

// Empty when the executable's path has no slash; HostToDos refuses that, and WindowsDosDirectory
// then falls back to a drive root.
std::string ExecutableFolder() {
  const std::string& exe = GetSystemProfile().exeHostPath;
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace

// An unreadable folder gives the same answer as a missing name. If several entries differ only by
// case, the first one readdir delivers wins, and that order is not defined.
std::optional<std::string> MatchNameNoCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (SameNameNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::vector<char> DriveLetters() {
  std::vector<char> letters;
  for (const auto& [letter, folder] : GetSystemProfile().drives) {
    letters.push_back(Upper(letter));
  }
  std::sort(letters.begin(), letters.end());
  return letters;
}

std::optional<std::string> DriveFolder(char letter) {
  for (const auto& [drive, folder] : GetSystemProfile().drives) {
    if (Upper(drive) == Upper(letter)) {
      return folder;
    }
  }
  return std::nullopt;
}

void ResetCurrentDosDirectory() {
  CurrentState().clear();
}

// Goes through HostToDos and never through FullDosPath, which itself asks for the current
// directory; using it here would recurse without end. The result is empty only when the profile
// has no drives.
std::string WindowsDosDirectory() {
  if (auto exeFolder = HostToDos(ExecutableFolder())) {
    return *exeFolder;
  }
  auto letters = DriveLetters();
  return letters.empty() ? std::string() : std::string(1, letters.front()) + ":\\";
}

std::string StartDosDirectory() {
  // The working directory is where the user started the program, unless it is no place of
  // the user's own: the root (a launcher that gives no folder) or the program's own folder where
  // the user may not write (an install). A desktop menu starts programs in the home folder.
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) {
    std::string cwd = buffer;
    bool installFolder = cwd == ExecutableFolder() && access(cwd.c_str(), W_OK) != 0;
    if (cwd != "/" && !installFolder) {
      if (auto dos = HostToDos(cwd)) {
        return *dos;
      }
    }
  }
  std::string home = HomeFolder();
  if (!home.empty() && home != "/" && IsFolder(home)) {
    if (auto dos = HostToDos(home)) {
      return *dos;
    }
  }
  return WindowsDosDirectory();
}

std::string CurrentDosDirectory() {
  std::string& current = CurrentState();
  if (current.empty() || !DriveFolder(current[0])) {
    current = StartDosDirectory();
  }
  return current;
}

bool SetCurrentDosDirectory(const std::string& dosFolder) {
  auto full = FullDosPath(dosFolder);
  if (!full) {
    return false;
  }
  auto host = DosToHost(*full);
  if (!host || !IsFolder(*host)) {
    return false;
  }
  // Stores the resolved form, so a relative argument such as ".." is fixed at the moment of the
  // call. Letter case stays as the caller gave it, not as the host spells it.
  CurrentState() = *full;
  return true;
}

// Works on text alone and does not look at the disk. With "C:\FW" current, "..\A.BIN" starts from
// the component FW, drops it for ".." and gives "C:\A.BIN"; "D:X" gives "D:\X".
std::optional<std::string> FullDosPath(const std::string& dosPath) {
  std::string path = dosPath;
  // Replacing single bytes cannot split a double-byte character here: in code page 932 a second
  // byte is 0x40 or above, and '/' is 0x2F.
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string current = CurrentDosDirectory();

  char drive;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive = Upper(path[0]);
    rest = path.substr(2);
  } else if (!current.empty()) {
    drive = current[0];
    rest = path;
  } else {
    return std::nullopt;
  }
  if (!DriveFolder(drive)) {
    return std::nullopt;
  }

  std::vector<std::string> parts;
  if (rest.empty() || rest[0] != '\\') {
    // Relative: from the current directory on its own drive, from the root on another one.
    if (!current.empty() && current[0] == drive) {
      parts = SplitComponents(current.substr(2));
    }
  }
  for (const std::string& part : SplitComponents(rest)) {
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      }
      continue;
    }
    parts.push_back(part);
  }

  return JoinDos(drive, parts);
}

std::optional<std::string> DosToHost(const std::string& dosPath) {
  auto full = FullDosPath(dosPath);
  if (!full) {
    return std::nullopt;
  }
  std::string host = *DriveFolder((*full)[0]);
  bool matching = true;  // once a component is missing, the ones below it cannot exist either
  for (const std::string& part : SplitComponents(full->substr(2))) {
    // The component is in the code page; the host spells it in UTF-8, or it is an alias.
    std::string exact = JoinHost(host, NewHostName(part));
    if (matching && !Exists(exact)) {
      if (auto other = FindHostName(host, part)) {
        host = JoinHost(host, *other);
        continue;
      }
      matching = false;
    }
    host = exact;
  }
  return host;
}

std::optional<std::string> HostToDos(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') {
    return std::nullopt;
  }
  std::string path = hostPath;
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  const std::pair<char, std::string>* best = nullptr;
  for (const auto& drive : GetSystemProfile().drives) {
    const std::string& folder = drive.second;
    bool holds = folder == "/" || path == folder ||
                 (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                  path[folder.size()] == '/');
    if (holds && (best == nullptr || folder.size() > best->second.size())) {
      best = &drive;
    }
  }
  if (best == nullptr) {
    return std::nullopt;
  }
  std::string rest = best->second == "/" ? path.substr(1) : path.substr(best->second.size());
  std::string folder = best->second;
  std::vector<std::string> shown;
  for (const std::string& part : SplitHostComponents(rest)) {
    shown.push_back(ShownHostName(folder, part));
    folder = JoinHost(folder, part);
  }
  return JoinDos(Upper(best->first), shown);
}

std::optional<std::vector<DosDirEntry>> ListDosDirectory(const std::string& dosFolder) {
  auto host = DosToHost(dosFolder);
  if (!host) {
    return std::nullopt;
  }
  auto names = ListHostNames(*host);
  if (!names) {
    return std::nullopt;
  }
  std::vector<DosDirEntry> entries;
  for (const HostName& name : *names) {
    std::string path = JoinHost(*host, name.host);
    entries.push_back(DosDirEntry{name.shown, IsFolder(path), access(path.c_str(), W_OK) != 0});
  }
  std::sort(entries.begin(), entries.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) {
                                          return std::tolower(static_cast<unsigned char>(x)) <
                                                 std::tolower(static_cast<unsigned char>(y));
                                        });
  });
  return entries;
}

}  // namespace win16
