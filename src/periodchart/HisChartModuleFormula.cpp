// The K-line pane's formula drawing commands: what PLOYLINE, DRAWLINE, DRAWKLINE, STICKLINE,
// DRAWBAND, DRAWICON, DRAWTEXT(_OFFSET), DRAWTEXT_FIX, DRAWNUMBER, DRAWBMP, DRAWGBK, FILLRGN and
// DRAWHITTIP left in their output lines, turned into pixels. The formula engine stores the
// arguments: the condition in the values, prices in the draw records d0..d3, a text, two colours,
// an icon number, a flag or a float and a 16-bit integer in the parameter area, a picture name
// in the second text and further numbers in P1..P4.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"

#include "platform/controls/ImageList.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr float kNoValue = formulakit::kNoValue;
constexpr int kFormulaCell = 18;

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

template <class T>
T Param(const CExpression* e, size_t offset) {
    T v{};
    std::memcpy(&v, e->m_DrawParam + offset, sizeof v);
    return v;
}

// The text of the parameter area: at most 127 bytes, terminated here whatever the area holds.
CString ParamText(const CExpression* e) {
    char text[128];
    std::memcpy(text, e->m_DrawParam, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    return CString(text);
}

COLORREF LineColour(const CExpression* e, unsigned long fallback) {
    return e->m_nColor >= 0 ? static_cast<COLORREF>(e->m_nColor) : static_cast<COLORREF>(fallback);
}

// A user picture "defineuser\picture\<name>.bmp" of the program folder; null for a name that is
// not a bare file name or a file that does not load.
HBITMAP LoadPicture(const CString& name) {
    if (name.IsEmpty()) return nullptr;
    const std::string file = std::string(name.GetString()) + ".bmp";
    const std::optional<std::string> path =
        platform::SafeJoin(std::string(g_MyExePath) + "defineuser\\picture", file);
    if (!path) return nullptr;
    return static_cast<HBITMAP>(::LoadImage(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// A loaded picture selected into a memory context, released with it.
struct Picture {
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
    ~Picture() {
        if (ok) dc.SelectObject(old);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok = false;
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
    CSize size{0, 0};
};

// The formula icon strip, loaded for one call.
struct FormulaIcons {
    FormulaIcons() {
        const periodchart::CModuleResources resources;
        ok = list.Create(periodchart::IDB_FORMULA_ICONS, kFormulaCell, 0, RGB(0, 0, 0)) != FALSE;
    }
    void Draw(CDC* pDC, int image, CPoint at) {
        if (ok && image >= 0 && image < list.GetImageCount()) list.Draw(pDC, image, at, ILD_TRANSPARENT);
    }
    CImageList list;
    bool ok = false;
};

}  // namespace

bool CHisChartModule::Drawn(const CExpression* e, int i) const {
    return i >= e->m_nFirst && i < e->m_nLen && e->m_pValue[i] == 1.0f;
}

const DrawRecord* CHisChartModule::Record(const CExpression* e, int i) const {
    return e->m_pDrawRec && i < e->m_nLen ? &e->m_pDrawRec[i] : nullptr;
}

void CHisChartModule::DrawFunc_PolyLine(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes || e->m_nWidth <= 0 || !e->m_pValue) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen pen(PS_SOLID, e->m_nWidth, LineColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    periodchart::Polyline line;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !Drawn(e, i)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const int y = Value2Y(d->valA, 1);
        line.To(pDC, x, y);
        SetHit(e, i, x, y, y + 10);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, e);
}

void CHisChartModule::DrawFunc_Line(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes || e->m_nWidth <= 0 || !e->m_pValue) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen pen(PS_SOLID, e->m_nWidth, LineColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    const bool expand = e->m_DrawParam[0] == 1;
    bool open = false;
    CPoint start;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        if (Drawn(e, i)) {
            start = CPoint(x, Value2Y(d->valA, 1));
            open = true;
        }
        if (!open || i < e->m_nFirst || d->valB != 1.0f) continue;
        const CPoint end(x, Value2Y(d->valC, 1));
        pDC->MoveTo(start);
        pDC->LineTo(end);
        open = false;
        if (!expand || start == end) continue;
        CPoint target;
        if (start.y == end.y) {
            target = CPoint(m_rect.right - 1, end.y);
        } else if (start.x == end.x) {
            target = CPoint(end.x, Value2Y(end.y < start.y ? m_fMax : m_fMin, 1));
        } else {
            const double slope = static_cast<double>(end.y - start.y) / (end.x - start.x);
            target.y = Value2Y(end.y < start.y ? m_fMax : m_fMin, 1);
            target.x = static_cast<int>((target.y - end.y) / slope + end.x);
            if (target.x >= m_rect.right) {
                target.x = m_rect.right - 1;
                target.y = static_cast<int>(slope * (target.x - end.x)) + end.y;
            }
        }
        pDC->LineTo(target);
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawFunc_KLine(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || !m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen upPen(PS_SOLID, 1, Palette(1));
    CPen downPen(PS_SOLID, 1, Palette(2));
    CBrush upBrush(Palette(1));
    CBrush downBrush(Palette(2));
    CPen* old = pDC->SelectObject(&upPen);
    const int w = HalfBody();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const int o = Value2Y(d->valA, 1);
        const int h = Value2Y(d->valB, 1);
        const int l = Value2Y(d->valC, 1);
        const int c = Value2Y(d->valD, 1);
        const bool falling = d->valA > d->valD;
        pDC->SelectObject(falling ? &downPen : &upPen);
        periodchart::DrawCandle(pDC, x, w, o, h, l, c, falling ? downBrush : upBrush, falling);
        SetHit(e, i, x, h, l);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, e);
}

void CHisChartModule::DrawFunc_StickLine(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes || e->m_nWidth <= 0 || !e->m_pValue) return;
    CHisQuotes& q = *m_pHisQuotes;
    const COLORREF c = LineColour(e, colour);
    CBrush brush(c);
    CPen dotted(PS_DOT, 1, c);
    const float width = Param<float>(e, 0);
    const int16_t empty = Param<int16_t>(e, 4);
    const float perBar = q.WidthPerPos() / 3.75f;
    int w = width == 0 ? 0 : static_cast<int>(width < 0 ? perBar : perBar * width / 2);
    if (w < 0) w = 0;
    CPen* old = pDC->SelectObject(&dotted);
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !Drawn(e, i)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const int y1 = Value2Y(d->valA, 1);
        const int y2 = Value2Y(d->valB, 1);
        const CRect rc(x - w, std::min(y1, y2), x + w + 1, std::max(y1, y2));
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
        SetHit(e, i, x, rc.top, rc.bottom);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, e);
}

void CHisChartModule::DrawFunc_Band(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || !m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    CBrush first(static_cast<COLORREF>(Param<int32_t>(e, 0)));
    CBrush second(static_cast<COLORREF>(Param<int32_t>(e, 4)));
    bool havePrevious = false;
    CPoint upper;  // the previous bar's first and second value
    CPoint lower;
    for (int i = std::max<int>(q.m_nDrawFirst, e->m_nFirst); i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const CPoint a(x, Value2Y(d->valA, 1));
        const CPoint b(x, Value2Y(d->valB, 1));
        if (havePrevious) {
            // The previous side and this side, walked round so the outline never crosses.
            const std::array<POINT, 4> quad = {
                {{upper.x, upper.y}, {a.x, a.y}, {b.x, b.y}, {lower.x, lower.y}}};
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
        SetHit(e, i, x, a.y, b.y);
    }
    DrawSelLine(pDC, e);
}

void CHisChartModule::DrawFunc_ICon(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || !m_pHisQuotes || !e->m_pValue) return;
    const int image = Param<int16_t>(e, 0) - 1;
    if (image < 0) return;
    CHisQuotes& q = *m_pHisQuotes;
    FormulaIcons icons;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !Drawn(e, i)) continue;
        icons.Draw(pDC, image, CPoint(q.Pos2X(static_cast<short>(i)) - 9, Value2Y(d->valA, 1)));
    }
}

