#include "src/chipdist/CostMode.h"

#include "src/chipdist/CostNewConfigDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/PenScope.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr COLORREF kButtonColors[3] = {RGB(255, 239, 219), RGB(160, 0, 0), RGB(192, 160, 160)};
constexpr COLORREF kButtonColorAfterReset = RGB(0, 160, 160);
constexpr COLORREF kTextGrey = RGB(128, 128, 128);
constexpr COLORREF kModeFrame = RGB(255, 0, 0);
constexpr int kMinWindow = 100;      // bars the window reaches left of the first visible one
constexpr int kLegendBar = 30;       // pixels of a legend bar at 100 %
constexpr float kFloatUnit = 10000;  // finance field 91 is in units of 10 000 shares
constexpr short kFloatSharesField = 91;

// Scheme entries.
enum { kBack = 0, kRise = 3, kFall = 4, kAxis = 6, kInfoText = 18 };

// Takes the module's recursive lock for a scope.
class Hold {
public:
    explicit Hold(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    ~Hold() { LeaveCriticalSection(&m_lock); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

// One row bar of a distribution: a horizontal line from x = 0 to the bar's length + 1.
void DrawRow(CDC* pDC, const tagPointInfoCost& p) {
    const int y = platform::PixelOf(p.y);
    pDC->MoveTo(0, y);
    pDC->LineTo(platform::PixelOf(p.x + 1), y);
}

void DrawRows(CDC* pDC, const std::vector<tagPointInfoCost>& points, COLORREF color) {
    if (points.empty()) return;
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    for (const tagPointInfoCost& p : points) DrawRow(pDC, p);
    pDC->SelectObject(old);
}

void DrawMarker(CDC* pDC, int style, int width, COLORREF color, int x1, int x2, int y) {
    const platform::PenScope pen(pDC, style, width, color);
    pDC->MoveTo(x1, y);
    pDC->LineTo(x2, y);
}

}  // namespace

CCostMode::CCostMode() : m_crTotal(RGB(255, 0, 0)) {
    InitializeCriticalSection(&m_lock);
    std::copy(std::begin(kButtonColors), std::end(kButtonColors), m_btnColor);
    m_config = chipdist::CostConfigDefaults();
    ApplyConfig();
    m_calc.nDay1 = m_config.nDay1;
    m_calc.nDay2 = m_config.nDay2;
    m_calc.nDay3 = m_config.nDay3;
    m_calc.nDay4 = m_config.nDay4;
}

CCostMode::~CCostMode() {
    FreeBars();
    RemoveData(0);
    DeleteCriticalSection(&m_lock);
}

void CCostMode::FreeBars() {
    m_pBars.clear();
    m_pBars.shrink_to_fit();
    m_nBarCount = 0;
    m_nShownBegin = m_nShownEnd = -1;
    m_copyKey = CopyKey{};
}

void CCostMode::InvalidateHost() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rect, FALSE);
}

// ---- settings ------------------------------------------------------------------------------------

void CCostMode::ApplyConfig() {
    chipdist::ReadCostConfig(chipdist::CostConfigPath(), m_config);
    if (!m_bHide) InvalidateHost();
}

INT_PTR CCostMode::EditConfig(tagCostConfig& config) {
    const platform::ui::ScopedResourceLibrary resources("chipdist.dll");
    CCostNewConfigDlg dialog(m_pOwner);
    dialog.m_config = config;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) config = dialog.m_config;
    return result;
}

// ---- binding and stock ---------------------------------------------------------------------------

void CCostMode::BindHisQuotes(CHisQuotes* quotes) {
    if (!quotes) {
        // The host lets go of its chart: forget the controller as well, so that nothing reads a
        // controller that may be gone by the next cursor move.
        Hold hold(m_lock);
        m_pChart = nullptr;
        m_pHisQuotes = nullptr;
        return;
    }
    Hold hold(m_lock);
    m_pHisQuotes = quotes;
    if (quotes->m_arrChart.GetSize() > 0) {
        m_pChart = quotes->Pane(0);
        SetStockID(quotes->m_lStockID);
    }
}

