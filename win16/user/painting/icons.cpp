// Icons: the system icons (application, stop, question, exclamation, information), icons
// loaded from a module's group icon resources, and drawing them.
#include <cmath>
#include <map>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

using gdi::IconImage;

// Each pixel is tested at its centre, half a pixel in, so a whole-number centre such as 16 lies
// between two pixels and the disc comes out symmetric: with radius 15, row 15 covers x 1 to 30.
void Disc(IconImage& img, double cx, double cy, double r, uint32_t color) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= r * r) {
        img.colors[static_cast<size_t>(y) * img.width + x] = color;
        // Colour and mask are set together: mask 0 makes the pixel part of the picture, while
        // pixels outside the disc keep the 1 that Blank gave them.
        img.mask[static_cast<size_t>(y) * img.width + x] = 0;
      }
    }
}

// Fills columns l to r - 1 and rows t to b - 1. There is no clipping, so callers must keep the box
// inside the image.
void Box(IconImage& img, int l, int t, int r, int b, uint32_t color) {
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) {
      img.colors[static_cast<size_t>(y) * img.width + x] = color;
      img.mask[static_cast<size_t>(y) * img.width + x] = 0;
    }
}

// Draws a one-pixel Box for each 'X'; other characters leave what was drawn before. The row list
// must end with a null pointer, which is the only thing that stops the outer loop.
void Glyph(IconImage& img, int ox, int oy, const char* const* rows, uint32_t color) {
  for (int y = 0; rows[y]; ++y)
    for (int x = 0; rows[y][x]; ++x)
      if (rows[y][x] == 'X')
        Box(img, ox + x, oy + y, ox + x + 1, oy + y + 1, color);
}

IconImage Blank() {
  IconImage img;
  img.width = img.height = 32;
  img.colors.assign(32 * 32, 0);
  img.mask.assign(32 * 32, 1);
  return img;
}

// The pictures of the system's icons, after the 16-colour originals.
IconImage SystemIconImage(WORD id) {
  IconImage img = Blank();
  switch (id) {
    case 32513: {  // stop: a red disc with a white cross
      Disc(img, 16, 16, 15, 0x000000);
      Disc(img, 16, 16, 14, 0xFF0000);
      for (int i = -7; i <= 7; ++i)
        for (int t = -1; t <= 1; ++t) {
          Box(img, 16 + i + t, 16 + i, 16 + i + t + 1, 16 + i + 1, 0xFFFFFF);
          Box(img, 16 + i + t, 16 - i, 16 + i + t + 1, 16 - i + 1, 0xFFFFFF);
        }
      break;
    }
    case 32514: {  // question: a white balloon with a blue question mark
      Disc(img, 16, 14, 14, 0x000000);
      Disc(img, 16, 14, 13, 0xFFFFFF);
      Box(img, 8, 24, 12, 31, 0x000000);
      Box(img, 9, 24, 11, 29, 0xFFFFFF);
      static const char* const q[] = {" XXXXXX ", "XXX  XXX", "XX    XX", "      XX", "     XXX",
                                      "    XXX ", "   XXX  ", "   XX   ", "   XX   ", "        ",
                                      "   XX   ", "   XX   ", nullptr};
      Glyph(img, 12, 7, q, 0x0000FF);
      break;
    }
    case 32515: {  // exclamation: a yellow disc with a black exclamation mark
      Disc(img, 16, 16, 15, 0x000000);
      Disc(img, 16, 16, 14, 0xFFFF00);
      Box(img, 14, 6, 18, 20, 0x000000);
      Box(img, 14, 22, 18, 26, 0x000000);
      break;
    }
    case 32516: {  // information: a white balloon with a blue "i"
      Disc(img, 16, 14, 14, 0x000000);
      Disc(img, 16, 14, 13, 0xFFFFFF);
      Box(img, 20, 24, 24, 31, 0x000000);
      Box(img, 21, 24, 23, 29, 0xFFFFFF);
      Box(img, 14, 5, 18, 9, 0x0000FF);
      Box(img, 12, 11, 18, 13, 0x0000FF);
      Box(img, 14, 13, 18, 22, 0x0000FF);
      Box(img, 12, 22, 20, 24, 0x0000FF);
      break;
    }
    default: {  // application: an empty window, its outline and title bar thick enough to stay
                // a window when the caption shows it at half the size
      Box(img, 0, 2, 32, 30, 0x000000);
      Box(img, 2, 4, 30, 28, 0xFFFFFF);
      Box(img, 2, 4, 30, 12, 0x000080);
      break;
    }
  }
  return img;
}

struct IconTable {
  std::map<WORD, HICON> system;  // id -> handle, shared, never destroyed
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

// Searches by handle, since the table is keyed by icon number; it holds five entries at most.
bool IsSystemIcon(HICON icon) {
  for (auto& [id, h] : Icons().system)
    if (h == icon)
      return true;
  return false;
}

}  // namespace

HICON ClassIcon(const Window& w) {
  return w.cls->wc.hIcon;
}

}  // namespace win16::user

using namespace win16::user;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name)
    return HICON();
  // A group icon of the module with the same number wins over the system's picture, which is used
  // only without an instance or when the module has no such icon.
  if (IS_INTRESOURCE(name) && RESOURCE_ID(name) >= 32512 && RESOURCE_ID(name) <= 32516 &&
      (!instance || !FindResource(instance, name, RT_GROUP_ICON))) {
    auto& system = Icons().system;
    WORD id = RESOURCE_ID(name);
    auto it = system.find(id);
    // A cached handle is handed out only while it still resolves to an image; otherwise a new icon
    // is made and takes its place in the table.
    if (it != system.end() && win16::gdi::GetIconImage(it->second))
      return it->second;
    HICON icon = win16::gdi::CreateIconFromImage(SystemIconImage(id));
    // A failed creation is not cached, so the next call tries again.
    if (icon)
      system[id] = icon;
    return icon;
  }
  if (!instance)
    return HICON();
  HRSRC res = FindResource(instance, name, RT_GROUP_ICON);
  if (!res)
    return HICON();
  HGLOBAL mem = LoadResource(instance, res);
  if (!mem)
    return HICON();
  const auto* data = static_cast<const BYTE*>(LockResource(mem));
  HICON icon;
  if (data)
    icon = win16::gdi::CreateIconFromIco(data, SizeofResource(instance, res));
  // The resource stays locked until the icon has been built from its bytes; only then is it
  // unlocked and freed.
  if (data)
    GlobalUnlock(mem);
  FreeResource(mem);
  return icon;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return win16::gdi::DrawIconHandle(dc, x, y, icon) ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon) {
  if (!icon)
    return FALSE;
  // System icons are shared by every caller of LoadIcon, so destroying one reports success and
  // leaves it alive.
  if (IsSystemIcon(icon))
    return TRUE;
  return win16::gdi::DestroyIconHandle(icon) ? TRUE : FALSE;
}
