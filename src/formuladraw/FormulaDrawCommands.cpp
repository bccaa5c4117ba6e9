// The formula drawing commands: what PLOYLINE, DRAWLINE, DRAWKLINE, STICKLINE,
// DRAWBAND, DRAWICON, DRAWTEXT(_OFFSET), DRAWTEXT_FIX, DRAWNUMBER, DRAWBMP, DRAWGBK, FILLRGN and
// DRAWHITTIP left in their output lines, turned into pixels. The formula engine stores the
// arguments: the condition in the values, prices in the draw records d0..d3, a text, two colours,
// an icon number, a flag or a float and a 16-bit integer in the parameter area, a picture name
// in the second text and further numbers in P1..P4.
#include "src/formuladraw/FormulaDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"

#include "platform/core/NumberCast.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace formuladraw {

namespace {

// DrawFunc_HitTipInfo skips a bar whose second value is at or below this marker, so the test is an
// ordering and not an equality.
constexpr float kFormulaDrawCommandsNoValue = formulakit::kNoValue;

// Reads the global table at each call, so a changed colour shows with the next paint. The index
// must lie inside g_MyUiColor; the callers here pass the constants 1, 2, 3, 4 and 8.
COLORREF FormulaDrawCommandsPalette(int i) {
    return g_MyUiColor[i];
}

// Copies the bytes instead of casting the pointer, so an offset that is not aligned for T is still
// a valid read. T must be trivially copyable, and the offset must match the layout the command was
// stored with, for example a float at 0 and a 16-bit integer at 4 for DrawFunc_StickLine.
template <class T>
T Param(const CExpression* e, size_t offset) {
    T v{};
    std::memcpy(&v, e->m_DrawParam + offset, sizeof v);
    return v;
}

// The text of the parameter area: at most 127 bytes, terminated here whatever the area holds.
CString ParamText(const CExpression* e) {
    char text[128];
    // Takes 127 bytes whatever the length of the text, so the parameter area must be at least that
    // long; the CString then ends at the first zero byte.
    std::memcpy(text, e->m_DrawParam, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    return CString(text);
}

// A negative m_nColor means that the formula set no colour. Zero is a real colour, black, and must
// not fall back.
COLORREF LineColour(const CExpression* e, COLORREF fallback) {
    return e->m_nColor >= 0 ? static_cast<COLORREF>(e->m_nColor) : fallback;
}

// A user picture "defineuser\picture\<name>.bmp" of the program folder; null for a name that is
// not a bare file name or a file that does not load.
HBITMAP LoadPicture(const CString& name) {
    if (name.IsEmpty()) return nullptr;
    const std::string file = std::string(name.GetString()) + ".bmp";
    const std::optional<std::string> path =
        platform::SafeJoin(std::string(g_MyExePath) + "defineuser\\picture", file);
    if (!path) return nullptr;
    // Width and height 0 without LR_DEFAULTSIZE keep the file's own size. The caller owns the
    // returned handle; Picture hands it to a CBitmap, which deletes it.
    return static_cast<HBITMAP>(::LoadImage(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// A loaded picture selected into a memory context, released with it.
struct Picture {
    // The flag ok is set last, so a failed load leaves an object with nothing selected and nothing
    // to restore. Callers must test ok before using dc or size.
    explicit Picture(CDC* target, const CString& name) {
        HBITMAP handle = LoadPicture(name);
        if (!handle) return;
        bitmap.Attach(handle);
        BITMAP info{};
        bitmap.GetObject(sizeof info, &info);
        size = CSize(info.bmWidth, info.bmHeight);
        dc.CreateCompatibleDC(target);
        old = dc.SelectObject(&bitmap);
        ok = true;
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap properly while it is
    // selected into a context. This body runs before the members are destroyed.
    ~Picture() {
        if (ok) dc.SelectObject(old);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok = false;
    // Declared before dc: members are destroyed in reverse order, so the context goes first and
    // the bitmap after it.
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
    CSize size{0, 0};
};

// A conditional command draws at bar i: its condition is exactly 1 from its first valid bar.
bool Drawn(const CExpression* e, int i) {
    // The range test comes first and keeps the read of m_pValue inside its m_nLen entries. The
    // pointer itself is not tested, so a caller checks it before its loop. A condition of 2 or 0.5
    // draws nothing.
    return i >= e->m_nFirst && i < e->m_nLen && e->m_pValue[i] == 1.0f;
}

// Null when the expression has no draw records or the bar lies past its length; callers then skip
// the bar. m_nFirst is not looked at here, so loops that do not use Drawn and need that limit
// start at the larger of FirstBar and m_nFirst.
const DrawRecord* Record(const CExpression* e, int i) {
    return e->m_pDrawRec && i < e->m_nLen ? &e->m_pDrawRec[i] : nullptr;
}

// A scale of 0..0 becomes 0.01..0.03 before fixed texts are placed.
void DegenerateRangeToDefault(IFormulaPane& p) {
    // This changes the pane's own scale and not a local copy. An equal range away from zero, such
    // as 5..5, is left as it is.
    if (p.ScaleMax() == p.ScaleMin() && std::fabs(p.ScaleMax()) < 1e-6f) p.SetScale(0.03f, 0.01f);
}

// The pane's text font selected for one call.
struct TextFont {
    // Must be constructed before a text is measured, since GetTextExtent uses the selected font.
    // Without a pane font the context keeps its current one and the destructor restores nothing.
    TextFont(CDC* dc, const IFormulaPane& p) : pDC(dc) {
        if (CFont* font = p.TextFont()) old = pDC->SelectObject(font);
    }
    ~TextFont() {
        if (old) pDC->SelectObject(old);
    }
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    CDC* pDC;
    CFont* old = nullptr;
};

}  // namespace

// Joins the first value of the bars whose condition holds. A bar that fails it adds no point and
// does not end the path, so the condition picks the corners of the line.
void DrawFunc_PolyLine(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e || e->m_nWidth <= 0 || !e->m_pValue) return;
    CPen pen(PS_SOLID, e->m_nWidth, LineColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    LinePath line(e->m_nWidth);
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || !Drawn(e, i)) continue;
        const int x = p.BarX(i);
        const int y = p.ValueY(d->valA);
        line.To(pDC, x, y);
        // A corner has no height of its own, so its hit span is given as the 10 pixels from the
        // point downwards.
        p.RecordHit(e, i, x, y, y + 10);
    }
    // Finish is called while the pen is still selected, so whatever it paints has the line's
    // colour and width. The old pen must then go back before the local pen is destroyed.
    line.Finish(pDC);
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

// Pairs a start with an end in one pass: a bar whose condition holds sets the start at valA, and a
// later or the same bar with valB equal to 1 ends the line at valC. With the expand flag the line
// runs on past its end to the edge of the scale or the pane.
void DrawFunc_Line(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e || e->m_nWidth <= 0 || !e->m_pValue) return;
    CPen pen(PS_SOLID, e->m_nWidth, LineColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    const bool expand = e->m_DrawParam[0] == 1;
    const int right = p.PaneRect().right;
    bool open = false;
    CPoint start;
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d) continue;
        const int x = p.BarX(i);
        if (Drawn(e, i)) {
            // A further start before an end replaces the earlier one, so the line begins at the
            // latest start.
            start = CPoint(x, p.ValueY(d->valA));
            open = true;
        }
        if (!open || i < e->m_nFirst || d->valB != 1.0f) continue;
        const CPoint end(x, p.ValueY(d->valC));
        pDC->MoveTo(start);
        pDC->LineTo(end);
        // Each start serves one line; further end bars draw nothing until the condition holds
        // again.
        open = false;
        // Two equal points give no direction. Without this test they would count as horizontal
        // below and be drawn out to the right edge.
        if (!expand || start == end) continue;
        CPoint target;
        if (start.y == end.y) {
            target = CPoint(right - 1, end.y);
        } else if (start.x == end.x) {
            // Pixel y grows downwards, so an end above its start is a rising line and runs to the
            // scale's maximum. This branch also keeps a zero x distance away from the slope's
            // division.
            target = CPoint(end.x, p.ValueY(end.y < start.y ? p.ScaleMax() : p.ScaleMin()));
        } else {
            // Extends to the scale's edge first, then cuts at the right side. From (100,200) to
            // (200,150) the slope is -0.5; with the maximum at y 20 the target is x = (20 - 150) /
            // -0.5 + 200 = 460. If right is 401, x becomes 400 and y becomes -0.5 * 200 + 150 =
            // 50.
            const double slope = static_cast<double>(end.y - start.y) / (end.x - start.x);
            target.y = p.ValueY(end.y < start.y ? p.ScaleMax() : p.ScaleMin());
            target.x = platform::PixelOf((target.y - end.y) / slope + end.x);
            if (target.x >= right) {
                target.x = right - 1;
                target.y = platform::PixelOf(slope * (target.x - end.x)) + end.y;
            }
        }
        // Continues from the end point, where the previous LineTo left the current position.
        pDC->LineTo(target);
    }
    pDC->SelectObject(old);
}

// Draws a candle for each shown bar that has a record, with valA to valD as open, high, low and
// close. No condition applies, so m_pValue is not needed, and the colours come from the palette
// instead of the expression.
void DrawFunc_KLine(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e) return;
    CPen upPen(PS_SOLID, 1, FormulaDrawCommandsPalette(1));
    CPen downPen(PS_SOLID, 1, FormulaDrawCommandsPalette(2));
    CBrush upBrush(FormulaDrawCommandsPalette(1));
    CBrush downBrush(FormulaDrawCommandsPalette(2));
    CPen* old = pDC->SelectObject(&upPen);
    const int w = HalfBody(p);
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d) continue;
        const int x = p.BarX(i);
        const int o = p.ValueY(d->valA);
        const int h = p.ValueY(d->valB);
        const int l = p.ValueY(d->valC);
        const int c = p.ValueY(d->valD);
        // Compares the prices and not the pixels, so a fall too small to move a pixel still gets
        // the falling colour. An open equal to the close counts as not falling.
        const bool falling = d->valA > d->valD;
        pDC->SelectObject(falling ? &downPen : &upPen);
        DrawCandle(pDC, x, w, o, h, l, c, falling ? downBrush : upBrush, falling);
        p.RecordHit(e, i, x, h, l);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawFunc_StickLine(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e || e->m_nWidth <= 0 || !e->m_pValue) return;
    const COLORREF c = LineColour(e, colour);
    CBrush brush(c);
    // PS_DOT takes effect at a pen width of 1, so the dotted outline does not follow the line
    // width.
    CPen dotted(PS_DOT, 1, c);
    const float width = Param<float>(e, 0);
    const int16_t empty = Param<int16_t>(e, 4);
    const DrawRules& rules = p.Rules();
    const float perBar = p.BarWidth() / rules.stickDivisor;
    int w = 0;
    // w is half a stick; the rectangle spans 2 * w + 1 columns. With a bar width of 8 and a
    // divisor of 2, perBar is 4 and a width of 1 gives w = 2, five columns. A width of 0 gives w =
    // 4 under the default-width rule, but 0 otherwise, a single column. A negative width means
    // perBar under both rules.
    if (rules.stickDefaultWidth) {
        w = std::max(1, platform::PixelOf(width <= 0 ? perBar : perBar * width / 2));
    } else {
        w = width == 0 ? 0 : platform::PixelOf(width < 0 ? perBar : perBar * width / 2);
        if (w < 0) w = 0;
    }
    CPen* old = pDC->SelectObject(&dotted);
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || !Drawn(e, i)) continue;
        const int x = p.BarX(i);
        const int y1 = p.ValueY(d->valA);
        const int y2 = p.ValueY(d->valB);
        // The two prices may come in either order. The right side of a rectangle is excluded when
        // it is filled, hence the + 1 that keeps the stick symmetric about x.
        const CRect rc(x - w, std::min(y1, y2), x + w + 1, std::max(y1, y2));
        // 0 fills the stick, -1 outlines it with the dotted pen, and other values draw a solid
        // one-pixel frame.
        if (empty == 0) {
            pDC->FillRect(&rc, &brush);
        } else if (empty == -1) {
            pDC->MoveTo(rc.left, rc.top);
            pDC->LineTo(rc.right - 1, rc.top);
            pDC->LineTo(rc.right - 1, rc.bottom);
            pDC->LineTo(rc.left, rc.bottom);
            pDC->LineTo(rc.left, rc.top);
        } else {
            pDC->FrameRect(&rc, &brush);
        }
        p.RecordHit(e, i, x, rc.top, rc.bottom);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

// Fills the strip between two values, one quadrilateral for each pair of neighbouring drawn bars.
// A skipped bar leaves the previous points in place, so the next piece spans the gap.
void DrawFunc_Band(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e) return;
    CBrush first(static_cast<COLORREF>(Param<int32_t>(e, 0)));
    CBrush second(static_cast<COLORREF>(Param<int32_t>(e, 4)));
    bool havePrevious = false;
    CPoint upper;  // the previous bar's first and second value
    CPoint lower;
    for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d) continue;
        const int x = p.BarX(i);
        const CPoint a(x, p.ValueY(d->valA));
        const CPoint b(x, p.ValueY(d->valB));
        if (havePrevious) {
            // The previous side and this side, walked round so the outline never crosses.
            const std::array<POINT, 4> quad = {
                {{upper.x, upper.y}, {a.x, a.y}, {b.x, b.y}, {lower.x, lower.y}}};
            // The sides cross when the upper value changes between the bars. With 10 and 30 before
            // and 40 and 20 now, the edges 10 to 40 and 30 to 20 would intersect; sorting each
            // side by height gives 10 to 20 and 30 to 40 instead.
            const bool crossed = (upper.y < lower.y) != (a.y < b.y);
            std::array<POINT, 4> pts = quad;
            if (crossed)
                pts = {{{upper.x, std::min(upper.y, lower.y)},
                        {a.x, std::min(a.y, b.y)},
                        {a.x, std::max(a.y, b.y)},
                        {lower.x, std::max(upper.y, lower.y)}}};
            CRgn region;
            if (region.CreatePolygonRgn(pts.data(), 4, ALTERNATE))
                pDC->FillRgn(&region, a.y < b.y ? &first : &second);
        }
        upper = a;
        lower = b;
        havePrevious = true;
        p.RecordHit(e, i, x, a.y, b.y);
    }
    DrawSelLine(pDC, p, e);
}

