// Resolving typed names and DOS paths for the file dialogs.
#include "win16/commdlg/file_name_resolution.h"

#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "win16/commdlg/file_filter.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/host_names.h"

namespace win16::commdlg {

namespace {

// Strips blanks and tabs at both ends. Text made of nothing else becomes empty, which
// InterpretTypedName reports as Invalid.
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Byte offsets of the separators in `s`, stepping over double-byte characters whole, whose
// second byte may be a backslash in code page 932.
std::vector<size_t> Separators(const std::string& s, size_t from = 0) {
  std::vector<size_t> at;
  for (size_t i = from; i < s.size(); ++i) {
    // A lead byte at the very end has no partner to skip and is tested like any other byte.
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (IsSeparator(s[i]))
      at.push_back(i);
  }
  return at;
}

// Asks Separators rather than looking at the last byte, which may be the second half of a
// double-byte character.
bool EndsWithSeparator(const std::string& s) {
  std::vector<size_t> at = Separators(s);
  return !at.empty() && at.back() + 1 == s.size();
}

// The typed text made absolute against the dialog's folder (not yet normalised).
std::string Joined(const std::string& folder, const std::string& typed) {
  if (HasDrive(typed)) {
    if (typed.size() > 2 && IsSeparator(typed[2]))
      return typed;
    // "D:NEW.HEX" becomes "D:\NEW.HEX" and a bare "D:" becomes "D:\", as no current folder per
    // drive is used here.
    return typed.substr(0, 2) + "\\" + typed.substr(2);
  }
  std::string drive = folder.substr(0, 2);
  if (!typed.empty() && IsSeparator(typed[0]))
    return drive + typed;
  std::string base = folder;
  // A root already ends in a separator, so "C:\" gains no second one, while "C:\FW" needs it
  // before the name.
  if (!EndsWithSeparator(base))
    base += '\\';
  return base + typed;
}

// Starts behind the "C:\" and adds the text's end as a last boundary. "C:\FW\NEW.HEX" has
// boundaries 5 and 13, giving "FW" and "NEW.HEX". A root gives no parts, and doubled separators
// give no empty ones.
std::vector<std::string> Components(const std::string& fullDos) {
  std::vector<std::string> parts;
  size_t start = 3;
  std::vector<size_t> at = Separators(fullDos, 3);
  at.push_back(fullDos.size());
  for (size_t end : at) {
    if (end > start)
      parts.push_back(fullDos.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

size_t LastSeparator(const std::string& s) {
  std::vector<size_t> at = Separators(s);
  return at.empty() ? std::string::npos : at.back();
}

}  // namespace

std::vector<size_t> SeparatorOffsets(const std::string& path) {
  return Separators(path);
}

TypedName InterpretTypedName(const std::string& folder, const std::string& typed) {
  TypedName out;
  std::string text = Trimmed(typed);
  // The default kind is Invalid, so each early return reports that. A folder under two characters
  // has no drive to lend to a relative name.
  if (text.empty() || folder.size() < 2)
    return out;
  std::optional<std::string> full = FullDosPath(Joined(folder, text));
  if (!full)
    return out;
  if (HasWildcards(text)) {
    // Wildcards belong in the last component only; a folder part before it is opened.
    std::string name = NamePart(*full);
    std::string where = FolderPart(*full);
    // "C:\F*\*.HEX" is Invalid, because a folder part with wildcards names no single folder to
    // list.
    if (HasWildcards(where))
      return out;
    out.kind = TypedName::Kind::Pattern;
    out.folder = where;
    out.pattern = name;
    return out;
  }
  out.kind = TypedName::Kind::Path;
  out.path = *full;
  return out;
}

PathKind KindOf(const std::string& fullDosPath) {
  std::optional<std::string> host = DosToHost(fullDosPath);
  struct stat st;
  // Any failure counts as Missing, be it a path that does not map to the host or a stat that is
  // refused. What exists and is not a directory counts as File.
  if (!host || stat(host->c_str(), &st) != 0)
    return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

std::string ActualCase(const std::string& fullDosPath) {
  std::optional<std::string> host = DosToHost(fullDosPath);
  std::vector<std::string> dosParts = Components(fullDosPath);
  if (!host || dosParts.empty())
    return fullDosPath;
  // DosToHost maps component for component, so the host path ends in as many components.
  std::vector<std::string> hostParts;
  std::string current;
  for (char c : *host) {
    if (c == '/') {
      if (!current.empty())
        hostParts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty())
    hostParts.push_back(current);
  if (hostParts.size() < dosParts.size())
    return fullDosPath;
  // Each component as it is shown: the host's spelling in the code page, or its alias.
  size_t first = hostParts.size() - dosParts.size();
  std::string folder = *host;
  for (size_t i = first; i < hostParts.size(); ++i) folder = folder.substr(0, folder.rfind('/'));
  if (folder.empty())
    folder = "/";
  std::string out = fullDosPath.substr(0, 2);
  for (size_t i = first; i < hostParts.size(); ++i) {
    out += "\\" + ShownHostName(folder, hostParts[i]);
    folder = (folder == "/" ? "" : folder) + "/" + hostParts[i];
  }
  return out;
}

std::string FolderPart(const std::string& fullDosPath) {
  size_t slash = LastSeparator(fullDosPath);
  if (slash == std::string::npos)
    return fullDosPath;
  // A separator at offset 2 is the root's own, so "C:\FW" gives "C:\" with its backslash, and the
  // root gives itself.
  if (slash <= 2)
    return fullDosPath.substr(0, 3);
  return fullDosPath.substr(0, slash);
}

std::string NamePart(const std::string& fullDosPath) {
  size_t slash = LastSeparator(fullDosPath);
  // A root has nothing behind its separator and gives an empty name; text without a separator is
  // returned whole.
  return slash == std::string::npos ? fullDosPath : fullDosPath.substr(slash + 1);
}

}  // namespace win16::commdlg
