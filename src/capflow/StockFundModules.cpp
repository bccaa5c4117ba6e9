#include "src/capflow/StockFundModules.h"

#include "src/capflow/FundStats.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CStockLeftModule, CModuleWnd)
IMPLEMENT_DYNAMIC(CStockRightModule, CModuleWnd)

namespace capflow {

namespace {

constexpr COLORREF kInBar = RGB(180, 50, 50);
constexpr COLORREF kOutBar = RGB(50, 179, 50);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInAmount = RGB(255, 204, 0);
constexpr COLORREF kOutAmount = RGB(0, 151, 254);
constexpr const char* kCategories[3] = {"机构", "私募", "散户"};

CFont* StockFundModulesChildFont(bool song) {
    CChildView* view = CModule::m_pChildView;
    if (!view) return nullptr;
    CFont* font = song ? &view->m_fontSong12 : &view->m_fontArial12;
    return font->GetSafeHandle() ? font : nullptr;
}

CString Int(float v) {
    char buf[32];
    const long n = platform::CheckedTruncate<int32_t>(v).value_or(0);
    std::snprintf(buf, sizeof buf, "%ld", n);
    return CString(buf);
}

// Scale of a set of values: the largest, 1 when it lies within ±0.005.
float ScaleOf(std::initializer_list<float> values) {
    float m = *std::max_element(values.begin(), values.end());
    return (m > -0.005f && m < 0.005f) ? 1.0f : m;
}

COLORREF SignEntry(float v) {
    return g_MyUiColor[v > 0 ? 3 : (v < 0 ? 4 : 5)];
}

void StockFundModulesGradient(CDC* pDC, COLORREF from, COLORREF to, int l, int t, int r, int b) {
    RECT rc{l, t, r, b};
    if (r > l && b > t) g_DrawGradientH(pDC->m_hDC, from, to, &rc);
}

void Text(CDC* pDC, const CString& text, const CRect& rc, UINT format, COLORREF color) {
    pDC->SetTextColor(color);
    CRect box = rc;
    pDC->DrawText(text, &box, format);
}

void TextAt(CDC* pDC, int x, int y, const CString& text, COLORREF color) {
    pDC->SetTextColor(color);
    pDC->TextOut(x, y, text);
}

int TextHeight(CDC* pDC) {
    return pDC->GetTextExtent(CString("0")).cy;
}

// The title of a section, centred under its top edge; returns the text height.
int SectionTitle(CDC* pDC, const CRect& rc, const char* title, COLORREF color) {
    const int h = TextHeight(pDC);
    Text(pDC, CString(title), CRect(rc.left, rc.top + 4, rc.right, rc.top + 5 + h),
         DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS, color);
    return h;
}

}  // namespace

FlowFigures FiguresOf(const FundFlowRecord& r) {
    FlowFigures f;
    const int slots[6] = {3, 4, 5, 6, 9, 10};
    for (int i = 0; i < 6; ++i) f.amounts[i] = r.Slot(slots[i]);
    f.buys = r.Slot(11);
    f.sells = r.Slot(12);
    return f;
}

StockSeries::StockSeries() : requestId(g_MyGetControlID()), minutes(kSeriesCapacity) {}

void StockSeries::Request(LONG stockId) const {
    Send(static_cast<DWORD>(requestId), kSeriesType, EncodeSeriesRequest(stockId, kStockSeriesKind, date));
}

bool StockSeries::Proc(LONG stockId, const CStock* stock, bool& complete) {
    complete = false;
    CCommData* slot = datalink::TakeReply(QuoteSession(), static_cast<DWORD>(requestId));
    if (!slot) return false;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    SeriesReply reply;
    if (!ReadSeriesReply(slot->m_pRecvBuf, length, kStockSeriesKind, UsesShortPrice(stock),
                         stock && stock->IsIndex(), reply))
        return false;
    if (reply.stockId != stockId || reply.date != date) {
        OutputDebugString("capflow: stock fund-flow series of another stock or day, dropped");
        return false;
    }
    count = static_cast<short>(StoreSeries(reply, minutes.data(), limit));
    complete = reply.complete != 0;
    return true;
}

void StockSeries::Clear() {
    std::fill(minutes.begin(), minutes.end(), FundFlowRecord{});
    count = 0;
}

void PaintStockFund(CDC* pDC, const CRect& q, CModuleWnd* module, const CString& header, bool centred,
                    void (*classified)(CModuleWnd*, CDC*, const CRect&),
                    void (*total)(CModuleWnd*, CDC*, const CRect&)) {
    pDC->FillSolidRect(&q, g_MyUiColor[0]);
    CFont* oldFont = nullptr;
    if (CFont* arial = StockFundModulesChildFont(false)) oldFont = pDC->SelectObject(arial);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->SetBkMode(TRANSPARENT);
    const int width = q.Width();
    const int height = q.Height();

    Text(pDC, header, CRect(3, 1, width - 3, 24),
         (centred ? DT_CENTER : 0) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, g_MyUiColor[8]);
    pDC->MoveTo(0, 24);
    pDC->LineTo(width, 24);
    const int half = (height - 25) / 2;
    classified(module, pDC, CRect(3, 25, width - 3, 25 + half));
    pDC->SelectObject(&pen);
    pDC->MoveTo(0, 25 + half);
    pDC->LineTo(width, 25 + half);
    total(module, pDC, CRect(3, 26 + half, width - 3, 26 + 2 * half));

    pDC->SelectObject(&pen);
    auto* view = module && module->GetSafeHwnd() ? dynamic_cast<CPanelView*>(module->GetParent()) : nullptr;
    if (view) {
        if (view->m_bBorderTop) {
            pDC->MoveTo(0, 0);
            pDC->LineTo(width, 0);
        }
        if (view->m_bBorderLeft) {
            pDC->MoveTo(0, 0);
            pDC->LineTo(0, height);
        }
        if (view->m_bBorderBottom) {
            pDC->MoveTo(0, height - 1);
            pDC->LineTo(width, height - 1);
        }
        if (view->m_bBorderRight) {
            pDC->MoveTo(width - 1, 0);
            pDC->LineTo(width - 1, height);
        }
    }
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
}

}  // namespace capflow