void DrawFunc_ICon(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e || !e->m_pValue) return;
    // The stored icon number counts from 1, the image index from 0. A number of 0 or less draws
    // nothing.
    const int image = Param<int16_t>(e, 0) - 1;
    if (image < 0) return;
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || !Drawn(e, i)) continue;
        // Half of the 18-pixel cell to the left, which centres the icon on the bar.
        p.DrawIcon(pDC, image, CPoint(p.BarX(i) - 9, p.ValueY(d->valA)), 18);
    }
}

void DrawFunc_Text(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e || !e->m_pValue) return;
    const TextFont font(pDC, p);
    pDC->SetTextColor(LineColour(e, colour));
    const CString text = ParamText(e);
    const CSize size = pDC->GetTextExtent(text);
    const int offset = platform::PixelOf(e->m_fExtra[0]);
    const int edge = p.TextRight();
    const CRect pane = p.PaneRect();
    const DrawRules& rules = p.Rules();
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || !Drawn(e, i)) continue;
        const int x = p.BarX(i);
        // Without the clip rule a text that would pass the right edge is left out whole; with it
        // the text is cut. At edge 500, x 470 and a text 50 wide, the first case skips the bar and
        // the second uses a width of 30, to which DrawText clips.
        if (x > edge || (!rules.clipTextAtRight && x + size.cx > edge)) continue;
        const int w = x + size.cx > edge ? edge - x : size.cx;
        // A positive offset moves the text down and textRise moves it up. The text must then fit
        // the pane's height completely or the bar is skipped.
        const int top = p.ValueY(d->valA) + offset - rules.textRise;
        if (top < pane.top || top + size.cy > pane.bottom) continue;
        CRect rc(x, top, x + w, top + size.cy);
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

