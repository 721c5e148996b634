// The Win16 base types, handle types and small macros that every layer and the updater share.
#pragma once

#include <cstddef>
#include <cstdint>

// Widths are those of the 16-bit platform: int-sized values are 16 bits, longs 32.
using BYTE = uint8_t;
using WORD = uint16_t;
using UINT = uint16_t;
using DWORD = uint32_t;
using BOOL = int16_t;
using SHORT = int16_t;
using LONG = int32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;

// Messages carry pointers on this host, so the long parameter and results are pointer-sized.
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;

// Calling-convention and pointer-size words of 16-bit sources; nothing on this host.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

namespace win16 {

// A 16-bit handle looked up in a table of its own kind; 0 is none. Each kind is a distinct type
// so that, for example, a font handle cannot be passed where a window handle is expected.
template <class Tag>
struct Handle {
  WORD value = 0;
  constexpr Handle() = default;
  constexpr Handle(WORD v) : value(v) {}  // NOLINT: 0 and table values convert implicitly
  constexpr Handle(std::nullptr_t) {}     // NOLINT
  constexpr explicit operator bool() const { return value != 0; }
  constexpr explicit operator WORD() const { return value; }
  friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
  friend constexpr bool operator<(Handle a, Handle b) { return a.value < b.value; }
};

struct GdiObjectTag;
using GdiObject = Handle<GdiObjectTag>;

// GDI object kinds convert to the generic object handle and back only by an explicit cast.
template <class Tag>
struct GdiHandle : Handle<Tag> {
  using Handle<Tag>::Handle;
  constexpr explicit GdiHandle(GdiObject o) : Handle<Tag>(o.value) {}
  constexpr operator GdiObject() const { return GdiObject(this->value); }  // NOLINT
};

}  // namespace win16

using HANDLE = win16::Handle<struct HandleTag>;
using HWND = win16::Handle<struct HwndTag>;
using HINSTANCE = win16::Handle<struct HinstanceTag>;
using HMODULE = HINSTANCE;
using HGLOBAL = win16::Handle<struct HglobalTag>;
using HRSRC = win16::Handle<struct HrsrcTag>;
using HDC = win16::Handle<struct HdcTag>;
using HICON = win16::Handle<struct HiconTag>;
using HCURSOR = win16::Handle<struct HcursorTag>;
using HMENU = win16::Handle<struct HmenuTag>;
using HGDIOBJ = win16::GdiObject;
using HFONT = win16::GdiHandle<struct HfontTag>;
using HBRUSH = win16::GdiHandle<struct HbrushTag>;
using HPEN = win16::GdiHandle<struct HpenTag>;
using HBITMAP = win16::GdiHandle<struct HbitmapTag>;

// Files are plain 16-bit handles; HFILE_ERROR marks a failure.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

using FARPROC = intptr_t (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

struct POINT {
  int16_t x;
  int16_t y;
};
struct SIZE {
  int16_t cx;
  int16_t cy;
};
struct RECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

constexpr WORD LOWORD(DWORD v) {
  return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD v) {
  return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(WORD v) {
  return static_cast<BYTE>((v >> 8) & 0xFF);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) {
  return static_cast<WORD>(lo | (hi << 8));
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(MAKELONG(lo, hi));
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r | (g << 8) | (static_cast<DWORD>(b) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}

// The integer-resource form: a text pointer whose value fits in 16 bits is an id.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR p) {
  return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}
inline WORD RESOURCE_ID(LPCSTR p) {
  return static_cast<WORD>(reinterpret_cast<uintptr_t>(p));
}
