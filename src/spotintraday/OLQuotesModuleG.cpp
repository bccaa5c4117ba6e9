#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/spotintraday/GjsMinuteWire.h"

#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using spotintraday::GjsMinuteReply;

namespace {

constexpr float kZeroPrice = 0.000001f;
constexpr float kZeroRange = 0.00001f;

bool Zero(float v, float eps) {
    return v > -eps && v < eps;
}

void Trace(const char* text) {
    ::OutputDebugStringA(text);
}

}  // namespace

COLQuotesModuleG::COLQuotesModuleG() {
    m_nMinuteID = g_MyGetControlID();
    m_nHistoryID = g_MyGetControlID();
    for (int i = 0; i < kDays; ++i) {
        GjsDayData& d = m_Days[static_cast<size_t>(i)];
        d.kind = i == 0 ? 700 : 600;
        d.date = 20131115 - i;
        d.prices = std::make_unique<float[]>(GjsDayData::kPositions);
        d.dif = std::make_unique<double[]>(GjsDayData::kPositions);
        d.dea = std::make_unique<double[]>(GjsDayData::kPositions);
        d.macd = std::make_unique<double[]>(GjsDayData::kPositions);
    }
}

COLQuotesModuleG::~COLQuotesModuleG() = default;

void COLQuotesModuleG::init() {
    m_Days[0].count = 0;
}

void COLQuotesModuleG::Size(CRect rc) {
    CModule::Size(rc);
    Layout();
}

void COLQuotesModuleG::ApplyConfig() {
    m_pPen = std::make_unique<CPen>(PS_SOLID, 1, g_MyUiColor[6]);
}

CClientSocket* COLQuotesModuleG::Socket() const {
    if (m_pSocket) return m_pSocket;
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

// ---- requests -----------------------------------------------------------------------------------

void COLQuotesModuleG::SendRequest(int id, short dayIndex) {
    CClientSocket* socket = Socket();
    CCommData* slot = intraday::PrepareSlot(socket, static_cast<DWORD>(id), spotintraday::kGjsMinuteType);
    if (!slot) return;
    slot->m_Head.wMark = datalink::kGjsLoginMark;
    slot->m_Head.wMark2 = datalink::kGjsLoginMark2;
    spotintraday::GjsMinuteRequest request;
    request.stockId = static_cast<int32_t>(m_lStockID);
    request.word = m_nWord;
    request.date = static_cast<int32_t>(m_lHisDate);
    request.dayIndex = dayIndex;
    const std::string body = spotintraday::EncodeGjsMinuteRequest(request);
    datalink::SendBody(socket, slot, static_cast<DWORD>(id), body);
}

void COLQuotesModuleG::RequestData() {
    SendRequest(m_nMinuteID, 0);
    if (m_nNextHisDay < m_nDays + 1) AddHisData(static_cast<short>(m_nNextHisDay));
}

void COLQuotesModuleG::AddHisData(short day) {
    SendRequest(m_nHistoryID, day);
}

void COLQuotesModuleG::RemoveData(int) {
    intraday::CancelRequest(Socket(), static_cast<DWORD>(m_nMinuteID));
    intraday::CancelRequest(Socket(), static_cast<DWORD>(m_nHistoryID));
}

// ---- replies ------------------------------------------------------------------------------------

float COLQuotesModuleG::ContractBase(float fallback) const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    const float value = stock ? stock->GetValue(0) : 0;
    // A contract whose reference price is not known yet keeps the received one.
    return value > 0 ? value : fallback;
}

void COLQuotesModuleG::Fill(GjsDayData& day, const GjsMinuteReply& reply, bool applyOffset, bool history) {
    day.date = reply.date;
    day.base = reply.base;
    day.dayValue1 = reply.dayValue1;
    day.dayValue2 = reply.dayValue2;
    day.dayValue3 = reply.dayValue3;
    day.kind = reply.periodCode == 7 ? 700 : 600;
    const int offset = applyOffset ? day.Offset() : 0;
    if (reply.continued == 0 || m_bClearOnReply) {
        day.count = 0;
        std::fill_n(day.prices.get(), GjsDayData::kPositions, 0.0f);
        m_bClearOnReply = 0;
    }
    const int first = std::max<int>(reply.first, 0);
    const int end = std::min(first + static_cast<int>(reply.prices.size()), static_cast<int>(day.capacity));
    float fill = day.base;
    if (first > 0) {
        const float before = day.Price(history ? first - 1 : first + offset - 1);
        if (before > kZeroPrice) fill = before;
    }
    for (int i = first; i < end; ++i) {
        float p = reply.prices[static_cast<size_t>(i - first)];
        if (Zero(p, kZeroPrice))
            p = fill;
        else
            fill = p;
        day.prices[i + (history ? 0 : offset)] = p;
    }
    day.count = static_cast<short>(std::max(0, (history ? 0 : offset) + end));
}

