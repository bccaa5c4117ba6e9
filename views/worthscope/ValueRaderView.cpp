/*
 * Shows a stock's five value scores against its industry's average, as a radar chart and a table.
 * RequestData asks the server for current values and for day bars of the stock and its industry
 * index, each under its own id; ProcData collects the replies, and Recompute rebuilds both sets of
 * figures from the stock table. Painting only reads those results. The two momentum values are
 * kept apart from the figures because they come from the bar replies, and Recompute copies them in
 * each time.
 */
#include "views/worthscope/ValueRaderView.h"

#include "views/worthscope/WorthData.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/PenScope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_DYNAMIC(CValueRaderView, CPanelView)

using namespace worthscope;
using namespace shellhost;

namespace {

namespace gp = Gdiplus;

// The same numbers serve as field ids in the request and as indexes into a stock's m_fValue.
constexpr int16_t kPriceField = 2;
constexpr int16_t kPeField = 70;
// One more than the twenty days measured, because TwentyDayChange needs the close before the first
// of them.
constexpr int kMomentumBars = 21;
constexpr const char* kIndustryClass = "行业";

// COLORREF keeps red in its lowest byte and GDI+ wants it above green and blue, so the channels
// are reordered: RGB(255, 0, 0) with alpha 70 becomes 0x46FF0000.
gp::ARGB Argb(COLORREF c, BYTE alpha) {
    return (static_cast<gp::ARGB>(alpha) << 24) | (static_cast<gp::ARGB>(GetRValue(c)) << 16) |
           (static_cast<gp::ARGB>(GetGValue(c)) << 8) | GetBValue(c);
}

CString Number(const std::optional<float>& v, const char* format) {
    CString text;
    if (!v || !std::isfinite(*v))
        text = "-";
    else
        text.Format(format, static_cast<double>(*v));
    return text;
}

// A row of the table: the dimension it belongs to, the figure's name, how it is written, and
// which figure.
struct TableRow {
    // An index into kRadarAxisNames and into the score arrays.
    int axis;
    const char* name;
    // Must take exactly one floating-point argument, since Number passes the figure as a double.
    const char* format;
    std::optional<float> RadarFigures::*figure;
};
// Rows of one dimension must stay next to each other: DrawTable writes the dimension's name and
// score where the axis differs from the row above.
constexpr TableRow kRows[] = {
    {0, "市盈率(TTM)", "%.2f", &RadarFigures::pe},
    {0, "市净率", "%.2f", &RadarFigures::pb},
    {1, "净利润增长", "%+.2f%%", &RadarFigures::growth},
    {2, "年化净资产收益率", "%.2f%%", &RadarFigures::roe},
    {3, "资产负债率", "%.2f%%", &RadarFigures::debtRatio},
    {3, "流动比率", "%.2f", &RadarFigures::currentRatio},
    {4, "20日涨幅", "%+.2f%%", &RadarFigures::momentum},
};

}  // namespace

// Each request gets an id of its own, by which ProcData tells the replies apart.
CValueRaderView::CValueRaderView()
    : m_dwValuesId(static_cast<DWORD>(g_MyGetControlID())),
      m_dwStockBarsId(static_cast<DWORD>(g_MyGetControlID())),
      m_dwIndustryBarsId(static_cast<DWORD>(g_MyGetControlID())) {}

CValueRaderView::~CValueRaderView() {
    // Replies still under way are cancelled before the view and its ids are gone.
    RemoveData(1);
}

// Reads what the stock table holds for one stock, for the shown stock and for industry members
// alike. A figure that cannot be formed stays empty, and momentum is left to the caller.
RadarFigures CValueRaderView::FiguresOf(const CStock& s) {
    RadarFigures f;
    auto finance = [&s](short id) { return s.GetFinanceValue(id); };
    // Slot 0 stands in when the price field holds nothing positive; if that is not positive
    // either, the price-to-book ratio stays empty.
    const float price = s.m_fValue[kPriceField] > 0 ? s.m_fValue[kPriceField] : s.m_fValue[0];
    if (s.m_fValue[kPeField] > 0) f.pe = s.m_fValue[kPeField];
    const float book = finance(96);
    if (book > 0 && price > 0) f.pb = price / book;
    const float month = finance(113);
    // The month count scales the return to a whole year and is a divisor, so outside 3 to 12 the
    // report figures are all left out. Inside it, earnings of 0.6 on a book value of 5 after 6
    // months give 0.6 / 5 * 100 * 12 / 6 = 24 percent.
    if (month >= 3 && month <= 12) {
        f.growth = finance(104);
        // The return on equity of the year to date, for a whole year.
        if (book > 0) f.roe = finance(101) / book * 100.0f * 12.0f / month;
        f.debtRatio = finance(109);
        // A current ratio of 0 counts as missing, while the debt ratio above is taken even at 0.
        if (finance(110) > 0) f.currentRatio = finance(110);
    }
    return f;
}

