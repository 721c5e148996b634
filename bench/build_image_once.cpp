// One firmware image built from a HEX file in a fresh process, as one update builds it: the whole
// process is timed against objcopy's, and the build call itself is timed and its peak memory read.
//
// usage: build_image_once FILE.HEX SEGMENT [OUT.BIN] [--report]
//   OUT.BIN   receives the finished image (header, data, error detection code), as objcopy
//             writes its output, so that both processes do the same work and can be compared.
//   --report  prints, for the build call alone: its time as the process's first call, the
//             resident memory just before it, the peak during it (VmHWM, restarted just before),
//             and the image length.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "image/firmware_build.h"
#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"

namespace {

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

bool WriteAll(const char* path, const BYTE* data, DWORD length) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    return false;
  }
  DWORD done = 0;
  while (done < length) {
    ssize_t n = write(fd, data + done, length - done);
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<DWORD>(n);
  }
  return close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* hex = nullptr;
  const char* out = nullptr;
  long segment = -1;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--report") == 0) {
      report = true;
    } else if (!hex) {
      hex = argv[i];
    } else if (segment < 0) {
      segment = std::strtol(argv[i], nullptr, 10);
    } else if (!out) {
      out = argv[i];
    }
  }
  if (!hex || segment < 0 || segment > 0xFFFF) {
    std::fprintf(stderr, "usage: build_image_once FILE.HEX SEGMENT [OUT.BIN] [--report]\n");
    return 2;
  }
  // Drive C is the file's folder, so the program reads it as C:\NAME.
  std::string path = hex;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string dosPath = "C:\\" + path.substr(slash == std::string::npos ? 0 : slash + 1);
  win16::MutableSystemProfile().drives = {{'C', folder}};

  long baselineKb = 0;
  if (report) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak at the present size
    baselineKb = StatusKb("VmRSS:");
  }
  auto start = std::chrono::steady_clock::now();
  DWORD length = 0;
  HGLOBAL image = BuildFirmwareImage(dosPath.c_str(), static_cast<WORD>(segment), &length);
  auto stop = std::chrono::steady_clock::now();
  long peakKb = report ? StatusKb("VmHWM:") : 0;
  if (!image) {
    std::fprintf(stderr, "build_image_once: no image built from %s\n", hex);
    return 1;
  }
  if (out && !WriteAll(out, static_cast<const BYTE*>(GlobalLock(image)), length)) {
    std::fprintf(stderr, "build_image_once: cannot write %s\n", out);
    return 1;
  }
  if (report) {
    std::printf("build_ms=%.3f baseline_kB=%ld peak_kB=%ld image_bytes=%lu\n",
                std::chrono::duration<double, std::milli>(stop - start).count(), baselineKb, peakKb,
                static_cast<unsigned long>(length));
  }
  return 0;
}
