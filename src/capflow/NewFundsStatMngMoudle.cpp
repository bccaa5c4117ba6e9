#include "src/capflow/NewFundsStatMngMoudle.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CodePage.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CNewFundsStatMngMoudle, CModuleWnd)

namespace {

constexpr COLORREF kTitleOrange = RGB(252, 147, 56);
constexpr COLORREF kBarColors[3] = {RGB(180, 50, 50), RGB(50, 179, 50), RGB(255, 255, 255)};

namespace gp = Gdiplus;
constexpr gp::ARGB kArgbOrange = 0xFFFC9338;
constexpr gp::ARGB kArgbWhite = 0xFFFFFFFF;
constexpr gp::ARGB kArgbRed = 0xFFB43232;
constexpr gp::ARGB kArgbGreen = 0xFF32B332;
constexpr gp::ARGB kArgbYellow = 0xFFEFEF2D;
constexpr gp::ARGB kArgbBlue = 0xFF197AE5;
constexpr gp::ARGB kArgbBlack = 0xFF000000;

CString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Format(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return CString(buf);
}

CFont* ChildFont(bool song) {
    CChildView* view = CModule::m_pChildView;
    if (!view) return nullptr;
    CFont* font = song ? &view->m_fontSong12 : &view->m_fontArial12;
    return font->GetSafeHandle() ? font : nullptr;
}

// The GDI+ side of the two ring panels: one graphics over the context, one pen, one brush
// recoloured as needed, one font and one path reused for every figure.
class RingPainter {
public:
    RingPainter(CDC* pDC, CFont* font)
        : m_graphics(pDC->m_hDC),
          m_pen(gp::Color(kArgbBlack), 1.0f),
          m_brush(gp::Color(kArgbWhite)),
          m_font(font ? gp::Font(pDC->m_hDC, static_cast<HFONT>(font->GetSafeHandle()))
                      : gp::Font(pDC->m_hDC)) {
        m_graphics.SetSmoothingMode(gp::SmoothingModeAntiAlias);
        m_format.SetLineAlignment(gp::StringAlignmentCenter);
    }

    void Text(const CString& text, float x, float y, float w, float h, gp::ARGB color, bool right) {
        const std::u16string wide =
            platform::GbkToUtf16(std::string_view(text.GetString(), text.GetLength()));
        m_format.SetAlignment(right ? gp::StringAlignmentFar : gp::StringAlignmentNear);
        m_brush.SetColor(gp::Color(color));
        m_graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &m_font, gp::RectF(x, y, w, h),
                              &m_format, &m_brush);
    }
    void Frame(float x, float y, float w, float h) { m_graphics.DrawRectangle(&m_pen, x, y, w, h); }
    void Fill(float x, float y, float w, float h, gp::ARGB color) {
        m_brush.SetColor(gp::Color(color));
        m_graphics.FillRectangle(&m_brush, x, y, w, h);
    }
    // Four pie segments from 90 degrees on, then the black hole of the ring.
    void Ring(float x, float y, const float shares[4], const gp::ARGB colors[4]) {
        const auto segments = capflow::RingSegments(shares[0], shares[1], shares[2], shares[3]);
        for (int i = 0; i < 4; ++i) {
            const capflow::RingSegment& s = segments[static_cast<size_t>(i)];
            if (s.sweep <= 0) continue;
            m_path.Reset();
            m_path.AddPie(x, y, 90, 90, s.start, s.sweep);
            m_brush.SetColor(gp::Color(colors[i]));
            m_graphics.FillPath(&m_brush, &m_path);
        }
        m_path.Reset();
        m_path.AddArc(x + 25, y + 25, 40, 40, 0, 360);
        m_brush.SetColor(gp::Color(kArgbBlack));
        m_graphics.FillPath(&m_brush, &m_path);
    }

private:
    gp::Graphics m_graphics;
    gp::Pen m_pen;
    gp::SolidBrush m_brush;
    gp::Font m_font;
    gp::StringFormat m_format;
    gp::GraphicsPath m_path;
};

