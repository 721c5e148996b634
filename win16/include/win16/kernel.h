// The KERNEL calls: formatting, global memory, files, profiles, modules, resources, version.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "win16/types.h"

// ---------------------------------------------------------------------------------------------
// The printf dialect. %d %i %u %x %X %c take 16-bit values, %ld %li %lu %lx %lX 32-bit ones,
// %s and %Fs (also %Ns) texts; flags - 0 + space #, width, precision (for texts: the most
// characters taken) and %%. Arguments are captured with their kind, so a missing argument or one
// of the wrong kind formats as 0 or as the empty text instead of reading garbage.
// ---------------------------------------------------------------------------------------------
namespace win16 {

// Integers of any width and enums format as numbers.
template <class T>
concept PrintfInteger = std::is_integral_v<T> || std::is_enum_v<T>;

class PrintfArg {
 public:
  enum class Kind : uint8_t { kNone, kInteger, kText };

  constexpr PrintfArg() = default;
  template <PrintfInteger T>
  constexpr PrintfArg(T v) : kind_(Kind::kInteger), integer_(static_cast<int64_t>(v)) {}  // NOLINT
  template <class Tag>
  constexpr PrintfArg(Handle<Tag> h) : kind_(Kind::kInteger), integer_(h.value) {}  // NOLINT
  constexpr PrintfArg(const char* s) : kind_(Kind::kText), text_(s) {}              // NOLINT
  PrintfArg(const unsigned char* s)                                                 // NOLINT
      : kind_(Kind::kText), text_(reinterpret_cast<const char*>(s)) {}
  constexpr PrintfArg(std::nullptr_t) : kind_(Kind::kText) {}  // NOLINT: a null text

  constexpr Kind kind() const { return kind_; }
  constexpr int64_t integer() const { return kind_ == Kind::kInteger ? integer_ : 0; }
  // A null text and a non-text both read as the empty text.
  constexpr const char* text() const { return kind_ == Kind::kText && text_ ? text_ : ""; }

 private:
  Kind kind_ = Kind::kNone;
  int64_t integer_ = 0;
  const char* text_ = nullptr;
};

struct PrintfArgList {
  const PrintfArg* args;
  size_t count;
};

// Holds captured arguments for as long as a call that takes their PrintfArgList runs, so
// variadic front ends can hand them to non-template code:
//   template <class... A> int ErrorBox(HWND owner, UINT id, const A&... a) {
//     return ErrorBoxV(owner, id, win16::PrintfArgs<A...>(a...));
//   }
template <class... A>
class PrintfArgs {
 public:
  explicit PrintfArgs(const A&... a) : args_{PrintfArg(a)...} {}
  operator PrintfArgList() const { return {args_.data(), sizeof...(A)}; }  // NOLINT

 private:
  std::array<PrintfArg, sizeof...(A)> args_;
};

// Formats into dest (at most size-1 characters and a NUL; nothing at all when size is 0) and
// returns the number of characters written, the NUL not counted.
int FormatTextV(char* dest, size_t size, const char* fmt, PrintfArgList args);

template <class... A>
int FormatText(char* dest, size_t size, const char* fmt, const A&... a) {
  return FormatTextV(dest, size, fmt, PrintfArgs<A...>(a...));
}

}  // namespace win16

int wvsprintf(LPSTR dest, size_t size, LPCSTR fmt, win16::PrintfArgList args);

template <size_t N, class... A>
int wsprintf(char (&dest)[N], LPCSTR fmt, const A&... a) {
  return win16::FormatTextV(dest, N, fmt, win16::PrintfArgs<A...>(a...));
}

// ---------------------------------------------------------------------------------------------
// Global memory. Handles are 16-bit table entries; a freed entry is not handed out again until
// the table has gone round, so a stale handle is refused rather than reaching another block.
// ---------------------------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags: the lock count in the low byte, plus these bits.
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_DISCARDED = 0x4000;

