// The system cursors, drawn as the classic black-and-white pictures, and the cursor calls:
// LoadCursor, SetCursor, GetCursor, ShowCursor with its display count.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

// 'X' black, '.' white, anything else transparent.
struct CursorArt {
  WORD id;
  // Counted in cells from the picture's top left. The 32515 entry has 9, 9 because its vertical
  // bar stands in column 9 and its horizontal bar is row 9.
  int hotX, hotY;
  // Holds at most 32 rows, since one slot must stay for the nullptr that stops the height count.
  // Rows may differ in length; trailing transparent cells are simply left off.
  const char* rows[33];
};

// A picture's position here fixes its handle, kCursorBase plus index, so reordering changes handle
// values. The 32512 entry must stay first because CursorState starts with kCursorBase itself.
const CursorArt kCursors[] = {
    {32512, 0, 0, {"X",           "XX",         "X.X",        "X..X",      "X...X",
                   "X....X",      "X.....X",    "X......X",   "X.......X", "X........X",
                   "X.....XXXXX", "X..X..X",    "X.X X..X",   "XX  X..X",  "X    X..X",
                   "     X..X",   "      X..X", "      X..X", "       XX", nullptr}},
    {32513,
     4,
     8,
     {"XXX XXX", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X",
      "   X", "   X", "   X", "   X", "   X", "XXX XXX", nullptr}},
    {32514,
     8,
     11,
     {"XXXXXXXXXXXXXXXX",
      "X..............X",
      "XXXXXXXXXXXXXXXX",
      " X............X",
      " X............X",
      " X..X.X.X.X...X",
      "  X..X.X.X...X",
      "   X..X.X...X",
      "    X..X...X",
      "     X....X",
      "      X..X",
      "      X..X",
      "     X....X",
      "    X......X",
      "   X...X....X",
      "  X...X.X....X",
      " X...X.X.X....X",
      " X..X.X.X.X...X",
      " X.X.X.X.X.X..X",
      "XXXXXXXXXXXXXXXX",
      "X..............X",
      "XXXXXXXXXXXXXXXX",
      nullptr}},
    {32515, 9, 9, {"         X", "         X", "         X", "         X", "         X",
                   "         X", "         X", "         X", "         X", "XXXXXXXXXXXXXXXXXXX",
                   "         X", "         X", "         X", "         X", "         X",
                   "         X", "         X", "         X", "         X", nullptr}},
    {32516,
     7,
     0,
     {"       X", "      X.X", "     X...X", "    X.....X", "   X.......X", "  X.........X",
      " X...........X", "XXXXX.....XXXXX", "    X.....X", "    X.....X", "    X.....X",
      "    X.....X", "    X.....X", "    X.....X", "    X.....X", "    XXXXXXX", nullptr}},
    {32640,
     10,
     10,
     {"          X",         "         X.X",         "        X...X",       "       X.....X",
      "      XXX...XXX",     "     X  X...X  X",     "    XX  X...X  XX",   "   X.XXXX...XXXX.X",
      "  X...............X", " X.................X", "  X...............X", "   X.XXXX...XXXX.X",
      "    XX  X...X  XX",   "     X  X...X  X",     "      XXX...XXX",     "       X.....X",
      "        X...X",       "         X.X",         "          X",         nullptr}},
    {32641,
     8,
     8,
     {"XXXXXXXXXXXXXXXX", "X..............X", "X..............X", "X..............X",
      "X..............X", "X..............X", "X..............X", "X..............X",
      "X..............X", "X..............X", "X..............X", "X..............X",
      "X..............X", "X..............X", "X..............X", "XXXXXXXXXXXXXXXX", nullptr}},
    {32642,
     7,
     7,
     {"XXXXXX", "X....X", "X...X", "X....X", "X.X...X", "XX X...X", "    X...X", "     X...X",
      "      X...X X", "       X...XX", "        X..X", "        X...X", "       X....X",
      "        XXXXX", nullptr}},
    {32643,
     7,
     7,
     {"        XXXXXX", "        X....X", "         X...X", "        X....X", "       X...X.X",
      "      X...X XX", "     X...X", "    X...X", "X  X...X", "XXX...X", "X..X", "X...X", "X....X",
      "XXXXXX", nullptr}},
    {32644,
     10,
     4,
     {"    X         X", "   XX         XX", "  X.X         X.X", " X..XXXXXXXXXXX..X",
      "X..................X", " X..XXXXXXXXXXX..X", "  X.X         X.X", "   XX         XX",
      "    X         X", nullptr}},
    {32645, 4, 10, {"    X",   "   X.X", "  X...X", " X.....X", "XXXX.XXXX", "   X.X",
                    "   X.X",  "   X.X", "   X.X",  "   X.X",   "   X.X",    "   X.X",
                    "   X.X",  "   X.X", "   X.X",  "   X.X",   "XXXX.XXXX", " X.....X",
                    "  X...X", "   X.X", "    X",   nullptr}},
};

