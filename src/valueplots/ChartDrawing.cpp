/*
 * Paints the parts that several value charts share, straight onto the caller's device context:
 * bands, gradient, title with stars, explanation and upright caption. DrawChartFrame chains most
 * of them from the background up to the texts, so each step may paint over the one before. The
 * text routines draw with whatever font and colour are selected, so UseChartText has to run before
 * them. The 32-pixel title band and the 40-pixel bottom band are literals repeated in several
 * functions and have to change together.
 */
#include "src/valueplots/ChartDrawing.h"

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstring>

namespace valueplots {

namespace {

// One step of the stepped gradient for one channel.
int StepChannel(int current, int target, int remaining) {
    // Adding remaining / 2 rounds a rising channel to the nearest step. From 0 to 10 with
    // remaining 4, 3, 2, 1 the values are 0, 3, 5, 8, 10. A remaining of 1 gives the target
    // exactly; 0 would divide by zero.
    return current + (remaining / 2 + target - current) / remaining;
}

}  // namespace

void FillStepGradient(CDC* dc, const CRect& rc, COLORREF from, COLORREF to, GradientRun run) {
    const int width = rc.Width(), height = rc.Height();
    if (!dc || width <= 0 || height <= 0) return;
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, width, height)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    int r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    const int steps = run == GradientRun::Down ? height : width;
    for (int i = 0; i < steps; ++i) {
        const COLORREF c = RGB(r, g, b);
        if (run == GradientRun::Down)
            mem.FillSolidRect(0, i, width, 1, c);
        else
            mem.FillSolidRect(i, 0, 1, height, c);
        // The line is already painted when the colour moves on, so the target itself is reached
        // only after the last line. Since i stays below steps, remaining is at least 1.
        const int remaining = steps - i;
        r = StepChannel(r, GetRValue(to), remaining);
        g = StepChannel(g, GetGValue(to), remaining);
        b = StepChannel(b, GetBValue(to), remaining);
    }
    dc->BitBlt(rc.left, rc.top, width, height, &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before its destructor runs, because GDI does not
    // delete a selected bitmap.
    mem.SelectObject(old);
}

void DrawTitleWithStars(CDC* dc, const char* title, CBitmap& starOn, CBitmap& starOff, int level,
                        const CRect& band) {
    if (!dc || !title) return;
    const int length = static_cast<int>(std::strlen(title));
    const CSize size = dc->GetTextExtent(title, length);
    dc->TextOut(band.left + 60, (32 - size.cy) / 2 + 1, title, length);

    if (!starOn.GetSafeHandle()) return;
    BITMAP bm{};
    starOn.GetBitmap(&bm);
    const int w = bm.bmWidth, h = bm.bmHeight;
    if (w <= 0 || h <= 0) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(&starOn);
    int x = size.cx + 65;
    const int y = (32 - h) / 2;
    // The count carries over from the filled to the empty stars: level 3 gives three filled and
    // two empty, level 7 gives seven filled and no empty one.
    int drawn = 0;
    // A level above five draws that many filled stars; the band's width bounds the row.
    for (; drawn < level && x < band.right; ++drawn, x += w + 3)
        dc->TransparentBlt(x, y, w, h, &mem, 0, 0, w, h, RGB(1, 1, 1));
    if (starOff.GetSafeHandle()) {
        mem.SelectObject(&starOff);
        for (; drawn < 5 && x < band.right; ++drawn, x += w + 3)
            dc->TransparentBlt(x, y, w, h, &mem, 0, 0, w, h, RGB(1, 1, 1));
    }
    mem.SelectObject(old);
}

void FillChartBands(CDC* dc, const CRect& client, COLORREF back, COLORREF body, COLORREF panel) {
    dc->FillSolidRect(&client, back);
    dc->FillSolidRect(CRect(client.left, client.top + 32, client.right, client.bottom - 40), body);
    // The panel is inset at the left, right and top but ends level with the body. For a 400 by 300
    // client at the origin the body is y 32 to 260 and the panel x 5 to 395, y 37 to 260.
    dc->FillSolidRect(CRect(client.left + 5, client.top + 37, client.right - 5, client.bottom - 40), panel);
}

void DrawExplanation(CDC* dc, const char* text, const CRect& client) {
    if (!text) return;
    CRect rc(client.left + 5, client.bottom - 36, client.right - 5, client.bottom - 2);
    dc->DrawText(text, -1, &rc, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

void DrawVerticalCaption(CDC* dc, const char* text, const CRect& column, int lift) {
    if (!dc || !text) return;
    const CSize one = dc->GetTextExtent("分", 2);
    // The narrow rectangle makes DT_WORDBREAK wrap after each character. With a column height of
    // 200, characters 12 high and lift 2, the text starts 86 pixels below the column's top.
    CRect rc(column.right - one.cx - 1, column.top + (column.Height() - 2 * one.cy) / 2 - lift, column.right,
             column.bottom);
    dc->DrawText(text, -1, &rc, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

void UseChartText(CDC* dc, CFont& font, COLORREF colour) {
    SelectChartFont(dc, font);
    dc->SetTextColor(colour);
}

void DrawTitleRule(CDC* dc, const CRect& client, COLORREF colour) {
    CPen line(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&line);
    dc->MoveTo(client.left, client.top + 32);
    dc->LineTo(client.right, client.top + 32);
    // The local pen has to be deselected before it is destroyed.
    dc->SelectObject(old);
}

void DrawChartFrame(CDC* dc, const CRect& client, const CRect& plotFill, RatedChartAttr& a,
                    COLORREF titleColour, const char* title, int stars, const char* explanation) {
    dc->SetBkMode(TRANSPARENT);
    FillChartBands(dc, client, a.back_color, a.body_color, a.panel_color);
    // Filled after the bands, which would otherwise cover the plot area.
    dc->FillSolidRect(&plotFill, a.plot_color);
    UseChartText(dc, a.title_font, titleColour);
    DrawTitleWithStars(dc, title, a.star_on, a.star_off, stars,
                       CRect(client.left, client.top, client.right, client.top + 32));
    UseChartText(dc, a.explain_font, a.explain_color);
    DrawExplanation(dc, explanation, client);
}

}  // namespace valueplots
