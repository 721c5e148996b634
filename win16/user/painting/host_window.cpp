// The host window's title and icon from the program's main window, and its raising.
#include "win16/user/painting/host_window.h"

#include <vector>

#include "win16/gdi/code_page.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/resource_table.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

struct HostWindow {
  std::string note;
  HWND main;              // the program's main window, once it has shown
  std::string titleFrom;  // the caption the title was made from
  bool titled = false;
  bool iconGiven = false;  // the main window's icon went to the host window
};

HostWindow& H() {
  static HostWindow host;
  return host;
}

bool IsMainCandidate(const Window& w) {
  return !w.owner && (w.style & WS_VISIBLE) && (w.style & WS_CAPTION) == WS_CAPTION;
}

// The first visible, unowned, captioned top-level window: the bottom one in z-order, where the
// first window shown stays unless another is brought over it.
HWND FindMainWindow() {
  const auto& tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (w && IsMainCandidate(*w))
      return w->handle;
  }
  return HWND();
}

// The program's icon: the main window's class icon, else the first icon among the resources of
// the main window's module, the one the program's file shows (a dialog's class has none).
HICON MainIcon(const Window& w) {
  if (HICON icon = ClassIcon(w))
    return icon;
  HINSTANCE instance(static_cast<WORD>(GetWindowWord(w.handle, GWW_HINSTANCE)));
  const ResourceTable* table = instance ? InstanceResources(instance) : nullptr;
  if (!table)
    return HICON();
  for (size_t i = 0; i < table->count; ++i) {
    const ResourceEntry& e = table->entries[i];
    if (!e.typeName && e.typeId == 14)  // RT_GROUP_ICON
      return LoadIcon(instance, e.name ? e.name : MAKEINTRESOURCE(e.id));
  }
  return HICON();
}

void GiveIcon(display::Backend& backend, HICON icon) {
  const gdi::IconImage* image = gdi::GetIconImage(icon);
  if (!image || image->width <= 0 || image->height <= 0)
    return;
  std::vector<uint32_t> argb(image->colors.size());
  for (size_t i = 0; i < argb.size(); ++i) {
    bool clear = i < image->mask.size() && image->mask[i];
    argb[i] = clear ? 0 : (0xFF000000u | (image->colors[i] & 0xFFFFFF));
  }
  backend.SetIcon(argb.data(), image->width, image->height);
}

}  // namespace

void SetHostWindowNote(const std::string& note) {
  H().note = note;
  H().titled = false;
}

void UpdateHostWindow(display::Backend& backend) {
  HostWindow& h = H();
  Window* w = h.main ? FindWindowRecord(h.main) : nullptr;
  if (!w) {
    h.main = FindMainWindow();
    h.iconGiven = false;
    w = h.main ? FindWindowRecord(h.main) : nullptr;
    if (!w)
      return;
  }
  if (!h.titled || w->text != h.titleFrom) {
    h.titleFrom = w->text;
    h.titled = true;
    backend.SetTitle(gdi::SystemTextToUtf8(w->text.c_str(), static_cast<int>(w->text.size())) +
                     h.note);
  }
  if (!h.iconGiven) {
    h.iconGiven = true;
    HWND main = h.main;
    HICON icon = MainIcon(*w);
    if (IsWindow(main) && icon)
      GiveIcon(backend, icon);
  }
}

void ResetHostWindow() {
  std::string note = H().note;
  H() = HostWindow{};
  H().note = note;
}

void RaiseHostWindow() {
  if (display::Backend* backend = DesktopBackend())
    backend->Raise();
}

}  // namespace win16::user