// ==== CStockLeftModule ==========================================================================

CStockLeftModule::CStockLeftModule() : m_nDayRequestId(g_MyGetControlID()), m_days(capflow::kDailyCapacity) {}

CStockLeftModule::~CStockLeftModule() {
    RemoveData(1);
}

void CStockLeftModule::Repaint(BOOL erase) {
    if (GetSafeHwnd()) CWnd::Invalidate(erase);
}

void CStockLeftModule::RequestData() {
    RequestStockSeries();
    RequestDailySeries();
}

void CStockLeftModule::RequestStockSeries() {
    m_series.Request(m_lStockID);
}

void CStockLeftModule::RequestDailySeries() {
    m_nSentBegin = m_nDateBegin != 0 ? m_nDateBegin : g_MyCurTradeDate;
    capflow::Send(static_cast<DWORD>(m_nDayRequestId), capflow::kDailyType,
                  capflow::EncodeDailyRequest(m_lStockID, capflow::kStockOwner, m_nSentBegin));
}

void CStockLeftModule::RemoveData(int nFlag) {
    if (!nFlag) return;
    capflow::Cancel(static_cast<DWORD>(m_nDayRequestId));
    capflow::Cancel(static_cast<DWORD>(m_series.requestId));
}

void CStockLeftModule::ProcData(int) {
    ProcStockSeries();
    ProcDailySeries();
}

void CStockLeftModule::ProcStockSeries() {
    bool complete = false;
    if (m_series.Proc(m_lStockID, m_pStock, complete) && complete) Repaint(FALSE);
}

