#pragma once
// The drawing routines the chart controls share: the axis-number font, solid and dashed lines,
// an antialiased line and a bitmap drawn with a key colour; and the caption text every control
// writes in its own font.

#include "src/skinshell/base/SkinDraw.h"

#include "platform/core/WinDef.h"

class CDC;
class CFont;

// Selects the process's axis-number font ("楷体", `height` pixels), recreated at every call, and
// returns the font that was selected before; the caller selects it back when done.
CFont* SelectAxisFont(CDC* pDC, int height);
// A line from (x1, y1) to (x2, y2) with a solid pen; the end pixel is left out (the skin's).
using skinshell::DrawSolidLine;
// A horizontal or vertical line of 3 painted and 3 empty pixels; a start beyond the end draws
// nothing.
void DrawDashLine(CDC* pDC, int width, COLORREF color, int x1, int y1, int x2, int y2);
// An antialiased (Wu) line straight on the context's pixels; both end points get the colour.
void DrawSmoothLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color);
// The bitmap at (x, y); its pixels of the key colour leave the destination as it was.
void DrawMaskedBitmap(HDC hdc, int x, int y, HBITMAP bitmap, COLORREF key);

namespace plotctl {

// The caption face of every control.
inline constexpr char kCaptionFace[] = "HelveticaNeueLT Pro 55 Roman";

// A caption: DrawText in `rect` with `format`, transparent background, the caption face at
// `height` pixels (bold or normal) in `color`; colour, mode and font are put back afterwards.
void DrawCaption(CDC* pDC, const char* text, RECT rect, UINT format, int height, bool bold, COLORREF color);
// A text at (x, y) in the axis font of `height` with alignment `align` (TA_ flags) in `color`;
// everything is put back afterwards.
void DrawAxisText(CDC* pDC, const char* text, int x, int y, int height, UINT align, COLORREF color);
// The extent of a text in the caption face at `height`.
SIZE CaptionExtent(CDC* pDC, const char* text, int height, bool bold);
// The extent of a text in the axis font of `height`.
SIZE AxisExtent(CDC* pDC, const char* text, int height);

// Border sides as the setters number them.
enum BorderSide { kBorderTop = 0, kBorderBottom = 1, kBorderLeft = 2, kBorderRight = 3 };
// 1-pixel lines along the left, right − 1, top and bottom − 1 edges, each in its side's colour.
void DrawBorders(CDC* pDC, const RECT& client, const COLORREF colors[4]);

}  // namespace plotctl
