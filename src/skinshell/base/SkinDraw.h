#pragma once
// The skinned frame's drawing helpers, shared by skinshell and the libraries that draw in its
// style: Chinese large-number formatting (万, 亿, 万亿), gradient fills, solid and dashed lines,
// chart-axis scale labels, text in the two fixed faces, bitmap placement, and two chart frames
// (a value axis box and a percentage price-and-volume frame).
//
// Coordinates are device coordinates of the given context. Pens are solid; every object a
// helper creates is selected out and deleted before it returns.

#include "platform/core/Geometry.h"
#include "platform/gdi/GdiDefs.h"

class CBitmap;
class CDC;
class CFont;

namespace skinshell {

// value / 10^4 "万", / 10^8 "亿" or / 999,999,995,904 "万亿" (the 万亿 range's bounds are the
// single-precision values of 10^12 and 10^16), with 2 decimals, fewer while the text is longer
// than maxLength bytes. Null (buffer untouched) below 10,000, for negatives and above the range.
// The longest text is 14 bytes.
char* FormatLargeNumber(char* buffer, int maxLength, double value);

// Row by row (column by column) from the first colour towards the second, each channel moving by
// (end - current + n / 2) / n with n the rows (columns) left; drawn off-screen and copied.
void FillVerticalGradient(HDC dc, COLORREF top, COLORREF bottom, const RECT* rect);
void FillHorizontalGradient(HDC dc, COLORREF left, COLORREF right, const RECT* rect);
// A new bitmap (the caller owns it) holding the context's pixels of rect; null when empty.
HBITMAP CopyRectToBitmap(HDC dc, const RECT* rect);

void DrawSolidLine(CDC* dc, int penWidth, COLORREF colour, int x1, int y1, int x2, int y2);
// 3-pixel dashes with 3-pixel gaps, stepping both axes: horizontal, vertical and 45-degree lines
// with x1 <= x2 and y1 <= y2.
void DrawDashedLine(CDC* dc, int penWidth, COLORREF colour, int x1, int y1, int x2, int y2);
void DrawDashedRows(CDC* dc, int penWidth, COLORREF colour, int count, int left, int top, int right,
                    int bottom);

// Labels of a vertical axis: value from at the bottom, to at the top, text 7 pixels above its
// line; Left draws at x + 1 (left-top aligned), Right ends one pixel left of x.
void DrawScaleLabelsLeft(CDC* dc, COLORREF colour, int count, int x, int top, int ignored, int bottom,
                         double from, double to, BOOL firstToo, BOOL lastToo, int decimals);
void DrawScaleLabelsRight(CDC* dc, COLORREF colour, int count, int x, int top, int ignored, int bottom,
                          double from, double to, BOOL firstToo, BOOL lastToo, int decimals);
// Labels of a horizontal axis (from at the right end), tops at y + 3.
void DrawScaleLabelsBelow(CDC* dc, COLORREF colour, int count, int left, int y, int right, int ignored,
                          double from, double to, BOOL firstToo, BOOL lastToo, int decimals);

void DrawFrameRect(CDC* dc, int left, int top, int right, int bottom, int penWidth, COLORREF colour);
void DrawFilledEllipse(CDC* dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline,
                       int penWidth);
void DrawRoundFrame(CDC* dc, int penWidth, COLORREF colour, const RECT* rect, int cornerWidth,
                    int cornerHeight);

// Text in the skin's Latin face ("HelveticaNeueLT Pro 55 Roman") of that height, transparent.
void DrawFixedFontText(CDC* dc, const char* text, RECT rect, int height, COLORREF colour, BOOL bold,
                       UINT format);
CSize MeasureFixedFontText(CDC* dc, int height, const char* text, BOOL bold);

// Modes: 1 stretched over the area, 2 tiled, 3 centred unscaled; others leave the area as it is.
void DrawBitmapInRect(CDC* dc, int left, int top, int right, int bottom, CBitmap* bitmap, int mode);

// Selects the one "楷体" font of the library, re-made at that height; returns the font it replaced.
CFont* SelectKaitiFont(CDC* dc, int height);
BOOL TextOutKaiti(CDC* dc, int x, int y, const char* text, UINT align, int height, COLORREF background,
                  COLORREF textColour);

// A framed value scale (side 1: labels at the box's left edge, side 2: at box right + 50);
// 0 without drawing when the box is no taller than its header.
int DrawValueAxis(CDC* dc, RECT box, int headerHeight, int count, double from, double to, BOOL firstToo,
                  BOOL lastToo, int decimals, int side);

// The grid and labels of a price-and-volume chart with a percentage scale. low and high come
// back as the range drawn.
struct PercentChartFrame {
    CDC* dc = nullptr;
    RECT upper{};
    RECT lower{};
    int rowHeight = 0;
    double base = 0;
    double* low = nullptr;
    double* high = nullptr;
    double lowerMaximum = 0;
    double unused = 0;
    int decimals = 0;
};
int DrawPercentChartFrame(PercentChartFrame frame);

}  // namespace skinshell

// The gradient fills under the names the chart libraries call them by.
void g_DrawGradientV(HDC dc, COLORREF top, COLORREF bottom, RECT* rect);
void g_DrawGradientH(HDC dc, COLORREF left, COLORREF right, RECT* rect);