// A request of 0 bytes gives a handle to an empty (discarded) block that GlobalReAlloc can grow.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Keeps the contents; GMEM_ZEROINIT clears the bytes added. A block that must move to grow is
// moved only when it is not locked and is moveable (or GMEM_MOVEABLE is passed); otherwise 0.
// GMEM_MODIFY changes only the GMEM_DISCARDABLE attribute. Returns the (same) handle or 0.
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL mem);  // null for a bad handle or an empty block
// Returns nonzero while the block stays locked after this call, 0 once it is unlocked (also for
// a bad handle or a block that was not locked).
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // frees whatever the lock count: 0 on success, else the handle
UINT GlobalFlags(HGLOBAL mem);    // 0 for a bad handle
DWORD GlobalSize(HGLOBAL mem);    // 0 for a bad handle
// Copies count bytes (any size, overlapping allowed); nothing for a null pointer or count <= 0.
void hmemcpy(void* dest, const void* src, LONG count);

// ---------------------------------------------------------------------------------------------
// Files. Paths are DOS paths ("C:\FW\NEW.HEX"), mapped to host folders by the drive table of
// the system profile; each component is matched without case when the exact name is missing.
// Share modes are accepted and not enforced: the host has no mandatory locks.
// ---------------------------------------------------------------------------------------------
struct OFSTRUCT {
  BYTE cBytes;      // size of this record
  BYTE fFixedDisk;  // nonzero: the file is on a fixed disk
  WORD nErrCode;    // DOS error code of a failure (2 file not found, 3 path not found,
                    // 4 too many open files, 5 access denied, 15 invalid drive)
  BYTE reserved[4];
  char szPathName[128];  // full DOS path of the file
};
using LPOFSTRUCT = OFSTRUCT*;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_REOPEN = 0x8000;

// _lopen modes are the access and share bits of OpenFile.
constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

// OpenFile: OF_PARSE only fills szPathName (result 0); OF_EXIST opens and closes again (result
// positive); OF_DELETE deletes (result 1); otherwise the open file's handle. HFILE_ERROR on
// failure with nErrCode set. A directory is never opened as a file (access denied).
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);  // attribute 0: normal; an existing file is emptied
// _lread and _lwrite return the byte count, or (UINT)HFILE_ERROR (0xFFFF) on failure: compare
// the result with (UINT)HFILE_ERROR, since a UINT never equals the int -1.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
UINT _lwrite(HFILE file, LPCVOID buffer, UINT count);
LONG _hread(HFILE file, LPVOID buffer, LONG count);    // HFILE_ERROR on failure
LONG _hwrite(HFILE file, LPCVOID buffer, LONG count);  // HFILE_ERROR on failure
// origin 0: from the start, 1: from the current position, 2: from the end.
LONG _llseek(HFILE file, LONG offset, int origin);  // the new position, or HFILE_ERROR
HFILE _lclose(HFILE file);                          // 0, or HFILE_ERROR for a bad handle

// ---------------------------------------------------------------------------------------------
// Profiles (initialisation files). A file name without a directory is looked up in the Windows
// directory, which on this host is the executable's folder.
// ---------------------------------------------------------------------------------------------
// With key null: the section's key names, each NUL-terminated, and one more NUL after the last;
// a list that does not fit is cut to size-2 characters and two NULs, and the count is size-2.
// With a key: its value (or the default when the file, the section or the key is missing), cut
// to size-1 characters. Returns the count of characters copied, the final NULs not counted.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName);
// The key's value read as a decimal number (leading blanks and a sign allowed), 0 when it does
// not start with a number; the default when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
// The executable's folder as a DOS path, without a trailing '\' (except for a root).
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------------------------
// Modules, libraries and procedure instances.
// ---------------------------------------------------------------------------------------------
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// LoadLibrary returns a value below 32 on failure: 2 the file was not found, 20 the library's
// initialisation refused the load.
constexpr UINT LIBRARY_FILE_NOT_FOUND = 2;
constexpr UINT LIBRARY_INIT_FAILED = 20;

