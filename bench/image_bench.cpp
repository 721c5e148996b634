// Building firmware images: BuildFirmwareImage against `objcopy -I ihex -O binary` on the same
// 1 MB firmware file, and the peak memory of building a 16 MB firmware.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frame/frame_values.h"
#include "frame/resources.h"
#include "image/firmware_build.h"
#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/system_profile.h"

extern char** environ;

namespace {

// A folder that is drive C for the program, with the firmware files written once.
struct Workspace {
  std::string root;
  Workspace() {
    char pattern[] = "/tmp/image-bench-XXXXXX";
    root = mkdtemp(pattern) ? pattern : "/tmp";
    win16::MutableSystemProfile().drives = {{'C', root}};
    SetAppInstance(win16::CreateModuleInstance(&win16AppResources, root + "/ZELNORAK"));
    // 1 MB in sixteen segments chosen with type 0x02 records; 16 MB chosen with type 0xFF
    // records from segment 1 on (the unit type of the drive).
    WriteHex(root + "/FW1M.HEX", 1u << 20, 0, false, 32);
    WriteHex(root + "/FW16M.HEX", 16000000u, 1, true, 16);
  }
  ~Workspace() {
    std::remove((root + "/FW1M.HEX").c_str());
    std::remove((root + "/FW16M.HEX").c_str());
    std::remove((root + "/FW1M.BIN").c_str());
    rmdir(root.c_str());
  }

  static void WriteHex(const std::string& path, DWORD size, WORD firstSegment, bool selectRecords,
                       unsigned perRecord) {
    static const char kHex[] = "0123456789ABCDEF";
    std::mt19937 gen(size);
    std::string text;
    text.reserve(size_t(size) * 2 + size / perRecord * 16);
    auto put = [&](const std::vector<BYTE>& bytes) {
      BYTE sum = 0;
      text += ':';
      for (BYTE b : bytes) {
        sum = static_cast<BYTE>(sum + b);
        text += kHex[b >> 4];
        text += kHex[b & 15];
      }
      BYTE check = static_cast<BYTE>(0x100 - sum);
      text += kHex[check >> 4];
      text += kHex[check & 15];
      text += "\r\n";
    };
    for (DWORD offset = 0; offset < size; offset += perRecord) {
      DWORD absolute = offset + DWORD(firstSegment) * 65536;
      WORD segment = static_cast<WORD>(absolute >> 16);
      WORD address = static_cast<WORD>(absolute);
      if (address == 0) {
        if (selectRecords) {
          put({2, 0, 0, 0xFF, 0, static_cast<BYTE>(segment)});
        } else {
          put({2, 0, 0, 0x02, static_cast<BYTE>(segment << 4), 0});
        }
      }
      unsigned n = size - offset < perRecord ? size - offset : perRecord;
      std::vector<BYTE> record = {static_cast<BYTE>(n), static_cast<BYTE>(address >> 8),
                                  static_cast<BYTE>(address), 0};
      for (unsigned i = 0; i < n; ++i) {
        record.push_back(static_cast<BYTE>(gen()));
      }
      put(record);
    }
    put({0, 0, 0, 1});
    std::ofstream(path, std::ios::binary) << text;
  }
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

void BuildFirmwareImage1MB(benchmark::State& state) {
  Files();
  DWORD length = 0;
  for (auto _ : state) {
    HGLOBAL image = BuildFirmwareImage("C:\\FW1M.HEX", 0, &length);
    if (!image) {
      state.SkipWithError("the image was not built");
      break;
    }
    FreeGlobal(&image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

int RunObjcopy(const std::string& in, const std::string& out) {
  const char* argv[] = {"objcopy", "-I", "ihex", "-O", "binary", in.c_str(), out.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "objcopy", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Objcopy1MB(benchmark::State& state) {
  const auto& files = Files();
  for (auto _ : state) {
    if (RunObjcopy(files.root + "/FW1M.HEX", files.root + "/FW1M.BIN") != 0) {
      state.SkipWithError("objcopy failed or is missing");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));

  // Both must give the same data: objcopy's bytes behind the header are the image's.
  DWORD length = 0;
  HGLOBAL image = BuildFirmwareImage("C:\\FW1M.HEX", 0, &length);
  std::ifstream bin(files.root + "/FW1M.BIN", std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
  auto* bytes = static_cast<const char*>(GlobalLock(image));
  bool same = raw.size() == (1u << 20) && length == (1u << 20) + 4 &&
              std::memcmp(raw.data() + 46, bytes + 46, raw.size() - 46) == 0;
  GlobalUnlock(image);
  FreeGlobal(&image);
  if (!same) {
    state.SkipWithError("objcopy and BuildFirmwareImage disagree");
  }
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::atol(line.c_str() + std::strlen(field));
    }
  }
  return -1;
}

// Peak resident memory while a 16 MB firmware (a 45 MB HEX file) is built, beyond what the
// process held just before.
void BuildFirmwareImage16MBPeakMemory(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak at the present size
    long baselineKb = StatusKb("VmRSS:");
    DWORD length = 0;
    HGLOBAL image = BuildFirmwareImage("C:\\FW16M.HEX", 1, &length);
    long peakKb = StatusKb("VmHWM:");
    if (!image) {
      state.SkipWithError("the image was not built");
      break;
    }
    FreeGlobal(&image);
    state.counters["image_MB"] = length / 1e6;
    state.counters["peak_MB"] = (peakKb - baselineKb) * 1024 / 1e6;
    state.counters["peak_per_image"] = double(peakKb - baselineKb) * 1024 / length;
  }
}

}  // namespace

BENCHMARK(BuildFirmwareImage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Objcopy1MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BuildFirmwareImage16MBPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
