// The graphics calls of the platform: device contexts, stock and created objects, text, colours,
// system metrics and rectangle helpers, with the 16-bit layouts and values programs expect.
#pragma once

#include "win16/types.h"

// ---------------------------------------------------------------------------------------------
// Stock objects (GetStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// The same index under a second name, so a switch over stock indexes can have a case for only one
// of the two.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Index 9 is unassigned: the pens end at 8 and the fonts start at 10, so a table indexed by these
// values needs a hole there.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;  // no palettes here: GetStockObject gives 0
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;  // only where the system profile names a GuiFont

// ---------------------------------------------------------------------------------------------
// GetDeviceCaps indexes.
constexpr int DRIVERVERSION = 0;
// The indexes are even numbers and not contiguous (44 is followed by 88), so they suit a switch
// better than a dense array.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMMARKERS = 20;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int PDEVICESIZE = 26;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;

// Results of GetDeviceCaps(TECHNOLOGY). They share the DT_ prefix with the DrawText options but
// not their meaning: DT_RASDISPLAY and DT_CENTER are both 1.
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;

// ---------------------------------------------------------------------------------------------
// Fonts.
constexpr int LF_FACESIZE = 32;

// The 16-bit LOGFONT: GetObject of a font copies exactly these 50 bytes.
struct LOGFONT {
  int16_t lfHeight;  // < 0: character height in pixels, > 0: cell height, 0: default
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];  // bytes in the system code page
};
// Five 16-bit fields, eight bytes and the 32-byte name give 10 + 8 + 32 = 50. No field needs more
// than 2-byte alignment, so no packing is required; a field widened to the host's int would break
// the sum.
static_assert(sizeof(LOGFONT) == 50, "LOGFONT must keep its 16-bit layout");
using LPLOGFONT = LOGFONT*;

// Values for lfWeight and tmWeight. 0 leaves the weight open, so a zeroed LOGFONT does not ask for
// a thin font.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_REGULAR = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
// Not the zero value: a LOGFONT cleared to zeros asks for ANSI_CHARSET, so a caller that wants the
// default set must store 1 explicitly.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
// The family sits in the high four bits and is combined with a pitch by OR: VARIABLE_PITCH |
// FF_SWISS is 0x22. Families are numbers, not flags (FF_MODERN 0x30 contains the bits of FF_ROMAN
// and FF_SWISS), so mask with 0xF0 and compare.
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// The 16-bit TEXTMETRIC.
struct TEXTMETRIC {
  // The cell height, equal to tmAscent + tmDescent. It includes tmInternalLeading but not
  // tmExternalLeading, so lines are spaced by tmHeight + tmExternalLeading. A cell of 16 with
  // internal leading 3 has a character height of 13, which a LOGFONT requests as lfHeight -13.
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;  // TMPF_FIXED_PITCH set means the font is NOT fixed pitch
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// The opposite sense of FIXED_PITCH, which has the same value 1 in lfPitchAndFamily; copying the
// low bits from a TEXTMETRIC into a LOGFONT would therefore turn a variable font into a request
// for a fixed one.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

// ---------------------------------------------------------------------------------------------
// Brushes and pens, in the 16-bit layouts GetObject copies.
#pragma pack(push, 2)
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // An HS_ pattern, meaningful only when lbStyle is BS_HATCHED.
  int16_t lbHatch;
};
// GetObject fills this record and CreatePenIndirect takes it, so a pen can be copied with one
// attribute changed by reading, editing and creating again.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width, y unused
  COLORREF lopnColor;
};
#pragma pack(pop)
// 2 + 4 + 2 bytes. The packing of 2 puts lbColor at offset 2; with its natural 4-byte alignment
// the record would grow to 12 bytes.
static_assert(sizeof(LOGBRUSH) == 8, "LOGBRUSH must keep its 16-bit layout");
// 2 + 4 + 4 bytes, with lopnColor at offset 6. Without the packing it would move to offset 8 and
// the record would take 12 bytes.
static_assert(sizeof(LOGPEN) == 10, "LOGPEN must keep its 16-bit layout");

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// GetObjectType-like kinds are not part of the 16-bit API; GetObject tells them by size.

// ---------------------------------------------------------------------------------------------
// Text drawing.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT TA_NOUPDATECP = 0;
// Text output then starts at the current position instead of the x and y passed, and advances it;
// MoveTo sets the starting point.
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. Test with a mask:
// TA_CENTER | TA_BASELINE is 30, and 30 & TA_RIGHT is nonzero although the text is centred, while
// (30 & TA_CENTER) == TA_CENTER is right.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

constexpr UINT ETO_GRAYED = 1;
constexpr UINT ETO_OPAQUE = 2;
constexpr UINT ETO_CLIPPED = 4;

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
// Vertical placement, here and with DT_BOTTOM, takes effect only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
// The high byte of the format then holds the tab width, so the options from 0x0100 up cannot be
// combined with it: a width of 4 is 0x0400, the same bit as DT_CALCRECT.
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_INTERNAL = 0x1000;

