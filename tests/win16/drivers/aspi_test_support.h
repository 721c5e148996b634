// Helpers for the driver tests: temporary folders, a loaded winaspi.dll, request blocks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/aspi.h"
#include "win16/kernel.h"
#include "win16/kernel/modules.h"
#include "win16/kernel/system_profile.h"

namespace win16::drivers::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "win16-drivers-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// winaspi.dll loaded through LoadLibrary, with its two entry points.
struct LoadedAspi {
  WORD library = 0;  // the module handle's value (a plain word keeps GCC's flow analysis quiet)
  GetASPISupportInfoProc supportInfo = nullptr;
  SendASPICommandProc send = nullptr;

  bool Load() {
    library = static_cast<WORD>(LoadLibrary("WINASPI.DLL"));
    if (library < 32) {
      library = 0;
      return false;
    }
    supportInfo = reinterpret_cast<GetASPISupportInfoProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "GetASPISupportInfo")));
    send = reinterpret_cast<SendASPICommandProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "SendASPICommand")));
    return supportInfo != nullptr && send != nullptr;
  }
  void Free() {
    if (library) {
      FreeLibrary(HINSTANCE(library));
      library = 0;
    }
  }
  ~LoadedAspi() { Free(); }
};

inline SrbExec MakeExec(BYTE ha, BYTE target, std::vector<BYTE> cdb, BYTE flags = 0,
                        BYTE* buffer = nullptr, DWORD length = 0) {
  SrbExec srb;
  std::memset(&srb, 0, sizeof srb);
  srb.command = SC_EXEC_SCSI_CMD;
  srb.haId = ha;
  srb.target = target;
  srb.flags = flags;
  srb.bufLen = length;
  srb.senseLen = 14;
  srb.cdbLen = static_cast<BYTE>(cdb.size());
  std::memcpy(srb.cdbAndSense, cdb.data(), cdb.size());
  srb.hostBuffer = buffer;
  return srb;
}

// Submits the block and polls it as the updater does: acquire loads of the status byte until it
// is no longer pending. Returns the final request status.
inline BYTE RunToCompletion(const LoadedAspi& aspi, SrbExec& srb) {
  aspi.send(&srb);
  BYTE status;
  while ((status = AspiLoadStatus(&srb.status)) == SS_PENDING) {
  }
  return status;
}

inline BYTE SenseKey(SrbExec& srb) {
  return SrbSenseArea(srb)[2];
}
inline BYTE SenseAsc(SrbExec& srb) {
  return SrbSenseArea(srb)[12];
}

inline std::vector<BYTE> Inquiry(BYTE length = 58) {
  return {0x12, 0, 0, 0, length, 0};
}
inline std::vector<BYTE> TestUnitReady() {
  return {0, 0, 0, 0, 0, 0};
}
inline std::vector<BYTE> WriteBuffer(DWORD offset, DWORD length, BYTE control, BYTE mode = 5) {
  return {0x3B,
          mode,
          0,
          static_cast<BYTE>(offset >> 16),
          static_cast<BYTE>(offset >> 8),
          static_cast<BYTE>(offset),
          static_cast<BYTE>(length >> 16),
          static_cast<BYTE>(length >> 8),
          static_cast<BYTE>(length),
          control};
}

}  // namespace win16::drivers::testing