void CCostMode::SetStockID(LONG lStockID) {
    CStock* stock = g_MyGetStock(lStockID);
    if (!stock) {
        CModule::SetStockID(lStockID);
        m_pStock = nullptr;
        Hold hold(m_lock);
        FreeBars();
        m_pChart = nullptr;
        m_pHisQuotes = nullptr;
        return;
    }
    if (lStockID == m_lStockID) {
        CModule::SetStockID(lStockID);
        return;
    }
    CModule::SetStockID(lStockID);
    {
        Hold hold(m_lock);
        FreeBars();
        // The last result belongs to the previous stock: it is not shown under the new code.
        m_calc.Reset();
        m_pStock = stock;
        if (m_pHisQuotes && m_pChart) {
            m_nLastBar = -1;
            m_fLastPrice = -1;
            ReadChartExtent();
            ApplyConfig();
        }
    }
    InvalidateHost();
}

void CCostMode::RemoveData(int) {
    Hold hold(m_lock);
    m_lStockID = -1;
    m_pStock = nullptr;
    m_yTop = m_yBottom = 0;
    m_fTopPrice = m_fBottomPrice = 0;
    for (CRect& rc : m_rcButton) rc.SetRectEmpty();
    m_btnColor[0] = kButtonColors[0];
    m_btnColor[1] = kButtonColors[1];
    m_btnColor[2] = kButtonColorAfterReset;
    m_nMode = 0;
}

// ---- the chart's band and cursor ---------------------------------------------------------------

void CCostMode::ReadChartExtent() {
    if (!m_pChart) return;
    const int h = m_pChildView ? m_pChildView->m_nCharHeight : 0;
    m_nCellMargin = h + 1;
    m_yTop = m_pChart->m_rect.top + h + 1;
    m_yBottom = m_pChart->m_rect.bottom - h;
    m_fTopPrice = m_pChart->Y2Value(m_yTop);
    m_fBottomPrice = m_pChart->Y2Value(m_yBottom);
}

CCostMode::CopyKey CCostMode::KeyOf(const CHisQuotes& q) const {
    CopyKey key;
    key.count = std::clamp<int>(q.m_nCount, 0, static_cast<int>(q.m_Drawn.size()));
    key.period = q.m_nPeriod;
    key.power = q.m_cPowerType;
    if (key.count > 0) {
        key.first = q.m_Drawn[0];
        key.last = q.m_Drawn[static_cast<size_t>(key.count) - 1];
    }
    return key;
}

bool CCostMode::SameKey(const CopyKey& a, const CopyKey& b) const {
    return a.count == b.count && a.period == b.period && a.power == b.power &&
           std::memcmp(&a.first, &b.first, sizeof a.first) == 0 &&
           std::memcmp(&a.last, &b.last, sizeof a.last) == 0;
}

void CCostMode::OnCursorMove(short bar, float price) {
    CHisQuotes* q = m_pHisQuotes;
    if (!q || q->m_lStockID != m_lStockID || q->m_nValidFirst < 0) return;
    {
        Hold hold(m_lock);
        if (bar < 0) bar = 0;
        if (bar > q->m_nDrawEnd && q->m_nDrawEnd > 0) bar = static_cast<short>(q->m_nDrawEnd - 1);

        const int held = std::clamp<int>(q->m_nCount, 0, static_cast<int>(q->m_Drawn.size()));
        if (price <= 0) {
            ReadChartExtent();
            if (bar >= 0 && bar < held) price = q->m_Drawn[static_cast<size_t>(bar)].m_fClose;
        } else if (m_fBottomPrice == 0 || m_fBottomPrice > m_fTopPrice || m_yBottom < 0 || m_yTop < 0) {
            ReadChartExtent();
        }

        const CopyKey key = KeyOf(*q);
        if (q->m_nDrawFirst != m_nShownBegin || q->m_nDrawEnd != m_nShownEnd || !SameKey(key, m_copyKey)) {
            FreeBars();
            m_nShownBegin = q->m_nDrawFirst;
            m_nShownEnd = q->m_nDrawEnd;
            m_copyKey = key;
            if (held > 0) {
                m_pBars.assign(q->m_Drawn.begin(), q->m_Drawn.begin() + held);
                m_nBarCount = held;
            }
        }
        if (bar >= 0 && bar < q->m_nDrawEnd) Recalc(bar);
    }
    InvalidateHost();
    m_nLastBar = bar;
    m_fLastPrice = price;
}

void CCostMode::Recalc(short bar) {
    if (!m_pChart || m_pBars.empty() || !g_MyGetStock(m_lStockID)) return;
    CStock* stock = g_MyGetStock(m_lStockID);
    m_calc.Reset();
    int first = m_nShownBegin;
    const int w = std::max(m_calc.nDay1, kMinWindow);
    if (bar - first < w) first = std::max(first - w, 0);
    const float floatShares = stock->GetFinanceValue(kFloatSharesField) * kFloatUnit;
    m_calc.Calc(m_pBars.data(), first, bar + 1, floatShares, m_nBarCount);
}

