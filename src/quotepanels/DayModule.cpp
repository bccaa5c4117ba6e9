// CDayModule: the daily-bar list's requests, replies, paging and cell texts.
#include "src/quotepanels/DayModule.h"

#include "src/quotepanels/BargainModule.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/TickBuilder.h"
#include "src/quotepanels/TickPage.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/ExRights.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace quotepanels;

namespace {

constexpr int kFirstRequest = 160;
constexpr int kDayModuleRise = 3, kDayModuleFall = 4, kDayModuleFlat = 5, kDayModuleVolume = 8,
              kDayModuleTableTitle = 10;

// Shares or money in the list's units: as is up to 10,000, then 万 and 亿.
CString Scaled(double v, double unit) {
    if (v / 10000 <= 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%ld", platform::ClampedTruncate<long>(v / unit));
        return CString(text);
    }
    if (v / 10000 <= 10000) return FixedDecimals(v / 10000 / unit, 2, "万");
    return FixedDecimals(v / 10000 / 10000 / unit, 2, "亿");
}

int Weekday(LONG date) {
    using namespace std::chrono;
    const year_month_day ymd{year{static_cast<int>(date / 10000)},
                             month{static_cast<unsigned>(date / 100 % 100)},
                             day{static_cast<unsigned>(date % 100)}};
    if (!ymd.ok()) return 0;
    return static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
}

}  // namespace

CDayModule::CDayModule() {
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    CreateListTitleFont(m_fontTitle);
    Reset();
}

CDayModule::~CDayModule() = default;

void CDayModule::Reset() {
    m_strTitle = CString(" ") + "日线" + " 明细  Up/PageUp:上翻Down/PageDown:下翻";
    m_nDataType = 1;
    m_nTotal = -1;
    m_nWanted = m_nRowsPerPage;
    m_nSecondCount = 0;
    m_nLoadedFrom = m_nLoadedTo = m_nFirst = m_nLast = 0;
}

void CDayModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    Reset();
    stockdb::LoadExRights(m_Power, g_MyGetStock(lStockID));
}

// ---- Page ------------------------------------------------------------------------------------------

void CDayModule::Size(CRect rc) {
    CModule::Size(rc);
    const int w = rc.Width() / 11;
    m_nWidths[0] = 2 * w;
    for (int i = 1; i < kDayColumns; ++i) m_nWidths[i] = w;
    m_nTableWidth = 11 * w;
    m_nTitleHeight = (m_pChildView ? m_pChildView->m_nBigCharHeight : 16) + 8;
    m_nRowHeight = (m_pChildView ? m_pChildView->m_nCharHeight : 12) + 1;
    m_nRowsPerColumn = std::max(1, (rc.Height() - m_nTitleHeight) / m_nRowHeight - 1);
    m_nRowsPerPage = m_nRowsPerColumn * m_nColumnGroups;
    m_nWanted = m_nTotal < 0 ? m_nRowsPerPage : m_nTotal - m_nFirst;
    Normalise();
    m_nWanted = m_nTotal < 0 ? m_nRowsPerPage : m_nTotal - m_nFirst;
    RequestData();
}

void CDayModule::Normalise() {
    m_nLast = std::min(m_nLast, m_nTotal);
    m_nRowsPerPage = m_nRowsPerColumn * m_nColumnGroups;
    m_nFirst = m_nLast - m_nRowsPerPage;
    if (m_nFirst < 0) {
        m_nFirst = 0;
        m_nLast = std::min(m_nRowsPerPage, m_nTotal);
    }
}

int CDayModule::KeyDown(UINT nChar) {
    if (!IsPageKey(nChar)) return CModule::KeyDown(nChar);
    if (m_nTotal <= 0) return 1;
    const int page = m_nRowsPerColumn * m_nColumnGroups;
    if (m_nLast < page || m_nRowsPerPage < page) return 0;
    const int before = m_nLast;
    switch (nChar) {
        case VK_PRIOR:
        case VK_UP:
            m_nLast -= m_nRowsPerPage;
            if (m_nLast <= m_nRowsPerPage) m_nLast = m_nRowsPerPage;
            break;
        case VK_NEXT:
        case VK_DOWN:
            m_nLast += m_nRowsPerPage;
            break;
        case VK_HOME:
            m_nLast = m_nRowsPerPage;
            break;
        default:
            m_nLast = ((m_nTotal - 1) / m_nRowsPerPage) * m_nRowsPerPage + m_nRowsPerPage;
            break;
    }
    Normalise();
    if (m_nLast != before) {
        if (GrowWanted(m_nWanted, m_nTotal, m_nFirst)) RequestData();
        Invalidate();
    }
    return 1;
}

