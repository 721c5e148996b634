// Text: measuring and drawing lines in a DC's font, TextOut, ExtTextOut and DrawText.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/private/gdi_state.h"
#include "win16/gdi/private/real_font.h"
#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi {
namespace {

// The laid-out characters of one line: each one's start, relative to the line's left edge.
struct RunLayout {
  std::vector<TextChar> chars;
  std::vector<int> xs;
  std::vector<int> advances;
  int width = 0;
};

// tabWidth > 0 expands tabs to the next multiple of it; dx (per character) overrides advances.
RunLayout Layout(RealFont* font, const char* text, int count, int tabWidth, const int16_t* dx) {
  RunLayout run;
  if (!font || !text || count <= 0)
    return run;
  run.chars = DecodeSystemText(text, count);
  run.xs.reserve(run.chars.size());
  run.advances.reserve(run.chars.size());
  int x = 0;
  for (size_t i = 0; i < run.chars.size(); ++i) {
    const TextChar& c = run.chars[i];
    int advance;
    if (c.codePoint == '\t' && tabWidth > 0)
      advance = tabWidth - x % tabWidth;
    else if (dx)
      advance = dx[i];
    else
      advance = font->GetGlyph(c.codePoint).advance;
    run.xs.push_back(x);
    run.advances.push_back(advance);
    x += advance;
  }
  run.width = x;
  return run;
}

// Paints the glyphs of a laid-out line with its cell's top-left at surface (sx, sy).
void PaintRun(Surface& surface, RealFont& font, const RunLayout& run, int sx, int sy,
              uint32_t pixel, const RECT& clip, bool tabsExpanded) {
  const int baseline = sy + font.Metrics().ascent;
  for (size_t i = 0; i < run.chars.size(); ++i) {
    uint32_t cp = run.chars[i].codePoint;
    if (cp == '\t' && tabsExpanded)
      continue;
    const Glyph& g = font.GetGlyph(cp);
    const int gx = sx + run.xs[i] + g.left;
    const int gy = baseline - g.top;
    // The part of the glyph's box inside the clip (which lies on the surface), found once: a
    // bar's figure is drawn twice, each time mostly clipped away.
    const int x0 = std::max(0, clip.left - gx), x1 = std::min(g.width, clip.right - gx);
    const int y0 = std::max(0, clip.top - gy), y1 = std::min(g.height, clip.bottom - gy);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* bits = g.bits.data() + static_cast<size_t>(y) * g.width;
      uint32_t* row = surface.Row(gy + y) + gx;
      for (int x = x0; x < x1; ++x) {
        if (bits[x])
          row[x] = pixel;
      }
    }
  }
  if (font.Underline()) {
    int y = baseline + font.UnderlinePosition();
    FillSurfaceRect(surface, clip, sx, y, sx + run.width, y + font.LineThickness(), pixel);
  }
  if (font.StrikeOut()) {
    int y = baseline - font.StrikeOutPosition();
    FillSurfaceRect(surface, clip, sx, y, sx + run.width, y + font.LineThickness(), pixel);
  }
}

RealFont* DcFont(DcState& dc) {
  if (RealFont* font = FindRealFont(dc.font))
    return font;
  // A deleted or missing font falls back to the system font, as a fresh DC has.
  return FindRealFont(HFONT(GetStockObject(SYSTEM_FONT)));
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT out{};
  IntersectRect(&out, &a, &b);
  return out;
}

RECT ToSurface(const DcState& dc, const RECT& r) {
  return RECT{static_cast<int16_t>(r.left + dc.originX), static_cast<int16_t>(r.top + dc.originY),
              static_cast<int16_t>(r.right + dc.originX),
              static_cast<int16_t>(r.bottom + dc.originY)};
}

// Draws one line in the DC's font, colours and background mode; (x, y) is the cell's logical
// top-left. Returns the width. `backgroundDone`: every pixel of the clip already shows the
// background colour, so an opaque cell needs no fill of its own.
int DrawLine(DcState& dc, RealFont* font, int x, int y, const RunLayout& run, const RECT& clip,
             bool tabsExpanded, bool backgroundDone = false) {
  if (!font || !dc.surface)
    return run.width;
  const int sx = x + dc.originX, sy = y + dc.originY;
  if (dc.bkMode == OPAQUE && !backgroundDone) {
    FillSurfaceRect(*dc.surface, clip, sx, sy, sx + run.width, sy + font->Metrics().height,
                    ColorToPixel(dc.bkColor));
  }
  PaintRun(*dc.surface, *font, run, sx, sy, ColorToPixel(dc.textColor), clip, tabsExpanded);
  return run.width;
}