void CValueRaderView::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    // Both momentum values belong to the previous stock and must be cleared before Recompute,
    // which copies them into the new figures. They stay empty until new bars arrive.
    m_stockMomentum.reset();
    m_industryMomentum.reset();
    Recompute();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CValueRaderView::RequestData() {
    // The page of this type is given no stock: it takes the terminal's current one, when that
    // is a stock with a company.
    if (const CStock* current = g_MyGetStock(g_MyCurStockID);
        current && !current->IsIndex() && (current->m_cMarket == 0 || current->m_cMarket == 1))
        SetStockID(g_MyCurStockID);
    // Looked up only now because SetStockID above may have changed m_lStockID.
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    const int16_t fields[2] = {kPriceField, kPeField};
    // Remembered for RemoveData, which cancels only while this is set.
    m_bRequested =
        capflow::Send(m_dwValuesId, datalink::kValuesByFieldsType, datalink::ValuesByFieldsBody(fields, 2));
    const auto bars = [](LONG id) {
        return stockdb::DayBarsRequest(id, stockdb::kDayBarsKind, kMomentumBars, kMomentumBars);
    };
    capflow::Send(m_dwStockBarsId, stockdb::kDayBarsType, bars(m_lStockID));
    // Without a known industry no bars are asked for, and the industry's momentum stays empty.
    if (g_MyGetStock(stock->m_lIndustryID))
        capflow::Send(m_dwIndustryBarsId, stockdb::kDayBarsType, bars(stock->m_lIndustryID));
    // Fills the page at once from what the stock table already holds, before any reply is in.
    Recompute();
}

// Does nothing for a flag of 0 or when no request is marked as sent; clearing the mark makes a
// second call harmless, such as the one from the destructor.
void CValueRaderView::RemoveData(int nFlag) {
    if (!nFlag || !m_bRequested) return;
    capflow::Cancel(m_dwValuesId);
    capflow::Cancel(m_dwStockBarsId);
    capflow::Cancel(m_dwIndustryBarsId);
    m_bRequested = false;
}

// Looks at all three ids on each call, since any of the replies may be in, and recomputes once at
// the end however many were taken.
void CValueRaderView::ProcData(int) {
    bool changed = false;
    if (CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwValuesId)) {
        const int16_t fields[2] = {kPriceField, kPeField};
        // The length is capped at the packet buffer's size before the reply is read.
        const auto page = datalink::ReadValuesByFieldsReply(
            slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), fields, 2);
        // Only the last page of the values leads to a new calculation, so a reply in several pages
        // does not redo the industry average for each one.
        changed = page && page->last();
    }
    const CStock* stock = g_MyGetStock(m_lStockID);
    for (const DWORD id : {m_dwStockBarsId, m_dwIndustryBarsId}) {
        CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), id);
        if (!slot || !stock) continue;
        // The same steps serve both replies; the id decides whose bars these are and which
        // momentum they set.
        const bool own = id == m_dwStockBarsId;
        const CStock* barsOf = g_MyGetStock(own ? m_lStockID : stock->m_lIndustryID);
        std::vector<DayClose> closes;
        if (!ReadDayCloses(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                           barsOf, closes))
            continue;
        // Measured as the holder's change: a bonus or a dividend inside the days is no fall.
        std::vector<float> prices;
        // Only the order of the closes matters from here on, so the dates are dropped.
        for (const DayClose& c : AdjustedCloses(std::move(closes), *barsOf)) prices.push_back(c.close);
        (own ? m_stockMomentum : m_industryMomentum) = TwentyDayChange(prices);
        changed = true;
    }
    // Without a usable reply the figures are unchanged, and the page is not painted again.
    if (!changed) return;
    Recompute();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Everything is cleared first, so an early return for an unknown stock or industry leaves empty
