/*
 * Shows an index's or sector's fund flow for the whole day as a split table and a net curve, side
 * by side when the panel is wide and one at a time behind two header tabs when it is narrow.
 * LayoutFor makes that choice and leaves the rectangles of hidden parts empty, which painting,
 * invalidation and clicks all go by. Draw records the curve's scale, and OnSeries compares it with
 * the new one to decide how much of the curve to repaint.
 */
#include "views/capflowbase/FundsStatView.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/stockdb/Stock.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CFundsStatView, CPanelView)

using namespace capflowbase;

namespace {

constexpr DWORD kSectorIndexBits = STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX | STOCK_CONCEPT_INDEX;
constexpr int kCurveLeast = 150;  // the curve's least width beside the table

int TextWidth(CDC* dc, const char* text) {
    return dc->GetTextExtent(CString(text)).cx;
}

}  // namespace

CFundsStatView::CFundsStatView() = default;
CFundsStatView::~CFundsStatView() = default;

bool CFundsStatView::Serves(const CStock* stock) const {
    // An index is accepted whatever its type bits; other entries need at least one of the three
    // sector bits.
    return stock && (stock->IsIndex() || (stock->m_dwType & kSectorIndexBits));
}

void CFundsStatView::ShowPart(Part part) {
    if (part == m_part) return;
    m_part = part;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// The client width from which table and curve stand side by side. The 10000 is there to make
// SplitLayout return every column in its full width, and 60 is then set aside for the bar, above
// the 40 that SplitLayout asks for.
int CFundsStatView::WideFrom(CDC* dc) {
    CFont* old = dc->SelectObject(PanelFont());
    const SplitColumns cols = SplitLayout(dc, 10000);
    const int table = cols.name + cols.buy + cols.sell + cols.net + 60;
    dc->SelectObject(old);
    return table + kCurveLeast;
}

CFundsStatView::Layout CFundsStatView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    CFont* old = dc->SelectObject(PanelFont());
    // In a low panel the header gives way so that it takes at most a sixth of the height: 60
    // pixels allow 10. It stays at least one pixel high.
    const int rowHeight = std::min(RowHeight(dc), std::max(1, client.Height() / 6));
    l.header = CRect(client.left, client.top, client.right, client.top + rowHeight);
    const CRect body(client.left, l.header.bottom, client.right, client.bottom);
    l.narrow = client.Width() < WideFrom(dc);
    const int gap = 8;
    if (l.narrow) {
        const int tab = TextWidth(dc, "分布") + gap;
        l.splitTab = CRect(client.left + 2, l.header.top, client.left + 2 + tab, l.header.bottom);
        l.curveTab = CRect(l.splitTab.right, l.header.top, l.splitTab.right + tab, l.header.bottom);
        l.range = CRect(l.curveTab.right, l.header.top, client.right - 2, l.header.bottom);
        (m_part == Part::Split ? l.table : l.curve) = body;
    } else {
        l.title = CRect(client.left + 2, l.header.top, client.left + 2 + TextWidth(dc, "资金统计") + gap,
                        l.header.bottom);
        const int netWidth = TextWidth(dc, "净流入 -8888.88亿");
        l.net = CRect(client.right - 2 - netWidth, l.header.top, client.right - 2, l.header.bottom);
        l.range = CRect(l.title.right, l.header.top, l.net.left, l.header.bottom);
        const SplitColumns cols = SplitLayout(dc, 10000);
        // The table gets three fifths of the body, or what its columns need if that is more. A
        // body of 1000 gives it 600 and, after the gap of 4, leaves the curve 396.
        const int table =
            std::max(cols.name + cols.buy + cols.sell + cols.net + 60, body.Width() - body.Width() * 2 / 5);
        l.table =
            CRect(body.left, body.top, body.left + std::min(table, body.Width() - kCurveLeast), body.bottom);
        l.curve = CRect(l.table.right + 4, body.top, body.right, body.bottom);
    }
    dc->SelectObject(old);
    return l;
}