// Where TextOut puts a line's cell for the DC's alignment; updates the position for TA_UPDATECP.
void AlignedOrigin(DcState& dc, RealFont* font, int width, int& x, int& y) {
  const UINT align = dc.textAlign;
  if (align & TA_UPDATECP) {
    x = dc.posX;
    y = dc.posY;
  }
  const UINT horizontal = align & TA_CENTER;
  int left = x;
  if (horizontal == TA_CENTER)
    left = x - width / 2;
  else if (horizontal == TA_RIGHT)
    left = x - width;
  const UINT vertical = align & TA_BASELINE;
  const int ascent = font ? font->Metrics().ascent : 0;
  const int height = font ? font->Metrics().height : 0;
  int top = y;
  if (vertical == TA_BASELINE)
    top = y - ascent;
  else if (vertical == TA_BOTTOM)
    top = y - height;
  if (align & TA_UPDATECP) {
    if (horizontal == TA_LEFT)
      dc.posX = x + width;
    if (horizontal == TA_RIGHT)
      dc.posX = x - width;
  }
  x = left;
  y = top;
}

}  // namespace

bool GetFontMetrics(HFONT font, FontMetrics& metrics) {
  RealFont* real = FindRealFont(font);
  if (!real)
    return false;
  metrics = real->Metrics();
  return true;
}

SIZE MeasureText(HFONT font, const char* text, int count) {
  RealFont* real = FindRealFont(font);
  if (!real)
    return SIZE{0, 0};
  if (text && count < 0)
    count = static_cast<int>(std::strlen(text));
  RunLayout run = Layout(real, text, count, 0, nullptr);
  return SIZE{static_cast<int16_t>(run.width), static_cast<int16_t>(real->Metrics().height)};
}

int DrawTextLine(Surface& surface, int x, int y, HFONT font, const char* text, int count,
                 COLORREF color, const RECT& clip) {
  RealFont* real = FindRealFont(font);
  if (!real)
    return 0;
  if (text && count < 0)
    count = static_cast<int>(std::strlen(text));
  RunLayout run = Layout(real, text, count, 0, nullptr);
  RECT whole{0, 0, static_cast<int16_t>(surface.Width()), static_cast<int16_t>(surface.Height())};
  PaintRun(surface, *real, run, x, y, ColorToPixel(color), Intersect(clip, whole), false);
  return run.width;
}

// ---------------------------------------------------------------------------------------------
// DrawText.
namespace {

struct TextLine {
  std::string bytes;
  std::vector<bool> underlined;  // per byte: the character starting here gets the prefix line
};

// Removes the '&' prefixes: "&x" underlines x, "&&" is one '&'. Double-byte characters are
// stepped over whole so that a trail byte equal to '&' is no prefix.
TextLine StripPrefixes(const char* text, int count, bool prefixes) {
  TextLine out;
  for (int i = 0; i < count;) {
    const BYTE b = static_cast<BYTE>(text[i]);
    int length = IsDBCSLeadByte(b) && i + 1 < count ? 2 : 1;
    if (prefixes && b == '&') {
      if (i + 1 < count && text[i + 1] == '&') {
        out.bytes += '&';
        out.underlined.push_back(false);
        i += 2;
        continue;
      }
      ++i;
      if (i < count) {
        const BYTE next = static_cast<BYTE>(text[i]);
        int nextLength = IsDBCSLeadByte(next) && i + 1 < count ? 2 : 1;
        out.bytes.append(text + i, static_cast<size_t>(nextLength));
        out.underlined.push_back(true);
        if (nextLength == 2)
          out.underlined.push_back(false);
        i += nextLength;
      }
      continue;
    }
    out.bytes.append(text + i, static_cast<size_t>(length));
    for (int k = 0; k < length; ++k) out.underlined.push_back(false);
    i += length;
  }
  return out;
}

TextLine Slice(const TextLine& line, size_t begin, size_t end) {
  TextLine out;
  out.bytes = line.bytes.substr(begin, end - begin);
  out.underlined.assign(line.underlined.begin() + static_cast<ptrdiff_t>(begin),
                        line.underlined.begin() + static_cast<ptrdiff_t>(end));
  return out;
}

int Width(RealFont* font, const std::string& bytes, int tabWidth) {
  return Layout(font, bytes.data(), static_cast<int>(bytes.size()), tabWidth, nullptr).width;
}

// Breaks one paragraph into lines no wider than maxWidth where it can: at blanks (which are
// dropped at the break) and before double-byte characters. A word wider than the line stays
// whole on its own line.
void WrapParagraph(RealFont* font, const TextLine& para, int maxWidth, int tabWidth,
                   std::vector<TextLine>& lines) {
  const std::string& s = para.bytes;
  size_t start = 0;
  while (true) {
    size_t lastBreak = std::string::npos;  // end of the text that fits before a break
    size_t resume = 0;
    size_t i = start;
    bool broke = false;
    while (i < s.size()) {
      const BYTE b = static_cast<BYTE>(s[i]);
      size_t length = IsDBCSLeadByte(b) && i + 1 < s.size() ? 2 : 1;
      if (b == ' ' || length == 2) {
        if (i > start) {
          lastBreak = i;
          resume = i;
        }
      }
      size_t end = i + length;
      if (b != ' ' && Width(font, s.substr(start, end - start), tabWidth) > maxWidth &&
          lastBreak != std::string::npos) {
        lines.push_back(Slice(para, start, lastBreak));
        start = resume;
        while (start < s.size() && s[start] == ' ') ++start;
        broke = true;
        break;
      }
      if (length == 2 && i > start) {
        lastBreak = i;
        resume = i;
      }
      i = end;
    }
    if (!broke) {
      lines.push_back(Slice(para, start, s.size()));
      return;
    }
    if (start >= s.size())
      return;
  }
}

}  // namespace

}  // namespace win16::gdi

