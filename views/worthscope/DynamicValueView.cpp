/*
 * Turns three inputs, the day closes, the last price and the finance reports, into two charts of
 * daily ratios with their bands. ProcData picks up the two replies requested here, the reports
 * come in through OnReports, and an input that changes something ends in Recompute, which rebuilds
 * m_ratios, m_pe and m_pb together. Drawing only reads those results, so they must be rebuilt
 * before a repaint is asked for. LayoutFor serves both the drawing and the partial repaint after a
 * price. It measures text, so the panel font must be selected in the DC first.
 */
#include "views/worthscope/DynamicValueView.h"

#include "views/worthscope/WorthData.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/PenScope.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CDynamicValueView, CPanelView)

using namespace worthscope;
using namespace shellhost;

namespace {

constexpr int16_t kLastPriceField = 2;
// Also the length of the info, plot and labels arrays in Layout; index 0 is price-earnings and 1
// price-to-book throughout.
constexpr int kRatios = 2;
constexpr const char* kRatioNames[kRatios] = {"市盈率(TTM)", "市净率"};
// Same order as levels and colours in DrawRatio, highest to lowest; the three are read with one
// index.
constexpr const char* kBandNames[5] = {"最高", "80%", "中位", "20%", "最低"};

float RatioOf(const RatioPoint& p, int which) {
    return which == 0 ? p.pe : p.pb;
}

// Zero or less means there is no ratio and shows as a dash. From 100 up one decimal is left:
// 123.456 gives 123.5, while 23.456 gives 23.46.
CString Figure(float v) {
    CString text;
    if (v <= 0)
        text = "-";
    else
        text.Format(v >= 100 ? "%.1f" : "%.2f", static_cast<double>(v));
    return text;
}

// current and currentRank are not compared: they can move with each price, and the info row
// showing them is repainted anyway. Equal least and largest mean the plot's scale holds too, so
// the older part of the line can stay on screen.
bool SameBands(const Bands& a, const Bands& b) {
    return a.count == b.count && a.least == b.least && a.p20 == b.p20 && a.median == b.median &&
           a.p80 == b.p80 && a.largest == b.largest;
}

}  // namespace

// Each request gets its own slot id, by which ProcData tells the bars from the price.
CDynamicValueView::CDynamicValueView()
    : m_dwBarsId(static_cast<DWORD>(g_MyGetControlID())),
      m_dwPriceId(static_cast<DWORD>(g_MyGetControlID())) {}

CDynamicValueView::~CDynamicValueView() {
    if (m_bRequested) CancelMore();
}

void CDynamicValueView::RequestMore() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock || stock->IsIndex()) return;
    m_bRequested = capflow::Send(m_dwBarsId, stockdb::kDayBarsType,
                                 stockdb::DayBarsRequest(m_lStockID, stockdb::kDayBarsKind, kDays, kDays));
    // Send stands left of ||, so the price request goes out even when the bars request succeeded.
    // One success is enough to set m_bRequested, and CancelMore then cancels both slots.
    m_bRequested = capflow::Send(m_dwPriceId, capflow::kFieldValueType,
                                 capflow::EncodeFieldRequest(m_lStockID, {kLastPriceField})) ||
                   m_bRequested;
}

void CDynamicValueView::CancelMore() {
    if (!m_bRequested) return;
    capflow::Cancel(m_dwBarsId);
    capflow::Cancel(m_dwPriceId);
    m_bRequested = false;
}

void CDynamicValueView::ClearMore() {
    m_closes.clear();
    m_ratios.clear();
    m_pe = m_pb = Bands{};
}

