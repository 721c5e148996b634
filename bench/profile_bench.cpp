// The profile reader on large settings files: parsing a file of N keys, one
// GetPrivateProfileString of a key in such a file (the file warm in the page cache), and the
// updater's way of loading a table, the key list and then every listed key's value, as separate
// calls.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/profile_parser.h"
#include "win16/kernel/system_profile.h"

namespace {

// A drive C over a temporary folder holding C:\BIG.INI with `keys` keys in [ValidUnits].
class BigSettings {
 public:
  explicit BigSettings(int keys) {
    char pattern[] = "/tmp/profile-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    win16::MutableSystemProfile().drives = {{'C', root_}};
    win16::ResetCurrentDosDirectory();
    std::ofstream out(root_ + "/BIG.INI");
    out << "[SegmentNames]\n1=KETRA CDR-420\n[ValidUnits]\n";
    for (int i = 0; i < keys; ++i) out << "unit" << i << "=KETRA,CDR-" << i << ",1,1,97/06/01\n";
  }
  ~BigSettings() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

// Parsing the text of a file of N keys once (what a first read, or a read after a change, costs).
void ParseFile(benchmark::State& state) {
  std::string text = "[ValidUnits]\n";
  for (int i = 0; i < state.range(0); ++i)
    text += "unit" + std::to_string(i) + "=KETRA,CDR-" + std::to_string(i) + ",1,1,97/06/01\n";
  for (auto _ : state) {
    win16::IniFile ini(text);
    benchmark::DoNotOptimize(ini);
  }
  if (!win16::IniFile(text).Value("ValidUnits", "unit0"))
    state.SkipWithError("the file did not parse");
}
BENCHMARK(ParseFile)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void ReadOneKey(benchmark::State& state) {
  BigSettings settings(static_cast<int>(state.range(0)));
  char value[128];
  std::string key = "unit" + std::to_string(state.range(0) - 1);
  for (auto _ : state) {
    int n =
        GetPrivateProfileString("ValidUnits", key.c_str(), "", value, sizeof value, "C:\\BIG.INI");
    benchmark::DoNotOptimize(n);
  }
  if (std::strncmp(value, "KETRA,CDR-", 10) != 0)
    state.SkipWithError("the last key was not read");
}
BENCHMARK(ReadOneKey)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void LoadTableAsTheUpdaterDoes(benchmark::State& state) {
  BigSettings settings(static_cast<int>(state.range(0)));
  char keys[2048];
  char value[128];
  int read = 0;
  for (auto _ : state) {
    GetPrivateProfileString("ValidUnits", nullptr, "", keys, sizeof keys, "C:\\BIG.INI");
    read = 0;
    for (const char* k = keys; *k; k += std::strlen(k) + 1) {
      read += GetPrivateProfileString("ValidUnits", k, "", value, sizeof value, "C:\\BIG.INI") > 0;
    }
  }
  state.counters["values"] = read;
  if (read < 100)
    state.SkipWithError("the key list was not walked");
}
BENCHMARK(LoadTableAsTheUpdaterDoes)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