// figures and not those of the stock before.
void CValueRaderView::Recompute() {
    m_stock = RadarFigures{};
    m_industry = RadarFigures{};
    m_nMembers = 0;
    m_lIndustryID = -1;
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    m_stock = FiguresOf(*stock);
    // FiguresOf leaves momentum empty, so the value kept from the bar reply is put in after it.
    m_stock.momentum = m_stockMomentum;
    const CStock* industry = g_MyGetStock(stock->m_lIndustryID);
    if (!industry) return;
    m_lIndustryID = industry->GetID();
    CPtrArray members;
    // The members are found by the industry's name within the industry class, not by its id.
    CGroup::GetStock(kIndustryClass, industry->GetName(), members);
    std::vector<RadarFigures> figures;
    for (INT_PTR i = 0; i < members.GetSize(); ++i) {
        const auto* m = static_cast<const CStock*>(members[i]);
        // Index entries are passed over, so they neither enter the averages nor count as
        // companies. The shown stock is not filtered out.
        if (!m || m->IsIndex()) continue;
        figures.push_back(FiguresOf(*m));
    }
    // Counts the members looked at, including those that lack some of the figures.
    m_nMembers = static_cast<int>(figures.size());
    m_industry = IndustryAverage(figures, m_industryMomentum);
}

void CValueRaderView::ApplyConfig() {
    // Colours, font and measures are fetched anew in each painting, so a repaint is enough to take
    // up new settings.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CValueRaderView::Layout CValueRaderView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    const int row = PanelRowHeight(dc);
    l.title = CRect(client.left + 8, client.top + 4, client.right - 8, client.top + 4 + row);
    const CRect body(client.left + 8, l.title.bottom + row / 2, client.right - 8, client.bottom - 8);
    // The table takes the width of a sample row but at most half of the body, so that the radar
    // keeps its share.
    const int tableWidth =
        std::min(body.Width() / 2, TextWidth(dc, "安全 年化净资产收益率 -888.88% -888.88% 100 / 100") + 40);
    // The largest square that fits beside the table, never negative. For a body of 800 by 400 and
    // a table of 360 it is min(400, 424) = 400; the table then starts 16 further right and gets
    // the remaining 384.
    const int side = std::max(0, std::min(body.Height(), body.Width() - tableWidth - 16));
    l.radar = CRect(body.left, body.top, body.left + side, body.top + side);
    l.table = CRect(l.radar.right + 16, body.top, body.right, body.bottom);
    return l;
}

void CValueRaderView::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
        // The whole client area is filled here because OnEraseBkgnd leaves the background alone.
        dc->FillSolidRect(&client, BackColour());
        CFont* old = dc->SelectObject(PanelFont());
        const Layout l = LayoutFor(dc, client);
        const CStock* stock = g_MyGetStock(m_lStockID);
        CString title = "价值雷达";
        if (stock) title += "  " + stock->GetName() + "(" + stock->GetString() + ")";
        PutText(dc, l.title, title, TitleColour(), DT_LEFT);
        if (const CStock* industry = g_MyGetStock(m_lIndustryID)) {
            CString note;
            note.Format("所属行业: %s  (%d家)", industry->GetName().GetString(), m_nMembers);
            PutText(dc, l.title, note, LabelColour(), DT_RIGHT);
        }
        if (!stock) {
            // Without a stock there is neither radar nor table: the notice takes the page's middle.
            const CRect body(client.left, l.title.bottom, client.right, client.bottom);
            PutText(dc, body, kNoStockNotice, LabelColour(), DT_CENTER);
        } else {
            DrawRadar(dc, l.radar);
            DrawTable(dc, l.table);
        }
        // The earlier font goes back into the device context before the painting ends, so the
        // panel font is not left selected in it.
        dc->SelectObject(old);
    });
}