void CDayModule::MouseWheel(short delta) {
    KeyDown(delta < 0 ? VK_NEXT : VK_PRIOR);
}

void CDayModule::LButtonDown(CPoint) {
    Invalidate();
}
void CDayModule::LButtonUp(CPoint) {}

void CDayModule::LButtonDblClk(CPoint pt) {
    const int row = (pt.y - m_rect.top - m_nRowHeight) / std::max(1, m_nRowHeight);
    if (row < 0 || !m_pChildView) return;
    m_pChildView->ActivePanelView(3, 1);
}

void CDayModule::Invalidate() {
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    m_pOwner->Invalidate(FALSE);
}

// ---- Quote server ----------------------------------------------------------------------------------

void CDayModule::RequestData() {
    m_nDataType = 1;
    if (m_lStockID < 0 || !m_pChildView) return;
    if (m_nWanted <= m_nRowsPerColumn) m_nWanted = m_nSecondCount = kFirstRequest;
    CClientSocket& session = m_pChildView->m_DataSocket;
    CCommData* slot = FindOrAddSlot(session, m_dwDataID, stockdb::kDayBarsType, false);
    if (!slot) return;
    SendBody(session, slot, m_dwDataID,
             stockdb::DayBarsRequest(m_lStockID, static_cast<int16_t>(m_nDataType),
                                     static_cast<int16_t>(std::clamp(m_nWanted, 0, 0x7FFF)),
                                     static_cast<int16_t>(m_nSecondCount)));
}

void CDayModule::RemoveData(int nFlag) {
    if (nFlag && m_pChildView) CancelSlot(m_pChildView->m_DataSocket, m_dwDataID);
}

void CDayModule::ProcData(int nFlag) {
    if (!m_pChildView) return;
    CCommData* slot = datalink::TakeReply(&m_pChildView->m_DataSocket, m_dwDataID);
    if (!slot) return;
    ReadReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), nFlag);
}

bool CDayModule::ReadReply(const char* body, size_t length, int redraw) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    int32_t id = 0;
    int16_t kind = 0, total = 0, start = 0, count = 0;
    int8_t flag = 0;
    if (!r.I32(id) || !r.I16(kind) || id != m_lStockID || kind != m_nDataType) return false;
    if (!r.I8(flag) || !r.I16(total) || total < 0) return false;
    const bool haveRange = r.I16(start) && r.I16(count) && start >= 0;
    const bool shortPrices = HasShortTickPrices(m_lStockID);
    const int newTotal = (m_nTotal < 0 || total > m_nTotal) ? total : m_nTotal;
    const int end = haveRange ? std::min<int>(start + count, newTotal) : 0;
    std::vector<CHisDay> records;
    if (haveRange && end > start) {
        if (!stockdb::ReadWireBars(r, shortPrices, static_cast<size_t>(end - start), records)) {
            TRACE("quotepanels: day-bar reply cut short (%zu bytes for %d bars)\n", length, end - start);
            return false;
        }
    }

    bool mark = false;
    if (m_nTotal < 0) {
        m_nTotal = total;
        m_nLast = total;
        Normalise();
        m_nLoadedFrom = total;
    } else if (total > m_nTotal) {
        const int old = m_nTotal;
        m_nTotal = total;
        if (m_nLast == old) {
            m_nLast = m_nTotal;
            Normalise();
            mark = true;
        }
    }
    if (static_cast<int>(m_Bars.size()) < m_nTotal)
        m_Bars.resize(static_cast<size_t>(std::min(m_nTotal + 500, kMaxDayBars)), CHisDay{});
    if (!haveRange || end <= start || end > static_cast<int>(m_Bars.size())) return true;
    std::copy(records.begin(), records.end(), m_Bars.begin() + start);
    // Each bar's previous close is the close before it (bar 0: its own open); the held bar
    // after the new run takes its predecessor's close now that it has arrived.
    for (int i = start; i < end; ++i) {
        CHisDay& d = m_Bars[static_cast<size_t>(i)];
        d.m_fPreClose = i == 0 ? d.m_fOpen : m_Bars[static_cast<size_t>(i - 1)].m_fClose;
    }
    if (end >= m_nLoadedFrom && end < m_nLoadedTo)
        m_Bars[static_cast<size_t>(end)].m_fPreClose = m_Bars[static_cast<size_t>(end - 1)].m_fClose;
    m_nLoadedFrom = std::min<int>(m_nLoadedFrom, start);
    m_nLoadedTo = std::max(m_nLoadedTo, end);
    if ((start >= m_nFirst && start <= m_nLast) || (end >= m_nFirst && end <= m_nLast)) mark = true;
    if (m_nLoadedFrom <= m_nFirst && m_nLoadedTo >= m_nLast && redraw && mark && !m_bHide) Invalidate();
    return true;
}

