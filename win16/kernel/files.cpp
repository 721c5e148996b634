// File calls over host files: OpenFile, _lopen, _lcreat, the reads, writes, seeks and _lclose.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"

namespace {

// DOS error codes reported in OFSTRUCT.nErrCode.
constexpr WORD kFileNotFound = 2;
constexpr WORD kPathNotFound = 3;
constexpr WORD kTooManyOpenFiles = 4;
constexpr WORD kAccessDenied = 5;
constexpr WORD kInvalidDrive = 15;

// DOS keeps 0-4 for the standard devices; file handles start above them.
constexpr int kFirstHandle = 5;
constexpr int kLastHandle = 0x7FFF;

struct FileTable {
  std::vector<int> fds;  // host descriptor by handle, -1 when free
  int lastHandle = kFirstHandle - 1;
};

FileTable& Files() {
  static FileTable table;
  return table;
}

int HostFd(HFILE file) {
  FileTable& table = Files();
  if (file < kFirstHandle || static_cast<size_t>(file) >= table.fds.size()) {
    return -1;
  }
  return table.fds[file];
}

// A handle not used since the table last went round, so a stale handle does not reach a file
// opened later.
HFILE AddHandle(int fd) {
  FileTable& table = Files();
  for (int tries = kFirstHandle; tries <= kLastHandle; ++tries) {
    int candidate = table.lastHandle + 1 > kLastHandle ? kFirstHandle : table.lastHandle + 1;
    table.lastHandle = candidate;
    if (static_cast<size_t>(candidate) >= table.fds.size()) {
      table.fds.resize(candidate + 1, -1);
    }
    if (table.fds[candidate] < 0) {
      table.fds[candidate] = fd;
      return candidate;
    }
  }
  return HFILE_ERROR;
}

WORD ErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

int AccessFlags(UINT style) {
  switch (style & 0x3) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// Opens a host file as a regular file only: a folder, a pipe or a device is access denied. The
// open does not block (a pipe would wait for a writer); blocking I/O is restored afterwards.
int OpenHost(const std::string& host, int flags, WORD& error) {
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = ErrorCode(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = kAccessDenied;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The longest full path a file may have: what OFSTRUCT.szPathName holds with its NUL. A longer
// one is refused as DOS refuses it (path not found), so that no file is ever opened under one
// name and recorded under a shorter one.
constexpr size_t kMaxFullPath = sizeof(OFSTRUCT::szPathName) - 1;

void FillPath(OFSTRUCT* info, const std::string& dosPath) {
  if (info == nullptr) {
    return;
  }
  std::memcpy(info->szPathName, dosPath.data(), dosPath.size());
  info->szPathName[dosPath.size()] = '\0';
}

HFILE Fail(OFSTRUCT* info, WORD error) {
  if (info != nullptr) {
    info->nErrCode = error;
  }
  return HFILE_ERROR;
}

}  // namespace

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
  // OF_REOPEN opens the file that an earlier call recorded in the record.
  std::string recorded;
  if ((style & OF_REOPEN) && info != nullptr) {
    recorded.assign(info->szPathName, strnlen(info->szPathName, sizeof(info->szPathName)));
    path = recorded.c_str();
  }
  if (info != nullptr) {
    std::memset(info, 0, sizeof(*info));
    info->cBytes = sizeof(OFSTRUCT);
    info->fFixedDisk = 1;
  }
  if (path == nullptr) {
    return Fail(info, kFileNotFound);
  }
  auto full = win16::FullDosPath(path);
  if (!full) {
    return Fail(info, kInvalidDrive);
  }
  if (full->size() > kMaxFullPath) {
    return Fail(info, kPathNotFound);
  }
  FillPath(info, *full);
  if (style & OF_PARSE) {
    return 0;
  }
  auto host = win16::DosToHost(*full);
  if (!host) {
    return Fail(info, kInvalidDrive);
  }
  if (style & OF_DELETE) {
    if (unlink(host->c_str()) != 0) {
      return Fail(info, ErrorCode(errno));
    }
    return 1;
  }
  int flags = AccessFlags(style);
  if (style & OF_CREATE) {
    flags = (flags == O_RDONLY ? O_RDWR : flags) | O_CREAT | O_TRUNC;
  }
  WORD error = 0;
  int fd = OpenHost(*host, flags, error);
  if (fd < 0) {
    // DOS tells a missing folder from a missing file.
    std::string parent = host->substr(0, host->rfind('/'));
    struct stat st;
    if (error == kFileNotFound && !parent.empty() && stat(parent.c_str(), &st) != 0) {
      error = kPathNotFound;
    }
    return Fail(info, error);
  }
  HFILE file = AddHandle(fd);
  if (file == HFILE_ERROR) {
    close(fd);
    return Fail(info, kTooManyOpenFiles);
  }
  if (style & OF_EXIST) {
    _lclose(file);
  }
  return file;
}

HFILE _lopen(LPCSTR path, int mode) {
  OFSTRUCT info;
  return OpenFile(path, &info,
                  static_cast<UINT>(mode) & ~(OF_PARSE | OF_DELETE | OF_CREATE | OF_EXIST));
}

HFILE _lcreat(LPCSTR path, int attribute) {
  // Attribute bit 0 is read-only: such a file is created without write permission.
  OFSTRUCT info;
  HFILE file = OpenFile(path, &info, OF_CREATE | OF_READWRITE);
  if (file != HFILE_ERROR && (attribute & 1)) {
    fchmod(HostFd(file), 0444);
  }
  return file;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  LONG n = _hread(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, LPCVOID buffer, UINT count) {
  LONG n = _hwrite(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE file, LPVOID buffer, LONG count) {
  int fd = HostFd(file);
  if (fd < 0 || count < 0 || (buffer == nullptr && count > 0)) {
    return HFILE_ERROR;
  }
  LONG total = 0;
  auto* out = static_cast<char*>(buffer);
  while (total < count) {
    ssize_t n = read(fd, out + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return HFILE_ERROR;
    }
    if (n == 0) {
      break;
    }
    total += static_cast<LONG>(n);
  }
  return total;
}

LONG _hwrite(HFILE file, LPCVOID buffer, LONG count) {
  int fd = HostFd(file);
  if (fd < 0 || count < 0 || (buffer == nullptr && count > 0)) {
    return HFILE_ERROR;
  }
  LONG total = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (total < count) {
    ssize_t n = write(fd, in + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A full disk shows as a short count; nothing written at all is a failure.
      return total > 0 ? total : HFILE_ERROR;
    }
    total += static_cast<LONG>(n);
  }
  return total;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int fd = HostFd(file);
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (fd < 0 || whence < 0) {
    return HFILE_ERROR;
  }
  off_t at = lseek(fd, offset, whence);
  if (at < 0 || at > 0x7FFFFFFF) {
    return HFILE_ERROR;
  }
  return static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
  int fd = HostFd(file);
  if (fd < 0) {
    return HFILE_ERROR;
  }
  Files().fds[file] = -1;
  close(fd);
  return 0;
}
