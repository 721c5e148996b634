// The drivers' INI reader.
#include "win16/drivers/common/ini_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <sstream>

namespace win16::drivers {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) {
    ++b;
  }
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) {
    --e;
  }
  return s.substr(b, e - b);
}

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

const IniEntry* IniSection::Find(const std::string& key) const {
  for (const IniEntry& e : entries) {
    if (EqualsNoCase(e.key, key)) {
      return &e;
    }
  }
  return nullptr;
}

const IniSection* IniText::Find(const std::string& name) const {
  for (const IniSection& s : sections) {
    if (EqualsNoCase(s.name, name)) {
      return &s;
    }
  }
  return nullptr;
}

bool ParseIniText(const std::string& text, IniText& out, std::string& error) {
  out.sections.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos || Trim(line.substr(close + 1)) != "") {
        error = "line " + std::to_string(lineNo) + ": unclosed section header";
        return false;
      }
      out.sections.push_back({Trim(line.substr(1, close - 1)), lineNo, {}});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "line " + std::to_string(lineNo) + ": expected key=value";
      return false;
    }
    if (out.sections.empty()) {
      error = "line " + std::to_string(lineNo) + ": key outside a section";
      return false;
    }
    out.sections.back().entries.push_back(
        {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), lineNo});
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
  // Non-blocking, so that a pipe without a writer does not hang the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > off_t{kMaxTextFile}) {
    ::close(fd);
    return false;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  bool ok = true;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      ok = n == 0;  // a file that shrank since fstat ends early; an error fails the read
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) {
    return false;
  }
  text.resize(got);
  out = std::move(text);
  return true;
}

}  // namespace win16::drivers