void CHisChartModule::DrawFunc_Text(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes || !e->m_pValue) return;
    CHisQuotes& q = *m_pHisQuotes;
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12) : nullptr;
    pDC->SetTextColor(LineColour(e, colour));
    const CString text = ParamText(e);
    const CSize size = pDC->GetTextExtent(text);
    const int offset = static_cast<int>(e->m_fExtra[0]);
    const int edge = q.m_rect.right;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !Drawn(e, i)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        if (x > edge) continue;
        const int w = x + size.cx > edge ? edge - x : size.cx;
        const int top = Value2Y(d->valA, 1) + offset - 6;
        if (top < m_rect.top || top + size.cy > m_rect.bottom) continue;
        CRect rc(x, top, x + w, top + size.cy);
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisChartModule::DegenerateRangeToDefault() {
    if (m_fMax == m_fMin && std::fabs(m_fMax) < 1e-6f) {
        m_fMax = 0.03f;
        m_fMin = 0.01f;
    }
}

void CHisChartModule::DrawFunc_Text_Fix(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes) return;
    DegenerateRangeToDefault();
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12) : nullptr;
    pDC->SetTextColor(LineColour(e, colour));
    const CString text = ParamText(e);
    const CSize size = pDC->GetTextExtent(text);
    const float* p = e->m_fExtra;
    if (p[0] >= 0) {
        const float width = static_cast<float>(m_pHisQuotes->GetChartRect().Width());
        const int x = static_cast<int>(p[3] == 0 ? width * p[1] : (1 - p[1]) * width);
        const int top = Value2Y(m_fMin + (1 - p[2]) * (m_fMax - m_fMin), 1);
        if (x >= 0 && top > 0) {
            CRect rc(x, top, x + size.cx, top + size.cy);
            pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);
        }
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisChartModule::DrawFunc_Number_Fix(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes) return;
    DegenerateRangeToDefault();
    CHisQuotes& q = *m_pHisQuotes;
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12) : nullptr;
    pDC->SetTextColor(LineColour(e, colour));
    const int digit = m_pChildView ? m_pChildView->m_nDigitHeight : 0;
    for (int i = std::max<int>(q.m_nDrawFirst, e->m_nFirst); i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !(d->valA > 0.1f)) continue;
        int y = Value2Y(d->valC, 1);
        if (y + digit > m_rect.bottom) y = m_rect.bottom - digit;
        CString text;
        text.Format("%.02f", d->valB);
        pDC->TextOut(q.Pos2X(static_cast<short>(i)), y, text);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisChartModule::DrawFunc_Bmp(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || !m_pHisQuotes || !e->m_pValue) return;
    Picture picture(pDC, e->m_strText);
    if (!picture.ok) return;
    CHisQuotes& q = *m_pHisQuotes;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !Drawn(e, i)) continue;
        pDC->BitBlt(q.Pos2X(static_cast<short>(i)) - picture.size.cx / 2, Value2Y(d->valA, 1),
                    picture.size.cx, picture.size.cy, &picture.dc, 0, 0, SRCCOPY);
    }
}