UINT SetErrorMode(UINT mode);  // returns the previous mode
HINSTANCE LoadLibrary(LPCSTR fileName);
void FreeLibrary(HINSTANCE library);
FARPROC GetProcAddress(HINSTANCE library, LPCSTR procName);  // null when missing
HMODULE GetModuleHandle(LPCSTR moduleName);                  // 0 when not loaded
// The module's full DOS path (at most size-1 characters); returns its length, 0 on failure.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

// The procedure itself (callbacks need no thunk on this host); null when it cannot be made.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
// Any procedure type: MakeProcInstance(MAIN_DLGPROC, instance) gives back a DLGPROC. The casts
// pass through void (*)(), the one function type that converts to all others without warnings.
namespace win16 {
template <class F>
concept ProcedurePointer = std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>;
}  // namespace win16

template <win16::ProcedurePointer F>
F MakeProcInstance(F proc, HINSTANCE instance) {
  using Plain = void (*)();
  FARPROC made =
      MakeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<Plain>(proc)), instance);
  return reinterpret_cast<F>(reinterpret_cast<Plain>(made));
}
template <win16::ProcedurePointer F>
void FreeProcInstance(F proc) {
  FreeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc)));
}

// ---------------------------------------------------------------------------------------------
// Version, flags and time.
// ---------------------------------------------------------------------------------------------
constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_WIN286 = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
constexpr DWORD WF_WIN386 = 0x0020;
constexpr DWORD WF_CPU086 = 0x0040;
constexpr DWORD WF_CPU186 = 0x0080;
constexpr DWORD WF_LARGEFRAME = 0x0100;
constexpr DWORD WF_SMALLFRAME = 0x0200;
constexpr DWORD WF_80x87 = 0x0400;
constexpr DWORD WF_PAGING = 0x0800;
constexpr DWORD WF_WINNT = 0x4000;
constexpr DWORD WF_WLO = 0x8000;

// Low word: the Windows version, major in the low byte, minor in the high byte (3.95: 0x5F03).
// High word: the DOS version, major in the high byte (6.22: 0x0616).
DWORD GetVersion();
DWORD GetWinFlags();
DWORD GetTickCount();  // milliseconds, wrapping at 32 bits

namespace win16 {
// Lets `ms` milliseconds pass on the tick count in one wait, handling no messages (a pause that
// polls nothing, such as the one before a request that a drive answered BUSY is run again). The
// platform meanwhile keeps the screen up to date, queues input for later and answers the instance
// socket; on a test's virtual clock the time passes at once.
void WaitTicks(DWORD ms);
}  // namespace win16

// ---------------------------------------------------------------------------------------------
// Resources, from the module's compiled resource table.
// ---------------------------------------------------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Names and types are ids in the integer form, texts compared without case, or "#123" texts.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// A global memory block holding the data, padded with zeros to SizeofResource's size.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);  // GlobalLock of the block: GlobalUnlock undoes it
BOOL FreeResource(HGLOBAL resource);    // FALSE (0) on success
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);  // the size rounded up to 16
// Copies at most size-1 characters of string `id`; returns the count. A missing string gives 0
// and the empty text.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---------------------------------------------------------------------------------------------
// Texts. Null pointers are refused (0, null or an unchanged destination), never dereferenced.
// ---------------------------------------------------------------------------------------------
int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size);  // at most size-1 characters and a NUL
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);   // <0, 0, >0 by bytes; null sorts first
int lstrcmpi(LPCSTR a, LPCSTR b);  // the same without case
// Upper- or lower-case a text in place in the system's code page and return it; a "pointer"
// whose high word is 0 is one character, and its converted value comes back in the low word.
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
// True for a lead byte of a double-byte character in the system's code page (932 only).
BOOL IsDBCSLeadByte(BYTE c);
