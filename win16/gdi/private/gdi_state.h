// GDI's own tables: the objects behind the handles, the device contexts and their state.
#pragma once

#include <memory>
#include <vector>

#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/surface.h"

namespace win16::gdi {

class RealFont;

enum class ObjectKind { Font, Brush, Pen };

struct ObjectRecord {
  ObjectKind kind = ObjectKind::Brush;
  bool permanent = false;  // stock objects and system colour brushes: DeleteObject ignores them
  LOGFONT logFont{};
  LOGBRUSH logBrush{};
  LOGPEN logPen{};
  std::shared_ptr<RealFont> font;  // fonts only
};

ObjectRecord* FindObject(HGDIOBJ handle);
HGDIOBJ AddObject(ObjectRecord record);
RealFont* FindRealFont(HFONT font);

struct SavedDcState;

struct DcState {
  Surface* surface = nullptr;
  bool display = false;  // from CreateDC("DISPLAY"): follows the display surface
  int originX = 0;
  int originY = 0;
  RECT clip{0, 0, 0, 0};  // surface coordinates
  HFONT font;
  HBRUSH brush;
  HPEN pen;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int posX = 0;
  int posY = 0;
  std::vector<DcState> saved;  // SaveDC's stack (each entry's own stack stays empty)
};

DcState* FindDC(HDC hdc);
void SetDefaultDcState(DcState& dc);

// The clip rectangle cut to the surface; empty without a surface.
RECT EffectiveClip(const DcState& dc);

// Raster helpers in surface coordinates, clipped to `clip`.
void FillSurfaceRect(Surface& surface, const RECT& clip, int left, int top, int right, int bottom,
                     uint32_t pixel);
void XorSurfaceRect(Surface& surface, const RECT& clip, int left, int top, int right, int bottom,
                    uint32_t mask);
// Fills with a brush (solid or hatched) in logical coordinates; null brushes paint nothing.
void FillWithBrush(DcState& dc, const RECT& logical, const LOGBRUSH& brush);

}  // namespace win16::gdi