gp::ARGB SignColor(float v) {
    return v > 0 ? kArgbRed : (v < 0 ? kArgbGreen : kArgbWhite);
}

}  // namespace

CNewFundsStatMngMoudle::CNewFundsStatMngMoudle()
    : m_nSeriesID(g_MyGetControlID()),
      m_nDailyID(g_MyGetControlID()),
      m_nFieldID(g_MyGetControlID()),
      m_arrFields{-3, -5, -4, 6, 67, 63, 61, 70, 71},
      m_arrDaily(capflow::kDailyCapacity),
      m_arrSeries(capflow::kSeriesCapacity) {}

CNewFundsStatMngMoudle::~CNewFundsStatMngMoudle() {
    RemoveData(1);
}

void CNewFundsStatMngMoudle::Repaint(BOOL erase) {
    if (GetSafeHwnd()) CWnd::Invalidate(erase);
}

// ---- requests ----------------------------------------------------------------------------------

void CNewFundsStatMngMoudle::RequestData() {
    RequestStockSeries();
    RequestIndustryValues();
}

void CNewFundsStatMngMoudle::RequestStockSeries() {
    capflow::Send(static_cast<DWORD>(m_nSeriesID), capflow::kSeriesType,
                  capflow::EncodeSeriesRequest(m_lStockID, capflow::kMarketSeriesKind, m_nSeriesDate));
}

void CNewFundsStatMngMoudle::RequestIndustryValues() {
    capflow::Send(static_cast<DWORD>(m_nFieldID), capflow::kFieldValueType,
                  capflow::EncodeFieldRequest(m_lIndustryID, m_arrFields));
}

void CNewFundsStatMngMoudle::RequestDailySeries() {
    const int32_t begin = m_nBeginDate != 0 ? m_nBeginDate : g_MyCurTradeDate;
    capflow::Send(static_cast<DWORD>(m_nDailyID), capflow::kDailyType,
                  capflow::EncodeDailyRequest(m_lStockID, capflow::kMarketOwner, begin));
}

void CNewFundsStatMngMoudle::RemoveData(int nFlag) {
    if (!nFlag) return;
    capflow::Cancel(static_cast<DWORD>(m_nFieldID));
    capflow::Cancel(static_cast<DWORD>(m_nDailyID));
    capflow::Cancel(static_cast<DWORD>(m_nSeriesID));
}

// ---- replies -----------------------------------------------------------------------------------

void CNewFundsStatMngMoudle::ProcData(int) {
    ProcIndustryValues();
    ProcStockSeries();
    ProcDailySeries();
}

void CNewFundsStatMngMoudle::ProcIndustryValues() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), static_cast<DWORD>(m_nFieldID));
    if (!slot) return;
    capflow::FieldReply reply;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    if (!capflow::ReadFieldReply(slot->m_pRecvBuf, length, m_arrFields.size(), reply)) return;
    if (reply.stockId != m_lIndustryID) {
        OutputDebugString("capflow: industry values of another index, dropped");
        return;
    }
    CStock* industry = g_MyGetStock(m_lIndustryID);
    for (size_t i = 0; i < m_arrFields.size(); ++i) {
        const int16_t id = m_arrFields[i];
        const float v = reply.values[i];
        if (industry && id >= 1 && id <= 199) {
            industry->m_fValue[id] = v;
        } else if (id == -3 || id == -4 || id == -5) {
            // Truncated toward zero; a value no int holds counts 0.
            const int count = platform::CheckedTruncate<int>(v).value_or(0);
            (id == -3 ? m_nRising : id == -4 ? m_nFalling : m_nUnchanged) = count;
        }
    }
}

void CNewFundsStatMngMoudle::ProcStockSeries() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), static_cast<DWORD>(m_nSeriesID));
    if (!slot) return;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    m_pStock = g_MyGetStock(m_lStockID);
    capflow::SeriesReply reply;
    if (!capflow::ReadSeriesReply(slot->m_pRecvBuf, length, capflow::kMarketSeriesKind,
                                  capflow::UsesShortPrice(m_pStock), m_pStock && m_pStock->IsIndex(), reply))
        return;
    if (reply.stockId != m_lStockID || reply.date != m_nSeriesDate) {
        OutputDebugString("capflow: fund-flow series of another stock or day, dropped");
        return;
    }
    m_nSeriesCount = static_cast<short>(capflow::StoreSeries(reply, m_arrSeries.data(), m_nSeriesLimit));
    if (reply.complete) Repaint(FALSE);
}

