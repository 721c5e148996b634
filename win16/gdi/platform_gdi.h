// GDI for the platform's other layers and tools, beyond the API: DCs over surfaces, fonts, icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/gdi.h"
#include "win16/gdi/code_page.h"
#include "win16/gdi/surface.h"

namespace win16::gdi {

// ---------------------------------------------------------------------------------------------
// Colours. COLORREF is 0x00BBGGRR, surface pixels are 0x00RRGGBB.
constexpr uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF PixelToColor(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// A solid brush of a system colour, owned by GDI (like a stock object, DeleteObject ignores it).
// It follows SetSysColors.
HBRUSH SysColorBrush(int index);

// ---------------------------------------------------------------------------------------------
// Device contexts over surfaces. Coordinates given to the drawing calls are logical: a point
// (x, y) lands on the surface pixel (originX + x, originY + y). Nothing is drawn outside the clip
// rectangle, which is in surface coordinates (right and bottom exclusive) and is always cut to
// the surface. A DC without a surface measures text but draws nothing.

// A new DC with the default state: SYSTEM_FONT, WHITE_BRUSH, BLACK_PEN, black text on white,
// OPAQUE, TA_LEFT|TA_TOP, position (0, 0). 0 when no handle is left.
HDC CreateSurfaceDC(Surface* surface, int originX, int originY, const RECT& clip);
void SetSurfaceDCSurface(HDC hdc, Surface* surface);
void SetSurfaceDCOrigin(HDC hdc, int originX, int originY);
void SetSurfaceDCClip(HDC hdc, const RECT& clip);
Surface* GetSurfaceDCSurface(HDC hdc);
POINT GetSurfaceDCOrigin(HDC hdc);
RECT GetSurfaceDCClip(HDC hdc);
// Puts the objects, colours, modes and position back to their defaults (for a reused DC).
void ResetSurfaceDCState(HDC hdc);
// Frees the DC (the same as DeleteDC; the selected objects are not deleted).
void ReleaseSurfaceDC(HDC hdc);
bool IsDC(HDC hdc);
HFONT GetCurrentFont(HDC hdc);

// The surface that CreateDC("DISPLAY") draws on (the desktop's framebuffer) and its size; null:
// such DCs only measure. The window layer sets it when it creates the desktop.
void SetDisplaySurface(Surface* surface);

// Drops every created object and DC and the stock fonts, so that the next calls build them again
// from the current system profile. For test set-up and tear-down only: handles held by anyone
// become invalid.
void ResetGdi();

// ---------------------------------------------------------------------------------------------
// Fonts. Where these calls take a font, 0 stands for the system font (SYSTEM_FONT).
struct FontMetrics {
  int height;  // ascent + descent
  int ascent;
  int descent;
  int internalLeading;
  int externalLeading;
  int aveCharWidth;  // as TEXTMETRIC reports it
  int maxCharWidth;
  int weight;
  bool fixedPitch;
  int dialogBaseX;  // the average width of "A".."Z" "a".."z", rounded: dialog units use it
};
bool GetFontMetrics(HFONT font, FontMetrics& metrics);
bool IsFont(HFONT font);
// The font of the Windows 95 look's captions (bold), menus and message boxes (normal): the
// profile's GUI font face and height, or Arial at 8 points where the profile has none, since
// that system's interface font is there whatever the stock objects hold. Kept for the process.
HFONT InterfaceFont(bool bold);
// The size of a line of text (bytes in the system code page) in the font; height = the font's.
SIZE MeasureText(HFONT font, const char* text, int count);
// Draws one line with its top-left cell corner at surface point (x, y), in `color`, clipped to
// `clip` (surface coordinates). No background. Returns the advance width.
int DrawTextLine(Surface& surface, int x, int y, HFONT font, const char* text, int count,
                 COLORREF color, const RECT& clip);
// The host font file and family fontconfig chose for a font (for tests and diagnostics).
std::string GetFontFile(HFONT font);
std::string GetFontFamily(HFONT font);

// ---------------------------------------------------------------------------------------------
// Icons. An icon image is a colour (XOR) image and a transparency (AND) mask, as an .ico file
// holds them; drawing does dst = (dst AND mask) XOR colour per pixel.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colors;  // 0x00RRGGBB, top row first
  std::vector<uint8_t> mask;     // 1: screen shows through (AND bit set), top row first
};

// Picks the entry of an .ico file (classic DIB images: 1, 4, 8, 24 or 32 bits) whose size is
// nearest to width x height, preferring more colours, and decodes it. False on malformed data.
bool ParseIcoFile(const BYTE* data, size_t size, int width, int height, IconImage& image);
// Draws an icon image with its top-left corner at logical (x, y) on the DC.
void DrawIconImage(HDC hdc, int x, int y, const IconImage& image);

// Icons as GDI-owned objects, for LoadIcon/DrawIcon/DestroyIcon of the window layer.
HICON CreateIconFromImage(const IconImage& image);
// From an .ico file's bytes (a group icon resource): SM_CXICON x SM_CYICON is chosen.
HICON CreateIconFromIco(const BYTE* data, size_t size);
const IconImage* GetIconImage(HICON icon);
bool DrawIconHandle(HDC hdc, int x, int y, HICON icon);
bool DestroyIconHandle(HICON icon);

}  // namespace win16::gdi
