// The GDI object table: stock objects, created fonts, brushes and pens, and their handles.
#include <array>
#include <cstring>
#include <map>
#include <string>

#include "win16/gdi/private/gdi_state.h"
#include "win16/gdi/private/real_font.h"
#include "win16/kernel/system_look.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi {

// Keeps one process-wide table that maps 16-bit handles to fonts, brushes and pens. The Create
// functions check their input, fill an ObjectRecord and pass it to AddObject, which picks the
// handle; FindObject is the way back from handle to record. Stock objects and system colour
// brushes are made on first request and marked permanent, so DeleteObject leaves them in place.
// Fonts also carry a realised host font, shared through a cache between equal LOGFONTs. ResetGdi
// empties everything, after which earlier handles no longer hold their meaning.
void ResetDcTable();
void ResetIconTable();
void ResetSysColorTable();

namespace {

// Handles start above the range of system colour numbers (1..21), which FillRect also takes as
// "colour + 1" brushes, so that neither can be mistaken for the other.
constexpr WORD kFirstHandle = 0x0100;

// The stock and sysBrushes arrays hold handles into objects, so they have to be cleared whenever
// objects is.
struct ObjectTable {
  std::map<WORD, ObjectRecord> objects;
  WORD next = kFirstHandle;
  std::array<WORD, 18> stock{};  // by stock index; 0: not made yet
  std::array<bool, 18> stockMade{};
  std::array<WORD, 21> sysBrushes{};
  SystemLook sysBrushLook = SystemLook::Windows31;  // the look whose colours the brushes hold
  // Realised fonts shared by every LOGFONT with the same bytes.
  std::map<std::string, std::weak_ptr<RealFont>> fontCache;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

// Builds the cache key from the raw bytes of the LOGFONT, with the tail of the face name zeroed.
// Two requests for "Arial" that differ only in leftover bytes after the NUL thus share one font.
std::string FontKey(const LOGFONT& lf) {
  LOGFONT copy = lf;
  // The bytes after the face's NUL do not name anything.
  size_t n = strnlen(copy.lfFaceName, LF_FACESIZE);
  if (n < LF_FACESIZE)
    std::memset(copy.lfFaceName + n, 0, LF_FACESIZE - n);
  return std::string(reinterpret_cast<const char*>(&copy), sizeof(copy));
}

// Returns the cached font for equal LOGFONT bytes or creates one. The cache holds weak pointers,
// so a font lives only as long as some record or caller owns it; an expired entry is replaced
// here. A failed creation is not remembered and is tried again next time.
std::shared_ptr<RealFont> Realize(const LOGFONT& lf) {
  auto& cache = Table().fontCache;
  std::string key = FontKey(lf);
  auto it = cache.find(key);
  if (it != cache.end()) {
    if (auto font = it->second.lock())
      return font;
  }
  auto font = RealFont::Create(lf);
  if (font)
    cache[key] = font;
  return font;
}

// The structure starts zeroed and at most LF_FACESIZE - 1 bytes of the face are copied, so the
// name stays NUL-terminated even when it is cut.
LOGFONT MakeLogFont(int height, int weight, BYTE pitchAndFamily, const char* face,
                    size_t faceLength) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfCharSet = GetSystemProfile().codePage == 932 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  lf.lfPitchAndFamily = pitchAndFamily;
  std::memcpy(lf.lfFaceName, face, std::min<size_t>(faceLength, LF_FACESIZE - 1));
  return lf;
}

LOGFONT MakeLogFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
  return MakeLogFont(height, weight, pitchAndFamily, face, std::strlen(face));
}

// The stock fonts are fixed choices of the host faces: the names are those the platform gave
// them, and the face mapping sends each to Liberation Sans or Liberation Mono (the IPA faces
// under code page 932).
bool StockFontLogFont(int index, LOGFONT& lf) {
  const SystemProfile& profile = GetSystemProfile();
  switch (index) {
    case OEM_FIXED_FONT:
      lf = MakeLogFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
      // Replaces the character set that MakeLogFont chose from the code page.
      lf.lfCharSet = OEM_CHARSET;
      return true;
    case ANSI_FIXED_FONT:
      lf = MakeLogFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
      return true;
    case ANSI_VAR_FONT:
      lf = MakeLogFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
      return true;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      lf = MakeLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
      return true;
    case SYSTEM_FIXED_FONT:
      lf = MakeLogFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
      return true;
    case DEFAULT_GUI_FONT:
      if (!profile.hasGuiFont)
        return false;
      lf = MakeLogFont(profile.guiHeight, FW_NORMAL, VARIABLE_PITCH | FF_SWISS,
                       profile.guiFace.data(), profile.guiFace.size());
      return true;
    default:
      return false;
  }
}

