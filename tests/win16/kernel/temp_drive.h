// A temporary folder tree mapped as DOS drives, with the executable placed inside it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"

namespace win16::test {

// Points the shared system profile at a throwaway folder for the object's lifetime. Each object
// puts back what it found, so overlapping ones must end in reverse order of creation.
class TempDrive {
 public:
  // Drive C is the tree's root; the executable is <root>/APP/zelnorak.
  TempDrive() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/win16-kernel-test-XXXXXX";
    root_ = mkdtemp(pattern);
    Write("APP/zelnorak", "");
    SystemProfile& profile = MutableSystemProfile();
    savedDrives_ = profile.drives;
    savedExe_ = profile.exeHostPath;
    profile.drives = {{'C', root_}};
    profile.exeHostPath = root_ + "/APP/zelnorak";
    // The current directory belongs to the old drive list, so it is reset after each change of the
    // list.
    ResetCurrentDosDirectory();
  }
  ~TempDrive() {
    SystemProfile& profile = MutableSystemProfile();
    profile.drives = savedDrives_;
    profile.exeHostPath = savedExe_;
    ResetCurrentDosDirectory();
    std::error_code ignored;
    // A test may have taken away rights on the root, which would stop the removal. The error_code
    // forms keep the destructor from throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the same tree and restore the profile a second time.
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& root() const { return root_; }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path = Host(relative);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read once
    // Write returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void Folder(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    // A file that cannot be opened reads as empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void AddDrive(char letter, const std::string& hostFolder) const {
    // Changes the shared profile, not this object, hence const; the destructor undoes it by
    // restoring the saved list.
    auto& drives = MutableSystemProfile().drives;
    drives.emplace_back(letter, hostFolder);
  }

 private:
  std::string root_;
  std::vector<std::pair<char, std::string>> savedDrives_;
  std::string savedExe_;
};

}  // namespace win16::test
