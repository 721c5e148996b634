// Device contexts: the DC table, DCs over surfaces and the display, attributes and device caps.
#include <strings.h>

#include <map>

#include "win16/gdi/private/gdi_state.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi {
namespace {

// Keeps the device contexts in one process-wide table, from 16-bit handle to DcState, together
// with the surface that display DCs draw on. Calls that take an HDC look it up through FindDC and
// give a neutral result when the handle is unknown. A DC refers to its surface by plain pointer
// and does not own it, so the window layer has to replace that pointer before the surface goes
// away. The map's nodes stay in place, so a DcState pointer holds until its DC is released or the
// table is reset.
struct DcTable {
  std::map<WORD, DcState> dcs;
  WORD next = 1;
  Surface* display = nullptr;
};

DcTable& Dcs() {
  static DcTable table;
  return table;
}

RECT WholeSurface(const Surface* surface) {
  if (!surface)
    return RECT{0, 0, 0, 0};
  return RECT{0, 0, static_cast<int16_t>(surface->Width()),
              static_cast<int16_t>(surface->Height())};
}

// Handles are given out in rising order and wrap from 0xFFFF to 1, so a freed value is not reused
// until the counter comes round again. 0 is left out because it means "no DC". After 0x10000 tries
// every value has been tested, and the null handle reports a full table.
HDC AddDC(DcState state) {
  DcTable& t = Dcs();
  for (int tries = 0; tries < 0x10000; ++tries) {
    WORD h = t.next;
    t.next = t.next == 0xFFFF ? 1 : static_cast<WORD>(t.next + 1);
    if (h != 0 && !t.dcs.count(h)) {
      t.dcs.emplace(h, std::move(state));
      return HDC(h);
    }
  }
  return HDC();
}

}  // namespace

// Numbering starts again at 1, so a handle kept from before the reset may later name a different
// DC.
void ResetDcTable() {
  Dcs().dcs.clear();
  Dcs().next = 1;
  Dcs().display = nullptr;
}

DcState* FindDC(HDC hdc) {
  auto& dcs = Dcs().dcs;
  auto it = dcs.find(hdc.value);
  return it == dcs.end() ? nullptr : &it->second;
}

bool IsDC(HDC hdc) {
  return FindDC(hdc) != nullptr;
}

// Leaves surface, origin, clip and the display flag alone, which lets ResetSurfaceDCState use it
// on a DC that stays attached to its window. Saved levels are dropped as well, so an earlier
// SaveDC cannot be restored afterwards.
void SetDefaultDcState(DcState& dc) {
  dc.font = HFONT(GetStockObject(SYSTEM_FONT));
  dc.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
  dc.pen = HPEN(GetStockObject(BLACK_PEN));
  dc.textColor = RGB(0, 0, 0);
  dc.bkColor = RGB(255, 255, 255);
  dc.bkMode = OPAQUE;
  dc.textAlign = TA_LEFT | TA_TOP;
  dc.posX = 0;
  dc.posY = 0;
  dc.saved.clear();
}

// The cut to the surface is made at each use and not stored, so a clip may reach past the surface
// and the surface may be swapped later. Drawing code relies on the result to stay inside the pixel
// rows.
RECT EffectiveClip(const DcState& dc) {
  if (!dc.surface)
    return RECT{0, 0, 0, 0};
  RECT whole = WholeSurface(dc.surface);
  RECT out{};
  if (!IntersectRect(&out, &dc.clip, &whole))
    return RECT{0, 0, 0, 0};
  return out;
}

HDC CreateSurfaceDC(Surface* surface, int originX, int originY, const RECT& clip) {
  DcState dc;
  SetDefaultDcState(dc);
  dc.surface = surface;
  dc.originX = originX;
  dc.originY = originY;
  dc.clip = clip;
  return AddDC(std::move(dc));
}

// The clip stays as it was; a null surface turns the DC into one that only measures.
void SetSurfaceDCSurface(HDC hdc, Surface* surface) {
  if (DcState* dc = FindDC(hdc))
    dc->surface = surface;
}

void SetSurfaceDCOrigin(HDC hdc, int originX, int originY) {
  if (DcState* dc = FindDC(hdc)) {
    dc->originX = originX;
    dc->originY = originY;
  }
}

void SetSurfaceDCClip(HDC hdc, const RECT& clip) {
  if (DcState* dc = FindDC(hdc))
    dc->clip = clip;
}

Surface* GetSurfaceDCSurface(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->surface : nullptr;
}

POINT GetSurfaceDCOrigin(HDC hdc) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return POINT{0, 0};
  return POINT{static_cast<int16_t>(dc->originX), static_cast<int16_t>(dc->originY)};
}

RECT GetSurfaceDCClip(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->clip : RECT{0, 0, 0, 0};
}

void ResetSurfaceDCState(HDC hdc) {
  if (DcState* dc = FindDC(hdc))
    SetDefaultDcState(*dc);
}

void ReleaseSurfaceDC(HDC hdc) {
  Dcs().dcs.erase(hdc.value);
}

HFONT GetCurrentFont(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->font : HFONT();
}