// ---- layout --------------------------------------------------------------------------------------

void CCostMode::Size(CRect rc) {
    CModule::Size(rc);
    if (rc.Height() < 5) return;
    const int s = m_yTop > 0 ? m_yTop - 2 : 14;
    int x = rc.Width() - 1;
    for (int i = 2; i >= 0; --i) {
        CRect& b = m_rcButton[i];
        b.top = 1;
        b.bottom = 1 + s;
        b.right = x - 2;
        b.left = b.right - s;
        x = b.left;
    }
    m_rcText = rc;
}

void CCostMode::LayoutPoints() {
    Hold hold(m_lock);
    for (auto& list : m_points) list.clear();
    m_yCur = m_yRef = m_y20 = m_y50 = m_y80 = -1;
    if (!m_pHisQuotes || !m_calc.distAll || m_calc.binCount <= 0) return;
    const float a = m_calc.maxBin * 1.2f;
    if (!(a > 0)) return;

    const double width = m_rect.right - m_rect.left;
    const float top = m_calc.maxPrice;
    const float bottom = m_calc.minPrice;
    const int rows = m_yBottom - m_yTop;
    if (rows <= 0) return;  // no band to lay out on
    const float f = (top - bottom) / static_cast<float>(rows);
    const float* dists[kPointLists] = {m_calc.distAll, m_calc.distRecent1, m_calc.distRecent2,
                                       m_calc.distRecent3, m_calc.distEarlier};

    auto addRow = [&](int row, float price) {
        if (price < m_calc.lowestLow || price > m_calc.highestHigh) return;
        const int kind = m_calc.curPrice < price ? 1 : 0;
        const int b = m_calc.PriceToBin(price);
        if (b < 0 || b >= m_calc.binCount) return;
        for (int d = 0; d < kPointLists; ++d) {
            const double x = dists[d][b] / a * width;
            if (x >= 1 || d == kPointsEarlier) m_points[d].push_back({x, static_cast<double>(row), kind});
        }
    };

    if (f > 0 && std::isfinite(f)) {
        for (int i = m_yTop; i < m_yBottom; ++i) addRow(i, top - static_cast<float>(i - m_yTop) * f);
        auto rowOf = [&](float value) {
            const double row = m_yTop + (static_cast<double>(top) - value) / f;
            // A value far outside the range (a reference close of another era) has no row.
            if (!std::isfinite(row) || row < -1e6 || row > 1e6) return -1;
            return static_cast<int>(row);
        };
        m_yCur = rowOf(m_calc.curPrice);
        m_yRef = rowOf(m_calc.refPrice);
        m_y20 = rowOf(m_calc.price20);
        m_y50 = rowOf(m_calc.price50);
        m_y80 = rowOf(m_calc.price80);
        return;
    }
    // Every chip at one price: the distribution is one bin, drawn on the band's middle row, and
    // the markers at that price sit on the same row (there is no scale to place others on).
    const int middle = m_yTop + rows / 2;
    addRow(middle, top);
    auto rowOf = [&](float value) { return std::fabs(value - top) < 0.005f ? middle : -1; };
    m_yCur = rowOf(m_calc.curPrice);
    m_yRef = rowOf(m_calc.refPrice);
    m_y20 = rowOf(m_calc.price20);
    m_y50 = rowOf(m_calc.price50);
    m_y80 = rowOf(m_calc.price80);
}

// ---- drawing -------------------------------------------------------------------------------------

void CCostMode::Draw(CDC* pDC, int erase) {
    if (m_bHide) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kBack]);
    DrawHeader(pDC);

    const std::clock_t start = std::clock();
    LayoutPoints();
    char trace[96];
    std::snprintf(trace, sizeof trace, "\r\n计算 所耗费的时间为:%.02f毫秒",
                  static_cast<double>(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    OutputDebugString(trace);

    {
        CPen pen(PS_SOLID, 1, g_MyUiColor[kAxis]);
        CPen* old = pDC->SelectObject(&pen);
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom - 1);
        pDC->LineTo(m_rect.right - 1, m_rect.bottom - 1);
        pDC->LineTo(m_rect.right - 1, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.top);
        pDC->SelectObject(old);
    }

    Hold hold(m_lock);
    if (m_nMode == 1)
        DrawProfitLoss(pDC);
    else
        DrawDistribution(pDC);
    DrawLegend(pDC);
}

