/*
 * Paints a stock's key figures as a table with one block per figure: its name, its values in the
 * newest reports and a small bar chart of up to eight reports. LayoutFor measures the text and
 * divides the width between labels, value columns and bars; Draw follows that layout and takes the
 * texts and bar data from the FinanceTable functions. The reports come from m_reports, and
 * OnReports only asks for a repaint, so each painting starts again from the reports held at that
 * moment.
 */
#include "views/worthscope/StockFinanceAnalView.h"

#include "views/worthscope/FinanceTable.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/PenScope.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CStockFinanceAnalView, CPanelView)

using namespace worthscope;
using namespace shellhost;

namespace {

constexpr int kGap = 6;
constexpr int kBarsLeast = 64;

}  // namespace

CStockFinanceAnalView::CStockFinanceAnalView() = default;
CStockFinanceAnalView::~CStockFinanceAnalView() = default;

// Reports can arrive while there is no window; nothing is lost then, because Draw reads m_reports
// itself.
void CStockFinanceAnalView::OnReports() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CStockFinanceAnalView::Layout CStockFinanceAnalView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    l.rowHeight = PanelRowHeight(dc);
    l.title = CRect(client.left + 2, client.top, client.right - 2, client.top + l.rowHeight);
    l.head = CRect(client.left, l.title.bottom, client.right, l.title.bottom + l.rowHeight);
    // Measured on the longest label of the rows, so the others fit in the same column.
    l.labelWidth = TextWidth(dc, "净资产收益率") + kGap;
    l.valueWidth = TextWidth(dc, "-8888.88亿") + kGap;
    const int room = client.Width() - 4 - l.labelWidth - kBarsLeast;
    // The bars' least width is set aside before the value columns are counted. With a width of
    // 400, labels of 80 and values of 70, room is 400 - 4 - 80 - 64 = 252, which gives 3 columns
    // and leaves the bars from x 298 to 396. One column stays even when room is negative, and the
    // inner max prevents a division by zero.
    l.valueColumns = std::clamp(room / std::max(1, l.valueWidth), 1, kBarReports);
    const int barsLeft = client.left + 2 + l.labelWidth + l.valueColumns * l.valueWidth + kGap;
    l.bars = CRect(barsLeft, l.head.bottom, client.right - 4, client.bottom);
    return l;
}

