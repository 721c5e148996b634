// The shared painter of the Windows 3.1 control parts: bevels, buttons, check boxes, frames,
// focus rectangles, scroll bar parts, captions, in the flat white and the grey 3-D look.
#pragma once

#include "win16/gdi.h"

namespace win16::gdi {

// Flat: the Windows 3.1 default (white controls with black frames); ThreeD: the grey 3-D look of
// DS_3DLOOK dialogs and of the 3-D controls library.
enum class Look { Flat, ThreeD };

// Every call draws on a DC in its logical coordinates; rectangles exclude right and bottom.

// A bevel of `width` (1 or 2) pixels inside `rect`: raised is highlight top-left and shadow
// bottom-right, sunken the reverse. The interior is not touched.
void DrawBevel(HDC hdc, const RECT& rect, bool raised, int width);
// A sunken 3-D field border (edit and list boxes of the 3-D look): shadow/highlight outside,
// black/face inside, two pixels.
void DrawSunkenField(HDC hdc, const RECT& rect);
// A one-pixel frame in a colour.
void DrawFlatFrame(HDC hdc, const RECT& rect, COLORREF color);

struct PushButtonState {
  bool pressed = false;
  bool isDefault = false;  // the thick black frame of the default button
  bool focused = false;    // draws the dotted focus rectangle around the content
  bool enabled = true;
};
// Draws the whole button face (frame, bevel, face) and, when `text` is not null, its text
// centred in the font selected into the DC, with '&' prefixes and grey text when disabled.
// Returns the content rectangle (where the text goes, shifted when pressed).
RECT DrawPushButton(HDC hdc, const RECT& rect, const PushButtonState& state, Look look,
                    const char* text);

// The check box square (13 x 13 at box's top-left): flat is a black frame on white, 3-D a
// sunken field; `checked` draws the mark (flat: an X cross, 3-D: a tick); `pressed` greys the
// inside as while the mouse holds it; `grayed` the third state.
void DrawCheckBox(HDC hdc, int x, int y, bool checked, bool pressed, bool grayed, bool enabled,
                  Look look);
constexpr int kCheckBoxSize = 13;
// A radio button circle (12 x 12) at (x, y).
void DrawRadioButton(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled, Look look);
constexpr int kRadioButtonSize = 12;

// A group box frame: the line runs through the middle of the text's height (textHeight) and
// leaves a gap between textLeft and textRight (logical x) for the caption.
void DrawGroupBoxFrame(HDC hdc, const RECT& rect, int textHeight, int textLeft, int textRight,
                       Look look);

// The dotted focus rectangle: every other pixel inverted, drawn twice it disappears.
void DrawFocusRectangle(HDC hdc, const RECT& rect);

enum class ArrowDirection { Up, Down, Left, Right };
// A scroll bar arrow button with its black triangle (grey when disabled).
void DrawScrollArrow(HDC hdc, const RECT& rect, ArrowDirection direction, bool pressed,
                     bool enabled, Look look);
// The thumb (a raised button face) and the track (COLOR_SCROLLBAR; inverted while pressed).
void DrawScrollThumb(HDC hdc, const RECT& rect, Look look);
void DrawScrollTrack(HDC hdc, const RECT& rect, bool pressed);
// The drop-down button of a combo box: a button with an arrow and a bar under it.
void DrawComboDropButton(HDC hdc, const RECT& rect, bool pressed, bool enabled, Look look);

// A caption bar: filled with COLOR_ACTIVECAPTION or COLOR_INACTIVECAPTION, the text centred in
// COLOR_CAPTIONTEXT or COLOR_INACTIVECAPTIONTEXT in the DC's font.
void DrawCaptionBar(HDC hdc, const RECT& rect, bool active, const char* text, int count);
// The system menu box (the grey box with the bar) and the minimize/maximize boxes.
void DrawSystemMenuBox(HDC hdc, const RECT& rect, bool pressed);
void DrawMinimizeBox(HDC hdc, const RECT& rect, bool pressed);
void DrawMaximizeBox(HDC hdc, const RECT& rect, bool pressed);

// Draws disabled text as Windows 3.1 does: flat look in COLOR_GRAYTEXT, 3-D look embossed (white
// copy one pixel down-right under a COLOR_BTNSHADOW copy). The format is DrawText's; the DC's
// text colour and background mode are kept.
int DrawDisabledText(HDC hdc, const char* text, int count, RECT* rect, UINT format, Look look);

}  // namespace win16::gdi

namespace win16::gdi {

// ---------------------------------------------------------------------------------------------
// The frame parts of the Windows 95 look (caption_parts_95.cpp).

// A colour fill and edges (top-left in one colour, bottom-right in another), for painters that
// build their own parts from them.
void FillColor(HDC hdc, const RECT& rect, COLORREF color);
void DrawEdges(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight, int width);

// The raised two-pixel edge of windows and caption buttons: face and black outside, highlight
// and shadow inside.
void DrawRaisedEdge(HDC hdc, const RECT& rect);

enum class CaptionButton { Close, Minimize, Maximize, Restore };
// A caption button with its glyph; a disabled one shows the glyph embossed in grey.
void DrawCaptionButton(HDC hdc, const RECT& rect, CaptionButton button, bool pressed, bool enabled);

// A caption bar with its text left-aligned from `textLeft`, cut with "..." where it does not fit.
void DrawCaptionBarLeft(HDC hdc, const RECT& rect, int textLeft, bool active, const char* text,
                        int count);

// An icon drawn at half size (16 x 16 from 32 x 32), as captions show it.
void DrawSmallIcon(HDC hdc, int x, int y, HICON icon);

}  // namespace win16::gdi