void CStockLeftModule::ProcDailySeries() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), static_cast<DWORD>(m_nDayRequestId));
    if (!slot) return;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    capflow::DailyReply reply;
    if (!capflow::ReadDailyReply(slot->m_pRecvBuf, length, reply)) return;
    // The echo is compared with the begin date sent: before any day range that is the trading
    // date, not the 0 the range holds.
    if (reply.stockId != m_lStockID || reply.owner != capflow::kStockOwner ||
        reply.beginDate != m_nSentBegin) {
        OutputDebugString("capflow: stock daily fund flow of another stock or range, dropped");
        return;
    }
    if (reply.count < 0) return;
    m_nDayCount = static_cast<short>(capflow::AppendDaily(reply, m_days.data(), m_nDayCount, DayCapacity()));
    if (m_nDayCount > 0) {
        // The indexes are day indexes only in a day range; in a minute range they are the
        // chart's positions and stay.
        if (m_nShowType == 2) LocateRange();
        Repaint(TRUE);
    }
}

void CStockLeftModule::LocateRange() {
    int first = -1;
    int last = -1;
    capflow::LocateDays(m_days.data(), m_nDayCount, m_nDateBegin, m_nDateEnd, first, last);
    m_nBeginIndex = static_cast<short>(first);
    m_nEndIndex = static_cast<short>(last);
}

void CStockLeftModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    std::fill(m_days.begin(), m_days.end(), FundFlowRecord{});
    m_nDayCount = 0;
    m_pStock = g_MyGetStock(lStockID);
    if (m_nShowType != 0) SetShowType(0);
    ResetData();
}

void CStockLeftModule::SetShowType(int type) {
    if (type == m_nShowType) return;
    m_nShowType = type;
    Repaint(FALSE);
}

void CStockLeftModule::SetDateBeginEnd(LONG begin, LONG end, LONG count) {
    if (m_nShowType == 1) {
        const bool changed =
            m_nRangeBegin != begin || m_nRangeEnd != end || m_nBeginIndex != begin || m_nEndIndex != end;
        m_nRangeBegin = begin;
        m_nRangeEnd = end;
        m_nBeginIndex = static_cast<short>(begin);
        m_nEndIndex = static_cast<short>(end);
        if (changed) Repaint(FALSE);
        return;
    }
    if (m_nShowType != 2) return;
    m_nDateBegin = begin;
    m_nDateEnd = end;
    count = std::min<LONG>(count, capflow::kDailyMaxCapacity);
    if (count > DayCapacity()) {
        m_days.assign(static_cast<size_t>(count), FundFlowRecord{});
        m_nDayCount = 0;
    }
    if (m_nDayCount > 0 &&
        static_cast<uint32_t>(m_days.front().date) <= static_cast<uint32_t>(m_nDateBegin) &&
        static_cast<uint32_t>(m_days[static_cast<size_t>(m_nDayCount - 1)].date) >=
            static_cast<uint32_t>(m_nDateEnd)) {
        LocateRange();
    } else {
        m_nBeginIndex = m_nEndIndex = -1;
        m_nDayCount = 0;
        std::fill(m_days.begin(), m_days.end(), FundFlowRecord{});
        RequestDailySeries();
    }
    Repaint(FALSE);
}

void CStockLeftModule::ResetData() {
    m_nBeginIndex = m_nEndIndex = -1;
    m_nRangeBegin = m_nRangeEnd = 0;
    m_nDateBegin = m_nDateEnd = 0;
    // Until a chart names a range, the panel shows the stock's latest state (today's running
    // totals) rather than a range of no minutes and zeros.
    m_nShowType = 0;
    m_nDayCount = 0;
    m_sums = capflow::FlowFigures{};
    std::fill(m_days.begin(), m_days.end(), FundFlowRecord{});
    m_series.Clear();
}

