// The system profile: any text as win16.ini. What the platform builds from it must stay within
// what it can use: the code page, the desktop's size, resolution and scale in their ranges,
// drive letters A-Z naming absolute folders, and the display's metrics and the GUI font computed
// without overflow.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"WIN16_DISPLAY", "WIN16_SCRIPT", "WIN16_TRACE"}) unsetenv(name);
  fuzz::ScratchRoot();
  GetStockObject(SYSTEM_FONT);  // fontconfig's set-up, before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = fuzz::ScratchRoot();
  std::string path = fuzz::WriteScratchFile("APP/win16.ini",
                                            std::string(reinterpret_cast<const char*>(data), size));
  setenv("WIN16_PROFILE", path.c_str(), 1);
  win16::LoadSystemProfile(root + "/APP/zelnorak");
  unsetenv("WIN16_PROFILE");

  const win16::SystemProfile& p = win16::GetSystemProfile();
  fuzz::Check(p.codePage == 1252 || p.codePage == 932, "the code page is 1252 or 932");
  fuzz::Check(p.width >= 1 && p.width <= 4096 && p.height >= 1 && p.height <= 4096,
              "the desktop is 1 to 4096 pixels a side");
  fuzz::Check(p.scale >= 0 && p.scale <= 16, "the window scale is 0 to 16");
  fuzz::Check(p.dpi >= 24 && p.dpi <= 1200, "the resolution is 24 to 1200 dpi");
  for (const auto& [letter, folder] : p.drives)
    fuzz::Check(letter >= 'A' && letter <= 'Z' && !folder.empty() && folder[0] == '/',
                "a drive is a letter A-Z over an absolute folder");
  fuzz::Check(!p.virtualBus.empty() && p.virtualBus[0] == '/', "the bus file is an absolute path");
  GetVersion();
  GetWinFlags();

  // The display's metrics and a font of the GUI face and height, as the profile gives them.
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int index : {HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES})
    GetDeviceCaps(dc, index);
  if (p.hasGuiFont) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(p.guiHeight);
    std::strncpy(lf.lfFaceName, p.guiFace.c_str(), sizeof lf.lfFaceName - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);

  // Back to the scratch drive for the next input.
  win16::SystemProfile& mutableProfile = win16::MutableSystemProfile();
  mutableProfile.drives = {{'C', root}};
  mutableProfile.codePage = 1252;
  return 0;
}
