// Host names against the system's code page: iconv both ways, and short aliases for the rest.
#include "win16/kernel/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <utility>

#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/text.h"

namespace win16 {
namespace {

const char* CodePageName() {
  return GetSystemProfile().codePage == 932 ? "CP932" : "CP1252";
}

bool Is932() {
  return GetSystemProfile().codePage == 932;
}

// Converts all of `in` or nothing: a character the target lacks, or broken input, fails it.
std::optional<std::string> ConvertStrict(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  std::string out;
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  bool ok = true;
  while (inLeft > 0) {
    char buffer[256];
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, sizeof(buffer) - outLeft);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) {
    return std::nullopt;
  }
  return out;
}

bool IsLeadHere(char c) {
  return Is932() && IsShiftJisLead(static_cast<BYTE>(c));
}

// True when the shown name can stand as one path component: no separator, no character DOS
// forbids in a name (a drive's colon, the wildcards, the redirections) and no control character
// among its single-byte characters.
bool FitsComponent(const std::string& shown) {
  static const std::string kForbidden = "\\:*?\"<>|";
  for (size_t i = 0; i < shown.size(); ++i) {
    if (IsLeadHere(shown[i]) && i + 1 < shown.size()) {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(shown[i]);
    if (kForbidden.find(shown[i]) != std::string::npos || c < 0x20 ||
        (IsLeadHere(shown[i]) && i + 1 == shown.size())) {
      return false;
    }
  }
  return !shown.empty();
}

char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The shown name with its single-byte letters upper case, as the code page cases them (a
// double-byte character of code page 932 stays whole): the key of case-blind comparisons.
std::string FoldKey(const std::string& shown) {
  std::string key = shown;  // a shown name holds no NUL: AnsiUpper cases all of it
  AnsiUpper(key.data());
  return key;
}

// The UTF-8 bytes of one character starting at `i` (one byte when they are broken).
size_t Utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) {
    return 1;
  }
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return n;
}

// The characters of a host name part as they may stand in an 8.3 name: letters upper case,
// blanks and dots left out, what the code page lacks or DOS forbids as '_'.
std::string ShortChars(const std::string& part) {
  static const std::string kKept = "!#$%&'()-@^_`{}~";
  std::string out;
  for (size_t i = 0; i < part.size();) {
    size_t n = Utf8Length(part, i);
    std::string ch = part.substr(i, n);
    i += n;
    unsigned char c = static_cast<unsigned char>(ch[0]);
    if (n == 1 && c < 0x80) {
      if (c == ' ' || c == '.') {
        continue;
      }
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          kKept.find(ch[0]) != std::string::npos) {
        out += ch;
      } else if (c >= 'a' && c <= 'z') {
        out += FoldAscii(ch[0]);
      } else {
        out += '_';
      }
      continue;
    }
    // Short names were upper case, as the code page cases its letters.
    auto converted = HostNameToCodePage(ch);
    out += converted ? FoldKey(*converted) : std::string("_");
  }
  return out;
}

// The first characters of `text` that fit in `bytes` bytes, a double-byte character whole.
std::string Truncated(const std::string& text, size_t bytes) {
  size_t end = 0;
  while (end < text.size()) {
    size_t step = IsLeadHere(text[end]) && end + 1 < text.size() ? 2 : 1;
    if (end + step > bytes) {
      break;
    }
    end += step;
  }
  return text.substr(0, end);
}

