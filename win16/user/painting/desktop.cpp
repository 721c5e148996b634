// The virtual desktop: the display backend, the framebuffer composed from the top-level
// windows' surfaces in z-order over the background, icon titles and the cursor, and damage that
// is presented at most once per display refresh.
#include <algorithm>
#include <string>
#include <vector>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/system_look.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/wait.h"
#include "win16/user/dialogs/box_responder.h"
#include "win16/user/frames/look.h"
#include "win16/user/input/host_close.h"
#include "win16/user/input/idle.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/painting/host_window.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"
#include "win16/user/sound/system_sounds.h"

namespace win16::user {

namespace {

// Damage goes two steps: what changed is composed into the framebuffer when it is next shown or
// read, and what was composed goes to the display at the next present, no sooner than one
// refresh after the last one.
struct Desktop {
  std::unique_ptr<display::Backend> backend;
  gdi::Surface framebuffer;
  bool open = false;
  std::vector<RECT> damage;   // changed, not yet composed
  std::vector<RECT> unshown;  // composed, not yet presented
  bool presented = false;
  DWORD lastPresent = 0;        // on the exact clock
  DWORD lastPresentCoarse = 0;  // the coarse clock then (on the host's clock only)
  DWORD frameMs = 16;
  int beepCount = 0;  // MessageBeeps since the desktop opened
  // Whether anything is unshown, and while a present waits for the refresh, are kept in
  // presentGate (painting_state.h), where the look at the queue reads them.
};

// A plain object rather than one made on first use: every look at the queue asks it whether
// anything is unshown, and nothing reaches for it before main().
Desktop theDesktop;

Desktop& D() {
  return theDesktop;
}

RECT Clip(const RECT& r, int width, int height) {
  RECT c{std::max<int16_t>(r.left, 0), std::max<int16_t>(r.top, 0),
         static_cast<int16_t>(std::min<int>(r.right, width)),
         static_cast<int16_t>(std::min<int>(r.bottom, height))};
  if (c.right < c.left)
    c.right = c.left;
  if (c.bottom < c.top)
    c.bottom = c.top;
  return c;
}

void Blit(gdi::Surface& dst, const gdi::Surface& src, int x, int y, const RECT& area) {
  int x0 = std::max<int>(area.left, x), y0 = std::max<int>(area.top, y);
  int x1 = std::min<int>(area.right, x + src.Width()),
      y1 = std::min<int>(area.bottom, y + src.Height());
  if (x1 <= x0)
    return;  // nothing of the source falls in the area (an empty surface has no rows to point at)
  for (int yy = y0; yy < y1; ++yy) {
    const uint32_t* s = src.Row(yy - y) + (x0 - x);
    std::copy(s, s + (x1 - x0), dst.Row(yy) + x0);
  }
}

// The title under a desktop icon, word-wrapped into lines no wider than the icon spacing (a
// word wider than that keeps a line of its own), centred under the icon and kept on the screen,
// as Windows 3.1 wraps icon titles.
struct IconTitle {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int lineHeight = 0;
  RECT box{0, 0, 0, 0};
};

IconTitle LayoutIconTitle(const Window& w) {
  IconTitle t;
  if (w.text.empty())
    return t;
  const int maxWidth = std::max(32, GetSystemMetrics(SM_CXICONSPACING) - 4);
  HFONT font(GetStockObject(ANSI_VAR_FONT));
  auto width = [&](const std::string& text) {
    return static_cast<int>(gdi::MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx);
  };
  std::string line;
  size_t at = 0;
  while (at < w.text.size()) {
    size_t end = w.text.find(' ', at);
    std::string word = w.text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? w.text.size() : end + 1;
    std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && width(joined) > maxWidth) {
      t.lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
  }
  if (!line.empty())
    t.lines.push_back(line);
  int widest = 0;
  for (const std::string& l : t.lines) {
    t.widths.push_back(width(l));
    widest = std::max(widest, t.widths.back());
  }
  t.lineHeight = gdi::MeasureText(font, "M", 1).cy;
  RECT sr = ScreenRect(w);
  int x = (sr.left + sr.right) / 2 - widest / 2 - 1;
  int screen = D().framebuffer.Width();
  x = std::max(0, std::min(x, screen - widest - 2));
  int y = sr.bottom + 2;
  t.box =
      RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + widest + 2),
           static_cast<int16_t>(y + t.lineHeight * static_cast<int>(t.lines.size()))};
  return t;
}