void DrawFunc_Text_Fix(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e) return;
    // Must run before the scale is read below; on a 0..0 scale each vertical fraction would
    // otherwise give the same price.
    DegenerateRangeToDefault(p);
    const TextFont font(pDC, p);
    pDC->SetTextColor(LineColour(e, colour));
    const CString text = ParamText(e);
    const CSize size = pDC->GetTextExtent(text);
    const float* f = e->m_fExtra;
    if (f[0] >= 0) {
        const float width = static_cast<float>(p.ChartWidth());
        // f[1] is a share of the chart width, from the left when f[3] is 0 and otherwise from the
        // right: 0.1 of 800 gives 80 or 720. The text starts at x in both cases.
        const int x = platform::PixelOf(f[3] == 0 ? width * f[1] : (1 - f[1]) * width);
        // f[2] counts from the top down: on a scale of 10..20, 0.25 gives the price 10 + 0.75 * 10
        // = 17.5.
        const int top = p.ValueY(p.ScaleMin() + (1 - f[2]) * (p.ScaleMax() - p.ScaleMin()));
        if (x >= 0 && top > 0) {
            CRect rc(x, top, x + size.cx, top + size.cy);
            pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);
        }
    }
}

void DrawFunc_Number_Fix(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e) return;
    DegenerateRangeToDefault(p);
    const TextFont font(pDC, p);
    pDC->SetTextColor(LineColour(e, colour));
    const int digit = p.LineHeight();
    const int bottom = p.PaneRect().bottom;
    for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        // The condition here is valA above 0.1 and not the exact 1 of Drawn. The negated
        // comparison also skips a NaN.
        if (!p.BarShown(i) || !d || !(d->valA > 0.1f)) continue;
        int y = p.ValueY(d->valC);
        // Lifts a number near the lower edge so that its whole line stays in the pane.
        if (y + digit > bottom) y = bottom - digit;
        CString text;
        text.Format("%.02f", d->valB);
        pDC->TextOut(p.BarX(i), y, text);
    }
}