void CNewFundsStatMngMoudle::ProcDailySeries() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), static_cast<DWORD>(m_nDailyID));
    if (!slot) return;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    capflow::DailyReply reply;
    if (!capflow::ReadDailyReply(slot->m_pRecvBuf, length, reply)) return;
    if (reply.stockId != m_lStockID || reply.owner != capflow::kMarketOwner ||
        reply.beginDate != m_nBeginDate) {
        OutputDebugString("capflow: daily fund flow of another stock or range, dropped");
        return;
    }
    if (reply.count < 0) return;
    m_nDailyCount = static_cast<short>(
        capflow::AppendDaily(reply, m_arrDaily.data(), m_nDailyCount, static_cast<int>(m_arrDaily.size())));
    // The range indexes are day indexes only in a day range; a reply that arrives after the
    // owner moved to a minute range leaves the positions alone.
    if (m_nDailyCount > 0 && m_nShowType == 2) {
        int first = -1;
        int last = -1;
        capflow::LocateDays(m_arrDaily.data(), m_nDailyCount, m_nBeginDate, m_nEndDate, first, last);
        m_nFirst = static_cast<short>(first);
        m_nLast = static_cast<short>(last);
    }
    Repaint(TRUE);
}

// ---- stock and range ---------------------------------------------------------------------------

void CNewFundsStatMngMoudle::SetStockID(LONG lStockID) {
    if (lStockID == m_lLastStockID) return;
    m_lLastStockID = lStockID;
    m_lStockID = lStockID;
    m_pStock = g_MyGetStock(lStockID);
    if (m_nShowType != 0) SetShowType(0);
    if (m_pStock) {
        m_pIndustry = nullptr;
        m_lIndustryID = m_pStock->m_lIndustryID;
        m_pIndustry = g_MyGetStock(m_lIndustryID);
        if (m_lLastIndustryID != m_lIndustryID) m_nRising = m_nFalling = m_nUnchanged = 0;
        m_lLastIndustryID = m_lIndustryID;
    }
    ResetStatistics();
}

void CNewFundsStatMngMoudle::SetShowType(int type) {
    m_nShowType = type;
    m_result = FundStatResult{};
    Repaint(FALSE);
}

void CNewFundsStatMngMoudle::SetDateBeginEnd(LONG begin, LONG end, LONG count) {
    if (m_nShowType == 1) {
        m_nRangeBegin = begin;
        m_nRangeEnd = end;
        m_nFirst = static_cast<short>(begin);
        m_nLast = static_cast<short>(end);
        Repaint(FALSE);
        return;
    }
    if (m_nShowType != 2) return;
    m_nEndDate = end;
    m_nBeginDate = begin;
    count = std::min<LONG>(count, capflow::kDailyMaxCapacity);
    if (count > DailyCapacity()) {
        m_arrDaily.assign(static_cast<size_t>(count), FundFlowRecord{});
        m_nDailyCount = 0;
    }
    if (m_nDailyCount > 0 && static_cast<uint32_t>(m_arrDaily.front().date) <= static_cast<uint32_t>(begin) &&
        static_cast<uint32_t>(end) <=
            static_cast<uint32_t>(m_arrDaily[static_cast<size_t>(m_nDailyCount - 1)].date)) {
        int first = -1;
        int last = -1;
        capflow::LocateDays(m_arrDaily.data(), m_nDailyCount, m_nBeginDate, m_nEndDate, first, last);
        m_nFirst = static_cast<short>(first);
        m_nLast = static_cast<short>(last);
        Repaint(FALSE);
        return;
    }
    m_nFirst = m_nLast = -1;
    m_nDailyCount = 0;
    std::fill(m_arrDaily.begin(), m_arrDaily.end(), FundFlowRecord{});
    RequestDailySeries();
}