void CStockFinanceAnalView::Draw(CDC* dc, const CRect& client) {
    const Layout l = LayoutFor(dc, client);
    PutText(dc, l.title, "财务分析", TitleColour(), DT_LEFT);
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (m_reports.empty()) {
        // Only a stock of market 0 or 1 that is not an index is announced as still loading;
        // anything else, an unknown stock included, is told there is no data.
        const bool company = stock && !stock->IsIndex() && (stock->m_cMarket == 0 || stock->m_cMarket == 1);
        PutText(dc, l.title, company ? "正在读取财务数据" : "无财务数据", LabelColour(), DT_RIGHT);
        return;
    }
    PutText(dc, l.title, "最新: " + m_reports.front().FullName(), LabelColour(), DT_RIGHT);

    // The head: the reports of the value columns, newest first, and the bars' span.
    const int columns = std::min<int>(l.valueColumns, static_cast<int>(m_reports.size()));
    int x = client.left + 2;
    PutText(dc, CRect(x, l.head.top, x + l.labelWidth, l.head.bottom), "指标", LabelColour(), DT_LEFT);
    x += l.labelWidth;
    for (int c = 0; c < columns; ++c, x += l.valueWidth)
        PutText(dc, CRect(x, l.head.top, x + l.valueWidth, l.head.bottom),
                m_reports[static_cast<size_t>(c)].Name(), LabelColour(), DT_RIGHT);
    const int shownBars = std::min<int>(kBarReports, static_cast<int>(m_reports.size()));
    CString span;
    span.Format("近%d期", shownBars);
    PutText(dc, CRect(l.bars.left, l.head.top, l.bars.right, l.head.bottom), span, LabelColour(), DT_CENTER);
    {
        platform::PenScope pen(dc, PS_SOLID, 1, AxisColour());
        dc->MoveTo(client.left, l.head.bottom - 1);
        dc->LineTo(client.right, l.head.bottom - 1);
    }

    // A row of two to three text rows for each figure, as the height allows: its values, and
    // its bars in the lower part.
    const int rowHeight =
        std::clamp((client.bottom - l.head.bottom) / kFinanceMetrics, 2 * l.rowHeight, 3 * l.rowHeight);
    // The row height is a sixth of the space, held between two and three text rows: with text rows
    // of 18, a space of 300 gives 50, while 150 would give 25 and is raised to 36, so the last
    // rows may run past the bottom.
    for (int m = 0; m < kFinanceMetrics; ++m) {
        const FinanceMetric& metric = kFinanceMetricRows[m];
        const int top = l.head.bottom + m * rowHeight;
        // A row is still drawn when only its text line fits; the first one without that room ends
        // the table.
        if (top + l.rowHeight > client.bottom) break;
        const CRect line(client.left, top, client.right, top + rowHeight);
        x = client.left + 2;
        PutText(dc, CRect(x, top, x + l.labelWidth, top + l.rowHeight), metric.label, NameColour(), DT_LEFT);
        x += l.labelWidth;
        for (int c = 0; c < columns; ++c, x += l.valueWidth) {
            const Report& r = m_reports[static_cast<size_t>(c)];
            const float v = metric.value(r);
            PutText(dc, CRect(x, top, x + l.valueWidth, top + l.rowHeight), MetricText(metric, r),
                    v < 0 ? SignColour(v) : (c == 0 ? TitleColour() : NameColour()), DT_RIGHT);
        }
        // The bars: their height the value over the largest of the row's, from a base line
        // at the bottom (in the middle when a value is below zero).
        const std::vector<MetricBar> bars = MetricBars(metric, m_reports, kBarReports);
        // The scale belongs to this row alone, so bar heights compare reports of one figure and
        // not different figures.
        float largest = 0;
        bool negative = false;
        for (const MetricBar& b : bars) {
            largest = std::max(largest, std::fabs(b.value));
            negative = negative || b.value < 0;
        }
        const CRect area(l.bars.left, top + 3, l.bars.right, line.bottom - 3);
        // With only zeros there is nothing to scale by, and the division by largest below must not
        // be reached. A row too narrow or too low for bars keeps its texts and goes without the
        // base line too.
        if (bars.empty() || largest <= 0 || area.Width() < kBarReports * 3 || area.Height() < 4) continue;
        // An area 40 high has its base on the last pixel line and a reach of 39, or with a
        // negative value its base in the middle and a reach of 19 each way.
        const int base = negative ? area.top + area.Height() / 2 : area.bottom - 1;
        const int reach = negative ? area.Height() / 2 - 1 : area.Height() - 1;
        const int slot = area.Width() / kBarReports;
        const int barWidth = std::max(2, slot * 2 / 3);
        for (size_t k = 0; k < bars.size(); ++k) {
            const MetricBar& b = bars[k];
            // Bars are pushed to the right: five bars take slots 3 to 7, so the newest stands in
            // the last slot however many reports there are.
            const int left =
                area.left + static_cast<int>(kBarReports - bars.size() + k) * slot + (slot - barWidth) / 2;
            // A value of 30 beside a largest of 120 and a reach of 39 gives 9.75, rounded to 10; a
            // tiny or zero value still shows one pixel.
            const int height =
                std::max(1, static_cast<int>(std::lround(std::fabs(b.value) / largest * reach)));
            const COLORREF colour = b.againstYearBefore > 0   ? g_MyUiColor[3]
                                    : b.againstYearBefore < 0 ? g_MyUiColor[4]
                                                              : LabelColour();
            // FillSolidRect takes the top edge, so a positive bar starts its height above the base
            // and a negative one starts at the base.
            if (b.value >= 0)
                dc->FillSolidRect(left, base - height, barWidth, height, colour);
            else
                dc->FillSolidRect(left, base, barWidth, height, colour);
        }
        // Drawn after the bars so that the base line stays visible over them.
        platform::PenScope axis(dc, PS_SOLID, 1, AxisColour());
        dc->MoveTo(area.left, base);
        dc->LineTo(area.right, base);
    }
}