// Fills in only the kind and the matching log structure; the caller has already set permanent.
// False leaves the record untouched.
bool StockBrushOrPen(int index, ObjectRecord& record) {
  static const COLORREF brushColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64), RGB(0, 0, 0)};
  if (index >= WHITE_BRUSH && index <= BLACK_BRUSH) {
    record.kind = ObjectKind::Brush;
    // The index is used directly because WHITE_BRUSH is 0 and BLACK_BRUSH is 4; GRAY_BRUSH, 2,
    // picks RGB(128, 128, 128).
    record.logBrush = {BS_SOLID, brushColors[index], 0};
    return true;
  }
  if (index == NULL_BRUSH) {
    record.kind = ObjectKind::Brush;
    record.logBrush = {BS_NULL, 0, 0};
    return true;
  }
  if (index == WHITE_PEN || index == BLACK_PEN || index == NULL_PEN) {
    record.kind = ObjectKind::Pen;
    record.logPen.lopnStyle = index == NULL_PEN ? PS_NULL : PS_SOLID;
    record.logPen.lopnWidth = {1, 0};
    record.logPen.lopnColor = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return true;
  }
  return false;
}

}  // namespace

// The pointer refers to the map's own node: adding other objects leaves it valid, but deleting
// this object or calling ResetGdi does not.
ObjectRecord* FindObject(HGDIOBJ handle) {
  auto& objects = Table().objects;
  auto it = objects.find(handle.value);
  return it == objects.end() ? nullptr : &it->second;
}

// Takes over the record and returns its handle, or handle 0 when every value from 0x0100 to 0xFFFF
// is in use. Going on from the last handle, rather than taking the lowest free one, delays the
// reuse of a deleted object's value.
HGDIOBJ AddObject(ObjectRecord record) {
  ObjectTable& t = Table();
  // 16-bit handles: walk on from the last one given, wrapping, to the next free value.
  for (int tries = 0; tries < 0x10000; ++tries) {
    WORD h = t.next;
    t.next = t.next == 0xFFFF ? kFirstHandle : static_cast<WORD>(t.next + 1);
    if (h >= kFirstHandle && !t.objects.count(h)) {
      t.objects.emplace(h, std::move(record));
      return HGDIOBJ(h);
    }
  }
  return HGDIOBJ();
}

// The result is borrowed from the record's shared pointer, so it must not be kept past the life of
// the font. Handles of brushes and pens give null, as unknown ones do.
RealFont* FindRealFont(HFONT font) {
  // Font 0 is the system font, as a window without WM_SETFONT reports it.
  if (!font)
    font = HFONT(GetStockObject(SYSTEM_FONT));
  ObjectRecord* record = FindObject(font);
  if (!record || record->kind != ObjectKind::Font)
    return nullptr;
  return record->font.get();
}

// Makes the brush for a colour on first use and returns the same handle afterwards. A later change
// of colour edits the record in place, so handles already given out paint in the new colour.
HBRUSH SysColorBrush(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS)
    return HBRUSH();
  ObjectTable& t = Table();
  // The colours follow the system's: a look chosen since (tests change the profile) brings its
  // scheme to the brushes made before.
  if (SystemLook look = GetSystemLook(); look != t.sysBrushLook) {
    t.sysBrushLook = look;
    // Slots still at 0 are skipped, since no object has a handle below 0x0100.
    for (size_t i = 0; i < t.sysBrushes.size(); ++i)
      if (ObjectRecord* record = FindObject(HGDIOBJ(t.sysBrushes[i])))
        record->logBrush.lbColor = GetSysColor(static_cast<int>(i));
  }
  // A reference, so that the handle assigned below lands in the table. If AddObject fails, the
  // slot holds 0 and the next call tries again.
  WORD& h = t.sysBrushes[static_cast<size_t>(index)];
  if (h == 0 || !t.objects.count(h)) {
    ObjectRecord record;
    record.kind = ObjectKind::Brush;
    record.permanent = true;
    record.logBrush = {BS_SOLID, GetSysColor(index), 0};
    h = AddObject(std::move(record)).value;
  }
  return HBRUSH(HGDIOBJ(h));
}

// Keeps the system colour brushes in step with SetSysColors.
void UpdateSysColorBrush(int index, COLORREF color) {
  ObjectTable& t = Table();
  if (index < 0 || index > COLOR_ENDCOLORS)
    return;
  WORD h = t.sysBrushes[static_cast<size_t>(index)];
  if (ObjectRecord* record = FindObject(HGDIOBJ(h)))
    record->logBrush.lbColor = color;
}

bool IsFont(HFONT font) {
  ObjectRecord* record = FindObject(font);
  return record && record->kind == ObjectKind::Font;
}

// Handle numbering restarts at 0x0100, so a handle kept from before may come to name a different
// object; InterfaceFont compares the LOGFONT for that reason.
void ResetGdi() {
  ResetDcTable();
  ResetIconTable();
  ResetSysColorTable();
  ObjectTable& t = Table();
  t.objects.clear();
  t.fontCache.clear();
  // Must go together with the objects, or GetStockObject would return handles that no longer
  // exist.
  t.stock.fill(0);
  t.stockMade.fill(false);
  t.sysBrushes.fill(0);
  t.next = kFirstHandle;
}