// Display DCs that already exist move to the new surface too, and their clip becomes the whole of
// it. DCs made by CreateSurfaceDC are not touched.
void SetDisplaySurface(Surface* surface) {
  DcTable& t = Dcs();
  t.display = surface;
  for (auto& [handle, dc] : t.dcs) {
    if (dc.display) {
      dc.surface = surface;
      dc.clip = WholeSurface(surface);
    }
  }
}

Surface* DisplaySurface() {
  return Dcs().display;
}

}  // namespace win16::gdi

using win16::gdi::DcState;
using win16::gdi::FindDC;
using win16::gdi::FindObject;
using win16::gdi::ObjectKind;

// With no display surface set, the DC is still created, with an empty clip, and follows when
// SetDisplaySurface is called.
HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  // Only the display exists on this platform.
  if (!driver || strcasecmp(driver, "DISPLAY") != 0)
    return HDC();
  DcState dc;
  win16::gdi::SetDefaultDcState(dc);
  dc.display = true;
  dc.surface = win16::gdi::DisplaySurface();
  dc.clip = win16::gdi::WholeSurface(dc.surface);
  return win16::gdi::AddDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  if (!FindDC(hdc))
    return FALSE;
  win16::gdi::ReleaseSurfaceDC(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  const win16::SystemProfile& profile = win16::GetSystemProfile();
  // A DC without a surface reports the profile's screen size, so layout code gets usable numbers
  // before anything can be drawn.
  const int width = dc->surface ? dc->surface->Width() : profile.width;
  const int height = dc->surface ? dc->surface->Height() : profile.height;
  const int dpi = profile.dpi > 0 ? profile.dpi : 96;
  // A true-colour raster display: every RGB value is shown as it is, so there is no palette.
  switch (index) {
    case DRIVERVERSION:
      return 0x030A;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Millimetres from pixels at 25.4 mm an inch, scaled by ten to stay in integers: 640 pixels
      // at 96 dpi give 162560 / 960 = 169.
      return width * 254 / (dpi * 10);
    case VERTSIZE:
      return height * 254 / (dpi * 10);
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMBRUSHES:
      return -1;
    case NUMPENS:
      return -1;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      return -1;
    case PDEVICESIZE:
      return 0;
    case CLIPCAPS:
      return 1;  // rectangles
    case ASPECTX:
      return 36;
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the 36 by 36 pixel aspect, about 50.9, rounded.
      return 51;
    case LOGPIXELSX:
      return dpi;
    case LOGPIXELSY:
      return dpi;
    case SIZEPALETTE:
      return 0;
    case NUMRESERVED:
      return 20;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

int SaveDC(HDC hdc) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  DcState copy = *dc;
  // The copy must not carry the stack along, or each level would hold copies of all levels below
  // it.
  copy.saved.clear();
  dc->saved.push_back(std::move(copy));
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // Positive numbers name a level as SaveDC returned it, negative ones count back from the top: at
  // depth 3, -1 is level 3 and -3 is level 1. Zero gives depth + 1 and fails the range check.
  int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth)
    return FALSE;
  // Copied before the resize, which destroys this level and those above it. Restoring level 1 of 3
  // empties the stack.
  DcState state = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  // The surface, origin and clip belong to the window layer; only attributes come back.
  dc->font = state.font;
  dc->brush = state.brush;
  dc->pen = state.pen;
  dc->textColor = state.textColor;
  dc->bkColor = state.bkColor;
  dc->bkMode = state.bkMode;
  dc->textAlign = state.textAlign;
  dc->posX = state.posX;
  dc->posY = state.posY;
  return TRUE;
}

// The record's kind decides which slot of the DC is replaced, and the handle that was there is
// returned so the caller can put it back. Just the handle is stored; drawing code looks the object
// up again when it needs it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DcState* dc = FindDC(hdc);
  win16::gdi::ObjectRecord* record = FindObject(object);
  if (!dc || !record)
    return HGDIOBJ();
  HGDIOBJ previous;
  switch (record->kind) {
    case ObjectKind::Font:
      previous = dc->font;
      dc->font = HFONT(object);
      break;
    case ObjectKind::Brush:
      previous = dc->brush;
      dc->brush = HBRUSH(object);
      break;
    case ObjectKind::Pen:
      previous = dc->pen;
      dc->pen = HPEN(object);
      break;
  }
  return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return CLR_INVALID;
  COLORREF old = dc->textColor;
  // The top byte is cleared, so a stored colour holds just its three colour bytes. SetBkColor does
  // the same.
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return CLR_INVALID;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFF;
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

// An unknown mode changes nothing and returns 0, the same as an unknown DC.
int SetBkMode(HDC hdc, int mode) {
  DcState* dc = FindDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
    return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int GetBkMode(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->bkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DcState* dc = FindDC(hdc);
  return dc ? dc->textAlign : 0;
}

DWORD GetCurrentPosition(HDC hdc) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  // x goes in the low word and y in the high word, each cut to 16 bits, so -1 reads as 0xFFFF. (0,
  // 0) cannot be told from an unknown DC.
  return MAKELONG(static_cast<WORD>(dc->posX), static_cast<WORD>(dc->posY));
}

DWORD GetDCOrg(HDC hdc) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  return MAKELONG(static_cast<WORD>(dc->originX), static_cast<WORD>(dc->originY));
}