void DrawIconTitle(gdi::Surface& fb, const Window& w, const RECT& area) {
  IconTitle t = LayoutIconTitle(w);
  if (t.lines.empty())
    return;
  RECT clip = Clip(t.box, fb.Width(), fb.Height());
  clip = RECT{std::max(clip.left, area.left), std::max(clip.top, area.top),
              std::min(clip.right, area.right), std::min(clip.bottom, area.bottom)};
  if (clip.right <= clip.left || clip.bottom <= clip.top)
    return;
  bool active = RecordedActive() == w.handle;
  if (active) {
    uint32_t bg = gdi::ColorToPixel(GetSysColor(COLOR_HIGHLIGHT));
    for (int yy = clip.top; yy < clip.bottom; ++yy)
      for (int xx = clip.left; xx < clip.right; ++xx) fb.SetPixel(xx, yy, bg);
  }
  HFONT font(GetStockObject(ANSI_VAR_FONT));
  int boxWidth = t.box.right - t.box.left;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    int x = t.box.left + (boxWidth - t.widths[i]) / 2;
    int y = t.box.top + t.lineHeight * static_cast<int>(i);
    gdi::DrawTextLine(fb, x, y, font, t.lines[i].c_str(), static_cast<int>(t.lines[i].size()),
                      GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), clip);
  }
}

// The image of a desktop icon being dragged, where the mouse holds it.
bool DrawDragIcon(gdi::Surface& fb, const RECT& area) {
  POINT offset;
  HICON icon = DragImage(&offset);
  if (!icon)
    return false;
  const gdi::IconImage* image = gdi::GetIconImage(icon);
  if (!image)
    return false;
  POINT at = CursorPosition();
  int ox = at.x - offset.x, oy = at.y - offset.y;
  for (int y = 0; y < image->height; ++y) {
    int sy = oy + y;
    if (sy < area.top || sy >= area.bottom)
      continue;
    for (int x = 0; x < image->width; ++x) {
      int sx = ox + x;
      size_t at = static_cast<size_t>(y) * image->width + x;
      if (sx < area.left || sx >= area.right || image->mask[at])
        continue;
      fb.SetPixel(sx, sy, image->colors[at]);
    }
  }
  return true;
}

void DrawCursor(gdi::Surface& fb, const RECT& area) {
  if (CursorCount() < 0)
    return;
  if (DrawDragIcon(fb, area))
    return;
  HCURSOR cursor = CurrentCursor();
  if (!cursor)
    return;
  POINT hot{0, 0};
  const std::vector<uint8_t>* mask = nullptr;
  const gdi::Surface* image = CursorImage(cursor, &hot, &mask);
  if (!image || !mask)
    return;
  POINT pos = CursorPosition();
  int ox = pos.x - hot.x, oy = pos.y - hot.y;
  for (int y = 0; y < image->Height(); ++y) {
    int sy = oy + y;
    if (sy < area.top || sy >= area.bottom)
      continue;
    for (int x = 0; x < image->Width(); ++x) {
      int sx = ox + x;
      if (sx < area.left || sx >= area.right)
        continue;
      if ((*mask)[static_cast<size_t>(y) * image->Width() + x])
        fb.SetPixel(sx, sy, image->Pixel(x, y));
    }
  }
}

// A handful of rectangles, merged where they meet; past that many, their bounds.
constexpr size_t kMostRects = 8;