void COLQuotesModuleG::Widen(float base, const GjsDayData& day) {
    // Position 0 is the day's opening slot, before the first traded minute: the range is taken
    // from position 1 on.
    float hi = base, lo = base;
    for (int i = 1; i < day.count; ++i) {
        const float p = day.prices[i];
        if (p <= 0) continue;
        hi = std::max(hi, p);
        lo = std::min(lo, p);
    }
    const float d = std::max(std::fabs(hi - base), std::fabs(lo - base));
    m_fMax = std::max(m_fMax, base + d);
    m_fMin = std::min(m_fMin, base - d);
}

void COLQuotesModuleG::SumDayLengths() {
    if (m_nDays <= 0) return;
    float sum = 0;
    for (int i = 0; i <= m_nDays; ++i) sum += static_cast<float>(m_Days[static_cast<size_t>(i)].Length());
    m_fPosMax = sum;
}

void COLQuotesModuleG::ProcData(int nFlag) {
    if (m_bReview) return;
    CCommData* slot = intraday::TakeReply(Socket(), static_cast<DWORD>(m_nMinuteID));
    GjsMinuteReply reply;
    if (slot && !spotintraday::ReadGjsMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen, reply)) {
        Trace("spot intraday: malformed minute reply dropped\n");
        slot = nullptr;
    }
    if (slot && reply.stockId == m_lStockID && (m_lHisDate == 0 || reply.date == m_lHisDate)) {
        GjsDayData& day = m_Days[0];
        if (Zero(reply.base, kZeroPrice)) reply.base = ContractBase(reply.base);
        Fill(day, reply, !m_bHistory, m_bHistory != 0);
        m_fPosMax = static_cast<float>(day.Length());
        if (day.count > 0) {
            if (!m_bHistory) day.base = ContractBase(day.base);
            if (Zero(m_fMin, kZeroRange)) m_fMax = m_fMin = day.base;
            Widen(day.base, day);
            SumDayLengths();
            CalcMacd();
            InvalidateModule();
        }
    }
    if (m_nDays > 0) HisData(nFlag);
}

void COLQuotesModuleG::HisData(int) {
    CCommData* slot = intraday::TakeReply(Socket(), static_cast<DWORD>(m_nHistoryID));
    if (!slot) return;
    GjsMinuteReply reply;
    if (!spotintraday::ReadGjsMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen, reply)) {
        Trace("spot intraday: malformed earlier-day reply dropped\n");
        return;
    }
    if (reply.stockId == m_lStockID) {
        // A reply that comes when the chain has passed the last shown day asks for nothing.
        if (m_nDays < 1 || m_nNextHisDay > m_nDays) return;
        GjsDayData& day = m_Days[static_cast<size_t>(m_nNextHisDay)];
        Fill(day, reply, true, false);
        for (int i = 1; i < day.count; ++i) {
            const float p = day.prices[i];
            if (p <= 0) continue;
            m_fMax = std::max(m_fMax, p);
            m_fMin = std::min(m_fMin, p);
        }
        float base = day.base;
        if (Zero(base, kZeroRange) && !m_bHistory) base = ContractBase(base);
        Widen(base, day);
        SumDayLengths();
        InvalidateModule();
    }
    if (m_nNextHisDay < m_nDays + 1) {
        ++m_nNextHisDay;
        AddHisData(static_cast<short>(m_nNextHisDay));
    }
}

// ---- MACD ---------------------------------------------------------------------------------------