// Alias number `n` of host name `host`: "STEM~N.EXT", the stem cut so that it stays 8 bytes.
std::string AliasOf(const std::string& host, int n) {
  std::string prefix;  // a leading dot stays, so that a hidden entry stays hidden
  std::string name = host;
  if (!name.empty() && name[0] == '.') {
    prefix = ".";
    name = name.substr(1);
  }
  size_t dot = name.rfind('.');
  std::string stem = ShortChars(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
  std::string ext = dot == std::string::npos || dot == 0 ? "" : ShortChars(name.substr(dot + 1));
  if (stem.empty()) {
    stem = "_";
  }
  std::string tail = "~" + std::to_string(n);
  std::string alias = prefix + Truncated(stem, 8 > tail.size() ? 8 - tail.size() : 1) + tail;
  ext = Truncated(ext, 3);
  if (!ext.empty()) {
    alias += "." + ext;
  }
  return alias;
}

// When an entry was made (seconds and nanoseconds), where the file system keeps it; 0 where it
// does not, and those entries come first, in the byte order of their names.
using Birth = std::pair<int64_t, uint32_t>;
Birth BirthOf(const std::string& path) {
  struct statx st;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 ||
      !(st.stx_mask & STATX_BTIME)) {
    return {0, 0};
  }
  return {st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
}

}  // namespace

std::optional<std::string> HostNameToCodePage(const std::string& hostName) {
  bool ascii = std::all_of(hostName.begin(), hostName.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::optional<std::string> shown =
      ascii ? hostName : ConvertStrict(CodePageName(), "UTF-8", hostName);
  if (!shown || !FitsComponent(*shown)) {
    return std::nullopt;
  }
  // A name that would come back as other bytes (a second spelling of a character) could not be
  // found again under its shown name: it is given an alias instead.
  if (!ascii && CodePageToHostName(*shown) != hostName) {
    return std::nullopt;
  }
  return shown;
}

std::optional<std::string> CodePageToHostName(const std::string& shown) {
  bool ascii = std::all_of(shown.begin(), shown.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    return shown;
  }
  return ConvertStrict("UTF-8", CodePageName(), shown);
}

std::optional<std::vector<HostName>> ListHostNames(const std::string& hostFolder) {
  DIR* dir = opendir(hostFolder.c_str());
  if (dir == nullptr) {
    return std::nullopt;
  }
  std::vector<HostName> names;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(HostName{name, {}, false});
    }
  }
  closedir(dir);

  std::set<std::string> taken;  // shown names, folded
  std::vector<HostName*> aliased;
  for (HostName& n : names) {
    if (auto shown = HostNameToCodePage(n.host)) {
      n.shown = *shown;
      taken.insert(FoldKey(n.shown));
    } else {
      n.alias = true;
      aliased.push_back(&n);
    }
  }
  // Numbered in the order the entries were made, as the platform numbered a short name when it
  // made the file: a new entry never takes the number an older one is known by.
  std::vector<std::pair<Birth, HostName*>> order;
  for (HostName* n : aliased) {
    order.emplace_back(BirthOf(hostFolder + "/" + n->host), n);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->host < b.second->host;
  });
  aliased.clear();
  for (const auto& entry : order) {
    aliased.push_back(entry.second);
  }
  for (HostName* n : aliased) {
    for (int number = 1;; ++number) {
      std::string candidate = AliasOf(n->host, number);
      if (taken.insert(FoldKey(candidate)).second) {
        n->shown = candidate;
        break;
      }
    }
  }
  return names;
}

std::string ShownHostName(const std::string& hostFolder, const std::string& hostName) {
  if (auto shown = HostNameToCodePage(hostName)) {
    return *shown;
  }
  if (auto names = ListHostNames(hostFolder)) {
    for (const HostName& n : *names) {
      if (n.host == hostName) {
        return n.shown;
      }
    }
  }
  return AliasOf(hostName, 1);  // not in its folder (any more): the first alias it would get
}

std::optional<std::string> FindHostName(const std::string& hostFolder, const std::string& shown) {
  auto names = ListHostNames(hostFolder);
  if (!names) {
    return std::nullopt;
  }
  for (const HostName& n : *names) {
    if (n.shown == shown) {
      return n.host;
    }
  }
  for (const HostName& n : *names) {
    if (SameShownNameNoCase(n.shown, shown)) {
      return n.host;
    }
  }
  return std::nullopt;
}

std::string NewHostName(const std::string& shown) {
  return CodePageToHostName(shown).value_or(shown);
}

bool SameShownNameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && FoldKey(a) == FoldKey(b);
}

}  // namespace win16
