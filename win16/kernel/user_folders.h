// The per-user folders (home and the XDG base folders), paths that start with them, and a user's
// own copies of the files a program keeps in its folder.
#pragma once

#include <optional>
#include <string>

namespace win16 {

// $HOME, else the password database's home folder; empty when neither is known.
std::string HomeFolder();

// The XDG base folders: the variable when it holds an absolute path (a relative one is ignored,
// as the XDG rules say), else its default under the home folder.
std::string XdgConfigHome();  // $XDG_CONFIG_HOME, ~/.config
std::string XdgStateHome();   // $XDG_STATE_HOME, ~/.local/state
std::string XdgDataHome();    // $XDG_DATA_HOME, ~/.local/share

// Expands a leading "~", "$HOME", "$XDG_CONFIG_HOME", "$XDG_STATE_HOME" or "$XDG_DATA_HOME" (each
// alone or followed by '/'); a path that is still relative is taken from `base`. Trailing
// slashes go.
std::string ExpandUserPath(std::string value, const std::string& base);

// The folder where a user keeps own copies of a program's files: $XDG_CONFIG_HOME/<name of the
// executable>. The installed folder may be read-only; copies here are found first.
std::string UserCopiesFolder(const std::string& exeHostPath);

// The user's own copy of `hostPath` when that names a file directly in the executable's folder
// and the user's folder holds a file of the same name (exactly, else without case).
std::optional<std::string> UserCopyOf(const std::string& hostPath, const std::string& exeHostPath);

// Makes a folder and the missing folders above it (new ones private to the user, mode 0700, as
// the XDG rules ask); true when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

// The folder part of a host path ("." without a slash, "/" for the root).
std::string FolderOf(const std::string& path);

}  // namespace win16