void CDynamicValueView::ProcData(int) {
    // Bars go first, so a price taken in the same pass finds the new closes in place. The length
    // handed on is capped at the packet buffer's size, whatever the slot reports.
    if (CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwBarsId))
        TakeDayBars(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
    if (CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwPriceId))
        TakeLastPrice(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

bool CDynamicValueView::TakeDayBars(const char* body, size_t length) {
    std::vector<DayClose> closes;
    // Read into a local first: a refused reply leaves the present closes and charts as they were.
    if (!ReadDayCloses(body, length, g_MyGetStock(m_lStockID), closes)) return false;
    m_closes = std::move(closes);
    Recompute();
    if (GetSafeHwnd()) Invalidate(FALSE);
    return true;
}

bool CDynamicValueView::TakeLastPrice(const char* body, size_t length) {
    capflow::FieldReply reply;
    // False means the reply is unreadable or for another stock; true also covers a price that
    // changes nothing.
    if (!capflow::ReadFieldReply(body, length, 1, reply) || reply.stockId != m_lStockID) return false;
    const float price = reply.values[0];
    // Today's bar is the newest; a price before the bars came, or of a day without its bar,
    // waits for them.
    if (m_closes.empty() || m_closes.back().date != g_MyCurTradeDate || price <= 0) return true;
    if (m_closes.back().close == price) return true;
    m_closes.back().close = price;
    // Kept before Recompute overwrites them, to tell afterwards whether a band moved.
    const Bands pe = m_pe, pb = m_pb;
    Recompute();
    if (!GetSafeHwnd()) return true;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(PanelFont());
    CRect client;
    GetClientRect(&client);
    const Layout l = LayoutFor(&dc, client);
    dc.SelectObject(old);
    const bool bandsMoved = !SameBands(pe, m_pe) || !SameBands(pb, m_pb);
    for (int which = 0; which < kRatios; ++which) {
        InvalidateRect(&l.info[which], FALSE);
        CRect end = l.plot[which];
        // The newest point and the line leading to it.
        if (!bandsMoved) end.left = std::max<int>(end.left, end.right - 4);
        InvalidateRect(&end, FALSE);
        if (bandsMoved) InvalidateRect(&l.labels[which], FALSE);
    }
    return true;
}

void CDynamicValueView::OnReports() {
    Recompute();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDynamicValueView::Recompute() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    // Bars and reports may come in either order: the first to arrive finds the other empty and
    // leaves no ratios, the second fills them.
    if (!stock || m_closes.empty() || m_reports.empty()) {
        m_ratios.clear();
        m_pe = m_pb = Bands{};
        return;
    }
    // m_closes stays as traded, so a last price can be put straight into it; the adjusted closes
    // are made anew each time and not kept.
    m_ratios = RatioSeries(AdjustedCloses(m_closes, *stock), m_reports);
    std::vector<float> pe, pb;
    for (const RatioPoint& p : m_ratios) {
        pe.push_back(p.pe);
        pb.push_back(p.pb);
    }
    m_pe = BandsOf(pe);
    m_pb = BandsOf(pb);
}

CDynamicValueView::Layout CDynamicValueView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    const int row = PanelRowHeight(dc);
    l.title = CRect(client.left + 2, client.top, client.right - 2, client.top + row);
    const int labelWidth = TextWidth(dc, "中位 888.88") + 6;
    // With client.top 0, a height of 300 and a row of 20, each ratio gets 140: the first info row
    // spans 20 to 40, its plot 42 to 150 and its labels 40 to 160. A plot that comes out too small
    // is emptied, and DrawRatio then stops after the info row.
    const int each = std::max(0, (client.bottom - l.title.bottom) / kRatios);
    for (int which = 0; which < kRatios; ++which) {
        const int top = l.title.bottom + which * each;
        l.info[which] = CRect(client.left + 2, top, client.right - 2, top + row);
        l.plot[which] =
            CRect(client.left + 2, top + row + 2, client.right - 2 - labelWidth, top + each - row / 2);
        if (l.plot[which].Height() < 2 * row || l.plot[which].Width() < 40) l.plot[which].SetRectEmpty();
        l.labels[which] = CRect(client.right - 2 - labelWidth, top + row, client.right, top + each);
    }
    return l;
}

void CDynamicValueView::Draw(CDC* dc, const CRect& client) {
    const Layout l = LayoutFor(dc, client);
    PutText(dc, l.title, "动态估值", TitleColour(), DT_LEFT);
    if (!m_ratios.empty()) {
        CString span;
        const int32_t from = m_ratios.front().date, to = m_ratios.back().date;
        span.Format("%04d-%02d-%02d至%04d-%02d-%02d", from / 10000, from / 100 % 100, from % 100, to / 10000,
                    to / 100 % 100, to % 100);
        // The dates are shown only when they fit beside the title with 8 pixels to spare;
        // otherwise the short text takes their place.
        const int room = l.title.Width() - TextWidth(dc, "动态估值") - 8;
        PutText(dc, l.title, TextWidth(dc, span) <= room ? span : CString("近三年"), LabelColour(), DT_RIGHT);
    } else {
        const CStock* stock = g_MyGetStock(m_lStockID);
        PutText(dc, l.title, stock && !stock->IsIndex() ? "正在读取数据" : "无估值数据", LabelColour(),
                DT_RIGHT);
    }
    for (int which = 0; which < kRatios; ++which) DrawRatio(dc, l, which);
}