void CNewFundsStatMngMoudle::ResetStatistics() {
    m_nFirst = m_nLast = -1;
    m_nRangeBegin = m_nRangeEnd = 0;
    m_nBeginDate = m_nEndDate = 0;
    m_nShowType = 0;
    m_nDailyCount = 0;
    std::fill(std::begin(m_fAcc), std::end(m_fAcc), 0.0f);
    m_result = FundStatResult{};
    m_nSeriesCount = 0;
    std::fill(m_arrDaily.begin(), m_arrDaily.end(), FundFlowRecord{});
}

// ---- statistics --------------------------------------------------------------------------------

namespace {

void TakeValues(float acc[8], const FundFlowRecord& r, float sign = 1.0f) {
    for (int i = 0; i < 8; ++i) acc[i] += sign * r.Slot(capflow::kValueSlots[i]);
}

}  // namespace

void CNewFundsStatMngMoudle::CalcLatest() {
    if (m_nSeriesCount <= 0) return;
    std::fill(std::begin(m_fAcc), std::end(m_fAcc), 0.0f);
    TakeValues(m_fAcc, m_arrSeries[static_cast<size_t>(m_nSeriesCount - 1)]);
    m_result = capflow::ResultFromAccumulators(m_fAcc);
}

void CNewFundsStatMngMoudle::CalcTimeRange() {
    if (m_nLast == -1 || m_nSeriesCount <= 0) return;
    std::fill(std::begin(m_fAcc), std::end(m_fAcc), 0.0f);
    // Positions come from the chart; only records this module holds are read.
    const bool lastHeld = m_nLast >= 0 && m_nLast < m_nSeriesCount;
    if (lastHeld && m_nFirst >= 1 && m_nFirst <= m_nLast) {
        TakeValues(m_fAcc, m_arrSeries[static_cast<size_t>(m_nLast)]);
        TakeValues(m_fAcc, m_arrSeries[static_cast<size_t>(m_nFirst - 1)], -1.0f);
    } else if (lastHeld && m_nFirst == 0 && m_nLast > 0) {
        TakeValues(m_fAcc, m_arrSeries[static_cast<size_t>(m_nLast)]);
    }
    m_result = capflow::ResultFromAccumulators(m_fAcc);
}

void CNewFundsStatMngMoudle::CalcDateRange() {
    if (m_nBeginDate == g_MySystemDate) {
        CalcLatest();
        return;
    }
    if (m_nFirst == -1 || m_nLast == -1 || m_arrDaily.empty()) return;
    std::fill(std::begin(m_fAcc), std::end(m_fAcc), 0.0f);
    const int last = std::min<int>(m_nLast, m_nDailyCount - 1);
    for (int i = std::max<int>(m_nFirst, 0); i <= last; ++i)
        TakeValues(m_fAcc, m_arrDaily[static_cast<size_t>(i)]);
    m_result = capflow::ResultFromAccumulators(m_fAcc);
}

bool CNewFundsStatMngMoudle::RunStatistics(FundRingData& ring) {
    if (m_nShowType == 2)
        CalcDateRange();
    else if (m_nShowType == 1)
        CalcTimeRange();
    else
        CalcLatest();
    return capflow::BuildRingData(m_result, ring);
}

// ---- drawing -----------------------------------------------------------------------------------

BOOL CNewFundsStatMngMoudle::OnEraseBkgnd(CDC*) {
    return 1;
}

void CNewFundsStatMngMoudle::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    Paint(&mem, client);
}