// Font 0 reports the file of the system font; a handle that is not a font gives an empty string.
std::string GetFontFile(HFONT font) {
  RealFont* real = FindRealFont(font);
  return real ? real->File() : std::string();
}

std::string GetFontFamily(HFONT font) {
  RealFont* real = FindRealFont(font);
  return real ? real->Family() : std::string();
}

}  // namespace win16::gdi

using win16::gdi::AddObject;
using win16::gdi::FindObject;
using win16::gdi::ObjectKind;
using win16::gdi::ObjectRecord;

// Builds each stock object once and then repeats its handle. Indexes outside the table or without
// an object give handle 0.
HGDIOBJ GetStockObject(int index) {
  auto& t = win16::gdi::Table();
  if (index < 0 || index >= static_cast<int>(t.stock.size()))
    return HGDIOBJ();
  size_t i = static_cast<size_t>(index);
  if (t.stockMade[i])
    return HGDIOBJ(t.stock[i]);
  // Set before the object is built, so a failure is remembered too: the slot stays 0 and later
  // calls return 0 without trying again until ResetGdi.
  t.stockMade[i] = true;
  ObjectRecord record;
  record.permanent = true;
  LOGFONT lf;
  // Fonts are tried first; an index that is no font, or a GUI font the profile lacks, falls
  // through to brushes and pens.
  if (win16::gdi::StockFontLogFont(index, lf)) {
    record.kind = ObjectKind::Font;
    record.logFont = lf;
    record.font = win16::gdi::Realize(lf);
  } else if (!win16::gdi::StockBrushOrPen(index, record)) {
    return HGDIOBJ();
  }
  t.stock[i] = AddObject(std::move(record)).value;
  return HGDIOBJ(t.stock[i]);
}

// The host font is realised before a handle is taken, so a failure returns 0 and leaves no entry
// in the table. The record keeps the LOGFONT as asked for, which is what GetObject reports.
HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont)
    return HFONT();
  auto font = win16::gdi::Realize(*logFont);
  if (!font)
    return HFONT();
  ObjectRecord record;
  record.kind = ObjectKind::Font;
  record.logFont = *logFont;
  record.font = std::move(font);
  return HFONT(AddObject(std::move(record)));
}

// Packs the arguments into a LOGFONT, cutting the numbers to 16 bits. A null face leaves the name
// empty, and HostFamilyFor then chooses by pitch and family.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWidth = static_cast<int16_t>(width);
  lf.lfEscapement = static_cast<int16_t>(escapement);
  lf.lfOrientation = static_cast<int16_t>(orientation);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (face)
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Accepts solid, null and hatched brushes; styles numbered above BS_HATCHED are refused with
// handle 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush || logBrush->lbStyle > BS_HATCHED)
    return HBRUSH();
  ObjectRecord record;
  record.kind = ObjectKind::Brush;
  record.logBrush = *logBrush;
  return HBRUSH(AddObject(std::move(record)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
    return HBRUSH();
  LOGBRUSH lb{BS_HATCHED, color, static_cast<int16_t>(hatch)};
  return CreateBrushIndirect(&lb);
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
  if (!logPen || logPen->lopnStyle > PS_INSIDEFRAME)
    return HPEN();
  ObjectRecord record;
  record.kind = ObjectKind::Pen;
  record.logPen = *logPen;
  return HPEN(AddObject(std::move(record)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp{};
  // A negative style becomes 0xFFFF, which CreatePenIndirect refuses as above PS_INSIDEFRAME. A
  // negative width becomes 0.
  lp.lopnStyle = static_cast<UINT>(style < 0 ? 0xFFFF : style);
  lp.lopnWidth = {static_cast<int16_t>(width < 0 ? 0 : width), 0};
  lp.lopnColor = color;
  return CreatePenIndirect(&lp);
}

// Permanent objects report success but stay, so programs may delete a stock handle without harm to
// others using it. For a font, erasing the record drops one reference; the realised font goes with
// the last.
BOOL DeleteObject(HGDIOBJ object) {
  ObjectRecord* record = FindObject(object);
  if (!record)
    return FALSE;
  if (record->permanent)
    return TRUE;
  win16::gdi::Table().objects.erase(object.value);
  return TRUE;
}

// Copies the log structure for the object's kind, cut to size bytes, and returns the number
// copied. A null buffer asks for the full length instead, whatever size says.
int GetObject(HGDIOBJ object, int size, void* buffer) {
  ObjectRecord* record = FindObject(object);
  if (!record)
    return 0;
  const void* data = nullptr;
  int length = 0;
  switch (record->kind) {
    case ObjectKind::Font:
      data = &record->logFont;
      length = sizeof(LOGFONT);
      break;
    case ObjectKind::Brush:
      data = &record->logBrush;
      length = sizeof(LOGBRUSH);
      break;
    case ObjectKind::Pen:
      data = &record->logPen;
      length = sizeof(LOGPEN);
      break;
  }
  if (!buffer)
    return length;
  if (size <= 0)
    return 0;
  int copied = size < length ? size : length;
  std::memcpy(buffer, data, static_cast<size_t>(copied));
  return copied;
}
