// The initialisation-file parser.
#include "win16/kernel/profile_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace win16 {
namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The name as the tables key it: ASCII letters folded, as EqualsNoCase compares.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = FoldAscii(c);
  }
  return out;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

IniFile::IniFile(std::string_view text) {
  Section* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[') {
      size_t close = line.find(']');
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      auto [at, added] = byName_.try_emplace(Folded(name), sections_.size());
      if (added) {
        sections_.push_back(Section{std::string(name), {}, {}});
      }
      current = &sections_[at->second];
      continue;
    }
    size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) {
      continue;
    }
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    if (current->byKey.try_emplace(Folded(key), current->entries.size()).second) {
      current->entries.push_back(Entry{std::string(key), std::string(value)});
    }
  }
}

IniFile IniFile::Load(const std::string& hostPath) {
  return IniFile(ReadFileText(hostPath));
}

std::string IniFile::ReadFileText(const std::string& hostPath) {
  // Non-blocking, so that a pipe without a writer does not hang the open.
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return {};
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  std::string text;
  text.resize(static_cast<size_t>(std::min<off_t>(st.st_size, kMaxFileBytes)));
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n <= 0) {
      break;  // a file that shrank meanwhile, or a read error: what was read stands
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(got);
  if (st.st_size > static_cast<off_t>(kMaxFileBytes)) {
    size_t lastEnd = text.rfind('\n');
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  return text;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  auto at = byName_.find(Folded(name));
  return at == byName_.end() ? nullptr : &sections_[at->second];
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    for (const Entry& entry : s->entries) {
      keys.push_back(entry.key);
    }
  }
  return keys;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  if (const Section* s = FindSection(section)) {
    if (auto at = s->byKey.find(Folded(key)); at != s->byKey.end()) {
      return s->entries[at->second].value;
    }
  }
  return std::nullopt;
}

}  // namespace win16
