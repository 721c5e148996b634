// The C run-time calls of the platform that take DOS paths or Win16 widths: file status, time text.
#pragma once

#include "win16/types.h"

// glibc's <sys/stat.h> makes st_mtime a macro for its own field; this record has a plain one.
// Host code that includes both reads its own struct stat through st_mtim.tv_sec.
#ifdef st_mtime
#undef st_mtime
#endif

constexpr WORD _S_IFDIR = 0x4000;
constexpr WORD _S_IFREG = 0x8000;
constexpr WORD _S_IREAD = 0x0100;
constexpr WORD _S_IWRITE = 0x0080;
constexpr WORD _S_IEXEC = 0x0040;

// The status of a file: its size, its last modification (seconds since 1 January 1970) and its
// kind and access bits (_S_*).
struct _stat {
  DWORD st_size;
  LONG st_mtime;
  WORD st_mode;
};

// The status of the file at a DOS path: 0 on success, -1 on failure (the record is then left
// unchanged).
int _stat(LPCSTR dosPath, struct _stat* status);

// The local time as "Fri Mar 07 10:15:00 1997\n" (25 characters) in a buffer that the next call
// overwrites; null for a null pointer or a time that cannot be converted.
LPSTR _ctime(const LONG* time);
