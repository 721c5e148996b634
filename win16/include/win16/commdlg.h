// The common Open and Save As dialogs: the OPENFILENAME record and the OFN_ option bits.
#pragma once

#include "win16/types.h"

// The record keeps the field order and widths of the 16-bit platform. There it is 72 bytes long
// (4-byte far pointers), and programs put 72 into lStructSize; on this host the pointers are host
// pointers, so sizeof(OPENFILENAME) is larger. lStructSize therefore names the layout rather than
// measuring it: 72 is this record, and any other value is refused (CDERR_STRUCTSIZE).
constexpr DWORD kOpenFileNameSize16 = 72;

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of NUL-terminated texts, ended by one more NUL
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // the initial name in, the chosen full path out
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;  // null: the dialog's own title
  DWORD Flags;
  UINT nFileOffset;
  UINT nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

// Nonzero when the user chose a file (its full DOS path is then in lpstrFile, nFilterIndex names
// the filter in use, nFileOffset and nFileExtension point into the path); 0 on Cancel or failure,
// with the buffer left as it was. CommDlgExtendedError tells a failure from Cancel (0).
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// Why the last GetOpenFileName or GetSaveFileName returned 0: 0 for Cancel, else a code below.
DWORD CommDlgExtendedError();

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The control ids of the file dialogs, for hooks and for tests that drive them.
constexpr int chx1 = 0x0410;     // "Read Only"
constexpr int pshHelp = 0x040E;  // "Help"
constexpr int stc1 = 0x0440;     // the current folder
constexpr int stc2 = 0x0441;     // "List Files of Type:"
constexpr int stc3 = 0x0442;     // "File Name:"
constexpr int stc4 = 0x0443;     // "Drives:"
constexpr int lst1 = 0x0460;     // the files
constexpr int lst2 = 0x0461;     // the folders
constexpr int cmb1 = 0x0470;     // the file types
constexpr int cmb2 = 0x0471;     // the drives
constexpr int edt1 = 0x0480;     // the file name