// One picture in drawable form. `mask` has one byte per pixel, row by row, and is what tells a
// black pixel from a transparent one.
struct CursorImageRecord {
  gdi::Surface image;
  std::vector<uint8_t> mask;
  POINT hot{0, 0};
};

// Handles run from 0x2000 for index 0 to 0x200A for the eleventh picture; null lies below the
// range.
constexpr WORD kCursorBase = 0x2000;

// Converts the whole table on the first call, whatever handle is asked for. The records are static
// and are not touched again, so pointers into them stay valid for the rest of the run.
const CursorImageRecord* Image(HCURSOR cursor) {
  static CursorImageRecord images[std::size(kCursors)];
  static bool built = false;
  if (!built) {
    for (size_t i = 0; i < std::size(kCursors); ++i) {
      const CursorArt& art = kCursors[i];
      int h = 0, w = 0;
      // The widest row sets the width: the arrow has 19 rows, the longest of 11 characters, giving
      // an 11 by 19 image and a mask of 209 bytes.
      while (art.rows[h]) {
        w = std::max<int>(w, static_cast<int>(std::strlen(art.rows[h])));
        ++h;
      }
      CursorImageRecord& r = images[i];
      r.image.Resize(w, h, 0);
      r.mask.assign(static_cast<size_t>(w) * h, 0);
      r.hot = POINT{static_cast<int16_t>(art.hotX), static_cast<int16_t>(art.hotY)};
      for (int y = 0; y < h; ++y) {
        // Stops at the row's own end, not at w; the cells beyond it keep mask 0 and so stay
        // transparent.
        for (int x = 0; art.rows[y][x]; ++x) {
          char c = art.rows[y][x];
          if (c != 'X' && c != '.')
            continue;
          r.image.SetPixel(x, y, c == 'X' ? 0x000000 : 0xFFFFFF);
          r.mask[static_cast<size_t>(y) * w + x] = 1;
        }
      }
    }
    built = true;
  }
  size_t index = static_cast<size_t>(cursor.value - kCursorBase);
  // The first test catches handles below the base, null included, for which the subtraction above
  // gives no usable index.
  if (cursor.value < kCursorBase || index >= std::size(kCursors))
    return nullptr;
  return &images[index];
}

struct CursorState {
  // May hold a null or unknown handle, as SetCursor stores what it is given; CursorImage then
  // returns nullptr.
  HCURSOR current{HCURSOR(kCursorBase)};  // the arrow
  int count = 0;
};

CursorState& C() {
  static CursorState state;
  return state;
}

void DamageCursor() {
  POINT p = inputState().cursorPos;
  MarkDamage(RECT{static_cast<int16_t>(p.x - 32), static_cast<int16_t>(p.y - 32),
                  static_cast<int16_t>(p.x + 32), static_cast<int16_t>(p.y + 32)});
}

}  // namespace

// Either output pointer may be null. For an unknown handle both outputs are left as they were;
// otherwise image and mask belong to the static table and the caller must not free them.
const gdi::Surface* CursorImage(HCURSOR cursor, POINT* hotSpot, const std::vector<uint8_t>** mask) {
  const CursorImageRecord* r = Image(cursor);
  if (!r)
    return nullptr;
  if (hotSpot)
    *hotSpot = r->hot;
  if (mask)
    *mask = &r->mask;
  return &r->image;
}

int CursorCount() {
  return C().count;
}
HCURSOR CurrentCursor() {
  return C().current;
}
// Goes back to the arrow and count 0 without marking damage; the converted pictures are kept.
void ResetCursors() {
  C() = CursorState{};
}

// The window's class must be set: `cls` is followed without a check.
HCURSOR ClassCursor(const Window& w) {
  return w.cls->wc.hCursor;
}

}  // namespace win16::user

using namespace win16::user;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  (void)instance;  // the program has no cursor resources: every instance sees the system's
  // Only integer ids can match the table, so a string name gives the null handle.
  if (!name || !IS_INTRESOURCE(name))
    return HCURSOR();
  for (size_t i = 0; i < std::size(kCursors); ++i)
    if (kCursors[i].id == RESOURCE_ID(name))
      return HCURSOR(static_cast<WORD>(kCursorBase + i));
  return HCURSOR();
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = C().current;
  // SetCursorFor sends WM_SETCURSOR for each delivered mouse message, so the same cursor is often
  // set again; leaving here spares a repaint and a flush each time.
  if (old == cursor)
    return old;
  C().current = cursor;
  DamageCursor();
  FlushDisplay();  // a new cursor shows at once, even when synchronous work follows
  return old;
}

HCURSOR GetCursor() {
  return C().current;
}

// The count has no limits, so calls must balance: two hides take it from 0 to -2, and two shows
// are needed to return to 0. The result is the new count, not the previous one.
int ShowCursor(BOOL show) {
  C().count += show ? 1 : -1;
  DamageCursor();
  FlushDisplay();
  return C().count;
}
