// GetPrivateProfileString, GetPrivateProfileInt and GetWindowsDirectory.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>

#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/files_read.h"
#include "win16/kernel/profile_parser.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/user_folders.h"

namespace {

// A name without a folder or drive lives in the Windows directory.
std::optional<std::string> ProfileHostPath(LPCSTR fileName) {
  std::string name = fileName;
  if (name.find_first_of("\\/:") == std::string::npos) {
    std::string folder = win16::WindowsDosDirectory();
    if (folder.empty()) {
      return std::nullopt;
    }
    name = (folder.back() == '\\' ? folder : folder + "\\") + name;
  }
  return win16::DosToHost(name);
}

// The host file behind a profile name. A profile in the program's own folder is read from the
// user's own copy when there is one, so an installed program, whose folder the user may not
// write, still takes the user's settings.
std::optional<std::string> ProfileFile(LPCSTR fileName) {
  if (fileName == nullptr || IS_INTRESOURCE(fileName)) {
    return std::nullopt;
  }
  auto host = ProfileHostPath(fileName);
  if (!host) {
    return std::nullopt;
  }
  return win16::UserCopyOf(*host, win16::GetSystemProfile().exeHostPath).value_or(*host);
}

// The last files read, parsed, as the platform kept its profile in memory: a program that reads
// its settings key by key parses the file once. The file is read again on every call and its
// text compared, so a change shows at once, however fast it follows the last read (file times
// are too coarse to tell two writes in the same tick apart).
struct CachedProfile {
  std::string hostPath;
  std::string text;
  std::shared_ptr<const win16::IniFile> ini;
};

constexpr size_t kCachedProfiles = 8;

std::shared_ptr<const win16::IniFile> Parsed(const std::string& host) {
  std::string text = win16::IniFile::ReadFileText(host);
  static std::list<CachedProfile> cache;  // the most recently used first
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->hostPath == host && it->text == text) {
      cache.splice(cache.begin(), cache, it);
      return it->ini;
    }
  }
  auto ini = std::make_shared<const win16::IniFile>(text);
  std::erase_if(cache, [&](const CachedProfile& c) { return c.hostPath == host; });
  cache.push_front(CachedProfile{host, std::move(text), ini});
  if (cache.size() > kCachedProfiles) {
    cache.pop_back();
  }
  return ini;
}

// Loads the profile and notes the look, with a section that the file lacks or leaves empty (the
// usual cause of a program's "table not specified").
std::shared_ptr<const win16::IniFile> LoadProfile(LPCSTR fileName, LPCSTR section) {
  static const auto empty = std::make_shared<const win16::IniFile>();
  auto host = ProfileFile(fileName);
  if (!host) {
    return empty;
  }
  bool found = access(host->c_str(), F_OK) == 0;
  bool readable = found && access(host->c_str(), R_OK) == 0;
  auto ini = readable ? Parsed(*host) : empty;
  std::string note = found && !readable ? "cannot be read" : "";
  if (readable && section != nullptr && !IS_INTRESOURCE(section) && !ini->HasKeys(section)) {
    note = ini->HasSection(section) ? std::string("[") + section + "] is empty"
                                    : std::string("no [") + section + "] section";
  }
  win16::NoteFileRead("settings", *host, found, note);
  return ini;
}

int CopyValue(const std::string& value, LPSTR buffer, int size) {
  size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Each name NUL-terminated and one more NUL after the last. A list that does not fit is cut to
// size-2 characters, which may end inside a name, and closed with two NULs; the count is then
// size-2, as the platform reports it.
int CopyKeyList(const std::vector<std::string>& keys, LPSTR buffer, int size) {
  std::string list;
  for (const std::string& key : keys) {
    list += key;
    list += '\0';
  }
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<int>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t n = static_cast<size_t>(size - 2);
  std::memcpy(buffer, list.data(), n);
  buffer[n] = '\0';
  buffer[n + 1] = '\0';
  return static_cast<int>(n);
}

bool IsText(LPCSTR s) {
  return s != nullptr && !IS_INTRESOURCE(s);
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  std::string fallback = IsText(defaultText) ? defaultText : "";
  if (!IsText(section)) {
    return key == nullptr ? CopyKeyList({}, buffer, size) : CopyValue(fallback, buffer, size);
  }
  auto ini = LoadProfile(fileName, section);
  if (key == nullptr) {
    return CopyKeyList(ini->Keys(section), buffer, size);
  }
  if (!IsText(key)) {
    return CopyValue(fallback, buffer, size);
  }
  return CopyValue(ini->Value(section, key).value_or(fallback), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!IsText(section) || !IsText(key)) {
    return static_cast<UINT>(defaultValue);
  }
  auto value = LoadProfile(fileName, section)->Value(section, key);
  if (!value) {
    return static_cast<UINT>(defaultValue);
  }
  // Decimal digits after optional blanks and a sign; anything else reads as 0.
  return static_cast<UINT>(std::strtol(value->c_str(), nullptr, 10));
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  if (buffer == nullptr || size == 0) {
    return 0;
  }
  return static_cast<UINT>(CopyValue(win16::WindowsDosDirectory(), buffer, size));
}