// Draws in layers: web, industry outline, stock area, then the texts. All corners come from one
// helper, so web, scores and names share the same geometry.
void CValueRaderView::DrawRadar(CDC* dc, const CRect& square) {
    const int row = PanelRowHeight(dc);
    const float cx = static_cast<float>(square.left + square.right) / 2.0f;
    const float cy = static_cast<float>(square.top + square.bottom) / 2.0f;
    // Room around the web for the axis names and scores.
    const float radius =
        std::max(10.0f, static_cast<float>(square.Width()) / 2.0f - 2.5f * static_cast<float>(row));
    // Maps a score to a point on an axis. The first axis points straight up and the rest follow
    // clockwise, as y grows downwards: with a radius of 100, axis 0 and score 50 lie 50 above the
    // centre. Scores above 100 fall outside the web, which the names below make use of.
    auto point = [&](int axis, float score) {
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * axis / kRadarAxes;
        const double r = radius * score / 100.0;
        return gp::PointF(static_cast<gp::REAL>(cx + r * std::cos(angle)),
                          static_cast<gp::REAL>(cy + r * std::sin(angle)));
    };
    gp::Graphics g(dc->m_hDC);
    g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    // The web: rings at every 20 points and the five spokes.
    gp::Pen web(gp::Color(Argb(AxisColour(), 255)), 1.0f);
    for (int ring = 1; ring <= 5; ++ring) {
        gp::PointF points[kRadarAxes];
        for (int a = 0; a < kRadarAxes; ++a) points[a] = point(a, 20.0f * ring);
        g.DrawPolygon(&web, points, kRadarAxes);
    }
    for (int a = 0; a < kRadarAxes; ++a) g.DrawLine(&web, gp::PointF(cx, cy), point(a, 100));

    const RadarScores stock = StockScores();
    const RadarScores industry = IndustryScores();
    gp::PointF mine[kRadarAxes], theirs[kRadarAxes];
    for (int a = 0; a < kRadarAxes; ++a) {
        // A dimension without figures scores 0, so its corner falls on the centre; the dash beside
        // its name tells it from a real 0.
        mine[a] = point(a, stock.score[static_cast<size_t>(a)]);
        theirs[a] = point(a, industry.score[static_cast<size_t>(a)]);
    }
    gp::Pen industryPen(gp::Color(Argb(TitleColour(), 255)), 1.5f);
    // The industry's outline goes first; the stock's fill over it has an alpha of 70 of 255, so
    // outline and rings show through.
    g.DrawPolygon(&industryPen, theirs, kRadarAxes);
    gp::SolidBrush fill(gp::Color(Argb(SignColour(1), 70)));
    g.FillPolygon(&fill, mine, kRadarAxes);
    gp::Pen stockPen(gp::Color(Argb(SignColour(1), 255)), 2.0f);
    g.DrawPolygon(&stockPen, mine, kRadarAxes);

    // The axis names with the stock's score, outside the web.
    for (int a = 0; a < kRadarAxes; ++a) {
        // Puts the name 1.4 text rows beyond the outer ring, expressed as a score: with a row of
        // 20 and a radius of 140 it is 120, which lies 168 from the centre, 28 past the ring. The
        // least radius of 10 keeps the division valid.
        const gp::PointF at = point(a, 100.0f + 100.0f * 1.4f * static_cast<float>(row) / radius);
        CString text;
        if (stock.held[static_cast<size_t>(a)])
            text.Format("%s %.0f", kRadarAxisNames[a],
                        static_cast<double>(stock.score[static_cast<size_t>(a)]));
        else
            text.Format("%s -", kRadarAxisNames[a]);
        const int w = TextWidth(dc, text);
        const CRect box(static_cast<int>(at.X) - w / 2 - 2, static_cast<int>(at.Y) - row / 2,
                        static_cast<int>(at.X) + w / 2 + 2, static_cast<int>(at.Y) + row / 2 + 1);
        PutText(dc, box, text, NameColour(), DT_CENTER);
    }
    // The legend under the web.
    const int legendTop = square.bottom - row;
    dc->FillSolidRect(square.left, legendTop + row / 2 - 2, 16, 4, SignColour(1));
    PutText(dc, CRect(square.left + 20, legendTop, square.left + 90, legendTop + row), "本股", NameColour(),
            DT_LEFT);
    // Two pixels high against the stock's four, in keeping with the thinner outline of the
    // industry.
    dc->FillSolidRect(square.left + 90, legendTop + row / 2 - 1, 16, 2, TitleColour());
    PutText(dc, CRect(square.left + 110, legendTop, square.right, legendTop + row), "行业平均", NameColour(),
            DT_LEFT);
}

