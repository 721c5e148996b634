// Strings, icons, raw resources, global memory, window classes, procedure instances, the file
// dialog and control-text formats; each operation reports its own failure in an error box.
#pragma once

#include <cstddef>
#include <type_traits>

#include "frame/text_or_id.h"
#include "win16/kernel.h"
#include "win16/types.h"
#include "win16/user.h"

// Loads string `id` (at most size-1 characters); 0 and the empty text when it is missing
// (reported with 11001).
int LoadText(UINT id, LPSTR buffer, int size);

// Loads an icon of the program; 0 on failure (reported with 11000).
HICON LoadIconResource(TextOrId icon);

// Finds, loads and locks a resource. *handle receives the loaded resource or 0; *size, when
// asked for, the size the resource table gives (0 when it was not found). Null on failure
// (reported with 11002).
LPVOID LoadResourceData(HINSTANCE module, TextOrId name, TextOrId type, HGLOBAL* handle,
                        DWORD* size);
// Frees a resource whatever its lock count and sets *handle to 0; nothing for a 0 handle.
void FreeResourceData(HGLOBAL* handle);

// GlobalAlloc; 0 on failure (reported with 11005 and the size).
HGLOBAL AllocGlobal(UINT flags, DWORD size);
// Frees a block whatever its lock count and sets *handle to 0; nothing for a 0 handle.
void FreeGlobal(HGLOBAL* handle);

// Sets the class's instance to the program's and registers it; false on failure (reported with
// 11003 and the class name).
BOOL RegisterWindowClass(WNDCLASS* windowClass);

// A procedure instance for the program's instance; null on failure (reported with 11012).
FARPROC MakeProcRaw(FARPROC proc);
// Frees a procedure instance; a null one is ignored.
void FreeProcRaw(FARPROC proc);

template <class F>
requires(std::is_pointer_v<F>&& std::is_function_v<std::remove_pointer_t<F>>) F MakeProc(F proc) {
  using Plain = void (*)();
  FARPROC made = MakeProcRaw(reinterpret_cast<FARPROC>(reinterpret_cast<Plain>(proc)));
  return reinterpret_cast<F>(reinterpret_cast<Plain>(made));
}
template <class F>
requires(std::is_pointer_v<F>&& std::is_function_v<std::remove_pointer_t<F>>) void FreeProc(
    F proc) {
  FreeProcRaw(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc)));
}

// FileNameDialog options.
constexpr WORD kFileMustExist = 0x0001;      // the file must exist (open dialog)
constexpr WORD kSaveDialog = 0x0002;         // Save As dialog, with an overwrite prompt
constexpr WORD kNoExistenceChecks = 0x0004;  // neither the must-exist nor the overwrite check
constexpr int kFileNameBufferSize = 260;

// Asks for a file. fileBuffer (at least 260 bytes) gives the initial name and receives the full
// path. filter: a text, an id of a resource of type 30000, or 0; title: a text, a string id or 0.
// Owner 0 means the main window. Nonzero when the user chose a file.
BOOL FileNameDialog(HWND owner, LPSTR fileBuffer, TextOrId filter, TextOrId title, WORD options);

// Formats with the text of control `controlId` of `dialog` as the format, into dest (at most
// destSize-1 characters and a NUL). Returns the length written to dest.
int FormatFromControlV(LPSTR dest, size_t destSize, HWND dialog, int controlId,
                       win16::PrintfArgList args);

template <class... A>
int FormatFromControl(LPSTR dest, size_t destSize, HWND dialog, int controlId, const A&... args) {
  return FormatFromControlV(dest, destSize, dialog, controlId, win16::PrintfArgs<A...>(args...));
}
template <size_t N, class... A>
int FormatFromControl(char (&dest)[N], HWND dialog, int controlId, const A&... args) {
  return FormatFromControlV(dest, N, dialog, controlId, win16::PrintfArgs<A...>(args...));
}
