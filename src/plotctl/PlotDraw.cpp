/*
 * Paints lines, masked bitmaps and text onto a device context the caller supplies, and measures
 * text in the same fonts. Caption text builds a font for each call, while axis text goes through
 * one process-wide font that SelectAxisFont replaces each time. The pens, fonts, colours and modes
 * set here are put back before returning; the exception is the axis font, whose restoring depends
 * on what SelectAxisFont hands back.
 */
#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The one axis font of the process, replaced at every request.
CFont& AxisFont() {
    static CFont font;
    return font;
}

void CreateFontFace(CFont& font, int height, int weight, const char* face) {
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
}

// `keep` is the share of the present value that stays, from 0 to 1. Each product is truncated on
// its own, so equal inputs can lose one: 255 over 255 at 0.5 gives 127 + 127 = 254.
BYTE Blend(BYTE present, BYTE colour, float keep) {
    return static_cast<BYTE>(static_cast<int>(present * keep) + static_cast<int>(colour * (1.0f - keep)));
}

COLORREF Mix(COLORREF present, COLORREF colour, float keep) {
    return RGB(Blend(GetRValue(present), GetRValue(colour), keep),
               Blend(GetGValue(present), GetGValue(colour), keep),
               Blend(GetBValue(present), GetBValue(colour), keep));
}

}  // namespace

CFont* SelectAxisFont(CDC* pDC, int height) {
    CFont& font = AxisFont();
    // The context may still hold the old font: select the new one before the old goes.
    CFont next;
    CreateFontFace(next, height, FW_NORMAL, "楷体");
    CFont* previous = pDC->SelectObject(&next);
    // The old axis font is deleted just below, so it must not be handed back; null tells the
    // caller that there is nothing to restore.
    if (previous == &font) previous = nullptr;
    font.DeleteObject();
    // Detaching leaves `next` empty, so its destructor does not delete the handle that `font` now
    // owns.
    font.Attach(next.Detach());
    pDC->SelectObject(&font);
    return previous;
}

void DrawDashLine(CDC* pDC, int width, COLORREF color, int x1, int y1, int x2, int y2) {
    CPen pen(PS_SOLID, width, color);
    CPen* old = pDC->SelectObject(&pen);
    int x = x1, y = y1;
    while (x < x2 || y < y2) {
        // Both coordinates step by 6 even when one is fixed, so the fixed one is pulled back here.
        // From x 0 to 10 with width 1, the dashes cover pixels 0-2 and 6-8, then x = 12 ends the
        // loop.
        x = std::min(x, x2);
        y = std::min(y, y2);
        const int ex = std::min(x + 3, x2), ey = std::min(y + 3, y2);
        pDC->MoveTo(x, y);
        pDC->LineTo(ex, ey);
        x = ex + 3;
        y = ey + 3;
    }
    pDC->SelectObject(old);
}

void DrawSmoothLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
    CDC* dc = CDC::FromHandle(hdc);
    dc->SetPixel(x1, y1, color);
    dc->SetPixel(x2, y2, color);
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Major and minor coordinates, ordered so that the major one grows.
    int a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    int a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    // The major extent is the larger one, so zero means a single point, already painted; going on
    // would divide by zero.
    if (a2 == a1) return;
    const float slope = static_cast<float>(b2 - b1) / static_cast<float>(a2 - a1);
    float minor = static_cast<float>(b1) + slope;
    for (int major = a1 + 1; major < a2; ++major) {
        const int i = static_cast<int>(minor);
        // The fraction splits the colour between two neighbouring pixels. From (0, 0) to (4, 1)
        // the slope is 0.25, so at x = 1 row 0 takes three quarters of the colour and row 1 one
        // quarter.
        const float f = minor - static_cast<float>(i);
        const int px = xMajor ? major : i, py = xMajor ? i : major;
        const int qx = xMajor ? major : i + 1, qy = xMajor ? i + 1 : major;
        dc->SetPixel(px, py, Mix(dc->GetPixel(px, py), color, f));
        dc->SetPixel(qx, qy, Mix(dc->GetPixel(qx, qy), color, 1.0f - f));
        minor += slope;
    }
}

void DrawMaskedBitmap(HDC hdc, int x, int y, HBITMAP bitmap, COLORREF key) {
    CDC* dest = CDC::FromHandle(hdc);
    CBitmap* image = CBitmap::FromHandle(bitmap);
    BITMAP info{};
    if (!dest || !image || !image->GetBitmap(&info)) return;
    CDC source;
    if (!source.CreateCompatibleDC(dest)) return;
    source.SetMapMode(dest->GetMapMode());
    CBitmap* old = source.SelectObject(image);
    // The size in the destination's logical units.
    POINT size{info.bmWidth, info.bmHeight};
    source.DPtoLP(&size, 1);
    dest->TransparentBlt(x, y, size.x, size.y, &source, 0, 0, info.bmWidth, info.bmHeight, key);
    // A bitmap can be selected into only one context at a time, so it is released here for the
    // caller's further use.
    source.SelectObject(old);
}

namespace plotctl {

void DrawCaption(CDC* pDC, const char* text, RECT rect, UINT format, int height, bool bold, COLORREF color) {
    CFont font;
    CreateFontFace(font, height, bold ? FW_BOLD : FW_NORMAL, kCaptionFace);
    CFont* oldFont = pDC->SelectObject(&font);
    const COLORREF oldColor = pDC->SetTextColor(color);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, static_cast<int>(std::strlen(text)), &rect, format);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    // The local font must leave the context before its destructor deletes it.
    pDC->SelectObject(oldFont);
}

void DrawAxisText(CDC* pDC, const char* text, int x, int y, int height, UINT align, COLORREF color) {
    CFont* oldFont = SelectAxisFont(pDC, height);
    const COLORREF oldColor = pDC->SetTextColor(color);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT oldAlign = pDC->SetTextAlign(align);
    pDC->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
    pDC->SetTextAlign(oldAlign);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    // Null means an earlier axis font was selected on entry; its replacement then stays selected.
    if (oldFont) pDC->SelectObject(oldFont);
}

// Face, height and weight must match those of DrawCaption, or the measured size will not fit the
// drawn text.
SIZE CaptionExtent(CDC* pDC, const char* text, int height, bool bold) {
    CFont font;
    CreateFontFace(font, height, bold ? FW_BOLD : FW_NORMAL, kCaptionFace);
    CFont* oldFont = pDC->SelectObject(&font);
    const CSize size = pDC->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    pDC->SelectObject(oldFont);
    return size;
}

SIZE AxisExtent(CDC* pDC, const char* text, int height) {
    CFont* oldFont = SelectAxisFont(pDC, height);
    const CSize size = pDC->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    if (oldFont) pDC->SelectObject(oldFont);
    return size;
}

// Line ends are left out, so the right side owns both its corners, while top and bottom, drawn
// later, overwrite the left ones. For a 10 x 5 rectangle at the origin, the right line fills x =
// 9, y 0-4, and the top line x 0-8.
void DrawBorders(CDC* pDC, const RECT& rc, const COLORREF colors[4]) {
    DrawSolidLine(pDC, 1, colors[kBorderLeft], rc.left, rc.top, rc.left, rc.bottom);
    DrawSolidLine(pDC, 1, colors[kBorderRight], rc.right - 1, rc.top, rc.right - 1, rc.bottom);
    DrawSolidLine(pDC, 1, colors[kBorderTop], rc.left, rc.top, rc.right - 1, rc.top);
    DrawSolidLine(pDC, 1, colors[kBorderBottom], rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1);
}

}  // namespace plotctl
