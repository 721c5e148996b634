// The interface fonts of the Windows 95 look: captions, menus and the system's message boxes.
#include <algorithm>
#include <cstring>
#include <string>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi {

namespace {

LOGFONT InterfaceLogFont(bool bold) {
  const SystemProfile& profile = GetSystemProfile();
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(profile.hasGuiFont ? profile.guiHeight : -11);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = profile.codePage == 932 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::string face = profile.hasGuiFont ? profile.guiFace : std::string("Arial");
  std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
  return lf;
}

bool Same(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfCharSet == b.lfCharSet &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

HFONT InterfaceFont(bool bold) {
  static HFONT cache[2];
  HFONT& font = cache[bold ? 1 : 0];
  LOGFONT wanted = InterfaceLogFont(bold);
  // GDI may have been reset since (tests do, and a handle may then name another object), or the
  // profile changed: check that the kept font is still this one.
  LOGFONT kept{};
  if (font && IsFont(font) && GetObject(font, sizeof kept, &kept) > 0 && Same(kept, wanted))
    return font;
  font = CreateFontIndirect(&wanted);
  return font;
}

}  // namespace win16::gdi
