// Host fonts: fontconfig picks the file for a LOGFONT, FreeType renders it monochrome and hinted.
#include "win16/gdi/private/real_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "win16/kernel/system_profile.h"

namespace win16::gdi {
namespace {

// The largest height a font may ask for: dialog templates and programs can ask for anything,
// and a glyph cache of enormous bitmaps helps nobody.
constexpr int kMaxPixelSize = 400;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
      lib = nullptr;
    return lib;
  }();
  return library;
}

bool InitFontconfig() {
  static bool ok = [] {
    if (FcInit() != FcTrue)
      return false;
    // Nothing of fontconfig is kept beyond a match (fonts hold only file names), so its
    // configuration can go at exit; leak checkers then see a clean process.
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ok;
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z')
      y = static_cast<char>(y - 32);
    if (x != y)
      return false;
  }
  return true;
}

// Decodes Shift-JIS face bytes to UTF-8 whatever the system code page is: a face name that is
// not plain ASCII can only be a Japanese face on this platform.
std::string FaceToUtf8(const std::string& bytes) {
  if (IsAscii(bytes) && GetSystemProfile().codePage != 932)
    return bytes;
  return Cp932ToUtf8(bytes);
}

}  // namespace

std::string HostFamilyFor(const LOGFONT& logFont) {
  std::string face(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
  std::string name = FaceToUtf8(face);
  const bool japanese = GetSystemProfile().codePage == 932;
  if (name.empty()) {
    // No face: the pitch decides, in the faces of the system code page.
    bool fixed = (logFont.lfPitchAndFamily & 0x03) == FIXED_PITCH ||
                 (logFont.lfPitchAndFamily & 0xF0) == FF_MODERN;
    if (japanese)
      return fixed ? "IPAGothic" : "IPAPGothic";
    return fixed ? "Liberation Mono" : "Liberation Sans";
  }
  // The platform's own raster faces (those of the stock fonts) have no host file: they are
  // served by the sans or mono face of the code page.
  static const char* const sansFaces[] = {"System", "MS Sans Serif", "Helv"};
  static const char* const monoFaces[] = {"Fixedsys", "Terminal", "Courier"};
  for (const char* f : sansFaces) {
    if (EqualNoCase(name, f))
      return japanese ? "IPAPGothic" : "Liberation Sans";
  }
  for (const char* f : monoFaces) {
    if (EqualNoCase(name, f))
      return japanese ? "IPAGothic" : "Liberation Mono";
  }
  if (EqualNoCase(name, "Arial"))
    return "Liberation Sans";
  if (EqualNoCase(name, "Courier New"))
    return "Liberation Mono";
  if (name ==
      "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF")
    return "IPAPGothic";  // MS P Gothic in full-width letters
  if (name == "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF")
    return "IPAGothic";  // MS Gothic
  return name;
}

struct RealFont::FaceHandle {
  FT_Face face = nullptr;
  ~FaceHandle() {
    if (face)
      FT_Done_Face(face);
  }
};

RealFont::~RealFont() = default;

std::shared_ptr<RealFont> RealFont::Create(const LOGFONT& logFont) {
  if (!Library() || !InitFontconfig())
    return nullptr;
  std::string family = HostFamilyFor(logFont);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min<int>(logFont.lfWeight, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, logFont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if ((logFont.lfPitchAndFamily & 0x03) == FIXED_PITCH)
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match)
    return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* matchedFamily = nullptr;
  int matchedWeight = FC_WEIGHT_REGULAR;
  int matchedSlant = FC_SLANT_ROMAN;
  std::shared_ptr<RealFont> font;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
    font.reset(new RealFont());
    font->family_ = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : "";
    // Bold or italic asked of a face that has no such style is made by FreeType's synthesis,
    // as the platform emboldened and slanted fonts it had only in regular.
    font->embolden_ = weight >= FW_SEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD;
    font->oblique_ = logFont.lfItalic && matchedSlant == FC_SLANT_ROMAN;
    if (!font->Open(reinterpret_cast<const char*>(file), index, logFont))
      font.reset();
  }
  FcPatternDestroy(match);
  return font;
}