void CStockLeftModule::ComputeSums() {
    m_sums = capflow::FlowFigures{};
    const std::vector<FundFlowRecord>& minutes = m_series.minutes;
    const int held = m_series.count;
    auto difference = [](const FundFlowRecord& a, const FundFlowRecord* b) {
        capflow::FlowFigures f = capflow::FiguresOf(a);
        if (b) {
            const capflow::FlowFigures g = capflow::FiguresOf(*b);
            for (int i = 0; i < 6; ++i) f.amounts[i] -= g.amounts[i];
            f.buys -= g.buys;
            f.sells -= g.sells;
        }
        return f;
    };
    if (m_nShowType == 2) {
        if (m_nDateBegin == g_MySystemDate && held >= 2) {
            m_sums = capflow::FiguresOf(minutes[static_cast<size_t>(held - 1)]);
            return;
        }
        if (m_nBeginIndex < 0 || m_nEndIndex < 0) return;
        const int last = std::min<int>(m_nEndIndex, m_nDayCount - 1);
        for (int i = m_nBeginIndex; i <= last; ++i) {
            const capflow::FlowFigures f = capflow::FiguresOf(m_days[static_cast<size_t>(i)]);
            for (int k = 0; k < 6; ++k) m_sums.amounts[k] += f.amounts[k];
            m_sums.buys += f.buys;
            m_sums.sells += f.sells;
        }
        return;
    }
    if (held <= 0) return;
    if (m_nShowType == 0) {
        // The latest state: today's running totals, as the latest-data panel shows them.
        m_sums = capflow::FiguresOf(minutes[static_cast<size_t>(held - 1)]);
        return;
    }
    // Minute positions come from the chart: a range outside the held records is no range.
    if (m_nEndIndex < 0 || m_nBeginIndex < 0 || m_nBeginIndex > m_nEndIndex) return;
    const int end = std::min<int>(m_nEndIndex, held - 1);
    if (m_nBeginIndex > end) return;
    m_sums = difference(minutes[static_cast<size_t>(end)],
                        m_nBeginIndex > 0 ? &minutes[static_cast<size_t>(m_nBeginIndex - 1)] : nullptr);
}

CString CStockLeftModule::HeaderText() const {
    char buf[128];
    auto ymd = [](int32_t d) { return std::array<int, 3>{d / 10000, d / 100 % 100, d % 100}; };
    if (m_nShowType == 2) {
        const int capacity = DayCapacity();
        if (m_nBeginIndex < 0 || m_nEndIndex < 0 || m_nBeginIndex >= capacity || m_nEndIndex >= capacity)
            return m_nDateBegin == g_MySystemDate ? CString("统计区间:  最新") : CString("统计区间:  历史");
        const auto d1 = ymd(m_days[static_cast<size_t>(m_nBeginIndex)].date);
        if (m_nDateBegin == m_nDateEnd) {
            std::snprintf(buf, sizeof buf, "统计区间: %04d/%02d/%02d", d1[0], d1[1], d1[2]);
        } else {
            const auto d2 = ymd(m_days[static_cast<size_t>(m_nEndIndex)].date);
            std::snprintf(buf, sizeof buf, "统计区间: %04d/%02d/%02d 至 %04d/%02d/%02d(共%d个)", d1[0], d1[1],
                          d1[2], d2[0], d2[1], d2[2], m_nEndIndex - m_nBeginIndex + 1);
        }
        return CString(buf);
    }
    if (m_nShowType == 0) return CString("统计区间:  最新");
    if (m_nShowType == 1 && m_pStock && m_nBeginIndex >= 0 && m_nEndIndex >= m_nBeginIndex) {
        const short t1 = CStock::Pos2Time(m_nBeginIndex, m_pStock->m_cMarket);
        const short t2 = CStock::Pos2Time(m_nEndIndex, m_pStock->m_cMarket);
        std::snprintf(buf, sizeof buf, "统计区间: %02d:%02d 至 %02d:%02d(共%d个)", t1 / 100, t1 % 100,
                      t2 / 100, t2 % 100, m_nEndIndex - m_nBeginIndex + 1);
        return CString(buf);
    }
    return CString("统计区间:");
}

void CStockLeftModule::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    Paint(&mem, client);
}

void CStockLeftModule::Paint(CDC* pDC, const CRect& client) {
    ComputeSums();
    capflow::PaintStockFund(
        pDC, client, this, HeaderText(), false,
        [](CModuleWnd* m, CDC* dc, const CRect& rc) {
            static_cast<CStockLeftModule*>(m)->DrawClassified(dc, rc);
        },
        [](CModuleWnd* m, CDC* dc, const CRect& rc) {
            static_cast<CStockLeftModule*>(m)->DrawTotal(dc, rc);
        });
}

