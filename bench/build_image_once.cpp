// One firmware image built from a HEX file in a fresh process, as one update builds it: the whole
// process is timed against objcopy's, and the build call itself is timed and its peak memory read.
//
// usage: build_image_once FILE.HEX SEGMENT [OUT.BIN] [--report [--warm N]] [--page-in SMALL.HEX]
//   OUT.BIN    receives the finished image (header, data, error detection code), as objcopy
//              writes its output, so that both processes do the same work and can be compared.
//   --report   prints, for the build call alone: its time, the resident memory just before it,
//              the peak during it (VmHWM, restarted just before) and the image length.
//   --warm N   then builds the same image N times more and prints the median time of those too:
//              the warm call, in the same program, beside the first.
//   --page-in  builds (and frees) the image of SMALL.HEX first, segment 0. The first call of a
//              process also faults in the code it runs, the C library's included, whose shared
//              pages count as resident (64 KB around each fault): with the code paged in, the
//              peak beyond the baseline is the memory of the image alone.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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

// The host path as the program names it on drive C, the root folder.
std::string DosPath(const char* hostPath) {
  char resolved[PATH_MAX];
  std::string path = realpath(hostPath, resolved) ? resolved : hostPath;
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  return "C:" + path;
}

}  // namespace

int main(int argc, char** argv) {
  const char* hex = nullptr;
  const char* out = nullptr;
  long segment = -1;
  const char* pageIn = nullptr;
  bool report = false;
  int warm = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--report") == 0) {
      report = true;
    } else if (std::strcmp(argv[i], "--warm") == 0 && i + 1 < argc) {
      warm = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--page-in") == 0 && i + 1 < argc) {
      pageIn = argv[++i];
    } else if (!hex) {
      hex = argv[i];
    } else if (segment < 0) {
      segment = std::strtol(argv[i], nullptr, 10);
    } else if (!out) {
      out = argv[i];
    }
  }
  if (!hex || segment < 0 || segment > 0xFFFF) {
    std::fprintf(stderr,
                 "usage: build_image_once FILE.HEX SEGMENT [OUT.BIN] [--report [--warm N]] "
                 "[--page-in SMALL.HEX]\n");
    return 2;
  }
  // Drive C is the root folder, so the program reads the file as C:\ and its absolute path.
  win16::MutableSystemProfile().drives = {{'C', "/"}};
  std::string dosPath = DosPath(hex);
  if (pageIn) {
    DWORD length = 0;
    HGLOBAL image = BuildFirmwareImage(DosPath(pageIn).c_str(), 0, &length);
    if (!image) {
      std::fprintf(stderr, "build_image_once: no image built from %s\n", pageIn);
      return 1;
    }
    GlobalFree(image);
  }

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
    std::printf("build_ms=%.3f baseline_kB=%ld peak_kB=%ld image_bytes=%lu",
                std::chrono::duration<double, std::milli>(stop - start).count(), baselineKb, peakKb,
                static_cast<unsigned long>(length));
    if (warm > 0) {
      GlobalFree(image);
      std::vector<double> times;
      for (int i = 0; i < warm; ++i) {
        auto begin = std::chrono::steady_clock::now();
        image = BuildFirmwareImage(dosPath.c_str(), static_cast<WORD>(segment), &length);
        auto end = std::chrono::steady_clock::now();
        if (!image) {
          std::fprintf(stderr, "build_image_once: no image built from %s\n", hex);
          return 1;
        }
        GlobalFree(image);
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
      }
      std::sort(times.begin(), times.end());
      std::printf(" warm_ms=%.3f", times[times.size() / 2]);
    }
    std::printf("\n");
  }
  return 0;
}
