// The dialog font and the fixed-pitch list font, derived from the system's GUI font.
#include "frame/fonts.h"

#include <cstring>

#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"

namespace {

HFONT guiFont;
HFONT fixedFont;
bool fontsCreated = false;
char guiFaceName[LF_FACESIZE + 1];
WORD guiPointSize = 0;

void CopyFace(char* dest, const char* face) {
  size_t length = strnlen(face, LF_FACESIZE);
  memcpy(dest, face, length);
  dest[length] = '\0';
}

// The fixed face paired with `face` in the font pair table, or false when the table is missing
// or names no such face. The walk stays inside the resource even if its last NUL were missing.
bool FindFixedFace(const char* face, char* fixedFace) {
  HGLOBAL table;
  DWORD size = 0;
  auto* data =
      static_cast<const char*>(LoadResourceData(GetAppInstance(), MAKEINTRESOURCE(IDR_FONT_PAIRS),
                                                MAKEINTRESOURCE(RT_APP_DATA), &table, &size));
  if (data == nullptr) {
    return false;
  }
  bool found = false;
  const char* end = data + size;
  const char* p = data;
  while (p < end && *p != '\0') {
    const char* proportional = p;
    p += strnlen(p, end - p) + 1;
    if (p >= end) {
      break;
    }
    const char* fixed = p;
    p += strnlen(p, end - p) + 1;
    if (strcmp(proportional, face) == 0 && p <= end) {
      CopyFace(fixedFace, fixed);
      found = true;
      break;
    }
  }
  FreeResourceData(&table);
  return found;
}

// Creates both fonts from the GUI font; false (with nothing left over) when that cannot be done.
bool CreateOwnFonts() {
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  if (!stock) {
    return false;
  }
  HDC dc = CreateDisplayDC();
  if (!dc) {
    return false;
  }
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  DeleteDC(dc);

  LOGFONT logFont{};
  GetObject(stock, sizeof(logFont), &logFont);
  CopyFace(guiFaceName, logFont.lfFaceName);
  char fixedFace[LF_FACESIZE + 1] = "";
  if (!FindFixedFace(guiFaceName, fixedFace)) {
    return false;
  }

  RoundedFontHeight rounded = RoundFontHeight(logFont.lfHeight, static_cast<int16_t>(dpi));
  logFont.lfHeight = rounded.height;
  HFONT gui = CreateFontFrom(&logFont);
  if (!gui) {
    return false;
  }
  logFont.lfPitchAndFamily = FIXED_PITCH;
  memset(logFont.lfFaceName, 0, sizeof(logFont.lfFaceName));
  memcpy(logFont.lfFaceName, fixedFace, strnlen(fixedFace, LF_FACESIZE - 1));
  HFONT fixed = CreateFontFrom(&logFont);
  if (!fixed) {
    DeleteObject(gui);
    return false;
  }
  guiFont = gui;
  fixedFont = fixed;
  guiPointSize = rounded.pointSize;
  fontsCreated = true;
  return true;
}

}  // namespace

BOOL SetupFonts() {
  guiFaceName[0] = '\0';
  if (!CreateOwnFonts()) {
    // Every failure ends here: the stock fonts, and the dialogs keep their own font.
    guiPointSize = 0;
    guiFont = HFONT(GetStockObject(SYSTEM_FONT));
    fixedFont = HFONT(GetStockObject(SYSTEM_FIXED_FONT));
    fontsCreated = false;
  }
  LOGFONT inUse{};
  if (GetObject(guiFont, sizeof(inUse), &inUse) > 0) {
    CopyFace(guiFaceName, inUse.lfFaceName);
  }
  return TRUE;
}

void DeleteFonts() {
  if (!fontsCreated) {
    return;
  }
  DeleteObject(guiFont);
  DeleteObject(fixedFont);
  fontsCreated = false;
}

HFONT GetGuiFont() {
  return guiFont;
}
HFONT GetFixedFont() {
  return fixedFont;
}
LPCSTR GetGuiFaceName() {
  return guiFaceName;
}
WORD GetGuiPointSize() {
  return guiPointSize;
}
BOOL FontsCreated() {
  return fontsCreated ? TRUE : FALSE;
}

HDC CreateDisplayDC() {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) {
    ErrorBox(HWND(), IDS_ERR_CREATE_DC);
  }
  return dc;
}

HFONT CreateFontFrom(const LOGFONT* logFont) {
  HFONT font = CreateFontIndirect(logFont);
  if (!font) {
    ErrorBox(HWND(), IDS_ERR_CREATE_FONT);
  }
  return font;
}