void CCostMode::DrawHeader(CDC* pDC) {
    if (m_rcButton[0].left == 0 && m_rcButton[0].right == 0) Size(m_rect);
    pDC->SetTextColor(kTextGrey);
    if (m_pStock) {
        CRect rc(3, m_rcText.top + 1, m_rcText.right, m_nCellMargin);
        pDC->DrawText(m_pStock->GetSHSZCode(), &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    for (int i = 0; i < 3; ++i) {
        pDC->FillSolidRect(&m_rcButton[i], m_btnColor[i]);
        if (i == m_nMode) {
            const platform::PenScope pen(pDC, PS_SOLID, 1, kModeFrame);
            platform::OutlineRect(pDC, m_rcButton[i]);
        }
    }
    if (g_MyChildView) {
        CFont* old = pDC->SelectObject(&g_MyChildView->m_fontArial12);
        pDC->SetTextColor(g_MyUiColor[kInfoText]);
        pDC->SetBkColor(m_btnColor[2]);
        CRect rc = m_rcButton[2];
        rc.DeflateRect(1, 1);
        pDC->DrawText("设", -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        pDC->SelectObject(old);
    }
    pDC->SetBkColor(g_MyUiColor[kBack]);
}

void CCostMode::DrawProfitLoss(CDC* pDC) {
    const auto& rows = m_points[kPointsAll];
    if (rows.empty()) return;
    CPen win(PS_SOLID, 1, static_cast<COLORREF>(m_config.colWin));
    CPen lost(PS_SOLID, 1, static_cast<COLORREF>(m_config.colLost));
    CPen* old = pDC->SelectObject(&win);
    for (const tagPointInfoCost& p : rows) {
        pDC->SelectObject(p.kind == 1 ? &lost : &win);
        DrawRow(pDC, p);
    }
    pDC->SelectObject(old);
}

void CCostMode::DrawDistribution(CDC* pDC) {
    DrawRows(pDC, m_points[kPointsAll], m_crTotal);
    DrawRows(pDC, m_points[kPointsRecent1], static_cast<COLORREF>(m_config.colDay1));
    DrawRows(pDC, m_points[kPointsRecent2], static_cast<COLORREF>(m_config.colDay2));
    DrawRows(pDC, m_points[kPointsRecent3], static_cast<COLORREF>(m_config.colDay3));

    const auto& earlier = m_points[kPointsEarlier];
    if (!earlier.empty()) {
        std::vector<POINT> line;
        line.reserve(earlier.size());
        for (const tagPointInfoCost& p : earlier)
            line.push_back({platform::PixelOf(p.x), platform::PixelOf(p.y)});
        CPen pen(PS_SOLID, 2, static_cast<COLORREF>(m_config.colDay4));
        CPen* old = pDC->SelectObject(&pen);
        pDC->Polyline(line.data(), static_cast<int>(line.size()));
        pDC->SelectObject(old);
    }

    const int right = m_rect.right;
    const auto cur = static_cast<COLORREF>(m_config.colPriceCur);
    if (m_yCur >= 0) DrawMarker(pDC, PS_DOT, 1, cur, 0, right, m_yCur);
    if (m_yRef >= 0) DrawMarker(pDC, PS_DOT, 1, cur, 0, right / 2, m_yRef);
    const int from = right * 2 / 3;
    if (m_y20 >= 0)
        DrawMarker(pDC, PS_SOLID, 2, static_cast<COLORREF>(m_config.col20pes), from, right, m_y20);
    if (m_y50 >= 0)
        DrawMarker(pDC, PS_SOLID, 1, static_cast<COLORREF>(m_config.col50pes), from, right, m_y50);
    if (m_y80 >= 0)
        DrawMarker(pDC, PS_SOLID, 2, static_cast<COLORREF>(m_config.col80pes), from, right, m_y80);
}

void CCostMode::DrawLegend(CDC* pDC) {
    const CCostCalc& c = m_calc;
    const bool has = c.date != 0;
    struct Line {
        CString text;
        float whole;
        float below;
        bool bar;
    };
    Line lines[9];
    auto fill = [&](int i, bool bar, float whole, float below) {
        lines[i].bar = bar;
        lines[i].whole = whole;
        lines[i].below = below;
    };
    if (has) {
        lines[0].text.Format("+-15 %.02f%%", c.band15);
        lines[1].text.Format("+-10 %.02f%%", c.band10);
        lines[2].text.Format("+-5  %.02f%%", c.band5);
        lines[3].text.Format("所有: %.02f%%", c.shareAll);
        lines[4].text.Format("%d天: %.02f%%", c.nDay1, c.shareRecent1);
        lines[5].text.Format("%d天: %.02f%%", c.nDay2, c.shareRecent2);
        lines[6].text.Format("%d天: %.02f%%", c.nDay3, c.shareRecent3);
        lines[7].text.Format("价位 %.02f", c.curPrice);
        lines[8].text.Format("成交分布, 日期: %04d-%02d-%02d", static_cast<int>(c.date / 10000),
                             static_cast<int>(c.date % 10000 / 100), static_cast<int>(c.date % 100));
    } else {
        lines[0].text = "+-15  ---";
        lines[1].text = "+-10 ---";
        lines[2].text = "+-5 ---";
        lines[3].text = "所有:  ---";
        lines[4].text.Format("%d天: ---", c.nDay1);
        lines[5].text.Format("%d天:--- ", c.nDay2);
        lines[6].text.Format("%d天:--- ", c.nDay3);
        lines[7].text = "价位:--- ";
        lines[8].text = "成交分布---, 日期:--- ";
    }
    fill(0, true, c.band15, c.band15Below);
    fill(1, true, c.band10, c.band10Below);
    fill(2, true, c.band5, c.band5Below);
    fill(3, true, c.shareAll, c.profitAll);
    fill(4, true, c.shareRecent1, c.profitRecent1);
    fill(5, true, c.shareRecent2, c.profitRecent2);
    fill(6, true, c.shareRecent3, c.profitRecent3);
    fill(7, false, 0, 0);
    fill(8, false, 0, 0);

    pDC->SetTextColor(kTextGrey);
    const int x0 = m_rect.right / 2;
    int previousTop = m_rcText.bottom - 1;
    for (int i = 0; i < 9; ++i) {
        const CSize size = pDC->GetTextExtent(lines[i].text);
        CRect rc;
        rc.left = m_rcText.left + 1;
        rc.right = rc.left + size.cx;
        if (i == 0) {
            rc.top = m_rcText.bottom - (size.cy + 5);
            rc.bottom = m_rcText.bottom - 1;
            pDC->SetBkMode(OPAQUE);
        } else {
            rc.bottom = previousTop;
            rc.top = previousTop - (size.cy + 5);
            pDC->SetBkMode(TRANSPARENT);
        }
        previousTop = rc.top;
        pDC->DrawText(lines[i].text, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (!lines[i].bar) continue;
        const int x1 = platform::PixelOf(static_cast<float>(x0) + lines[i].below * kLegendBar / 100);
        const int x2 =
            platform::PixelOf(static_cast<float>(x1) + (lines[i].whole - lines[i].below) * kLegendBar / 100);
        if (x1 > x0) pDC->FillSolidRect(CRect(x0, rc.top + 2, x1, rc.bottom - 2), g_MyUiColor[kFall]);
        if (x2 > x1) pDC->FillSolidRect(CRect(x1, rc.top + 2, x2, rc.bottom - 2), g_MyUiColor[kRise]);
    }
}

// ---- input ---------------------------------------------------------------------------------------

void CCostMode::LButtonDown(CPoint pt) {
    for (int mode = 0; mode < 2; ++mode) {
        if (!m_rcButton[mode].PtInRect(pt)) continue;
        if (m_nMode != mode) {
            m_nMode = mode;
            InvalidateHost();
        }
        return;
    }
    if (!m_rcButton[2].PtInRect(pt)) return;

    tagCostConfig edited = m_config;
    if (EditConfig(edited) != IDOK) return;
    m_config = edited;
    chipdist::WriteCostConfig(chipdist::CostConfigPath(), m_config);
    bool changed = false;
    const int32_t wanted[4] = {m_config.nDay1, m_config.nDay2, m_config.nDay3, m_config.nDay4};
    int* held[4] = {&m_calc.nDay1, &m_calc.nDay2, &m_calc.nDay3, &m_calc.nDay4};
    for (int i = 0; i < 4; ++i) {
        if (wanted[i] > 0 && wanted[i] != *held[i]) {
            *held[i] = wanted[i];
            changed = true;
        }
    }
    if (changed && g_MyGetStock(m_lStockID)) {
        Hold hold(m_lock);
        if (!m_pBars.empty() && m_nLastBar >= 0 && m_nLastBar < m_nShownEnd) Recalc(m_nLastBar);
    }
    InvalidateHost();
}