bool Meet(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT Bounds(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

void AddRect(std::vector<RECT>& list, RECT r) {
  for (size_t i = 0; i < list.size();) {
    if (Meet(list[i], r)) {
      r = Bounds(list[i], r);
      list.erase(list.begin() + static_cast<long>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  list.push_back(r);
  if (list.size() > kMostRects) {
    RECT all = list.front();
    for (const RECT& e : list) all = Bounds(all, e);
    list.assign(1, all);
  }
}

void Compose(const RECT& area) {
  gdi::Surface& fb = D().framebuffer;
  uint32_t bg = gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND));
  for (int y = area.top; y < area.bottom; ++y)
    std::fill(fb.Row(y) + area.left, fb.Row(y) + area.right, bg);
  const auto& tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (!w || !(w->style & WS_VISIBLE))
      continue;
    EnsureSurface(*w);
    RECT sr = ScreenRect(*w);
    Blit(fb, *w->surface, sr.left, sr.top, area);
    if (w->iconic && !Windows95Look())
      DrawIconTitle(fb, *w, area);
  }
  DrawCursor(fb, area);
}

void ComposeDamage() {
  Desktop& d = D();
  for (const RECT& r : d.damage) {
    Compose(r);
    AddRect(d.unshown, r);
  }
  d.damage.clear();
}

bool Pending(const Desktop& d) {
  return d.open && (!d.damage.empty() || !d.unshown.empty());
}

// Called after every change of the damage lists or of the desktop's being open.
void NotePending(const Desktop& d) {
  presentGate.pending = Pending(d);
}

// The wait's deadline: the next present that the refresh allows, while anything is unshown.
bool NextPresent(void* context, DWORD* at) {
  const Desktop& d = *static_cast<Desktop*>(context);
  if (!Pending(d))
    return false;
  *at = d.presented ? d.lastPresent + d.frameMs : ClockNow();
  return true;
}

void Flush(DWORD coarseNow);

// The wait returns at the exact time NextPresent named: the present is due by the exact clock,
// whatever a coarse reading would say.
void PresentNow(void*) {
  if (Pending(D()))
    Flush(CoarseClockNow());
}

// Input that the display's descriptor announces is queued at once, in any wait: the records wait
// in the queue for the program, as a user's input waits while a program is busy.
void DisplayReadable(void*) {
  PollBackend();
}

}  // namespace

bool OpenDesktopWith(std::unique_ptr<display::Backend> backend, int width, int height, int scale) {
  Desktop& d = D();
  if (d.open)
    CloseDesktop();
  if (!backend || width <= 0 || height <= 0)
    return false;
  if (!backend->Open(width, height, scale))
    return false;
  d.backend = std::move(backend);
  d.framebuffer.Resize(width, height, 0);
  d.open = true;
  openBackend = d.backend.get();
  d.presented = false;
  d.damage.clear();
  d.unshown.clear();
  presentGate = PresentGate{};
  int rate = d.backend->RefreshRate();
  d.frameMs = static_cast<DWORD>(1000 / (rate > 0 ? rate : 60));
  AddWaitDeadline(WaitDeadline{&NextPresent, &PresentNow, &d});
  if (d.backend->InputDescriptor() >= 0)
    AddWaitSource(d.backend->InputDescriptor(), &DisplayReadable, &d);
  gdi::SetDisplaySurface(&d.framebuffer);
  SetCursorPosition(POINT{static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2)});
  AdoptProgramThread();
  TrackDeviceUpdates();
  MarkDamage(RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)});
  return true;
}

void EnsureDesktop() {
  if (D().open)
    return;
  // A window made before the entry opened a display (a unit test, a tool) lives on a headless
  // desktop of the profile's size.
  const SystemProfile& p = GetSystemProfile();
  OpenDesktopWith(display::CreateFallbackBackend(), p.width > 0 ? p.width : 640,
                  p.height > 0 ? p.height : 480, 1);
}

bool DesktopOpen() {
  return D().open;
}
display::Backend* DesktopBackend() {
  return Backend();
}

void MarkDamage(const RECT& screen) {
  Desktop& d = D();
  if (!d.open)
    return;
  RECT c = Clip(screen, d.framebuffer.Width(), d.framebuffer.Height());
  if (c.right <= c.left || c.bottom <= c.top)
    return;
  AddRect(d.damage, c);
  presentGate.pending = true;
}

void MarkWindowDamage(const Window& w) {
  RECT sr = ScreenRect(w);
  MarkDamage(sr);
  if (w.iconic && !Windows95Look()) {
    IconTitle title = LayoutIconTitle(w);
    if (!title.lines.empty())
      MarkDamage(title.box);
  }
}