void COLQuotesModuleG::CalcMacd() {
    GjsDayData& d = m_Days[0];
    std::fill_n(d.dif.get(), GjsDayData::kPositions, 0.0);
    std::fill_n(d.dea.get(), GjsDayData::kPositions, 0.0);
    std::fill_n(d.macd.get(), GjsDayData::kPositions, 0.0);
    m_fMacdMax = m_fMacdMin = 0;
    const int s = d.Offset();
    const double base = d.base;
    double fast = base, slow = base;
    const int count = std::min<int>(d.count, GjsDayData::kPositions);
    for (int i = s + 1; i < count; ++i) {
        double p = d.prices[i];
        if (Zero(static_cast<float>(p), kZeroRange)) p = base;
        fast = fast * 0.84615386 + p * 0.15384616;
        slow = slow * 0.9259259 + p * 0.074074075;
        d.dif[i] = fast - slow;
        d.dea[i] = d.dea[i - 1] * 0.8 + d.dif[i] * 0.2;
        d.macd[i] = (d.dif[i] - d.dea[i]) * 2;
        for (double v : {d.dif[i], d.dea[i], d.macd[i]}) {
            m_fMacdMax = std::max(m_fMacdMax, static_cast<float>(v));
            m_fMacdMin = std::min(m_fMacdMin, static_cast<float>(v));
        }
    }
}

// ---- resets -------------------------------------------------------------------------------------

void COLQuotesModuleG::ResetRanges(float posMax) {
    m_fMax = 1;
    m_fMin = 0;
    m_fPosMax = posMax;
    m_fPosMin = 0;
    m_fMacdMax = m_fMacdMin = 0;
}

void COLQuotesModuleG::SetDayType(int n) {
    n = std::clamp(n, 0, kDays - 1);
    const int old = m_nDays;
    m_nDays = n;
    if (!m_pOwner || n == old) return;
    ResetRanges(static_cast<float>((n + 1) * GjsDayData::kCapacity));
    InvalidateTitle();
    m_nNextHisDay = 0;
    for (int i = 1; i <= n; ++i) m_Days[static_cast<size_t>(i)].count = 0;
    RequestData();
}

void COLQuotesModuleG::SetStockID(LONG id) {
    if (id == m_lStockID) return;
    m_lStockID = id;
    ResetRanges(1260);
    m_nNextHisDay = 1;
    if (!m_bHistory) m_Days[0].base = ContractBase(m_Days[0].base);
    for (GjsDayData& d : m_Days) {
        std::fill_n(d.prices.get(), GjsDayData::kPositions, 0.0f);
        d.count = 0;
    }
    InvalidateTitle();
}

void COLQuotesModuleG::ChangeHisDate(LONG date) {
    if (date == m_lHisDate) return;
    m_bHistory = 1;
    const LONG old = m_lHisDate;
    m_lHisDate = date;
    if (old == 0 || date == 0) Size(m_rect);
    ResetRanges(1260);
    for (GjsDayData& d : m_Days) d.count = 0;
    RequestData();
    spotintraday::DrawNow(*this);
}

// ---- host ---------------------------------------------------------------------------------------

void COLQuotesModuleG::InvalidateModule() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rect, FALSE);
}

void COLQuotesModuleG::InvalidateTitle() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rcTitle, FALSE);
}

// ---- mouse and keys -----------------------------------------------------------------------------

int COLQuotesModuleG::PosToX(float pos) const {
    const float span = m_fPosMax - m_fPosMin;
    if (span <= 0) return m_rcPrice.left;
    return m_rcPrice.left +
           platform::PixelOf((pos - m_fPosMin) * static_cast<float>(m_rcPrice.Width()) / span);
}

int COLQuotesModuleG::PriceToY(float price) const {
    const float span = m_fMax - m_fMin;
    if (span <= 0) return m_rcPrice.top;
    return m_rcPrice.top +
           platform::PixelOf((m_fMax - price) * static_cast<float>(m_rcPrice.Height()) / span);
}