// Cannot clash with an RGB colour, whose top byte is 0. GetPixel gives it for a point outside the
// clipping region.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------------
// Raster operations of PatBlt.
constexpr DWORD PATCOPY = 0x00F00021;
// The third byte is the truth table of the operation, with the pattern as 0xF0 and the destination
// as 0xAA: 0xF0 ^ 0xAA = 0x5A. Being an XOR, a second run with the same brush restores the pixels.
// None of the codes here involves a source bitmap, which PatBlt does not have.
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---------------------------------------------------------------------------------------------
// System colours (GetSysColor); the defaults are those of a Windows 3.1 desktop.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
// The last valid index, not a count: a table of all colours needs COLOR_ENDCOLORS + 1 = 21
// entries.
constexpr int COLOR_ENDCOLORS = COLOR_BTNHIGHLIGHT;

// ---------------------------------------------------------------------------------------------
// System metrics (GetSystemMetrics), those of a 640 x 480 VGA Windows 3.1 desktop.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
// The reserved entries fill 24 to 27, which keeps SM_CXMIN at 28.
constexpr int SM_RESERVED1 = 24;
constexpr int SM_RESERVED2 = 25;
constexpr int SM_RESERVED3 = 26;
constexpr int SM_RESERVED4 = 27;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_PENWINDOWS = 41;
constexpr int SM_DBCSENABLED = 42;
// A count, unlike COLOR_ENDCOLORS: valid indexes run from 0 to 42.
constexpr int SM_CMETRICS = 43;

// ---------------------------------------------------------------------------------------------
// Device contexts and objects.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
// Saved states form a stack and the result is the number RestoreDC takes. After three saves,
// RestoreDC(hdc, -1) returns to the third, while RestoreDC(hdc, 1) returns to the first and
// discards the later two.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // saved < 0: relative to the newest saved state

HGDIOBJ GetStockObject(int index);
// Returns the object of the same kind that was selected before. Keep it and select it back before
// deleting your own object, which must not be deleted while a DC still uses it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // stock objects are never deleted (TRUE, nothing happens)
// Copies the object's LOGFONT, LOGBRUSH or LOGPEN (at most `size` bytes); the bytes copied, 0 on
// failure. With a null buffer, the size the object's record needs.
int GetObject(HGDIOBJ object, int size, void* buffer);

HFONT CreateFontIndirect(const LOGFONT* logFont);
// The parameters follow the LOGFONT fields in order. The five leading ints are 16-bit fields
// there, and the compiler cannot notice two of them swapped.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);

// ---------------------------------------------------------------------------------------------
// Attributes.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
// Returns the previous colour, so a caller can restore it. The colour shows behind text when the
// background mode is OPAQUE, or through ETO_OPAQUE whatever the mode.
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
// Each half is a 16-bit signed coordinate: (-5, 10) comes back as 0x000AFFFB, so cast each word to
// int16_t before widening or -5 reads as 65531.
DWORD GetCurrentPosition(HDC hdc);  // x low word, y high word
// The DC's origin on its device (window origin in device units): x low word, y high word.
DWORD GetDCOrg(HDC hdc);

// ---------------------------------------------------------------------------------------------
// Text.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // cx low word, cy high word
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
int GetTextFace(HDC hdc, int count, LPSTR face);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// With dx null the font's own widths space the text; otherwise dx supplies the advances for the
// count given. rect matters for ETO_OPAQUE and ETO_CLIPPED.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx);
// Returns the height of the text drawn (or measured, with DT_CALCRECT); count -1: NUL-terminated.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);

// ---------------------------------------------------------------------------------------------
// Drawing.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverting the same rectangle twice restores it, which suits temporary highlights.
void InvertRect(HDC hdc, const RECT* rect);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
DWORD MoveTo(HDC hdc, int x, int y);  // the previous position: x low word, y high word
// Draws up to but not including the end point, then makes it the current position: from (0, 0),
// LineTo(10, 0) paints x 0 to 9, and a chained call continues at 10.
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// ---------------------------------------------------------------------------------------------
// System colours and metrics.
COLORREF GetSysColor(int index);
// The arrays run in parallel: colors[i] is the new value for indexes[i], so both need count
// entries.
void SetSysColors(int count, const int* indexes, const COLORREF* colors);
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------------------------
// Rectangles.
void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* dst, const RECT* src);
void OffsetRect(RECT* rect, int dx, int dy);
// Moves all four sides, so the width changes by 2 * dx: left 10, right 30 with dx -2 becomes 12
// and 28, a width of 16 instead of 20.
void InflateRect(RECT* rect, int dx, int dy);
// The right and bottom edges lie outside a rectangle, so spans 0 to 10 and 10 to 20 only touch:
// the result is FALSE and dst becomes empty.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// An empty rectangle adds nothing to the union, so accumulation can start from SetRectEmpty
// without pulling in the point (0, 0).
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// Left and top count as inside, right and bottom as outside, so a point on the border of two
// adjoining rectangles belongs to just one.
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL IsRectEmpty(const RECT* rect);
// Compares coordinates, not areas: two empty rectangles at different places are unequal, so use
// IsRectEmpty to test for emptiness.
BOOL EqualRect(const RECT* a, const RECT* b);
