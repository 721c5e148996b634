// The harnesses' shared pieces: the failed-property stop and the scratch drive.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"

namespace fuzz {

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: property failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

namespace {

std::string MakeRoot() {
  char pattern[] = "/tmp/win16-fuzz-XXXXXX";
  const char* made = mkdtemp(pattern);
  Check(made != nullptr, "a scratch folder can be made in /tmp");
  std::string root = made;
  std::filesystem::create_directories(root + "/APP");
  // The user's own folders are inside it too, so no copy of a file in the developer's home
  // stands in for an input, and nothing an input names is made there.
  setenv("HOME", (root + "/home").c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) unsetenv(name);
  std::ofstream(root + "/APP/zelnorak", std::ios::binary);
  win16::SystemProfile& profile = win16::MutableSystemProfile();
  profile.drives = {{'C', root}};
  profile.exeHostPath = root + "/APP/zelnorak";
  profile.backend = "headless";
  profile.codePage = 1252;
  win16::ResetCurrentDosDirectory();
  static std::string removeAtExit;
  removeAtExit = root;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removeAtExit, ignored);
  });
  return root;
}

}  // namespace

const std::string& ScratchRoot() {
  static const std::string root = MakeRoot();
  return root;
}

std::string WriteScratchFile(const std::string& relative, const std::string& bytes) {
  std::filesystem::path path = ScratchRoot() + "/" + relative;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.string();
}

void ClearScratch() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchRoot(), ignored)) {
    if (entry.path().filename() != "APP")
      std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace fuzz
