// A font realised on the host: the FreeType face at one pixel size, its metrics and glyph cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"

namespace win16::gdi {

// One rendered glyph: a 1-bit-per-pixel image (one byte a pixel here) and its placement.
struct Glyph {
  int advance = 0;  // pixels to the next pen position
  int left = 0;     // bitmap left edge from the pen position
  int top = 0;      // bitmap top row above the baseline
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;  // width x height, 1 where ink
};

class RealFont {
 public:
  ~RealFont();
  RealFont(const RealFont&) = delete;
  RealFont& operator=(const RealFont&) = delete;

  // Chooses a host face for the LOGFONT through fontconfig and opens it; null when none opens.
  static std::shared_ptr<RealFont> Create(const LOGFONT& logFont);

  const FontMetrics& Metrics() const { return metrics_; }
  const Glyph& GetGlyph(uint32_t codePoint);
  const std::string& File() const { return file_; }
  const std::string& Family() const { return family_; }
  bool Underline() const { return underline_; }
  bool StrikeOut() const { return strikeOut_; }
  int UnderlinePosition() const { return underlinePos_; }  // rows below the baseline
  int LineThickness() const { return lineThickness_; }
  int StrikeOutPosition() const { return strikePos_; }  // rows above the baseline
  int PixelSize() const { return ppem_; }

 private:
  RealFont() = default;
  bool Open(const std::string& file, int index, const LOGFONT& logFont);

  struct FaceHandle;
  std::unique_ptr<FaceHandle> face_;
  std::string file_;
  std::string family_;
  int ppem_ = 0;
  bool embolden_ = false;
  bool oblique_ = false;
  bool underline_ = false;
  bool strikeOut_ = false;
  int underlinePos_ = 1;
  int lineThickness_ = 1;
  int strikePos_ = 3;
  FontMetrics metrics_{};
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// The face name of a LOGFONT as fontconfig should look for it (the fixed substitutions of the
// Windows faces applied), and whether the LOGFONT asks for fixed pitch.
std::string HostFamilyFor(const LOGFONT& logFont);

// One character of a text in the system code page.
struct TextChar {
  uint32_t codePoint;
  int offset;  // byte offset in the text
  int length;  // 1 or 2 bytes
};
std::vector<TextChar> DecodeSystemText(const char* text, int count);
// Shift-JIS bytes to UTF-8 whatever the system code page is (Japanese face names).
std::string Cp932ToUtf8(const std::string& bytes);

}  // namespace win16::gdi
