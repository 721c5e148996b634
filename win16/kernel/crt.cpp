// The C run-time's file status of a DOS path and its local-time text.
#include <sys/stat.h>

#include "win16/crt.h"

#include <cstdio>
#include <ctime>

#include "win16/kernel/dos_path.h"

// Returns -1 for a null argument, a path that DosToHost cannot map or a failed host stat; `status`
// is written only on success.
int _stat(LPCSTR dosPath, struct _stat* status) {
  if (dosPath == nullptr || status == nullptr) {
    return -1;
  }
  auto host = win16::DosToHost(dosPath);
  struct stat st;
  if (!host || ::stat(host->c_str(), &st) != 0) {
    return -1;
  }
  // Anything that is neither a directory nor a regular file gets no type bit. Read permission is
  // reported without looking at the host's bits.
  WORD mode = S_ISDIR(st.st_mode) ? _S_IFDIR : S_ISREG(st.st_mode) ? _S_IFREG : 0;
  mode |= _S_IREAD;
  // One write bit for owner, group or others is enough; whether this process may write is not
  // checked.
  if (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) {
    mode |= _S_IWRITE;
  }
  if (S_ISDIR(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) {
    mode |= _S_IEXEC;
  }
  status->st_size = static_cast<DWORD>(st.st_size);
  status->st_mtime = static_cast<LONG>(st.st_mtim.tv_sec);
  status->st_mode = mode;
  return 0;
}

// The text lives in one static buffer, so the next call overwrites it. Time 0 in a UTC zone gives
// "Thu Jan 01 00:00:00 1970" and a newline.
LPSTR _ctime(const LONG* time) {
  static char text[64];
  if (time == nullptr) {
    return nullptr;
  }
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t t = *time;
  struct tm local;
  // The range checks keep the two name tables from being indexed out of bounds.
  if (localtime_r(&t, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 ||
      local.tm_mon < 0 || local.tm_mon > 11) {
    return nullptr;
  }
  std::snprintf(text, sizeof(text), "%s %s %02d %02d:%02d:%02d %4d\n", kDays[local.tm_wday],
                kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                local.tm_year + 1900);
  return text;
}