using win16::gdi::DcState;
using win16::gdi::FindDC;
using win16::gdi::RealFont;

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE size{0, 0};
  if (!GetTextExtentPoint(hdc, text, count, &size))
    return 0;
  return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  DcState* dc = FindDC(hdc);
  if (!dc || !size || (count > 0 && !text))
    return FALSE;
  RealFont* font = win16::gdi::DcFont(*dc);
  if (!font)
    return FALSE;
  auto run = win16::gdi::Layout(font, text, count, 0, nullptr);
  size->cx = static_cast<int16_t>(run.width);
  size->cy = static_cast<int16_t>(font->Metrics().height);
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DcState* dc = FindDC(hdc);
  if (!dc || !tm)
    return FALSE;
  RealFont* font = win16::gdi::DcFont(*dc);
  win16::gdi::ObjectRecord* record = win16::gdi::FindObject(dc->font);
  if (!font)
    return FALSE;
  const win16::gdi::FontMetrics& m = font->Metrics();
  LOGFONT lf = record && record->kind == win16::gdi::ObjectKind::Font ? record->logFont : LOGFONT{};
  const int dpi = win16::GetSystemProfile().dpi > 0 ? win16::GetSystemProfile().dpi : 96;
  *tm = TEXTMETRIC{};
  tm->tmHeight = static_cast<int16_t>(m.height);
  tm->tmAscent = static_cast<int16_t>(m.ascent);
  tm->tmDescent = static_cast<int16_t>(m.descent);
  tm->tmInternalLeading = static_cast<int16_t>(m.internalLeading);
  tm->tmExternalLeading = static_cast<int16_t>(m.externalLeading);
  tm->tmAveCharWidth = static_cast<int16_t>(m.aveCharWidth);
  tm->tmMaxCharWidth = static_cast<int16_t>(m.maxCharWidth);
  tm->tmWeight = static_cast<int16_t>(m.weight);
  tm->tmItalic = lf.lfItalic ? 1 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x80;
  tm->tmBreakChar = 0x20;
  // The pitch bit is set for variable-pitch fonts: the platform's name for it is inverted.
  tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE |
                                           (lf.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = lf.lfCharSet;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = static_cast<int16_t>(dpi);
  tm->tmDigitizedAspectY = static_cast<int16_t>(dpi);
  return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
  DcState* dc = FindDC(hdc);
  if (!dc || !face || count <= 0)
    return 0;
  win16::gdi::ObjectRecord* record = win16::gdi::FindObject(dc->font);
  if (!record || record->kind != win16::gdi::ObjectKind::Font)
    record = win16::gdi::FindObject(GetStockObject(SYSTEM_FONT));
  if (!record)
    return 0;
  size_t n = strnlen(record->logFont.lfFaceName, LF_FACESIZE);
  n = std::min(n, static_cast<size_t>(count - 1));
  std::memcpy(face, record->logFont.lfFaceName, n);
  face[n] = '\0';
  return static_cast<int>(n);
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(hdc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx) {
  DcState* dc = FindDC(hdc);
  if (!dc || (count > 0 && !text))
    return FALSE;
  RealFont* font = win16::gdi::DcFont(*dc);
  RECT clip = win16::gdi::EffectiveClip(*dc);
  bool filled = false;
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    RECT area = win16::gdi::ToSurface(*dc, *rect);
    if ((options & ETO_OPAQUE) && dc->surface) {
      win16::gdi::FillSurfaceRect(*dc->surface, clip, area.left, area.top, area.right, area.bottom,
                                  win16::gdi::ColorToPixel(dc->bkColor));
    }
    if (options & ETO_CLIPPED) {
      clip = win16::gdi::Intersect(clip, area);
      // Opaque and clipped: the text can only land where the rectangle was just filled.
      filled = (options & ETO_OPAQUE) != 0;
    }
  }
  auto run = win16::gdi::Layout(font, text, static_cast<int>(count), 0, dx);
  win16::gdi::AlignedOrigin(*dc, font, run.width, x, y);
  win16::gdi::DrawLine(*dc, font, x, y, run, clip, false, filled);
  return TRUE;
}