bool RealFont::Open(const std::string& file, int index, const LOGFONT& logFont) {
  face_ = std::make_unique<FaceHandle>();
  if (FT_New_Face(Library(), file.c_str(), index, &face_->face) != 0) {
    face_->face = nullptr;
    return false;
  }
  FT_Face face = face_->face;
  if (!FT_IS_SCALABLE(face))
    return false;
  file_ = file;
  underline_ = logFont.lfUnderline != 0;
  strikeOut_ = logFont.lfStrikeOut != 0;
  const int upem = face->units_per_EM ? face->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int cellUnits = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0
                            ? os2->usWinAscent + os2->usWinDescent
                            : face->ascender - face->descender;

  auto setSize = [&](int ppem) { return FT_Set_Pixel_Sizes(face, 0, ppem) == 0; };
  auto cellOf = [&]() {
    return static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  };
  int height = logFont.lfHeight;
  if (height == 0)
    height = 16;  // no height: the cell of the system font
  if (height < 0) {
    // A negative height is the character (em) height itself.
    ppem_ = std::clamp(-height, 1, kMaxPixelSize);
    if (!setSize(ppem_))
      return false;
  } else {
    // A positive height is the cell height: the largest em whose cell does not exceed it.
    int cell = std::min(height, kMaxPixelSize * 2);
    ppem_ = std::clamp(static_cast<int>(std::lround(static_cast<double>(cell) * upem / cellUnits)),
                       1, kMaxPixelSize);
    if (!setSize(ppem_))
      return false;
    while (ppem_ > 1 && cellOf() > cell) {
      --ppem_;
      if (!setSize(ppem_))
        return false;
    }
  }

  const FT_Size_Metrics& sm = face->size->metrics;
  auto scale = [&](double units) { return static_cast<int>(std::lround(units * ppem_ / upem)); };
  metrics_.ascent = static_cast<int>(sm.ascender >> 6);
  metrics_.descent = static_cast<int>((-sm.descender) >> 6);
  metrics_.height = metrics_.ascent + metrics_.descent;
  metrics_.internalLeading = std::max(0, metrics_.height - ppem_);
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  int externalUnits = 0;
  if (hhea) {
    externalUnits = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
  }
  metrics_.externalLeading = std::max(0, scale(externalUnits));
  metrics_.maxCharWidth = static_cast<int>((sm.max_advance + 32) >> 6);
  metrics_.weight = logFont.lfWeight <= 0 ? FW_NORMAL : logFont.lfWeight;
  metrics_.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 && !metrics_.fixedPitch)
    metrics_.aveCharWidth = std::max(1, scale(os2->xAvgCharWidth));
  else
    metrics_.aveCharWidth = std::max(1, GetGlyph('x').advance);
  if (os2 && os2->version != 0xFFFF) {
    strikePos_ = std::max(1, scale(os2->yStrikeoutPosition));
  } else {
    strikePos_ = std::max(1, metrics_.ascent / 3);
  }
  underlinePos_ = std::max(1, scale(-face->underline_position));
  lineThickness_ = std::max(1, scale(face->underline_thickness));
  if (underlinePos_ > metrics_.descent)
    underlinePos_ = std::max(1, metrics_.descent - 1);
  int letters = 0;
  for (char c = 'A'; c <= 'Z'; ++c) letters += GetGlyph(static_cast<uint32_t>(c)).advance;
  for (char c = 'a'; c <= 'z'; ++c) letters += GetGlyph(static_cast<uint32_t>(c)).advance;
  metrics_.dialogBaseX = (letters + 26) / 52;
  return true;
}

const Glyph& RealFont::GetGlyph(uint32_t codePoint) {
  auto it = glyphs_.find(codePoint);
  if (it != glyphs_.end())
    return it->second;
  Glyph glyph;
  FT_Face face = face_->face;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (embolden_)
      FT_GlyphSlot_Embolden(slot);
    if (oblique_)
      FT_GlyphSlot_Oblique(slot);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(bm.width);
      glyph.height = static_cast<int>(bm.rows);
      glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
      for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
          bool ink;
          if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
            ink = (row[x >> 3] >> (7 - (x & 7))) & 1;
          else
            ink = row[x] >= 128;
          glyph.bits[static_cast<size_t>(y) * glyph.width + x] = ink ? 1 : 0;
        }
      }
    }
  }
  return glyphs_.emplace(codePoint, std::move(glyph)).first->second;
}

}  // namespace win16::gdi
