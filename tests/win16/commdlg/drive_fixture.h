// A scratch folder mapped as drive C (and a drive D whose folder is missing), with the current
// DOS directory set inside it, for the file dialog tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"

namespace commdlg_test {

class ScratchDrives {
 public:
  ScratchDrives() {
    char pattern[] = "/tmp/commdlg-test-XXXXXX";
    root_ = mkdtemp(pattern);
    saved_ = win16::MutableSystemProfile().drives;
    win16::MutableSystemProfile().drives = {{'C', root_}, {'D', root_ + "/no-such-folder"}};
  }
  ~ScratchDrives() {
    win16::MutableSystemProfile().drives = saved_;
    win16::ResetCurrentDosDirectory();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchDrives(const ScratchDrives&) = delete;
  ScratchDrives& operator=(const ScratchDrives&) = delete;

  // Creates the host file `relative` (folders on the way too).
  void File(const std::string& relative, const std::string& content = "x") {
    std::filesystem::path p = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << content;
  }
  void Folder(const std::string& relative) {
    std::filesystem::create_directories(std::filesystem::path(root_) / relative);
  }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
  std::vector<std::pair<char, std::string>> saved_;
};

}  // namespace commdlg_test
