/*
 * Draws the skin's gradients, lines, axis labels, text and chart frames straight onto a caller's
 * context. The larger drawings are built from the smaller ones: the chart frames compute a scale,
 * lay down grid lines, select the shared Kaiti font and then place labels row by row. Two things
 * outlive a call: a per-thread gradient surface and the single Kaiti font, which must be selected
 * out of a context before it is made again. Helpers put back the pens, brushes and fonts they
 * select, but several leave the text or background colour changed.
 */
#include "src/skinshell/base/SkinDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace skinshell {

namespace {

// The single-precision values of 10^12 and 10^16: the bounds (and divisor) of the 万亿 range.
constexpr double kTrillion = 999999995904.0;
constexpr double kTrillionEnd = 10000000272564224.0;
constexpr const char* kFixedFace = "HelveticaNeueLT Pro 55 Roman";
constexpr COLORREF kGrid = RGB(128, 0, 0);

// Text beyond 63 characters is cut off by snprintf, which still terminates it.
std::string Format(const char* format, int decimals, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, decimals, value);
    return text;
}

// The label text of the vertical and horizontal axes.
std::string AxisLabel(double value, int decimals, bool large, bool zeroRule) {
    // Keeps a rounding remnant from printing as a negative zero: with 2 decimals, anything between
    // -0.006 and 0 is shown as 0.00.
    if (zeroRule && value < 0 && value > -0.6 * std::pow(10.0, -decimals)) value = 0;
    if (large && value >= 1000000) {
        char buffer[64] = {};
        // The limit of 8 bytes keeps labels narrow: 1,500,000 becomes "150.00万", 9 bytes in UTF-8,
        // and so is shortened to "150.0万". Values above the 万亿 range return null and fall through
        // to plain digits.
        if (FormatLargeNumber(buffer, 8, value)) return buffer;
    }
    return Format("%.*f", decimals, value);
}

// Guards the label loops, which divide by count.
bool ScaleArgs(int count, int length) {
    return length >= 1 && count >= 1;
}

// One solid row or column of the gradient: an opaque fill in the background colour, as
// FillSolidRect does, which paints what a solid brush would without making one per row.
void FillBand(HDC dc, const RECT& r, int red, int green, int blue) {
    ::SetBkColor(dc, RGB(red, green, blue));
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The off-screen surface of the gradients, kept per thread for the next fill of the same size
// (bars repaint their gradients at the same size again and again).
struct GradientSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap a new memory context starts with; it is selected back so that the surface's own
    // bitmap is free to be deleted.
    HGDIOBJ old = nullptr;
    int width = 0;
    int height = 0;
    // Resets the members to null after freeing, so a second call does nothing. The temporary
    // assigned here holds null handles, so its own destructor frees nothing.
    void Release() {
        if (dc) {
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
        if (bitmap) ::DeleteObject(bitmap);
        *this = GradientSurface{};
    }
    ~GradientSurface() { Release(); }
    // A surface of the same size comes back with the previous fill still on it, so the caller must
    // paint every pixel. The surface keeps ownership of the context returned.
    HDC For(int w, int h) {
        if (dc && w == width && h == height) return dc;
        Release();
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateBitmap(w, h, 1, 32, nullptr);
        old = ::SelectObject(dc, bitmap);
        width = w;
        height = h;
        return dc;
    }
};
thread_local GradientSurface t_gradient;

void Gradient(HDC dc, COLORREF from, COLORREF to, const RECT* rect, bool vertical) {
    if (!dc || !rect) return;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if ((vertical && w <= 0) || (!vertical && h <= 0)) return;
    if (w <= 0 || h <= 0) return;
    HDC mem = t_gradient.For(w, h);
    int r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    const int er = GetRValue(to), eg = GetGValue(to), eb = GetBValue(to);
    int n = vertical ? h : w;
    // Dividing the remaining distance by the remaining rows spreads the rounding error instead of
    // piling it up at the end. From 0 to 100 in 4 rows the channel paints 0, 25, 50 and 75; it
    // reaches 100 only after the last row. A single row gets just the first colour. n runs from
    // count down to 1, so the division is never by zero.
    for (int i = 0, count = n; i < count; ++i, --n) {
        FillBand(mem, vertical ? RECT{0, i, w, i + 1} : RECT{i, 0, i + 1, h}, r, g, b);
        r += (er - r + n / 2) / n;
        g += (eg - g + n / 2) / n;
        b += (eb - b + n / 2) / n;
    }
    ::BitBlt(dc, rect->left, rect->top, w, h, mem, 0, 0, SRCCOPY);
}

// The caller owns the font. A positive height asks for a cell height, which includes the internal
// leading, rather than a character height.
HFONT MakeFont(int height, int weight, const char* face) {
    return ::CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0, face);
}

}  // namespace