void CDynamicValueView::DrawRatio(CDC* dc, const Layout& l, int which) {
    const Bands& b = which == 0 ? m_pe : m_pb;
    PutText(dc, l.info[which], CString(kRatioNames[which]) + " " + Figure(b.current), TitleColour(), DT_LEFT);
    if (b.current > 0) {
        CString rank;
        rank.Format("历史分位 %.0f%%", static_cast<double>(b.currentRank));
        PutText(dc, l.info[which], rank,
                b.currentRank >= 80 ? SignColour(1) : (b.currentRank <= 20 ? SignColour(-1) : NameColour()),
                DT_RIGHT);
    }
    const CRect& plot = l.plot[which];
    if (plot.IsRectEmpty()) return;
    {
        platform::PenScope axis(dc, PS_SOLID, 1, AxisColour());
        platform::OutlineRect(dc, plot);
    }
    if (b.count == 0) return;
    // A little room above the highest and below the lowest.
    const float span = std::max(b.largest - b.least, b.largest * 0.05f);
    // The 5% floor on span keeps top above bottom when all the ratios are equal, as y divides by
    // their difference. With every ratio at 20, span is 1, top 20.06 and bottom 19.94.
    const float top = b.largest + span * 0.06f, bottom = std::max(0.0f, b.least - span * 0.06f);
    // Two pixels stay free at each end: in a plot 104 high, top lands on plot.top + 2 and bottom
    // on plot.bottom - 2.
    auto y = [&](float v) {
        return plot.bottom - 2 -
               static_cast<int>(std::lround((v - bottom) / (top - bottom) * (plot.Height() - 4)));
    };
    // The bands: dashed lines across the plot, their figures at its right, kept a row apart.
    const float levels[5] = {b.largest, b.p80, b.median, b.p20, b.least};
    const COLORREF colours[5] = {SignColour(1), SignColour(1), NameColour(), SignColour(-1), SignColour(-1)};
    const int row = PanelRowHeight(dc);
    int lastLabel = -10000;
    for (int k = 0; k < 5; ++k) {
        const int at = y(levels[k]);
        {
            platform::PenScope pen(dc, k == 2 ? PS_SOLID : PS_DOT, 1, colours[k]);
            dc->MoveTo(plot.left + 1, at);
            dc->LineTo(plot.right - 1, at);
        }
        // Levels run from high to low, so the labels go down the plot, each at least a row below
        // the last. With a row of 16 and lines at 100 and 105, the labels start at 92 and 108,
        // where the second alone would start at 97.
        const int labelTop = std::max(at - row / 2, lastLabel + row);
        lastLabel = labelTop;
        PutText(dc, CRect(l.labels[which].left + 4, labelTop, l.labels[which].right, labelTop + row),
                CString(kBandNames[k]) + " " + Figure(levels[k]), colours[k], DT_LEFT);
    }
    // The ratio day by day; days without one (a loss) break the line.
    std::vector<POINT> run;
    const int n = static_cast<int>(m_ratios.size());
    platform::PenScope pen(dc, PS_SOLID, 1, TitleColour());
    // A run of one point draws nothing, as a line needs two. Clearing the run keeps the next
    // stretch from being joined across the gap.
    auto flush = [&] {
        if (run.size() >= 2) dc->Polyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (int i = 0; i < n; ++i) {
        const float v = RatioOf(m_ratios[static_cast<size_t>(i)], which);
        if (v <= 0) {
            flush();
            continue;
        }
        // Spreads the points over the plot's inner width: at width 303 the first falls on
        // plot.left + 1 and the last on plot.right - 2, inside the four-pixel strip TakeLastPrice
        // repaints. Multiplying before dividing keeps the spacing even, and max avoids a division
        // by zero for a single point.
        const int x = plot.left + 1 +
                      static_cast<int>(static_cast<long long>(i) * (plot.Width() - 3) / std::max(1, n - 1));
        run.push_back(
            {x, std::clamp(y(v), static_cast<int>(plot.top) + 1, static_cast<int>(plot.bottom) - 2)});
    }
    flush();
}
