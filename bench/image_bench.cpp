// Building firmware images warm: BuildFirmwareImage called again and again in one process on
// firmware of 1, 4 and 16 MiB, each checked once against the bytes of its HEX file. The first call
// in a fresh process, and the comparison with objcopy, are whole processes: build_image_once and
// run_engine_bench.sh.
#include <benchmark/benchmark.h>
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

namespace {

// Firmware of `size` bytes from segment 0 on, 32 bytes a record, segments chosen with type 0xFF
// records: the shape the program reads.
struct Firmware {
  std::string dosPath;
  std::vector<BYTE> data;
};

// A folder that is drive C for the program, with the firmware files written once.
class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/image-bench-XXXXXX";
    root_ = mkdtemp(pattern) ? pattern : "/tmp";
    win16::MutableSystemProfile().drives = {{'C', root_}};
    SetAppInstance(win16::CreateModuleInstance(&win16AppResources, root_ + "/ZELNORAK"));
  }
  ~Workspace() {
    for (const auto& name : names_) {
      std::remove((root_ + "/" + name).c_str());
    }
    rmdir(root_.c_str());
  }

  const Firmware& Of(DWORD size) {
    for (auto& f : files_) {
      if (f.data.size() == size) {
        return f;
      }
    }
    std::string name = "FW" + std::to_string(size) + ".HEX";
    names_.push_back(name);
    files_.push_back({"C:\\" + name, RandomBytes(size)});
    WriteHex(root_ + "/" + name, files_.back().data);
    return files_.back();
  }

 private:
  static std::vector<BYTE> RandomBytes(DWORD size) {
    std::mt19937 gen(size);
    std::vector<BYTE> data(size);
    for (auto& b : data) {
      b = static_cast<BYTE>(gen());
    }
    return data;
  }

  static void WriteHex(const std::string& path, const std::vector<BYTE>& data) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(data.size() * 2 + data.size() / 32 * 16);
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
    for (size_t offset = 0; offset < data.size(); offset += 32) {
      auto address = static_cast<WORD>(offset);
      if (address == 0) {
        put({2, 0, 0, 0xFF, 0, static_cast<BYTE>(offset >> 16)});
      }
      size_t n = data.size() - offset < 32 ? data.size() - offset : 32;
      std::vector<BYTE> record = {static_cast<BYTE>(n), static_cast<BYTE>(address >> 8),
                                  static_cast<BYTE>(address), 0};
      record.insert(record.end(), data.begin() + offset, data.begin() + offset + n);
      put(record);
    }
    put({0, 0, 0, 1});
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string root_;
  std::vector<std::string> names_;
  std::vector<Firmware> files_;
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

void BuildFirmwareImageWarm(benchmark::State& state) {
  const Firmware& firmware = Files().Of(static_cast<DWORD>(state.range(0)) << 20);
  DWORD length = 0;
  // The image once, checked: the file's bytes behind the header, and the length.
  HGLOBAL image = BuildFirmwareImage(firmware.dosPath.c_str(), 0, &length);
  if (!image) {
    state.SkipWithError("the image was not built");
    return;
  }
  auto* bytes = static_cast<const BYTE*>(GlobalLock(image));
  bool same = length == firmware.data.size() + 4 &&
              std::memcmp(bytes + 46, firmware.data.data() + 46, firmware.data.size() - 46) == 0;
  FreeGlobal(&image);
  if (!same) {
    state.SkipWithError("the image does not hold the file's bytes");
    return;
  }
  for (auto _ : state) {
    image = BuildFirmwareImage(firmware.dosPath.c_str(), 0, &length);
    if (!image) {
      state.SkipWithError("the image was not built");
      break;
    }
    FreeGlobal(&image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(firmware.data.size()));
}

}  // namespace

BENCHMARK(BuildFirmwareImageWarm)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