// Works out the current layout outside painting; false means there is no window yet and `layout`
// is untouched.
bool CFundsStatView::CurrentLayout(Layout& layout) {
    if (!GetSafeHwnd()) return false;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    layout = LayoutFor(&dc, client);
    return true;
}

// The largest net of the day in either direction, 0 for an empty series. OnSeries can compare it
// for equality because the drawn value came from this same method.
float CFundsStatView::CurveScale() const {
    float largest = 0;
    for (int p = 0; p < m_series.Count(); ++p) largest = std::max(largest, std::fabs(m_series.At(p).Net()));
    return largest;
}

void CFundsStatView::OnSeries(int changedFrom, bool latestChanged) {
    Layout l;
    if (!CurrentLayout(l)) return;
    if (latestChanged) {
        InvalidateRect(&l.range, FALSE);
        InvalidateRect(&l.net, FALSE);
        InvalidateRect(&l.table, FALSE);
    }
    // The curve is hidden behind its tab; ShowPart repaints the whole panel when it is chosen.
    if (l.curve.IsRectEmpty()) return;
    // The curve from the minute before the first changed one (its line leads there), or all of
    // it when its scale moved.
    CRect from = l.curve;
    if (CurveScale() == m_fDrawnScale && changedFrom > 0) {
        // Positions are spread over the full rectangle here, while the plot is inset by its label
        // column and a pixel at the right. A minute is therefore drawn at most one pixel left of
        // x, which the x - 1 below covers. In a width of 481 a change from 121 repaints from 239
        // pixels in.
        const int x = l.curve.left + (changedFrom - 1) * (l.curve.Width() - 1) / (kDayPositions - 1);
        from.left = std::max<int>(l.curve.left, x - 1);
    }
    InvalidateRect(&from, FALSE);
}

void CFundsStatView::Draw(CDC* dc, const CRect& client) {
    const Layout l = LayoutFor(dc, client);
    CFont* old = dc->SelectObject(PanelFont());
    // An empty series gives -1, so `held` is false and the figures are drawn as not held.
    const int last = m_series.Count() - 1;
    const bool held = last >= 0;
    const SizeAmounts day = m_series.Latest();
    const CString range = "统计区间 " + RangeText(0, last);
    if (l.narrow) {
        PutText(dc, l.splitTab, "分布", m_part == Part::Split ? TitleColour() : LabelColour(), DT_LEFT);
        PutText(dc, l.curveTab, "走势", m_part == Part::Curve ? TitleColour() : LabelColour(), DT_LEFT);
        PutText(dc, l.range, range, LabelColour(), DT_RIGHT);
    } else {
        PutText(dc, l.title, "资金统计", TitleColour(), DT_LEFT);
        PutText(dc, l.range, range, LabelColour(), DT_LEFT);
        PutText(dc, l.net, "净流入 " + AmountText(day.Net(), held),
                held ? SignColour(day.Net()) : LabelColour(), DT_RIGHT);
    }
    if (!l.table.IsRectEmpty()) DrawSplitTable(dc, l.table, SplitRows(day), held);
    if (!l.curve.IsRectEmpty()) {
        DrawNetCurve(dc, l.curve, m_series, 0, last);
        // Recorded only when the curve is really drawn, so it describes the picture on screen.
        m_fDrawnScale = CurveScale();
    }
    dc->SelectObject(old);
}

void CFundsStatView::OnLButtonDown(UINT nFlags, CPoint point) {
    CPanelView::OnLButtonDown(nFlags, point);
    // Read after the base has handled the press; while the flag is set, the press does not switch
    // tabs.
    if (m_bDraggingLeft) return;
    Layout l;
    // The tabs exist only in the narrow layout, so a click in the wide one ends here.
    if (!CurrentLayout(l) || !l.narrow) return;
    if (l.splitTab.PtInRect(point)) ShowPart(Part::Split);
    if (l.curveTab.PtInRect(point)) ShowPart(Part::Curve);
}

void CFundsStatView::OnSize(UINT nType, int cx, int cy) {
    CSizeFlowPanel::OnSize(nType, cx, cy);
    // A new width can switch between the wide and the narrow layout, so everything is repainted.
    Invalidate(FALSE);
}