// ---- Cells -----------------------------------------------------------------------------------------

std::vector<float> CDayModule::FloatShares(int first, int last) const {
    std::vector<float> shares(static_cast<size_t>(std::max(0, last - first)), 0.0f);
    if (m_nDataType < 1 || m_nDataType > 5 || m_Power.GetSize() == 0 || first >= last) return shares;
    const int n = static_cast<int>(m_Power.GetSize());
    // The latest record dated on or before the first row.
    int lo = 0, hi = n;
    const LONG firstDate = m_Bars[static_cast<size_t>(first)].m_lDate;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_Power[mid].m_lDate <= firstDate) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    int at = lo - 1;
    if (at < 0) return shares;
    for (int i = first; i < last; ++i) {
        const LONG date = m_Bars[static_cast<size_t>(i)].m_lDate;
        while (at + 1 < n && m_Power[at + 1].m_lDate <= date) ++at;
        shares[static_cast<size_t>(i - first)] = m_Power[at].m_fFloatShares;
    }
    return shares;
}

DayRowTexts CDayModule::RowTexts(int index, float floatShares) const {
    DayRowTexts row;
    if (index < 0 || index >= static_cast<int>(m_Bars.size())) return row;
    const CHisDay& d = m_Bars[static_cast<size_t>(index)];
    const float pre = d.m_fPreClose;
    char text[64];
    if (m_nDataType < 6) {
        static const char* const kDays[7] = {"日", "一", "二", "三", "四", "五", "六"};
        std::snprintf(text, sizeof text, "%ld-%02ld-%02ld,%s", static_cast<long>(d.m_lDate / 10000),
                      static_cast<long>(d.m_lDate / 100 % 100), static_cast<long>(d.m_lDate % 100),
                      kDays[Weekday(d.m_lDate)]);
    } else {
        std::snprintf(text, sizeof text, "%04ld/%02ld:%02ld", static_cast<long>(d.m_lDate / 10000),
                      static_cast<long>(d.m_lDate % 10000 / 100), static_cast<long>(d.m_lDate % 100));
    }
    row.cells[0] = text;
    row.colours[0] = kDayModuleTableTitle;
    const float prices[4] = {d.m_fOpen, d.m_fHigh, d.m_fLow, d.m_fClose};
    for (int i = 0; i < 4; ++i) {
        row.cells[1 + i] = FixedDecimals(prices[i], 2);
        row.colours[1 + i] =
            prices[i] > pre ? kDayModuleRise : (prices[i] < pre ? kDayModuleFall : kDayModuleFlat);
    }
    const bool known = pre > 0.0001f;
    const float change = d.m_fClose - pre;
    row.cells[5] = known ? FixedDecimals(change / pre * 100, 2) : CString("0.00");
    row.colours[5] =
        !known ? kDayModuleFlat
               : (change > 0.0001f ? kDayModuleRise : (change < -0.0001f ? kDayModuleFall : kDayModuleFlat));
    row.cells[6] = known ? FixedDecimals((d.m_fHigh - d.m_fLow) / pre * 100, 2) : CString("0.00");
    row.colours[6] = kDayModuleFlat;
    row.cells[7] = Scaled(d.m_fVolume, 100);
    row.colours[7] = kDayModuleVolume;
    row.cells[8] = Scaled(d.m_fAmount, 1);
    row.colours[8] = kDayModuleTableTitle;
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (stock && !stock->IsIndex() && !stock->IsZQ()) {
        row.cells[9] =
            floatShares > 0 ? FixedDecimals(d.m_fVolume / (floatShares * 100), 2, "%") : CString("0.00");
    }
    row.colours[9] = kDayModuleFlat;
    return row;
}
