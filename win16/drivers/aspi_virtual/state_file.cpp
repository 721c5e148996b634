// Reads and atomically rewrites the emulated bus's state file.
#include "win16/drivers/aspi_virtual/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/common/ini_text.h"

namespace win16::drivers {

namespace {

// Revisions are written in quotes, to keep their blanks; one with bytes that would break the
// line is written as '#' and hex digits.
std::string EncodeRevision(const std::string& rev) {
  bool plain = true;
  for (unsigned char c : rev) {
    if (c < 0x20 || c == 0x7F || c == '"') {
      plain = false;
    }
  }
  if (plain) {
    return "\"" + rev + "\"";
  }
  std::string out = "#";
  char hex[3];
  for (unsigned char c : rev) {
    std::snprintf(hex, sizeof hex, "%02X", c);
    out += hex;
  }
  return out;
}

bool DecodeRevision(const std::string& text, std::string& out) {
  if (text.size() == 6 && text.front() == '"' && text.back() == '"') {
    out = text.substr(1, 4);
    return true;
  }
  if (text.size() == 9 && text[0] == '#') {
    out.clear();
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      std::string pair = text.substr(1 + i * 2, 2);
      long v = std::strtol(pair.c_str(), &end, 16);
      if (*end != '\0') {
        return false;
      }
      out += static_cast<char>(v);
    }
    return true;
  }
  return false;
}

// Dates are the BCD bytes in hex, which reads as YY/MM/DD for every valid date.
bool DecodeDate(const std::string& text, std::array<BYTE, 3>& out) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    std::string pair = text.substr(i * 3, 2);
    long v = std::strtol(pair.c_str(), &end, 16);
    if (*end != '\0' || pair[0] == '-' || pair[0] == '+') {
      return false;
    }
    out[i] = static_cast<BYTE>(v);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool LoadIdentities(const std::string& path, IdentityMap& result, std::string& error) {
  result.clear();
  IdentityMap out;  // handed over only when the whole file is good
  std::string text;
  if (!ReadTextFile(path, text)) {
    if (::access(path.c_str(), F_OK) != 0) {
      return true;  // nothing flashed yet
    }
    error = path + ": cannot read";
    return false;
  }
  IniText ini;
  if (!ParseIniText(text, ini, error)) {
    error = path + ": " + error;
    return false;
  }
  for (const IniSection& s : ini.sections) {
    unsigned a = 0;
    unsigned t = 0;
    char tail = 0;
    if (std::sscanf(s.name.c_str(), "Device%u.%u%c", &a, &t, &tail) != 2 || a > 255 || t > 255) {
      continue;
    }
    const IniEntry* rev = s.Find("Revision");
    const IniEntry* date = s.Find("Date");
    FlashedIdentity id;
    if (rev == nullptr || date == nullptr || !DecodeRevision(rev->value, id.revision) ||
        !DecodeDate(date->value, id.date)) {
      error = path + ": line " + std::to_string(s.line) + ": bad identity";
      return false;
    }
    out[{static_cast<BYTE>(a), static_cast<BYTE>(t)}] = id;
  }
  result = std::move(out);
  return true;
}

bool SaveIdentities(const std::string& path, const IdentityMap& identities, std::string& error) {
  std::string text = "; Firmware identities flashed into the emulated drives.\n";
  char line[96];
  for (const auto& [address, id] : identities) {
    std::snprintf(line, sizeof line, "\n[Device%u.%u]\nRevision=%s\nDate=%02X/%02X/%02X\n",
                  address.first, address.second, EncodeRevision(id.revision).c_str(), id.date[0],
                  id.date[1], id.date[2]);
    text += line;
  }
  return WriteFileAtomically(path, text, error);
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         bool (*beforeRename)(const std::string&)) {
  // Only a file is replaced: a name that holds a device, a pipe or a folder (a state file named
  // /dev/null, say) is left as it is.
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    error = path + ": is not a regular file";
    return false;
  }
  std::string folder = FolderOf(path);
  // The temporary file is the name with a suffix, its name cut short where the two together
  // would pass the longest name a folder holds (a state file may itself be that long).
  const char suffix[] = ".XXXXXX";
  size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  size_t nameKept = std::min(path.size() - nameStart, size_t{NAME_MAX} - (sizeof suffix - 1));
  std::vector<char> temp(path.begin(), path.begin() + static_cast<long>(nameStart + nameKept));
  temp.insert(temp.end(), suffix, suffix + sizeof suffix);  // with its NUL
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = path + ": cannot create a temporary file: " + std::strerror(errno);
    return false;
  }
  std::string tempPath = temp.data();
  bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0) {
    ok = false;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    error = path + ": cannot write: " + std::strerror(savedErrno);
    return false;
  }
  if (beforeRename != nullptr && !beforeRename(tempPath)) {
    error = path + ": stopped before the rename";
    return false;
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(tempPath.c_str());
    error = path + ": cannot replace: " + std::strerror(savedErrno);
    return false;
  }
  // The rename lives in the folder; flush it too, so the new name survives a power cut.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace win16::drivers
