// The entry's pieces: the executable's path, the command line, and the single-instance lock.
#include "win16/kernel/startup.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace win16 {
namespace {

// What WinMain sees as hPrevInstance when another copy runs; any nonzero value would do.
constexpr WORD kPreviousInstance = 0x0001;

struct HeldLock {
  int fd;
  std::string path;
};

std::vector<HeldLock>& HeldLocks() {
  static std::vector<HeldLock> locks;
  return locks;
}

bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string HostExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) {
    return std::string(buffer, static_cast<size_t>(n));
  }
  if (argv0 == nullptr || *argv0 == '\0') {
    return {};
  }
  if (char* real = realpath(argv0, nullptr)) {
    std::string path = real;
    std::free(real);
    return path;
  }
  return argv0;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (!line.empty() || i > 1) {
      line += ' ';
    }
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) {
      line += '"' + arg + '"';
    } else {
      line += arg;
    }
  }
  return line;
}

std::string UserRuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    return runtime;
  }
  std::string folder = "/tmp/win16-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  // Someone else may have made the folder first, to watch or steal the lock: only a folder that
  // is ours alone is used.
  if (!IsPrivateFolder(folder)) {
    std::fprintf(stderr, "win16: %s is not a private folder of this user; no instance lock\n",
                 folder.c_str());
    return {};
  }
  return folder;
}

HINSTANCE TakeInstanceLock(const std::string& name, const std::string& folder) {
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
    return {};
  }
  std::string path = folder + "/" + name + ".lock";
  // A copy that ends removes its lock file while it still holds the lock; one that opened the
  // file just before may then lock the removed file: it looks again, on the file now there.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      return {};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      bool held = errno == EWOULDBLOCK;
      close(fd);
      return held ? kPreviousInstance : 0;
    }
    struct stat locked, named;
    if (fstat(fd, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      // The descriptor stays open, and the lock held, until ReleaseInstanceLocks or the end of
      // the process.
      HeldLocks().push_back(HeldLock{fd, path});
      return {};
    }
    close(fd);
  }
  return {};
}

void ReleaseInstanceLocks() {
  for (const HeldLock& lock : HeldLocks()) {
    // Removed while still held, so that no copy starting now can take the file that goes.
    unlink(lock.path.c_str());
    close(lock.fd);
  }
  HeldLocks().clear();
}

}  // namespace win16