namespace {

// Whether a present may be due: something is unshown, and the coarse clock (the caller's reading
// in `coarseNow`, or read here when that is null and it is needed) does not yet say that it
// surely is not. Kept apart from the present itself, so that a look at the queue while a
// present waits for the refresh costs a few loads.
bool MayPresent(const DWORD* coarseNow) {
  const PresentGate& g = presentGate;
  if (!g.pending)
    return false;
  if (g.waitingCoarse && !VirtualClockActive()) {
    DWORD coarse = coarseNow ? *coarseNow : CoarseClockNow();
    if (static_cast<int32_t>(coarse - g.coarseNotBefore) < 0)
      return false;
  }
  return true;
}

// Presents what is unshown if the refresh allows it: one refresh after the last present, on the
// exact clock, or on the coarse clock (`coarseNow`, the caller's reading) one refresh after its
// reading at the last present. The coarse clock moves in steps of its resolution, so a loop that
// keeps drawing is shown at the step that completes the refresh (a refresh apart on the coarse
// clock, as often as the exact rule would show it) without an exact reading on every look in
// the last step before it: that reading costs several times a look at the queue.
__attribute__((noinline)) void Flush(DWORD coarseNow) {
  Desktop& d = D();
  bool hostClock = !VirtualClockActive();
  DWORD now = ClockNow();
  bool due = !d.presented || now - d.lastPresent >= d.frameMs ||
             (hostClock && static_cast<int32_t>(coarseNow - d.lastPresentCoarse) >=
                               static_cast<int32_t>(d.frameMs));
  if (!due) {
    // The wait's deadline presents it when the refresh allows; looks until then are cheap. The
    // coarse clock lies less than its resolution behind the exact one, so before it passes
    // (exact due time - resolution) the present surely is not due, nor before it reaches its own
    // rule's time; the earlier of the two opens the way again.
    DWORD byExact = d.lastPresent + d.frameMs - CoarseClockResolution() + 1;
    DWORD byCoarse = d.lastPresentCoarse + d.frameMs;
    PresentGate& g = presentGate;
    g.coarseNotBefore = static_cast<int32_t>(byCoarse - byExact) < 0 ? byCoarse : byExact;
    g.waitingCoarse = hostClock && static_cast<int32_t>(g.coarseNotBefore - coarseNow) > 0;
    return;
  }
  presentGate.waitingCoarse = false;
  ComposeDamage();
  std::vector<display::DamageRect> rects;
  for (const RECT& r : d.unshown)
    rects.push_back(display::DamageRect{r.left, r.top, r.right - r.left, r.bottom - r.top});
  d.unshown.clear();
  d.presented = true;
  d.lastPresent = now;
  // Read afresh: a look's reading may be older than the present (see CoarseClockForLook).
  d.lastPresentCoarse = hostClock ? CoarseClockNow() : 0;
  UpdateHostWindow(*d.backend);
  d.backend->Present(d.framebuffer.Data(), d.framebuffer.Width(), d.framebuffer.Height(),
                     rects.data(), static_cast<int>(rects.size()));
  NotePending(d);
}

}  // namespace

void FlushDisplay() {
  if (MayPresent(nullptr))
    Flush(CoarseClockNow());
}

void FlushDisplayNow(DWORD coarseNow) {
  Flush(coarseNow);
}

const gdi::Surface& DesktopSurface() {
  ComposeDamage();
  return D().framebuffer;
}

const gdi::Surface* WindowSurface(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || (w->style & WS_CHILD))
    return nullptr;
  EnsureSurface(*w);
  return w->surface.get();
}

int BeepCount() {
  return D().beepCount;
}

void CountBeep() {
  ++D().beepCount;
}

void CloseDesktop() {
  // Windows go away with their messages, as if the program had closed them.
  const std::vector<HWND>& tops = TopLevels();
  for (int guard = 0; guard < 1000 && !tops.empty(); ++guard) DestroyWindow(tops.front());
  ClearWindowRecords();
  ClearClasses(true);
  ResetWindows();
  ResetQueue();
  ResetInput();
  D().beepCount = 0;
  ForgetSystemSounds();
  ResetCursors();
  ResetLook();
  ResetIdleHook();
  ResetMessageBoxes();
  ResetSystemMenu();
  ResetHostClose();
  ResetHostWindow();
  Desktop& d = D();
  gdi::SetDisplaySurface(nullptr);
  RemoveWaitDeadline(&d);
  if (d.backend && d.backend->InputDescriptor() >= 0)
    RemoveWaitSource(d.backend->InputDescriptor());
  openBackend = nullptr;
  d.backend.reset();
  d.open = false;
  d.damage.clear();
  d.unshown.clear();
  presentGate = PresentGate{};
}

}  // namespace win16::user