void CStockLeftModule::DrawClassified(CDC* pDC, const CRect& rc) {
    using namespace capflow;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int h = SectionTitle(pDC, rc, "分类资金流向", kTitle);
    const float* v = m_sums.amounts;
    const float m = ScaleOf({v[0], v[1], v[2], v[3], v[4], v[5]});
    const int top = T + h + 11;
    const int bottom = B - 10;

    CPen grid(PS_SOLID, 1, RGB(58, 58, 58));
    pDC->SelectObject(&grid);
    pDC->MoveTo(L + 20, top);
    pDC->LineTo(L + 20, bottom - 8);
    pDC->MoveTo(L + 20, bottom - 8);
    pDC->LineTo(R - 20, bottom - 8);
    for (int x : {L + 80, L + 140, L + 200}) {
        pDC->MoveTo(x, bottom - 8);
        pDC->LineTo(x, top);
    }
    pDC->MoveTo(L, top);
    pDC->LineTo(R - 20, top);

    for (int i = 0; i < 6; ++i) {
        if (std::fabs(v[i]) > std::fabs(m)) return;
    }
    int y = top + 10;
    for (int row = 0; row < 3; ++row) {
        for (int side = 0; side < 2; ++side) {
            const float value = std::fabs(v[row * 2 + side]);
            if (y + 30 > bottom) return;
            const int length = std::max(2, platform::PixelOf((R - L - 80) * value / std::fabs(m)));
            pDC->FillSolidRect(L + 21, y, length, 30, side == 0 ? kInBar : kOutBar);
            TextAt(pDC, L + 21 + length + 5, y + 12, FormatFlowShort(value), RGB(188, 188, 188));
            if (side == 0) {
                const CString name(kCategories[row]);
                TextAt(pDC, L + 5, y + 20, name.Left(2), kTitle);
                TextAt(pDC, L + 5, y + 35, name.Mid(2, 2), kTitle);
                y += 40;
            } else {
                y += 60;
            }
        }
    }
}

void CStockLeftModule::DrawTotal(CDC* pDC, const CRect& rc) {
    using namespace capflow;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int h = SectionTitle(pDC, rc, "总资金流向", RGB(255, 146, 57));
    const float in = m_sums.Inflow();
    const float out = m_sums.Outflow();
    const float m = ScaleOf({in, out});

    const int left = L + 8, top = T + 21 + h, right = R - 8;
    auto line = [&](int y, const char* label, const CString& value, COLORREF color, const char* rightLabel,
                    const CString& rightValue, COLORREF rightColor) {
        const CString l(label);
        Text(pDC, l, CRect(left, y, right, y + 20), DT_SINGLELINE | DT_VCENTER, kWhite);
        TextAt(pDC, left + pDC->GetTextExtent(l).cx, y + 2, value, color);
        const CString rl(rightLabel);
        const int valueWidth = pDC->GetTextExtent(rightValue).cx;
        const int labelWidth = pDC->GetTextExtent(rl).cx;
        Text(pDC, rl, CRect(right - valueWidth - labelWidth, y, right - valueWidth, y + 20),
             DT_SINGLELINE | DT_VCENTER, kWhite);
        Text(pDC, rightValue, CRect(right - valueWidth, y, right, y + 20), DT_SINGLELINE | DT_VCENTER,
             rightColor);
    };
    line(top, "净流入：", g_MyformatAmount(in - out), SignEntry(in - out), "成交额：",
         FormatFlowRounded(in + out), g_MyUiColor[8]);
    line(top + 30, "买单数：", Int(m_sums.buys), g_MyUiColor[3], "卖单数：", Int(m_sums.sells),
         g_MyUiColor[4]);

    const int areaLeft = left + 20, areaTop = top + 80, areaRight = right - 20, areaBottom = B - 10;
    if (areaBottom <= areaTop) return;
    const int mid = (areaBottom - areaTop) / 2 + areaTop;
    pDC->MoveTo(areaLeft, mid);
    pDC->LineTo(areaRight, mid);
    const int u = mid - (top + 100);
    if (u <= 0) return;
    const int inLeft = areaLeft + 10;
    const int inTop = mid - platform::PixelOf(u * in / m);
    if (in > 0) pDC->FillSolidRect(inLeft, inTop, 65, mid - inTop, kInBar);
    TextAt(pDC, inLeft + 32 - 10, mid, CString("流入"), kWhite);
    TextAt(pDC, inLeft + 32 - 10, std::min(inTop, mid) - 15, g_MyformatAmount(in), g_MyUiColor[3]);
    const int outLeft = inLeft + 100;
    const int outBottom = mid + platform::PixelOf(u * out / m);
    if (out > 0) pDC->FillSolidRect(outLeft, mid, 65, outBottom - mid, kOutBar);
    TextAt(pDC, outLeft + 32 - 10, mid - 15, CString("流出"), kWhite);
    TextAt(pDC, outLeft + 32 - 10, std::max(outBottom, mid), g_MyformatAmount(out), g_MyUiColor[4]);
}