void CNewFundsStatMngMoudle::Paint(CDC* pDC, const CRect& q) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->FillSolidRect(&q, g_MyUiColor[0]);
    CFont* oldFont = nullptr;
    if (CFont* arial = ChildFont(false)) oldFont = pDC->SelectObject(arial);
    CPen thin(PS_SOLID, 1, g_MyUiColor[6]);
    CPen thick(PS_SOLID, 2, g_MyUiColor[6]);
    CPen* oldPen = pDC->SelectObject(&thin);

    DrawRangeCaption(pDC, CRect(q.left + 3, q.top + 1, q.right - 3, q.top + 24));
    pDC->MoveTo(q.left, q.top + 24);
    pDC->LineTo(q.right, q.top + 24);
    DrawFundStatistics(pDC, CRect(q.left + 3, q.top + 25, q.right - 3, q.top + 515));
    pDC->SelectObject(&thick);
    pDC->MoveTo(q.left, q.top + 515);
    pDC->LineTo(q.right, q.top + 515);
    pDC->SelectObject(&thin);
    DrawIndustryQuote(pDC, CRect(q.left + 3, q.top + 517, q.right - 3, q.top + 607));
    DrawBorderLines(pDC, q);

    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
}

CString CNewFundsStatMngMoudle::RangeCaption() const {
    auto ymd = [](int32_t d) { return std::array<int, 3>{d / 10000, d / 100 % 100, d % 100}; };
    if (m_nShowType == 2) {
        const int capacity = static_cast<int>(m_arrDaily.size());
        if (!m_arrDaily.empty() && m_nFirst >= 0 && m_nLast >= 0 && m_nFirst < capacity &&
            m_nLast < capacity) {
            const auto d1 = ymd(m_arrDaily[static_cast<size_t>(m_nFirst)].date);
            const auto d2 = ymd(m_arrDaily[static_cast<size_t>(m_nLast)].date);
            if (m_nBeginDate == m_nEndDate) return Format("统计区间: %04d/%02d/%02d", d1[0], d1[1], d1[2]);
            return Format("统计区间: %04d/%02d/%02d 至 %04d/%02d/%02d(共%d个)", d1[0], d1[1], d1[2], d2[0],
                          d2[1], d2[2], m_nLast - m_nFirst + 1);
        }
        return m_nBeginDate == g_MySystemDate ? CString("统计区间:  最新") : CString("统计区间:  历史");
    }
    if (m_nShowType == 0) return CString("统计区间:  最新");
    if (m_arrSeries.empty() || !m_pStock) return CString();
    const short t1 = CStock::Pos2Time(m_nFirst, m_pStock->m_cMarket);
    const short t2 = CStock::Pos2Time(m_nLast, m_pStock->m_cMarket);
    return Format("统计区间: %02d:%02d 至 %02d:%02d(共%d个)", t1 / 100, t1 % 100, t2 / 100, t2 % 100,
                  m_nLast - m_nFirst + 1);
}