void CHisChartModule::DrawFunc_Gbk(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || e->m_fExtra[0] != 1) return;
    const COLORREF from = static_cast<COLORREF>(Param<int32_t>(e, 0));
    const COLORREF to = static_cast<COLORREF>(Param<int32_t>(e, 4));
    const CRect pane = m_rect;
    if (from != 0 || to != 0) {
        if (pane.Height() <= 0 || pane.Width() <= 0) return;
        const bool horizontal = e->m_fExtra[1] == 1;
        const int n = horizontal ? pane.Width() : pane.Height();
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap strip;
        strip.CreateCompatibleBitmap(pDC, pane.Width(), pane.Height());
        CBitmap* old = mem.SelectObject(&strip);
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

void CHisChartModule::DrawFunc_Fillrgn(CDC* pDC, unsigned long, CExpression* e) {
    if (!e || !m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen pen(PS_SOLID, 1, static_cast<COLORREF>(Param<int32_t>(e, 0)));
    CPen* old = pDC->SelectObject(&pen);
    for (int i = std::max<int>(q.m_nDrawFirst, e->m_nFirst); i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || !(d->valB > 0)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        pDC->MoveTo(x, Value2Y(d->valA, 1));
        pDC->LineTo(x, Value2Y(d->valC, 1));
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawFunc_HitTipInfo(CDC* pDC, unsigned long colour, CExpression* e) {
    if (!e || !m_pHisQuotes || !m_pInd) return;
    CHisQuotes& q = *m_pHisQuotes;
    const COLORREF c = LineColour(e, colour);
    const int mode = static_cast<int>(e->m_fExtra[0]);
    const int digit = m_pChildView ? m_pChildView->m_nDigitHeight : 0;
    CBrush brush(c);
    CPen pen(PS_SOLID, std::max<int>(e->m_nWidth, 1), c);
    CPen* old = pDC->SelectObject(&pen);
    std::optional<FormulaIcons> icons;
    if (mode == 3) icons.emplace();
    periodchart::Polyline line;
    auto& records = m_pInd->m_arTechInfo;
    for (int i = std::max<int>(q.m_nDrawFirst, e->m_nFirst); i < q.m_nDrawEnd; ++i) {
        const DrawRecord* d = Record(e, i);
        if (!ValidBar(i) || !d || d->valB <= kNoValue) continue;
        const int id = static_cast<int>(d->valA);
        INT_PTR found = -1;
        for (INT_PTR k = 0; id > 0 && k < records.GetSize() && found < 0; ++k)
            if (records[k].nSerial == id) found = k;
        const int x = q.Pos2X(static_cast<short>(i));
        int y = Value2Y(d->valB, 1);
        if (mode != 1 && y + digit > m_rect.bottom) y = m_rect.bottom - digit;
        CPoint tip(x, y);
        if (mode == 1) {
            const CRect stick(x, std::min<int>(m_rect.bottom, Value2Y(d->valB, 1)), x + 3,
                              std::max<int>(m_rect.bottom, Value2Y(d->valB, 1)));
            pDC->FillRect(&stick, &brush);
            tip = CPoint(x, m_rect.bottom);
        } else if (mode == 2) {
            CString text;
            text.Format("%.02f", d->valB);
            pDC->TextOut(x, y, text);
        } else if (mode == 3) {
            if (id <= 0) continue;
            icons->Draw(pDC, 2, CPoint(x - 8, y));
        } else {
            if (id <= 0) continue;
            tip = CPoint(x, Value2Y(d->valB, 1));
            line.To(pDC, tip.x, tip.y);
        }
        if (found >= 0) {
            tagHisTechInfoFile record = records[found];
            record.rect = RECT{tip.x, tip.y, tip.x + 20, tip.y + 20};
            records.SetAt(found, record);
        }
    }
    pDC->SelectObject(old);
}
