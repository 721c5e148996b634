// The settings file: any text as ZELNORAK.INI. The profile reader must give what the file's rules
// say (checked against a plain model of them), within the buffer; the updater's table loads must
// keep their tables' bounds and rules, and the SCSI failure texts must stay in their buffers.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/unit_tables.h"
#include "download/scsi_failure.h"
#include "tests/fuzz/support/fuzz_desktop.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/program_instance.h"
#include "win16/kernel.h"
#include "win16/kernel/files_read.h"

namespace {

// The file's rules written out directly: "[name]" starts a section (a name seen before continues
// it), "key=value" lines belong to the current section, blanks around names and values go, ';'
// starts a comment, names compare without case (ASCII letters), and the first of equal keys wins.
struct ModelSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

FUZZ_UNINSTRUMENTED std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

FUZZ_UNINSTRUMENTED bool Same(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != y)
      return false;
  }
  return true;
}

FUZZ_UNINSTRUMENTED std::vector<ModelSection> Model(const std::string& text) {
  std::vector<ModelSection> sections;
  ModelSection* current = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string line = Trim(std::string_view(text).substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';')
      continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      std::string name = Trim(line.substr(1, close == std::string::npos ? close : close - 1));
      current = nullptr;
      for (ModelSection& s : sections)
        if (!current && Same(s.name, name))
          current = &s;
      if (!current)
        current = &sections.emplace_back(ModelSection{name, {}});
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos)
      continue;
    std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    bool known = false;
    for (auto& entry : current->entries) known = known || Same(entry.first, key);
    if (!known)
      current->entries.emplace_back(key, value);
  }
  return sections;
}

const char kFile[] = "C:\\APP\\ZELNORAK.INI";

void CheckValue(const std::string& section, const std::string& key, const std::string* expected,
                int size) {
  std::vector<char> buffer(static_cast<size_t>(size) + 1, 'X');
  int n = GetPrivateProfileString(section.c_str(), key.c_str(), "dflt", buffer.data(), size, kFile);
  std::string want = expected ? *expected : "dflt";
  if (want.size() > static_cast<size_t>(size - 1))
    want.resize(static_cast<size_t>(size - 1));
  fuzz::Check(n == static_cast<int>(want.size()), "a value's count is its length, cut to fit");
  fuzz::Check(std::memcmp(buffer.data(), want.data(), want.size()) == 0 && buffer[n] == '\0',
              "a value reads as the file has it");
  fuzz::Check(buffer[size] == 'X', "nothing is written past the buffer");
}

void CheckKeys(const ModelSection* section, const std::string& name, int size) {
  std::vector<char> buffer(static_cast<size_t>(size) + 1, 'X');
  GetPrivateProfileString(name.c_str(), nullptr, "", buffer.data(), size, kFile);
  fuzz::Check(buffer[size] == 'X', "nothing is written past the key list");
  std::string list;
  if (section)
    for (auto& entry : section->entries) list += entry.first + '\0';
  list += '\0';
  if (list.size() <= static_cast<size_t>(size)) {
    fuzz::Check(std::memcmp(buffer.data(), list.data(), list.size()) == 0,
                "the key list holds every key once, in file order");
  } else if (size >= 2) {
    fuzz::Check(std::memcmp(buffer.data(), list.data(), size - 2) == 0 && buffer[size - 2] == 0 &&
                    buffer[size - 1] == 0,
                "a key list that does not fit is cut and closed with two NULs");
  }
}

void CheckTables(bool validUnitsLoaded) {
  fuzz::Check(unitTypeCount <= kUnitTypeRoom && validUnitCount <= kValidUnitRoom,
              "the tables stay within their room");
  for (WORD i = 0; i < unitTypeCount; ++i)
    fuzz::Check(std::memchr(unitTypeTable[i].name, 0, sizeof unitTypeTable[i].name) != nullptr,
                "a unit type's name is terminated");
  for (WORD i = 0; validUnitsLoaded && i < validUnitCount; ++i) {
    const ValidUnitEntry& e = validUnitTable[i];
    fuzz::Check(
        std::memchr(e.vendor, 0, sizeof e.vendor) && std::memchr(e.product, 0, sizeof e.product),
        "vendor and product are terminated");
    bool known = false;
    for (WORD t = 0; t < unitTypeCount; ++t) known = known || unitTypeTable[t].number == e.unitType;
    fuzz::Check(known, "a valid unit's type is in the unit type table");
    fuzz::Check(e.extendedDownload <= 1, "the extended flag is 0 or 1");
    if (e.firmwareDate != 0) {
      DWORD year = e.firmwareDate >> 16, month = (e.firmwareDate >> 8) & 0xFF,
            day = e.firmwareDate & 0xFF;
      fuzz::Check(year >= 1990 && year <= 2089 && month >= 1 && month <= 12 && day >= 1 &&
                      day <= DaysInMonth(static_cast<SHORT>(year), static_cast<WORD>(month)),
                  "a valid unit's date is a real date of 1990-2089");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Desktop();
  fuzz::ProgramInstance();
  return 0;
}

// Input: a buffer size, a SCSI result code, then the settings file's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  int bufferSize = 1 + static_cast<int>(in.Below(300));
  WORD code = in.Word();
  std::string text = in.Rest();
  fuzz::WriteSettings(text);

  std::vector<ModelSection> model = Model(text);
  auto nameable = [](const std::string& name) { return name.find('\0') == std::string::npos; };
  for (const ModelSection& section : model) {
    if (!nameable(section.name))
      continue;  // a name holding a NUL cannot be asked for
    CheckKeys(&section, section.name, bufferSize);
    for (auto& [key, value] : section.entries) {
      if (!nameable(key))
        continue;
      CheckValue(section.name, key, &value, bufferSize);
      fuzz::Check(GetPrivateProfileInt(section.name.c_str(), key.c_str(), -7, kFile) ==
                      static_cast<UINT>(std::strtol(value.c_str(), nullptr, 10)),
                  "a number reads as its decimal value");
    }
    // A key the section lacks gives the default; the file may hold any name, this one too.
    bool named = false;
    for (auto& entry : section.entries) named = named || Same(entry.first, "no such key");
    if (!named)
      CheckValue(section.name, "no such key", nullptr, bufferSize);
  }
  CheckKeys(nullptr, "no such section", bufferSize);

  fuzz::Desktop().ClearBoxes();
  win16::ForgetFilesRead();  // the record of the sections asked for, which this input named
  // The valid units are loaded only over loaded unit types, as the main dialog does.
  bool unitTypes = LoadUnitTypes();
  if (unitTypes)
    LoadValidUnits();
  CheckTables(unitTypes);
  ReportScsiFailure(code);
  return 0;
}
