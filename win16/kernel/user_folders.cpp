// The per-user folders, user-relative paths and a user's own copies of a program's files.
#include "win16/kernel/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "win16/kernel/dos_path.h"

namespace win16 {
namespace {

// Finds the per-user base folders from the environment, expands user-relative paths against them
// and looks up a user's replacement for a file that lies beside the executable. The three XDG
// functions share one lookup that falls back to the home folder. An empty string stands for an
// unknown folder, and UserCopiesFolder and UserCopyOf pass it on as an empty result or no copy.
// Folders are compared as plain text.
std::string XdgFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return value;
  }
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + underHome;
}

// "NAME" or "NAME/..." at the start of `value`: the length of NAME, else 0.
size_t LeadingName(const std::string& value, const std::string& name) {
  // compare() stops at the end of a short `value`, which then counts as unequal.
  if (value.compare(0, name.size(), name) != 0) {
    return 0;
  }
  // The name must end at a slash or at the end of the value, so "~bob/x" does not match "~".
  return value.size() == name.size() || value[name.size()] == '/' ? name.size() : 0;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  // getpwuid hands back storage that a later call may overwrite, so the folder is copied into a
  // string at once.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

std::string XdgConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string XdgStateHome() {
  return XdgFolder("XDG_STATE_HOME", ".local/state");
}
std::string XdgDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ExpandUserPath(std::string value, const std::string& base) {
  struct Start {
    const char* name;
    std::string (*folder)();
  };
  static const Start kStarts[] = {{"~", &HomeFolder},
                                  {"$HOME", &HomeFolder},
                                  {"$XDG_CONFIG_HOME", &XdgConfigHome},
                                  {"$XDG_STATE_HOME", &XdgStateHome},
                                  {"$XDG_DATA_HOME", &XdgDataHome}};
  for (const Start& start : kStarts) {
    if (size_t n = LeadingName(value, start.name); n > 0) {
      // The rest keeps its slash: "~/a" with home "/home/u" gives "/home/u" + "/a". The result is
      // not scanned for further names.
      value = start.folder() + value.substr(n);
      break;
    }
  }
  // An empty value stays empty instead of turning into the base folder.
  if (!value.empty() && value.front() != '/') {
    value = base + "/" + value;
  }
  // The size check keeps the root "/" from being stripped to nothing.
  while (value.size() > 1 && value.back() == '/') {
    value.pop_back();
  }
  return value;
}

std::string UserCopiesFolder(const std::string& exeHostPath) {
  std::string config = XdgConfigHome();
  std::string name = BaseName(exeHostPath);
  if (config.empty() || name.empty()) {
    return {};
  }
  return config + "/" + name;
}

std::optional<std::string> UserCopyOf(const std::string& hostPath, const std::string& exeHostPath) {
  // Only files directly beside the executable qualify: with "/opt/app/app.exe", the file
  // "/opt/app/data/x.ini" has no user copy.
  if (exeHostPath.empty() || FolderOf(hostPath) != FolderOf(exeHostPath)) {
    return std::nullopt;
  }
  std::string folder = UserCopiesFolder(exeHostPath);
  if (folder.empty()) {
    return std::nullopt;
  }
  std::string name = BaseName(hostPath);
  std::string exact = folder + "/" + name;
  struct stat st;
  if (stat(exact.c_str(), &st) == 0) {
    // An exact name that exists but is no regular file ends the search; the match without case is
    // not tried.
    return S_ISREG(st.st_mode) ? std::optional<std::string>(exact) : std::nullopt;
  }
  if (auto match = MatchNameNoCase(folder, name)) {
    std::string path = folder + "/" + *match;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      return path;
    }
  }
  return std::nullopt;
}

bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (folder.empty()) {
    return false;
  }
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode);
  }
  std::string parent = FolderOf(folder);
  // The recursion ends at a folder that exists, at "/" (its own parent) or at ".". With only "/a"
  // present, "/a/b/c" makes "/a/b" first.
  if (parent != folder && parent != "." && !MakeFolders(parent)) {
    return false;
  }
  // EEXIST counts as success because another process may make the folder between the stat and this
  // call.
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace win16
