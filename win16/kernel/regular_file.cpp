// Bounded reads of regular host files.
#include "win16/kernel/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace win16 {

// Reads at most limit bytes of a regular file, and reports through larger whether the file held
// more. What was read before an error is kept, with opened left false.
RegularFileRead ReadRegularFile(const std::string& hostPath, size_t limit) {
  RegularFileRead r;
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return r;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return r;
  }
  size_t size = static_cast<size_t>(st.st_size);
  r.larger = size > limit;
  r.text.resize(r.larger ? limit : size);
  size_t got = 0;
  bool ok = true;
  while (got < r.text.size()) {
    ssize_t n = ::read(fd, r.text.data() + got, r.text.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // End of file before the expected size is no error; the text just becomes shorter.
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  r.text.resize(got);
  r.opened = ok;
  return r;
}

}  // namespace win16
