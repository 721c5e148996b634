// The look of windows: flat white by default, grey 3-D for DS_3DLOOK dialogs and for the
// instances the 3-D controls library registered; the system dialogs' look and font.
#include <set>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_look.h"
#include "win16/user/frames/look.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16 {

namespace {
std::set<WORD>& Instances() {
  static std::set<WORD> instances;
  return instances;
}
}  // namespace

void SetInstance3DLook(HINSTANCE instance, bool on) {
  if (on)
    Instances().insert(instance.value);
  else
    Instances().erase(instance.value);
  // Everything on the screen may change its look.
  for (HWND t : user::TopLevels()) InvalidateRect(t, nullptr, TRUE);
  InvalidateRect(HWND(), nullptr, TRUE);
}

bool Instance3DLook(HINSTANCE instance) {
  return instance && Instances().count(instance.value) > 0;
}

bool Uses3DLook(HWND hwnd) {
  user::Window* w = user::FindWindowRecord(hwnd);
  if (!w)
    return false;
  if (Instance3DLook(w->instance))
    return true;
  user::Window* top = user::TopLevelOf(w);
  if (!top)
    return false;
  if (Instance3DLook(top->instance))
    return true;
  return user::IsDialogWindow(*top) && (top->style & DS_3DLOOK);
}

bool SystemDialogsIn3D(HINSTANCE task) {
  return Windows95Look() || Instance3DLook(task);
}

bool SystemDialogFont(std::string& face, WORD& points) {
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  if (!font && Windows95Look())
    font = gdi::InterfaceFont(false);
  LOGFONT lf{};
  if (!font || !GetObject(font, sizeof lf, &lf))
    return false;
  face = lf.lfFaceName;
  int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc)
    DeleteDC(dc);
  if (dpi <= 0)
    dpi = 96;
  points = static_cast<WORD>((height * 72 + dpi / 2) / dpi);
  return true;
}

namespace user {
void ResetLook() {
  Instances().clear();
}
}  // namespace user

}  // namespace win16
