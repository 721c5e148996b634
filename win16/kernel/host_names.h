// Host file names (UTF-8) as the program sees them: in the system's code page, or under a short
// `~N` alias where the code page cannot hold them, and back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win16 {

// The name of one entry of a host folder, as the host spells it and as the program is shown it.
struct HostName {
  std::string host;   // the host's bytes (UTF-8 as a rule, but any bytes but '/')
  std::string shown;  // in the system's code page: the conversion, or the alias
  bool alias;         // the shown name is a short alias, not the conversion
};

// The host name in the system's code page, when every character converts and converts back to
// the same bytes (and the result holds no backslash, which would split it, nor another character
// DOS forbids in a name: `: * ? " < > |`); nothing otherwise.
std::optional<std::string> HostNameToCodePage(const std::string& hostName);
// A name in the system's code page as UTF-8; nothing when it holds bytes the code page does not
// define.
std::optional<std::string> CodePageToHostName(const std::string& shown);

// Every entry of host folder `hostFolder` ("." and ".." left out) with its shown name, in the
// host's order; nothing when the folder cannot be read. Names the code page cannot hold get an
// alias in the 8.3 manner ("DOCUME~1.TXT"): unique in the folder (no other entry is shown under
// it, whatever the case), numbered in the order the entries were made (their birth time, where
// the file system keeps one; then the byte order of the names), so the same folder shows the
// same aliases on every listing, and a new entry leaves the older ones their numbers.
std::optional<std::vector<HostName>> ListHostNames(const std::string& hostFolder);

// The shown name of entry `hostName` of `hostFolder`.
std::string ShownHostName(const std::string& hostFolder, const std::string& hostName);

// The host entry of `hostFolder` that shown name `shown` stands for: an entry shown exactly so,
// else one shown so but for the case of its letters (cased as the code page cases them, as
// AnsiUpper does; a double-byte character of code page 932 is compared whole). Nothing when there
// is none.
std::optional<std::string> FindHostName(const std::string& hostFolder, const std::string& shown);

// The host name under which a new entry `shown` is made: its UTF-8 form, or its own bytes when
// the code page does not define them.
std::string NewHostName(const std::string& shown);

// Two shown names equal but for the case of their single-byte letters, in the code page's casing.
bool SameShownNameNoCase(const std::string& a, const std::string& b);

}  // namespace win16