// ==== CStockRightModule =========================================================================

CStockRightModule::~CStockRightModule() {
    RemoveData(1);
}

void CStockRightModule::RemoveData(int nFlag) {
    if (nFlag) capflow::Cancel(static_cast<DWORD>(m_series.requestId));
}

void CStockRightModule::RequestData() {
    m_series.Request(m_lStockID);
}

void CStockRightModule::ProcData(int) {
    bool complete = false;
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (m_series.Proc(m_lStockID, stock, complete) && complete && GetSafeHwnd()) Invalidate(FALSE);
}

void CStockRightModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    m_series.Clear();
}

void CStockRightModule::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    Paint(&mem, client);
}

void CStockRightModule::Paint(CDC* pDC, const CRect& client) {
    capflow::PaintStockFund(
        pDC, client, this, CString("最新数据"), true,
        [](CModuleWnd* m, CDC* dc, const CRect& rc) {
            static_cast<CStockRightModule*>(m)->DrawClassified(dc, rc);
        },
        [](CModuleWnd* m, CDC* dc, const CRect& rc) {
            static_cast<CStockRightModule*>(m)->DrawTotal(dc, rc);
        });
}

void CStockRightModule::DrawClassified(CDC* pDC, const CRect& rc) {
    using namespace capflow;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int h = SectionTitle(pDC, rc, "分类资金流向", g_MyUiColor[10]);
    FlowFigures f;
    float m = 98;
    if (m_series.count >= 1) {
        f = FiguresOf(m_series.minutes[static_cast<size_t>(m_series.count - 1)]);
        m = ScaleOf({f.amounts[0], f.amounts[1], f.amounts[2], f.amounts[3], f.amounts[4], f.amounts[5]});
    }
    const int areaTop = T + h + 1, areaBottom = B;
    const int c = (R - L) / 3;
    CFont* song = StockFundModulesChildFont(true);
    for (int k = 0; k < 3; ++k) {
        const int x0 = L + k * c;
        m_nLastLabelY = -1;
        for (int side = 0; side < 2; ++side) {
            if (m <= 0) continue;
            const float value = f.amounts[k * 2 + side];
            const int height = platform::PixelOf((areaBottom - areaTop - 40) * value / m);
            const int base = areaBottom - 20;
            if (side == 0) {
                const CString name(kCategories[k]);
                const int w = pDC->GetTextExtent(name).cx;
                Text(pDC, name, CRect(x0 + (c - 12) / 2 - w / 2 + 2, base, R, areaBottom),
                     DT_SINGLELINE | DT_VCENTER, g_MyUiColor[9]);
            }
            if (!(value > 0)) continue;
            const int left = side == 0 ? x0 + 6 : x0 + (c - 12) / 2 + 6;
            const int right = side == 0 ? x0 + (c - 12) / 2 : x0 + c - 12;
            const int top = base - height;
            if (side == 0)
                StockFundModulesGradient(pDC, g_MyUiColor[58], g_MyUiColor[59], left, top, right, base);
            else
                StockFundModulesGradient(pDC, g_MyUiColor[60], g_MyUiColor[61], left, top, right, base);
            int labelY = top - 20;
            if (m_nLastLabelY > 0 && std::abs(labelY - m_nLastLabelY) <= 5) labelY = top - 15;
            m_nLastLabelY = labelY;
            CFont* old = song ? pDC->SelectObject(song) : nullptr;
            TextAt(pDC, left + 2, labelY + 3, g_MyformatAmount(value), side == 0 ? kInAmount : kOutAmount);
            if (old) pDC->SelectObject(old);
        }
    }
}