void COLQuotesModuleG::OnMouseMove(CPoint pt) {
    int x = pt.x, y = pt.y;
    const bool inSub = !m_rcSub.IsRectEmpty() && m_rcSub.PtInRect(pt);
    m_bMouseInSub = inSub ? 1 : 0;
    const CRect& pane = inSub ? m_rcSub : m_rcPrice;
    if (x < pane.left || x >= pane.right) x = -1;
    if (y < pane.top || y >= pane.bottom) y = -1;
    if (x == m_nMouseX && y == m_nMouseY) return;
    m_nMouseX = x;
    m_nMouseY = y;
    const float posSpan = m_fPosMax - m_fPosMin;
    if (posSpan < 0.001f || x < pane.left)
        m_fCursorPos = m_fPosMin;
    else if (x >= pane.right)
        m_fCursorPos = m_fPosMax;
    else
        m_fCursorPos =
            m_fPosMin + static_cast<float>(x - pane.left) * posSpan / static_cast<float>(pane.Width());
    const float hi = inSub ? m_fMacdMax : m_fMax;
    const float lo = inSub ? m_fMacdMin : m_fMin;
    if (hi - lo < 0.001f || y >= pane.bottom || y < 0)
        m_fCursorValue = lo;
    else
        m_fCursorValue =
            hi - static_cast<float>(y - pane.top) * (hi - lo) / static_cast<float>(pane.Height());
    InvalidateModule();
}

int COLQuotesModuleG::KeyDown(UINT nChar) {
    if (nChar != VK_LEFT && nChar != VK_RIGHT) return 0;
    const int before = static_cast<int>(m_fCursorPos);
    if (nChar == VK_LEFT)
        m_fCursorPos = std::max(m_fPosMin, m_fCursorPos - 1);
    else
        m_fCursorPos = std::min(m_fPosMax, m_fCursorPos + 1);
    m_nMouseX = PosToX(m_fCursorPos);
    const GjsDayData& d = m_Days[0];
    const int at = static_cast<int>(m_fCursorPos) + d.Offset();
    if (at < d.count && d.Price(at) > 0) {
        m_fCursorValue = d.Price(at);
        m_nMouseY = PriceToY(m_fCursorValue);
    }
    if (static_cast<int>(m_fCursorPos) != before) InvalidateModule();
    return 1;
}

void COLQuotesModuleG::LButtonUp(CPoint pt) {
    for (int i = 0; i < static_cast<int>(m_Tabs.size()); ++i) {
        CRect hit = m_Tabs[static_cast<size_t>(i)].rect;
        hit.DeflateRect(1, 1);
        if (!hit.PtInRect(pt)) continue;
        if (i != m_nTab) {
            m_nTab = i;
            Layout();
            InvalidateModule();
        }
        return;
    }
}

void COLQuotesModuleG::LButtonDblClk(CPoint) {
    m_bInfoBox = m_bInfoBox ? 0 : 1;
    InvalidateModule();
}

// ---- layout and coordinates ---------------------------------------------------------------------

void COLQuotesModuleG::Layout() {
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    const int h = m_nTab == 1 ? (B - T - 66) / 3 : 0;
    m_rcChart = CRect(L, T, R - kAxisWidth, B - h - kTimeRowBottom);
    m_rcPrice = CRect(L + kAxisWidth, T + kTitleHeight, R - kAxisWidth, B - h - kTimeRowBottom);
    m_rcSubArea = CRect(L, B - h - kTimeRowBottom, R - kAxisWidth, B - kTimeRowBottom);
    m_rcSub = CRect(L + kAxisWidth, B - h - kTimeRowBottom, R - kAxisWidth, B - kTimeRowBottom);
    m_rcTitle = CRect(L + kAxisWidth, T, R - 8, T + kTitleHeight);
    m_rcRightAxis = CRect(R - kAxisWidth, T, R, B);
    m_rcTabRow = CRect(L, B - kTabRowHeight, R, B);
    m_rcInfo = CRect(L, T, L + kAxisWidth, T + kTitleHeight);
}

double COLQuotesModuleG::WidthPerPos() const {
    return static_cast<double>(m_rcChart.Width()) / 1440.0;
}

int COLQuotesModuleG::Pos2X(int pos) const {
    return m_rcChart.left + static_cast<int>(pos * WidthPerPos());
}

int COLQuotesModuleG::X2Pos(int x) const {
    const double w = WidthPerPos();
    return w > 0 ? static_cast<int>((x - m_rcChart.left) / w) : 0;
}

int COLQuotesModuleG::Time2X(LONG hhmm) const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return Pos2X(CStock::Time2Pos(static_cast<short>(hhmm), stock ? stock->m_cMarket : 0));
}

LONG COLQuotesModuleG::X2Time(int x) const {
    const int minute = (X2Pos(x) + 360) % 1440;
    return (minute / 60) * 100 + minute % 60;
}
