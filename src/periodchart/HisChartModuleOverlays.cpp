// The main pane's overlaid reference stocks: each drawn in the main series' style and its own
// colour on the dates both have, its prices divided by its axis ratio on the percentage axis.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"

#include "src/formulakit/Indicator.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

// Draws the reference stocks over the main price series, in a style picked by the main indicator's
// place. Each style only supplies a callback that draws one bar. The shared walk steps through the
// shown main bars and the overlay's bars together by date, turns prices into rows and calls back
// for dates found in both. It also selects the overlay's coloured pen, so the callbacks draw with
// whatever pen is current.
void CHisChartModule::DrawRefStocks(CDC* pDC) {
    if (!m_pInd) return;
    switch (m_pInd->m_nPlace) {
        case 0:
            return;
        case 2:
            DrawRefStocksBLine(pDC);
            return;
        case 3:
            DrawRefStocksPLine(pDC);
            return;
        default:
            DrawRefStocksKLine(pDC);  // trend candles too: overlays have no trend colouring
            return;
    }
}

// Both series must run in ascending key order, since pos only moves forward. With main bars 0315
// and 0318 and overlay bars 0314 and 0318, pos passes 0314, 0315 finds no partner and is skipped,
// and 0318 is drawn.
void CHisChartModule::ForEachOverlayBar(CDC* pDC, bool candles, const OverlayBarFn& draw) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    CHisQuotesRefStocksMgr& refs = q.m_RefStocks;
    if (q.m_nCount <= 0 || refs.GetSize() <= 0 || q.m_lStockID / 1000000 == 2) return;
    const bool percent = q.m_nAxisType == 1;
    for (int s = 0; s < refs.GetSize(); ++s) {
        const CHisDay* data = refs.RequestData(s);
        const int size = refs.RequestDataSize(s);
        if (!data) continue;
        CPen pen(PS_SOLID, 1, refs.GetRefColor(s));
        CBrush brush(refs.GetRefColor(s));
        CPen* old = pDC->SelectObject(&pen);
        const float ratio = percent ? refs.GetAxisRatio(s) : 1.0f;
        // On the percentage axis a price of 30 with ratio 1.5 is placed at the row of 20. A ratio
        // of zero leaves the price unscaled, which avoids a division by zero.
        auto row = [this, ratio](float price) { return Value2Y(ratio != 0 ? price / ratio : price, 1); };
        int pos = refs.RequestDataBeginPos(s);
        bool skip = false;
        if (candles && q.m_nPeriod > periodchart::kPeriodYear && ValidBar(q.m_nDrawFirst)) {
            // Minute candles start at the overlay's bar of the first shown date, or not at all.
            const int64_t first = periodchart::KeyOf(Bars()[q.m_nDrawFirst]);
            pos = -1;
            // Searches from the newest bar back, so the last bar with a matching key wins.
            for (int b = size - 1; b >= 0 && pos < 0; --b)
                if (periodchart::KeyOf(data[b]) == first) pos = b;
            skip = pos < 0;
        }
        for (int i = q.m_nDrawFirst; !skip && i < q.m_nDrawEnd; ++i) {
            if (!ValidBar(i)) continue;
            const int64_t date = periodchart::KeyOf(Bars()[i]);
            while (pos < size && periodchart::KeyOf(data[pos]) < date) ++pos;
            // The overlay has no bars left, so no later main bar can match.
            if (pos >= size) break;
            if (periodchart::KeyOf(data[pos]) != date) continue;
            const CHisDay& b = data[pos];
            draw(OverlayBar{s, q.Pos2X(static_cast<short>(i)), row(b.m_fOpen), row(b.m_fHigh), row(b.m_fLow),
                            row(b.m_fClose), b.m_fOpen > b.m_fClose},
                 brush);
            // Candles use up each overlay bar once. The line styles leave pos in place, so a
            // following main bar with the same key meets the same overlay bar again.
            if (candles) ++pos;
        }
        // The pen belongs to this pass of the loop and must be deselected before it is destroyed.
        pDC->SelectObject(old);
    }
}

void CHisChartModule::DrawRefStocksBLine(CDC* pDC) {
    const int tick = m_pHisQuotes ? static_cast<int>(m_pHisQuotes->WidthPerPos() / 2) : 0;
    ForEachOverlayBar(pDC, false, [&](const OverlayBar& b, CBrush&) {
        periodchart::DrawBar(pDC, b.x, b.low, b.high, b.close, tick);
    });
}

void CHisChartModule::DrawRefStocksPLine(CDC* pDC) {
    periodchart::Polyline line;
    int overlay = -1;
    ForEachOverlayBar(pDC, false, [&](const OverlayBar& b, CBrush&) {
        // The walk hands over all overlays in one sequence; without a fresh line, the last point
        // of one stock would be joined to the first of the next.
        if (b.overlay != overlay) line = periodchart::Polyline{};  // each overlay's own line
        overlay = b.overlay;
        line.To(pDC, b.x, b.close);
    });
}

void CHisChartModule::DrawRefStocksKLine(CDC* pDC) {
    const int w = HalfBody();
    ForEachOverlayBar(pDC, true, [&](const OverlayBar& b, CBrush& brush) {
        periodchart::DrawCandle(pDC, b.x, w, b.open, b.high, b.low, b.close, brush, b.falling);
    });
}