namespace {

// The lines of DrawText: paragraphs at CR LF, LF or CR (one line when single-line), each wrapped
// at word breaks to `maxWidth` when asked.
std::vector<win16::gdi::TextLine> DrawTextLines(win16::gdi::RealFont* font,
                                                const win16::gdi::TextLine& whole, bool single,
                                                bool wordBreak, int maxWidth, int tabWidth) {
  std::vector<win16::gdi::TextLine> lines;
  auto addParagraph = [&](size_t begin, size_t end) {
    auto para = win16::gdi::Slice(whole, begin, end);
    if (wordBreak && !single)
      win16::gdi::WrapParagraph(font, para, maxWidth, tabWidth, lines);
    else
      lines.push_back(std::move(para));
  };
  const std::string& s = whole.bytes;
  if (single) {
    addParagraph(0, s.size());
    return lines;
  }
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size()) {
      addParagraph(start, i);
      break;
    }
    if (s[i] == '\r' || s[i] == '\n') {
      addParagraph(start, i);
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  return lines;
}

// The prefix line sits on the row `underY` under the baseline, under the character only.
void UnderlinePrefixes(DcState& dc, const win16::gdi::TextLine& line,
                       const win16::gdi::RunLayout& run, int x, int underY, const RECT& clip) {
  if (!dc.surface)
    return;
  const uint32_t ink = win16::gdi::ColorToPixel(dc.textColor);
  for (size_t i = 0; i < run.chars.size(); ++i) {
    size_t offset = static_cast<size_t>(run.chars[i].offset);
    if (offset < line.underlined.size() && line.underlined[offset]) {
      int ux = x + run.xs[i] + dc.originX;
      int uy = underY + dc.originY;
      win16::gdi::FillSurfaceRect(*dc.surface, clip, ux, uy, ux + run.advances[i], uy + 1, ink);
    }
  }
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  DcState* dc = FindDC(hdc);
  if (!dc || !rect)
    return 0;
  if (!text)
    count = 0;
  if (count < 0)
    count = static_cast<int>(std::strlen(text));
  RealFont* font = win16::gdi::DcFont(*dc);
  if (!font)
    return 0;
  const win16::gdi::FontMetrics& m = font->Metrics();
  const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  int tabWidth = 0;
  if (format & DT_EXPANDTABS) {
    // DT_TABSTOP puts the tab size (in average characters) into the high byte of the format.
    int chars = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8;
    tabWidth = std::max(1, chars) * m.aveCharWidth;
  }
  if (format & DT_TABSTOP)
    format &= 0x00FF;
  const bool single = format & DT_SINGLELINE;
  auto whole = win16::gdi::StripPrefixes(text, count, !(format & DT_NOPREFIX));

  const int maxWidth = rect->right - rect->left;
  std::vector<win16::gdi::TextLine> lines =
      DrawTextLines(font, whole, single, (format & DT_WORDBREAK) != 0, maxWidth, tabWidth);

  const int total = lineHeight * static_cast<int>(lines.size());
  int y = rect->top;
  if (single && (format & DT_VCENTER))
    y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = rect->bottom - lineHeight;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines)
      widest = std::max(widest, win16::gdi::Width(font, line.bytes, tabWidth));
    // A text larger than the coordinates reach measures to their end instead of wrapping round.
    rect->right = static_cast<int16_t>(std::min(rect->left + widest, 32767));
    rect->bottom = static_cast<int16_t>(std::min(rect->top + total, 32767));
    return total;
  }

  RECT clip = win16::gdi::EffectiveClip(*dc);
  if (!(format & DT_NOCLIP))
    clip = win16::gdi::Intersect(clip, win16::gdi::ToSurface(*dc, *rect));
  const int firstY = y;
  for (const auto& line : lines) {
    auto run = win16::gdi::Layout(font, line.bytes.data(), static_cast<int>(line.bytes.size()),
                                  tabWidth, nullptr);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (maxWidth - run.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - run.width;
    win16::gdi::DrawLine(*dc, font, x, y, run, clip, tabWidth > 0);
    UnderlinePrefixes(*dc, line, run, x, y + m.ascent + 1, clip);
    y += lineHeight;
  }
  if (single && (format & (DT_VCENTER | DT_BOTTOM)))
    return firstY - rect->top + lineHeight;
  return total;
}
