// The dialog and fixed-pitch fonts derived from the system's GUI font, or the stock system fonts.
#pragma once

#include "win16/gdi.h"
#include "win16/types.h"

// Always true: every failure falls back to the stock system fonts (and is reported).
BOOL SetupFonts();
// Deletes the two fonts when SetupFonts created them; stock fonts are never deleted.
void DeleteFonts();

HFONT GetGuiFont();
HFONT GetFixedFont();
LPCSTR GetGuiFaceName();
WORD GetGuiPointSize();  // 0 with the stock fonts
BOOL FontsCreated();

// A display device context, or 0 (reported with 11011).
HDC CreateDisplayDC();
// CreateFontIndirect, or 0 (reported with 11010).
HFONT CreateFontFrom(const LOGFONT* logFont);

// The whole point size of a font height at `dpi`, and the height that belongs to that size,
// keeping the height's sign (32-bit arithmetic, truncating divisions).
struct RoundedFontHeight {
  WORD pointSize;
  int16_t height;
};
RoundedFontHeight RoundFontHeight(int16_t height, int16_t dpi);