// Column widths are measured once from sample texts and used for the head and all rows, which
// keeps them aligned.
void CValueRaderView::DrawTable(CDC* dc, const CRect& rc) {
    const int row = PanelRowHeight(dc) + 4;
    const int axisW = TextWidth(dc, "估值") + 12;
    const int nameW = TextWidth(dc, "年化净资产收益率") + 12;
    const int valueW = TextWidth(dc, "-888.88%") + 16;
    const int scoreW = TextWidth(dc, "100 / 100") + 12;
    const char* const heads[5] = {"维度", "指标", "本股", "行业均值", "得分(本股/行业)"};
    // The last column must hold both its long heading and a score pair, so the wider of the two
    // counts.
    const int widths[5] = {axisW, nameW, valueW, valueW, std::max(scoreW, TextWidth(dc, heads[4]) + 8)};
    const UINT aligns[5] = {DT_LEFT, DT_LEFT, DT_RIGHT, DT_RIGHT, DT_RIGHT};
    auto line = [&](int top, const CString(&texts)[5], const COLORREF(&colours)[5]) {
        int x = rc.left;
        // A column that does not fit is left out whole, along with those to its right; one pixel
        // of excess is allowed.
        for (int c = 0; c < 5 && x + widths[c] <= rc.right + 1; ++c) {
            PutText(dc, CRect(x, top, x + widths[c], top + row), texts[c], colours[c], aligns[c]);
            x += widths[c];
        }
    };
    {
        const CString texts[5] = {heads[0], heads[1], heads[2], heads[3], heads[4]};
        const COLORREF colours[5] = {LabelColour(), LabelColour(), LabelColour(), LabelColour(),
                                     LabelColour()};
        line(rc.top, texts, colours);
        platform::PenScope pen(dc, PS_SOLID, 1, AxisColour());
        dc->MoveTo(rc.left, rc.top + row - 1);
        dc->LineTo(rc.right, rc.top + row - 1);
    }
    const RadarScores mine = StockScores(), theirs = IndustryScores();
    int top = rc.top + row;
    int lastAxis = -1;
    for (const TableRow& r : kRows) {
        // Rows that would cross the bottom edge are left out, not cut.
        if (top + row > rc.bottom) break;
        // True on the first row of a dimension. The price-to-book row follows another row of axis
        // 0, so its name and score cells stay blank.
        const bool first = r.axis != lastAxis;
        lastAxis = r.axis;
        CString score;
        if (first) {
            const size_t a = static_cast<size_t>(r.axis);
            // The temporary strings live until the end of this statement, so the pointers from
            // c_str stay valid while Format reads them.
            score.Format("%s / %s", mine.held[a] ? std::to_string(std::lround(mine.score[a])).c_str() : "-",
                         theirs.held[a] ? std::to_string(std::lround(theirs.score[a])).c_str() : "-");
        }
        // The row's member pointer picks the same figure from both sets, so the two cells of a row
        // stay comparable.
        const std::optional<float>& own = m_stock.*r.figure;
        const std::optional<float>& avg = m_industry.*r.figure;
        const CString texts[5] = {first ? CString(kRadarAxisNames[r.axis]) : CString(), r.name,
                                  Number(own, r.format), Number(avg, r.format), score};
        const COLORREF colours[5] = {TitleColour(), NameColour(), NameColour(), LabelColour(), TitleColour()};
        line(top, texts, colours);
        top += row;
    }
}

int CValueRaderView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // While the page is made the child view's current page is still the one it replaces: its
    // stock is the terminal's current stock (and becomes g_MyCurStockID).
    if (CChildView* child = CModule::m_pChildView) child->GetStockID();
    // Has to come after the call above, because RequestData takes its stock from g_MyCurStockID.
    RequestData();
    return 0;
}

BOOL CValueRaderView::OnEraseBkgnd(CDC*) {
    // Reports the background as done; erasing it here would flicker before the off-screen picture
    // is copied over.
    return TRUE;
}

void CValueRaderView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    // The square and the column layout depend on the whole client size, so the full page is drawn
    // again and not just the newly exposed strip.
    Invalidate(FALSE);
}