void CNewFundsStatMngMoudle::DrawRangeCaption(CDC* pDC, const CRect& rc) {
    pDC->SetTextColor(g_MyUiColor[10]);
    pDC->SetBkColor(g_MyUiColor[0]);
    CRect r = rc;
    pDC->DrawText(RangeCaption(), &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CNewFundsStatMngMoudle::DrawFundStatistics(CDC* pDC, const CRect& rc) {
    FundRingData ring{};
    if (!RunStatistics(ring)) return;
    DrawFundRings(pDC, rc, ring);
}

void CNewFundsStatMngMoudle::DrawFundRings(CDC* pDC, const CRect& p, const FundRingData& ring) {
    RingPainter g(pDC, ChildFont(true));
    const float l = static_cast<float>(p.left);
    const float t = static_cast<float>(p.top);
    const float x0 = l + 5;
    const int w = p.right - p.left - 10;
    const float ringX = l + (p.right - p.left - 90) * 0.5f;
    const float half = w * 0.5f;

    struct Item {
        gp::ARGB marker;
        const char* label;
        CString value;
        gp::ARGB valueColor;
    };
    auto legend = [&](float top, const Item(&rows)[3][2]) {
        for (int row = 0; row < 3; ++row) {
            const float y = top + 20.0f * row;
            for (int side = 0; side < 2; ++side) {
                const Item& item = rows[row][side];
                const float mx = side == 0 ? x0 : x0 + half + 5;
                g.Fill(mx, y, 5, 17, item.marker);
                g.Text(CString(item.label), mx + 10, y, half - 15, 20, kArgbWhite, false);
                g.Text(item.value, mx + 10, y, half - 15, 20, item.valueColor, true);
            }
        }
        g.Frame(x0, top, static_cast<float>(w), 80);
    };

    g.Text(CString("资金流向分析"), x0, t + 5, 90, 20, kArgbOrange, false);
    g.Frame(x0, t + 5, 90, 20);
    g.Text(CString("净买额"), x0, t + 35, 140, 20, kArgbWhite, false);
    g.Text(capflow::FormatAmount(ring[0]), x0, t + 35, 140, 20, SignColor(ring[0]), true);
    g.Frame(x0, t + 35, 140, 20);
    const gp::ARGB ringColors[4] = {kArgbYellow, kArgbRed, kArgbGreen, kArgbBlue};
    const float amounts[4] = {ring[3], ring[1], ring[2], ring[4]};
    g.Ring(ringX, t + 68, amounts, ringColors);
    const Item amountRows[3][2] = {
        {{kArgbRed, "总买额", capflow::FormatAmount(ring[5]), kArgbRed},
         {kArgbGreen, "总卖额", capflow::FormatAmount(ring[6]), kArgbGreen}},
        {{kArgbRed, "主力", capflow::FormatAmount(ring[7]), kArgbRed},
         {kArgbGreen, "主力", capflow::FormatAmount(ring[8]), kArgbGreen}},
        {{kArgbYellow, "散户", capflow::FormatAmount(ring[9]), kArgbYellow},
         {kArgbBlue, "散户", capflow::FormatAmount(ring[10]), kArgbBlue}},
    };
    legend(t + 188, amountRows);

    g.Text(CString("交易笔数分析"), x0, t + 268, 140, 20, kArgbOrange, false);
    g.Frame(x0, t + 268, 140, 20);
    const float orders[4] = {ring[13], ring[11], ring[12], ring[14]};
    g.Ring(ringX, t + 301, orders, ringColors);
    const Item orderRows[3][2] = {
        {{kArgbRed, "总买单", capflow::FormatTradeCount(ring[15]), kArgbRed},
         {kArgbGreen, "总卖单", capflow::FormatTradeCount(ring[16]), kArgbGreen}},
        {{kArgbRed, "主力", capflow::FormatTradeCount(ring[17]), kArgbRed},
         {kArgbGreen, "主力", capflow::FormatTradeCount(ring[18]), kArgbGreen}},
        {{kArgbYellow, "散户", capflow::FormatTradeCount(ring[19]), kArgbRed},
         {kArgbBlue, "散户", capflow::FormatTradeCount(ring[20]), kArgbBlue}},
    };
    legend(t + 421, orderRows);
}

void CNewFundsStatMngMoudle::DrawIndustryQuote(CDC* pDC, const CRect& rc) {
    CStock* industry = g_MyGetStock(m_lIndustryID);
    m_pIndustry = industry;
    if (!industry) return;
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const int midX = l + (r - l) / 2;

    // Title in the 宋体 font: orange, the index's name in white, orange again.
    if (CFont* song = ChildFont(true)) pDC->SelectObject(song);
    const CString parts[3] = {CString("最新行业-"), industry->GetName(), CString("-价量分析")};
    const COLORREF colors[3] = {kTitleOrange, RGB(255, 255, 255), kTitleOrange};
    int x = l;
    for (int i = 0; i < 3; ++i) {
        pDC->SetTextColor(colors[i]);
        CRect box(x, t + 2, r, b);
        if (box.left < box.right) pDC->DrawText(parts[i], &box, DT_SINGLELINE | DT_TOP | DT_END_ELLIPSIS);
        x += pDC->GetTextExtent(parts[i]).cx;
    }
    if (CFont* arial = ChildFont(false)) pDC->SelectObject(arial);

    const int total = m_nRising + m_nFalling + m_nUnchanged;
    if (total > 0) {
        const int counts[3] = {m_nRising, m_nFalling, m_nUnchanged};
        DrawRiseFallBars(pDC, CRect(l, t + 50, r, t + 120), counts);
    }

    auto figure = [&](int left, int top, int bottom, const char* label, const CString& value, COLORREF color,
                      int gap) {
        pDC->SetTextColor(g_MyUiColor[10]);
        CRect box(left, top, r, bottom);
        pDC->DrawText(CString(label), &box, DT_SINGLELINE | DT_VCENTER);
        const int vx = left + pDC->GetTextExtent(CString(label)).cx + gap;
        pDC->SetTextColor(color);
        CRect vbox(vx, top, r, bottom);
        pDC->DrawText(value, &vbox, DT_SINGLELINE | DT_VCENTER);
    };
    const float rise = industry->GetValue(63);
    figure(l + 10, t + 110, t + 142, "涨幅:", Format("%.02f%%", rise),
           g_MyUiColor[rise > 0 ? 3 : (rise < 0 ? 4 : 5)], 5);
    figure(midX + 20, t + 110, t + 142, "振幅:", Format("%.02f%%", industry->GetValue(67)), g_MyUiColor[10],
           15);
    const float ratio = industry->GetValue(61) * 100.0f;
    const long k = platform::CheckedTruncate<int32_t>(ratio).value_or(0);
    figure(l + 10, t + 130, t + 162, "量比:", Format("%.02f", k / 100.0),
           g_MyUiColor[k > 100 ? 3 : (k < 100 ? 4 : 5)], 5);
    figure(midX + 20, t + 130, t + 162, "换手率:", Format("%.02f%%", industry->GetValue(71)), g_MyUiColor[10],
           5);
    figure(l + 10, t + 150, t + 182, "总成交额:", capflow::FormatTurnover(industry->GetValue(6)),
           g_MyUiColor[8], 5);
    figure(midX + 20, t + 150, t + 182, "市盈率:", Format("%.02f", industry->GetValue(70)), g_MyUiColor[10],
           5);
}

void CNewFundsStatMngMoudle::DrawRiseFallBars(CDC* pDC, const CRect& rc, const int counts[3]) {
    const int x0 = rc.left + (rc.right - rc.left - 185) / 2;
    const int y0 = rc.top + (rc.bottom - rc.top - 70) / 2 - 25;
    const int y1 = y0 + 70;
    pDC->MoveTo(x0, y0);
    pDC->LineTo(x0, y1);
    pDC->LineTo(x0 + 185, y1);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->TextOut(x0 - 10, y1, CString("0"));
    for (int dy : {20, 40, 60}) {
        pDC->MoveTo(x0, y1 - dy);
        pDC->LineTo(x0 + 185, y1 - dy);
    }
    const int m = std::max({0, counts[0], counts[1], counts[2]});
    const char* labels[3] = {"涨家", "跌家", "平家"};
    for (int i = 0; i < 3; ++i) {
        const int left = x0 + 10 + 70 * i;
        const int top = m > 0 ? static_cast<int>(y1 - static_cast<double>(counts[i]) / m * 57) : y1;
        pDC->FillSolidRect(left, top, 30, y1 - top, kBarColors[i]);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->TextOut(left + 2, y1 + 5, CString(labels[i]));
        pDC->SetTextColor(kBarColors[i]);
        pDC->TextOut(left + 10, top - 15, Format("%d", counts[i]));
    }
}

void CNewFundsStatMngMoudle::DrawBorderLines(CDC* pDC, const CRect& client) {
    auto* view = GetSafeHwnd() ? dynamic_cast<CPanelView*>(GetParent()) : nullptr;
    if (!view) return;
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* old = pDC->SelectObject(&pen);
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    if (view->m_bBorderTop) {
        pDC->MoveTo(l, t);
        pDC->LineTo(r, t);
    }
    if (view->m_bBorderLeft) {
        pDC->MoveTo(l, t);
        pDC->LineTo(l, b);
    }
    if (view->m_bBorderBottom) {
        pDC->MoveTo(l, b - 1);
        pDC->LineTo(r, b - 1);
    }
    if (view->m_bBorderRight) {
        pDC->MoveTo(r - 1, t);
        pDC->LineTo(r - 1, b);
    }
    pDC->SelectObject(old);
}