void DrawFunc_Bmp(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e || !e->m_pValue) return;
    // Loaded once for the call and reused for each bar; it must outlive the loop because the blits
    // read from its context.
    Picture picture(pDC, e->m_strText);
    if (!picture.ok) return;
    const int shift = p.Rules().centreBitmap ? picture.size.cx / 2 : 0;
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || !Drawn(e, i)) continue;
        pDC->BitBlt(p.BarX(i) - shift, p.ValueY(d->valA), picture.size.cx, picture.size.cy, &picture.dc, 0, 0,
                    SRCCOPY);
    }
}

namespace {

// One channel's move toward its target with d columns still to paint: the distance / d rounded
// to the nearest step, halves away from zero. (Adding d / 2 before a truncating division rounds
// only rising channels; a falling one would stay put over most of the pane and drop at its end.)
int ChannelStep(int current, int target, int d) {
    // d must be positive. A distance of 10 over 4 columns gives (10 + 2) / 4 = 3, and -10 gives
    // -3. At d = 1 the whole distance is returned, which is what makes the gradient end exactly on
    // its target.
    const int distance = target - current;
    return distance >= 0 ? (distance + d / 2) / d : -((d / 2 - distance) / d);
}

// The intraday pane's background: without the gradient flag one colour (the first, or the
// second when the first is 0); with it, columns from left to right in a memory bitmap where each
// channel moves after a column by its rounded share of what is left, so the last column has the
// second colour.
void SteppedGradient(CDC* pDC, const CRect& pane, COLORREF from, COLORREF to, bool gradient) {
    if (!gradient) {
        pDC->FillSolidRect(&pane, from != 0 ? from : to);
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap strip;
    // Made compatible with the target and not with mem, because a new memory context holds a
    // monochrome bitmap and would yield a strip without colours.
    strip.CreateCompatibleBitmap(pDC, pane.Width(), pane.Height());
    CBitmap* old = mem.SelectObject(&strip);
    int r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    const int tr = GetRValue(to), tg = GetGValue(to), tb = GetBValue(to);
    for (int k = 0; k < pane.Width(); ++k) {
        mem.FillSolidRect(CRect(k, 0, k + 1, pane.Height()), RGB(r, g, b));
        // A channel going from 0 to 10 over five columns has d = 4, 3, 2, 1 and steps 3, 2, 3, 2,
        // so the columns show 0, 3, 5, 8, 10. The last column is painted before the break, which
        // also prevents a division by zero.
        const int d = pane.Width() - k - 1;
        if (d <= 0) break;
        r += ChannelStep(r, tr, d);
        g += ChannelStep(g, tg, d);
        b += ChannelStep(b, tb, d);
    }
    pDC->BitBlt(pane.left, pane.top, pane.Width(), pane.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

}  // namespace

// Runs when the first extra number is exactly 1. A colour pair with at least one nonzero value
// takes precedence; the picture is loaded when both are 0.
void DrawFunc_Gbk(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e || e->m_fExtra[0] != 1) return;
    const COLORREF from = static_cast<COLORREF>(Param<int32_t>(e, 0));
    const COLORREF to = static_cast<COLORREF>(Param<int32_t>(e, 4));
    const CRect pane = p.PaneRect();
    if (from != 0 || to != 0) {
        if (pane.Height() <= 0 || pane.Width() <= 0) return;
        if (p.Rules().steppedGradient) {
            SteppedGradient(pDC, pane, from, to, e->m_fExtra[1] == 1);
            return;
        }
        const bool horizontal = e->m_fExtra[1] == 1;
        const int n = horizontal ? pane.Width() : pane.Height();
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap strip;
        strip.CreateCompatibleBitmap(pDC, pane.Width(), pane.Height());
        CBitmap* old = mem.SelectObject(&strip);
        // Weights both ends by position: from 200 to 100 with n = 100, k = 50 gives 50 + 100 =
        // 150. The loop stops at n - 1, so unlike SteppedGradient the last strip is just short of
        // the second colour: from 0 to 200 it ends at 198.
        auto channel = [n](int k, int a, int b) { return k * b / n + a * (n - k) / n; };
        for (int k = 0; k < n; ++k) {
            const COLORREF c =
                RGB(channel(k, GetRValue(from), GetRValue(to)), channel(k, GetGValue(from), GetGValue(to)),
                    channel(k, GetBValue(from), GetBValue(to)));
            mem.FillSolidRect(
                horizontal ? CRect(k, 0, k + 1, pane.Height()) : CRect(0, k, pane.Width(), k + 1), c);
        }
        pDC->BitBlt(pane.left, pane.top, pane.Width(), pane.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        return;
    }
    Picture picture(pDC, e->m_strText);
    if (!picture.ok) return;
    const CSize s = picture.size;
    // Stretching fills the pane and ignores the picture's proportions. Otherwise a picture that
    // fits is centred, 100 by 100 in a pane of 400 by 300 at offset (150,100), and a larger one
    // starts at the top left corner in its own size.
    if (e->m_fExtra[2] == 1) {
        pDC->StretchBlt(pane.left, pane.top, pane.Width(), pane.Height(), &picture.dc, 0, 0, s.cx, s.cy,
                        SRCCOPY);
    } else if (s.cx <= pane.Width() && s.cy <= pane.Height()) {
        pDC->BitBlt(pane.left + (pane.Width() - s.cx) / 2, pane.top + (pane.Height() - s.cy) / 2, s.cx, s.cy,
                    &picture.dc, 0, 0, SRCCOPY);
    } else {
        pDC->BitBlt(pane.left, pane.top, s.cx, s.cy, &picture.dc, 0, 0, SRCCOPY);
    }
}

void DrawFunc_Fillrgn(CDC* pDC, IFormulaPane& p, COLORREF, CExpression* e) {
    if (!e) return;
    CPen pen(PS_SOLID, 1, static_cast<COLORREF>(Param<int32_t>(e, 0)));
    CPen* old = pDC->SelectObject(&pen);
    for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        // Any positive valB draws the bar's vertical line from valA to valC; there is no exact
        // test for 1.
        if (!p.BarShown(i) || !d || !(d->valB > 0)) continue;
        const int x = p.BarX(i);
        pDC->MoveTo(x, p.ValueY(d->valA));
        pDC->LineTo(x, p.ValueY(d->valC));
    }
    pDC->SelectObject(old);
}

// Draws each value in one of four styles and stores the place in the tip record with the same
// serial number, which valA carries. Without a tip list nothing is drawn at all.
void DrawFunc_HitTipInfo(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    TipRecords* tips = p.Tips();
    if (!e || !tips) return;
    const COLORREF c = LineColour(e, colour);
    const int mode = platform::ClampedTruncate<int>(e->m_fExtra[0]);
    const int digit = p.LineHeight();
    CBrush brush(c);
    CPen pen(PS_SOLID, std::max<int>(e->m_nWidth, 1), c);
    CPen* old = pDC->SelectObject(&pen);
    Polyline line;
    TipRecords& records = *tips;
    const int bottom = p.PaneRect().bottom;
    for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
        const DrawRecord* d = Record(e, i);
        if (!p.BarShown(i) || !d || d->valB <= kFormulaDrawCommandsNoValue) continue;
        const int id = platform::ClampedTruncate<int>(d->valA);
        INT_PTR found = -1;
        // Stops at the first match. An id of 0 or less matches no record; modes 1 and 2 still draw
        // such a bar, while the other modes skip it.
        for (INT_PTR k = 0; id > 0 && k < records.GetSize() && found < 0; ++k)
            if (records[k].nSerial == id) found = k;
        const int x = p.BarX(i);
        int y = p.ValueY(d->valB);
        if (mode != 1 && y + digit > bottom) y = bottom - digit;
        CPoint tip(x, y);
        if (mode == 1) {
            // The value may lie on either side of the pane's bottom, so the edges are sorted. The
            // tip goes to the foot of the stick and not to the value.
            const CRect stick(x, std::min<int>(bottom, p.ValueY(d->valB)), x + 3,
                              std::max<int>(bottom, p.ValueY(d->valB)));
            pDC->FillRect(&stick, &brush);
            tip = CPoint(x, bottom);
        } else if (mode == 2) {
            CString text;
            text.Format("%.02f", d->valB);
            pDC->TextOut(x, y, text);
        } else if (mode == 3) {
            if (id <= 0) continue;
            p.DrawIcon(pDC, 2, CPoint(x - 8, y), p.Rules().markIconCell);
        } else {
            if (id <= 0) continue;
            // Uses the value's own height instead of y, which may have been lifted for a line of
            // text; the joined line would otherwise bend near the bottom.
            tip = CPoint(x, p.ValueY(d->valB));
            line.To(pDC, tip.x, tip.y);
        }
        if (found >= 0) {
            // The record is changed as a copy and written back with SetAt, so its other fields
            // stay as they were.
            tagHisTechInfoFile record = records[found];
            record.rect = RECT{tip.x, tip.y, tip.x + 20, tip.y + 20};
            records.SetAt(found, record);
        }
    }
    pDC->SelectObject(old);
}

namespace {

constexpr int kEntryMark = 11;
constexpr int kExitMark = 12;
constexpr int kTurningMark = 13;

// Stores a mark's rectangle in the tip record of the id (ids of 0 or less match none).
void SetTipRect(TipRecords* tips, int id, const CRect& rc) {
    if (!tips || id <= 0) return;
    // Ends at the first record with this id; later duplicates keep their rectangles.
    for (INT_PTR k = 0; k < tips->GetSize(); ++k) {
        if (tips->GetAt(k).nSerial != id) continue;
        tagHisTechInfoFile record = tips->GetAt(k);
        record.rect = rc;
        tips->SetAt(k, record);
        return;
    }
}

}  // namespace

void DrawFunc_Sign(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e) return;
    CFont* font = p.SignFont();
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetTextColor(colour);
    const CRect pane = p.PaneRect();
    const float* f = e->m_fExtra;
    TipRecords* tips = p.Tips();
    const bool shown = f[0] == 1;
    const CString& headline = e->m_strText;
    // Measured with the sign font already selected, and also when the headline is hidden, since
    // its height places the mark under the turning price.
    const CSize size = pDC->GetTextExtent(headline);
    if (shown) {
        // The first test wins, so a headline that contains both characters gets palette colour 4.
        const COLORREF c = headline.Find("空") >= 0   ? FormulaDrawCommandsPalette(4)
                           : headline.Find("多") >= 0 ? FormulaDrawCommandsPalette(3)
                                                      : colour;
        pDC->SetTextColor(c);
        const int x0 = static_cast<int>(static_cast<float>(p.ChartWidth()) * 0.01f);
        CRect head(x0, pane.top + 20, x0 + size.cx, pane.top + 20 + size.cy);
        pDC->DrawText(headline, &head, DT_SINGLELINE | DT_VCENTER);
    }
    const float turning = f[3];
    if ((shown || !p.Rules().turningPriceWithHeadline) && p.EndBar() - 1 > 0 && turning > 0) {
        const int xr = pane.right - 30;
        // A price at or above the top of the scale is pinned 20 pixels below the pane's top.
        const int yr = p.ScaleMax() > turning ? p.ValueY(turning) : pane.top + 20;
        const CPoint mark(xr + 2, yr + size.cy + 2);
        p.DrawMark(pDC, kTurningMark, mark);
        if (tips && tips->GetSize() > 0 && std::strstr(tips->GetAt(0).szText, "看")) {
            tagHisTechInfoFile record = tips->GetAt(0);
            // The same 21 by 16 pixels as the rectangles of the entry and exit marks below.
            record.rect = RECT{mark.x, mark.y, xr + 23, yr + size.cy + 18};
            tips->SetAt(0, record);
        }
        CString price;
        price.Format("%.02f", turning);
        const CSize priceSize = pDC->GetTextExtent(price);
        pDC->SetTextColor(FormulaDrawCommandsPalette(8));
        CRect tag(xr + 2, yr, xr + 2 + priceSize.cx, yr + priceSize.cy);
        pDC->DrawText(price, &tag, DT_SINGLELINE | DT_VCENTER);
    }
    if (shown) {
        // The turning price may have left its own palette colour in the context.
        pDC->SetTextColor(colour);
        for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
            const DrawRecord* d = Record(e, i);
            BarPrices bar;
            if (!p.BarShown(i) || !d || !p.Bar(i, bar)) continue;
            const int x = p.BarX(i);
            CRect sign;
            // 1 puts the entry mark above the bar's high, 2 the exit mark below its low; other
            // values leave the bar and its tip alone. A high at y 100 gives rows 84 to 100, a low
            // at y 200 gives 202 to 218.
            if (d->valB == 1.0f) {
                const int y = p.ValueY(bar.high);
                p.DrawMark(pDC, kEntryMark, CPoint(x - 8, y - 16));
                sign = CRect(x - 8, y - 16, x + 13, y);
            } else if (d->valB == 2.0f) {
                const int y = p.ValueY(bar.low);
                p.DrawMark(pDC, kExitMark, CPoint(x - 8, y + 2));
                sign = CRect(x - 8, y + 2, x + 13, y + 18);
            } else {
                continue;
            }
            SetTipRect(tips, platform::ClampedTruncate<int>(d->valA), sign);
        }
    }
    pDC->SetTextColor(colour);
    const int last = p.EndBar() - 1;
    if (f[2] == 1 && last >= p.FirstBar() && p.BarShown(last)) {
        int n = Param<int16_t>(e, 0);
        // Wraps numbers above 17: 17 stays, 18 becomes 1 and 34 becomes 0.
        if (n > 17) n %= 17;
        p.DrawIcon(pDC, n, CPoint(p.BarX(last) - 16, p.ValueY(p.ReferencePrice())), p.Rules().markIconCell);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

}  // namespace formuladraw