void CStockRightModule::DrawTotal(CDC* pDC, const CRect& rc) {
    using namespace capflow;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int h = SectionTitle(pDC, rc, "总资金流向", g_MyUiColor[10]);
    float in = 0, out = 0, buys = 0, sells = 0, m = 98;
    if (m_series.count >= 2) {
        const FlowFigures f = FiguresOf(m_series.minutes[static_cast<size_t>(m_series.count - 1)]);
        in = f.Inflow();
        out = f.Outflow();
        buys = f.buys;
        sells = f.sells;
        m = ScaleOf({in, out});
    }
    const CRect area(L + 8, T + h + 1, R - 8, B - 20);
    CFont* song = StockFundModulesChildFont(true);
    auto bar = [&](float value, bool right) {
        if (m <= 0 || !(value > 0)) return;
        const int height = platform::PixelOf((area.bottom - area.top - 40) * value / m);
        const int base = area.bottom - 20;
        const int w = (area.right - area.left) * 3 / 5;
        const int g = (w - 16) / 2;
        Text(pDC, CString(right ? "流出" : "流入"),
             CRect(right ? area.left + g + 32 : area.left + 24, base, area.right, area.bottom),
             DT_SINGLELINE | DT_VCENTER, g_MyUiColor[9]);
        const int left = right ? area.left + g + 16 : area.left + 8;
        const int barRight = right ? area.left + w - 8 : area.left + g;
        if (right)
            StockFundModulesGradient(pDC, g_MyUiColor[60], g_MyUiColor[61], left, base - height, barRight,
                                     base);
        else
            StockFundModulesGradient(pDC, g_MyUiColor[58], g_MyUiColor[59], left, base - height, barRight,
                                     base);
        CFont* old = song ? pDC->SelectObject(song) : nullptr;
        TextAt(pDC, left, base - height - 17, g_MyformatAmount(value), right ? kOutAmount : kInAmount);
        if (old) pDC->SelectObject(old);
    };
    bar(in, false);
    bar(out, true);

    const CString netLabel("净流入:");
    Text(pDC, netLabel, CRect(L + 13, B - 20, R - 8, B), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
         g_MyUiColor[8]);
    const int nx = L + 13 + pDC->GetTextExtent(netLabel).cx + 5;
    Text(pDC, g_MyformatAmount(in - out), CRect(nx, B - 20, R - 8, B),
         DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, SignEntry(in - out));

    const int x = (R - L) * 3 / 5 + 10;
    const int y0 = T + h + 21;
    auto at = [&](int y, const CString& text, COLORREF color, int dx) {
        Text(pDC, text, CRect(x + dx, y, R, y + h + 1), DT_SINGLELINE | DT_VCENTER, color);
    };
    at(y0, CString("成交额"), g_MyUiColor[10], 0);
    at(y0 + h + 6, FormatFlowRounded(in + out), g_MyUiColor[8], 5);
    at(y0 + 2 * h + 27, CString("买单数"), g_MyUiColor[10], 0);
    at(y0 + 3 * h + 33, Int(buys), g_MyUiColor[3], 5);
    at(y0 + 4 * h + 54, CString("卖单数"), g_MyUiColor[10], 0);
    at(y0 + 5 * h + 60, Int(sells), g_MyUiColor[4], 5);
}