char* FormatLargeNumber(char* buffer, int maxLength, double value) {
    const char* unit = nullptr;
    double shown = 0;
    if (value >= 10000 && value < 100000000) {
        unit = "%.*f万";
        shown = value / 10000;
    } else if (value >= 100000000 && value < kTrillion) {
        unit = "%.*f亿";
        shown = value / 100000000;
    } else if (value >= kTrillion && value < kTrillionEnd) {
        unit = "%.*f万亿";
        shown = value / kTrillion;
    } else {
        return nullptr;
    }
    std::string text;
    // Drops decimals until the text fits: 12,345,678 with a limit of 8 tries "1234.57万" and
    // "1234.6万" (10 and 9 bytes in UTF-8) and settles on "1235万" at 7. With no decimals left the
    // text is accepted even if it is longer than maxLength, so the buffer must be sized for the
    // longest text and not for the limit.
    for (int precision = 2;; --precision) {
        text = Format(unit, precision, shown);
        if (static_cast<int>(text.size()) <= maxLength || precision == 0) break;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

void FillVerticalGradient(HDC dc, COLORREF top, COLORREF bottom, const RECT* rect) {
    Gradient(dc, top, bottom, rect, true);
}

void FillHorizontalGradient(HDC dc, COLORREF left, COLORREF right, const RECT* rect) {
    Gradient(dc, left, right, rect, false);
}

HBITMAP CopyRectToBitmap(HDC dc, const RECT* rect) {
    if (!dc || !rect) return nullptr;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return nullptr;
    HDC mem = ::CreateCompatibleDC(dc);
    // Made from dc and not from mem, because a new memory context holds a monochrome bitmap and
    // would yield a monochrome copy.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, w, h, dc, rect->left, rect->top, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return bitmap;
}

void DrawSolidLine(CDC* dc, int penWidth, COLORREF colour, int x1, int y1, int x2, int y2) {
    if (!dc) return;
    CPen pen(PS_SOLID, penWidth, colour);
    CPen* old = dc->SelectObject(&pen);
    // LineTo leaves out the end point itself, so a thin line stops one pixel short of (x2, y2).
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    // The pen has to leave the context before its destructor deletes it at the end of the scope.
    dc->SelectObject(old);
}

void DrawDashedLine(CDC* dc, int penWidth, COLORREF colour, int x1, int y1, int x2, int y2) {
    if (!dc) return;
    CPen pen(PS_SOLID, penWidth, colour);
    CPen* old = dc->SelectObject(&pen);
    int x = x1, y = y1;
    for (;;) {
        // Clamping each axis to its end finishes the line exactly there: from x = 0 to 10 the
        // dashes are 0 to 3 and 6 to 9, and the next start is clamped to 10, which ends the loop.
        // An axis that does not change stays at its end value throughout. A horizontal line with
        // x2 below x1 is clamped at once and comes out as one unbroken stroke.
        const int ex = std::min(x + 3, x2), ey = std::min(y + 3, y2);
        dc->MoveTo(x, y);
        dc->LineTo(ex, ey);
        if (ex >= x2 && ey >= y2) break;
        x = std::min(ex + 3, x2);
        y = std::min(ey + 3, y2);
        if (x >= x2 && y >= y2) break;
    }
    dc->SelectObject(old);
}

void DrawDashedRows(CDC* dc, int penWidth, COLORREF colour, int count, int left, int top, int right,
                    int bottom) {
    if (!dc || bottom - top <= 0) return;
    for (int k = 0; k < count; ++k) {
        // The first row lies on top and none lies on bottom: 20 to 120 with 4 rows gives 20, 45,
        // 70 and 95. Multiplying before dividing keeps the integer rounding from adding up.
        const int y = top + (k * (bottom - top)) / count;
        DrawDashedLine(dc, penWidth, colour, left, y, right, y);
    }
}

void DrawScaleLabelsLeft(CDC* dc, COLORREF colour, int count, int x, int top, int, int bottom, double from,
                         double to, BOOL firstToo, BOOL lastToo, int decimals) {
    if (!dc || !ScaleArgs(count, bottom - top)) return;
    dc->SetTextColor(colour);
    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    // Runs from the bottom upwards, with count + 1 positions for count intervals. For values 0 to
    // 100, top 20, bottom 120 and count 4, i = 1 is 25 and its text starts at 20 + 75 - 7 = 88.
    // The text colour stays changed afterwards; the alignment is put back.
    for (int i = 0; i <= count; ++i) {
        if ((i == 0 && !firstToo) || (i == count && !lastToo)) continue;
        const double value = from + (to - from) * i / count;
        const std::string text = AxisLabel(value, decimals, true, true);
        const int y = top + ((bottom - top) * (count - i)) / count - 7;
        dc->TextOut(x + 1, y, text.c_str(), static_cast<int>(text.size()));
    }
    dc->SetTextAlign(oldAlign);
}

void DrawScaleLabelsRight(CDC* dc, COLORREF colour, int count, int x, int top, int, int bottom, double from,
                          double to, BOOL firstToo, BOOL lastToo, int decimals) {
    if (!dc || !ScaleArgs(count, bottom - top)) return;
    dc->SetTextColor(colour);
    for (int i = 0; i <= count; ++i) {
        if ((i == 0 && !firstToo) || (i == count && !lastToo)) continue;
        const double value = from + (to - from) * i / count;
        // Unlike the left-hand labels, large values are written out in full digits here.
        const std::string text = AxisLabel(value, decimals, false, true);
        const int y = top + ((bottom - top) * (count - i)) / count - 7;
        // Right alignment is done by measuring the text in the selected font, so the context must
        // be in left-aligned text mode and already hold the font wanted.
        const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
        dc->TextOut(x - size.cx - 1, y, text.c_str(), static_cast<int>(text.size()));
    }
}

void DrawScaleLabelsBelow(CDC* dc, COLORREF colour, int count, int left, int y, int right, int, double from,
                          double to, BOOL firstToo, BOOL lastToo, int decimals) {
    if (!dc || !ScaleArgs(count, right - left)) return;
    dc->SetTextColor(colour);
    for (int i = 0; i <= count; ++i) {
        if ((i == 0 && !firstToo) || (i == count && !lastToo)) continue;
        const double value = from + (to - from) * i / count;
        const std::string text = AxisLabel(value, decimals, true, false);
        // Position and value run in opposite directions: with left 0, right 100 and count 4, i = 1
        // starts at 75 - 7 = 68. The shift of 7 is fixed and does not depend on the width of the
        // text.
        const int x = left + ((right - left) * (count - i)) / count - 7;
        dc->TextOut(x, y + 3, text.c_str(), static_cast<int>(text.size()));
    }
}

void DrawFrameRect(CDC* dc, int left, int top, int right, int bottom, int penWidth, COLORREF colour) {
    if (!dc) return;
    CPen pen(PS_SOLID, penWidth, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush leaves the pixels inside the frame as they are; the context's current brush
    // would paint over them.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(left, top, right, bottom);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void DrawFilledEllipse(CDC* dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline,
                       int penWidth) {
    if (!dc) return;
    CPen pen(PS_SOLID, penWidth, outline);
    CBrush brush(fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Ellipse(left, top, right, bottom);
    // Both objects are selected out before brush and pen are destroyed at the end of the scope.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void DrawRoundFrame(CDC* dc, int penWidth, COLORREF colour, const RECT* rect, int cornerWidth,
                    int cornerHeight) {
    if (!dc || !rect) return;
    CPen pen(PS_SOLID, penWidth, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->RoundRect(rect->left, rect->top, rect->right, rect->bottom, cornerWidth, cornerHeight);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void DrawFixedFontText(CDC* dc, const char* text, RECT rect, int height, COLORREF colour, BOOL bold,
                       UINT format) {
    if (!dc || !text) return;
    // The font is made for this one call and deleted only after the old one is back in the
    // context. Text colour and background mode are restored too, so the caller sees no change of
    // state.
    HFONT font = MakeFont(height, bold ? 700 : 400, kFixedFace);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    const COLORREF oldColour = dc->SetTextColor(colour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, -1, &rect, format);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    ::DeleteObject(font);
}

CSize MeasureFixedFontText(CDC* dc, int height, const char* text, BOOL bold) {
    if (!dc || !text) return CSize(0, 0);
    // Uses the same font settings as DrawFixedFontText, so the size matches what that function
    // draws for the same height and weight. The text is measured as a single line.
    HFONT font = MakeFont(height, bold ? 700 : 400, kFixedFace);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    ::DeleteObject(font);
    return size;
}

void DrawBitmapInRect(CDC* dc, int left, int top, int right, int bottom, CBitmap* bitmap, int mode) {
    if (!dc || !bitmap || !bitmap->GetSafeHandle()) return;
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap area;
    area.CreateCompatibleBitmap(dc, w, h);
    CBitmap* oldArea = mem.SelectObject(&area);
    // Starts from what is already on the target, so the margins around a centred picture, and the
    // whole area in an unknown mode, survive the final copy back.
    mem.BitBlt(0, 0, w, h, dc, left, top, SRCCOPY);
    BITMAP info{};
    bitmap->GetBitmap(&info);
    CDC picture;
    picture.CreateCompatibleDC(dc);
    CBitmap* oldPicture = picture.SelectObject(bitmap);
    switch (mode) {
        case 1:
            mem.StretchBlt(0, 0, w, h, &picture, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            break;
        case 2: {
            CBrush pattern;
            pattern.CreatePatternBrush(bitmap);
            // The pattern starts at the corner of the off-screen area, so the tiles line up with
            // the target rectangle wherever it lies on dc.
            RECT all{0, 0, w, h};
            mem.FillRect(&all, &pattern);
            break;
        }
        case 3:
            // A picture larger than the area gets negative offsets and is cropped evenly: 140
            // pixels in a width of 100 start at -20.
            mem.BitBlt((w - info.bmWidth) / 2, (h - info.bmHeight) / 2, info.bmWidth, info.bmHeight, &picture,
                       0, 0, SRCCOPY);
            break;
        default:
            break;
    }
    picture.SelectObject(oldPicture);
    dc->BitBlt(left, top, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldArea);
}

CFont* SelectKaitiFont(CDC* dc, int height) {
    // One font object for the library, replaced at every call (user-interface thread only).
    static CFont font;
    if (!dc) return nullptr;
    // The earlier font is deleted here, so each caller must select the returned font back into its
    // context before the next call; otherwise the object would be deleted while in use. Deleting
    // also empties the wrapper, ready for Attach.
    font.DeleteObject();
    font.Attach(MakeFont(height, 400, "楷体"));
    return dc->SelectObject(&font);
}

BOOL TextOutKaiti(CDC* dc, int x, int y, const char* text, UINT align, int height, COLORREF background,
                  COLORREF textColour) {
    if (!dc || !text) return FALSE;
    CFont* oldFont = SelectKaitiFont(dc, height);
    // Background and text colour stay set after the call, while alignment and font are restored.
    // The background colour shows only if the context is in opaque mode.
    dc->SetBkColor(background);
    dc->SetTextColor(textColour);
    const UINT oldAlign = dc->SetTextAlign(align);
    dc->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
    return TRUE;
}

int DrawValueAxis(CDC* dc, RECT box, int headerHeight, int count, double from, double to, BOOL firstToo,
                  BOOL lastToo, int decimals, int side) {
    if (!dc || box.bottom - box.top <= headerHeight) return 0;
    // An unknown side counts as success, though nothing is drawn, so a result of 1 does not prove
    // that there is an axis.
    if (side != 1 && side != 2) return 1;
    dc->Draw3dRect(&box, kGrid, kGrid);
    // Rows and labels get the same top, bottom and count, which keeps each label beside its line;
    // the header stays free of both.
    DrawDashedRows(dc, 1, kGrid, count, box.left, box.top + headerHeight, box.right, box.bottom);
    CFont* oldFont = SelectKaitiFont(dc, 12);
    dc->SetBkColor(RGB(0, 0, 0));
    if (side == 1) {
        DrawScaleLabelsLeft(dc, RGB(192, 192, 192), count, box.left, box.top + headerHeight, 0, box.bottom,
                            from, to, firstToo, lastToo, decimals);
    } else {
        const UINT oldAlign = dc->GetTextAlign();
        DrawScaleLabelsLeft(dc, RGB(192, 192, 192), count, box.right + 50, box.top + headerHeight, 0,
                            box.bottom, from, to, firstToo, lastToo, decimals);
        dc->SetTextAlign(oldAlign);
    }
    dc->SelectObject(oldFont);
    return 1;
}

int DrawPercentChartFrame(PercentChartFrame f) {
    CDC* dc = f.dc;
    if (!dc || !f.low || !f.high || f.rowHeight <= 0 || f.decimals < 0) return 0;
    const int uw = f.upper.right - f.upper.left, uh = f.upper.bottom - f.upper.top;
    const int lw = f.lower.right - f.lower.left, lh = f.lower.bottom - f.lower.top;
    if (uw <= 0 || uh <= 0 || lw <= 0 || lh <= 0) return 0;

    double base = f.base;
    // With no usable base, the middle of the incoming range takes its place, which is why low and
    // high must hold the data range on entry.
    if (base < 0.0001) base = (*f.low + *f.high) / 2;
    // Halving first makes the row count even, so that a grid line falls on the base: a height of
    // 205 with rows of 20 gives 102 / 20 = 5, doubled to 10. A pane lower than two rows gets 0,
    // and the loops that divide by the count do not run.
    const int rows = ((uh / 2) / f.rowHeight) * 2;
    const int lowerRows = ((lh / 2) / f.rowHeight) * 2;
    // The larger distance from the base is used on both sides, which keeps the base in the middle.
    const double span = std::max(std::fabs(*f.low - base), std::fabs(*f.high - base));
    const double unit = std::pow(10.0, -f.decimals);
    // Narrow ranges are widened so that neighbouring rows differ by 2, 4 or 6 units of the last
    // decimal and their labels stay distinct. With base 10.00, low 9.95, high 10.12, 2 decimals
    // and 10 rows, the span of 0.12 exceeds 0.10 but not 0.20, so the range becomes 9.80 to 10.20.
    // Wider spans are kept as they are.
    double half = span;
    if (span < rows * unit)
        half = rows * unit;
    else if (span < rows * 2 * unit)
        half = rows * 2 * unit;
    else if (span < rows * 3 * unit)
        half = rows * 3 * unit;
    *f.low = base - half;
    *f.high = base + half;

    RECT lower = f.lower;
    // Right edges are exclusive, so the extra pixel puts the border on column f.lower.right
    // itself. The volume labels below start from this widened edge as well.
    lower.right += 1;
    dc->Draw3dRect(&lower, kGrid, kGrid);
    for (int k = 0; k < rows; ++k) {
        const int y = f.upper.top + (uh * k) / rows;
        DrawSolidLine(dc, 1, kGrid, f.upper.left, y, f.upper.right, y);
    }
    // The base line, drawn thicker over the grid line that the even row count places at the same
    // height.
    const int middle = f.upper.top + uh / 2;
    DrawSolidLine(dc, 2, kGrid, f.upper.left, middle, f.upper.right, middle);
    for (int k = 0; k < lowerRows; ++k) {
        const int y = f.lower.top + (lh * k) / lowerRows;
        DrawSolidLine(dc, 1, kGrid, f.lower.left, y, f.lower.right, y);
    }
    for (int k = 0; k <= 8; ++k) {
        // The positions come from the upper pane alone, while the lines run down through the lower
        // one, so the two match only if they share their left and right edges.
        const int x = f.upper.left + (uw * k) / 8;
        if (k % 2 == 0)
            DrawSolidLine(dc, 1, kGrid, x, f.upper.top, x, f.lower.bottom);
        else
            DrawDashedLine(dc, 1, kGrid, x, f.upper.top, x, f.lower.bottom);
    }

    CFont* oldFont = SelectKaitiFont(dc, 12);
    dc->SetBkColor(RGB(0, 0, 0));
    char format[16];
    // Builds the number format once for all rows: 2 decimals give "%.2f".
    std::snprintf(format, sizeof format, "%%.%df", f.decimals);
    // Starts at 1, so the lowest value has no label. The row at rows / 2 is the base itself.
    for (int i = 1; i <= rows; ++i) {
        double value = *f.low + (*f.high - *f.low) * i / rows;
        // Taken before the value may be set to zero below, so the colour follows the true
        // difference. The tolerance of 0.0001 keeps rounding noise from colouring the base row;
        // above it is red and below it green, as is usual on Chinese markets.
        const double diff = value - base;
        const COLORREF colour =
            diff < -0.0001 ? RGB(0, 230, 0) : (diff > 0.0001 ? RGB(255, 50, 50) : RGB(192, 192, 192));
        if (value < 0 && value > -0.51 * unit) value = 0;
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        const int y = f.upper.top + (uh * (rows - i)) / rows - 7;
        dc->SetTextColor(colour);
        const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
        dc->TextOut(f.upper.left - size.cx - 1, y, text, static_cast<int>(std::strlen(text)));
        // The percentage has no sign, the colour alone tells the direction: 10.20 on a base of
        // 10.00 gives "2.00%". A base that is not positive gives 0 instead of a division by zero.
        double percent = base <= 0.0001 ? 0 : std::fabs(value - base) * 100 / base;
        if (percent > 10.5) percent = 10;
        std::snprintf(text, sizeof text, "%.2f%%", percent);
        dc->TextOut(f.upper.right + 3, y, text, static_cast<int>(std::strlen(text)));
    }
    // The zero label at the bottom is left out and the top one kept. Values are a hundredth of
    // lowerMaximum without decimals, shortened with 万 or 亿 from a million upwards.
    DrawScaleLabelsLeft(dc, RGB(192, 192, 0), lowerRows, lower.right, f.lower.top, 0, f.lower.bottom, 0,
                        f.lowerMaximum / 100, FALSE, TRUE, 0);
    dc->SelectObject(oldFont);
    return 1;
}

}  // namespace skinshell

// Forwards unchanged; a null context or rectangle draws nothing, and the rectangle is not
// modified.
void g_DrawGradientV(HDC dc, COLORREF top, COLORREF bottom, RECT* rect) {
    skinshell::FillVerticalGradient(dc, top, bottom, rect);
}

void g_DrawGradientH(HDC dc, COLORREF left, COLORREF right, RECT* rect) {
    skinshell::FillHorizontalGradient(dc, left, right, rect);
}
