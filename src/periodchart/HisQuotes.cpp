#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/DayDownloader.h"

#include "src/periodchart/PeriodchartModule.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/NumberFormat.h"
#include "src/basekit/EventCenter.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/BarFold.h"
#include "src/stockdb/ExRights.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace periodchart {

namespace {

const char* const kSection = "HisQuotes";

}  // namespace

CString SettingsFilePath() {
    return CString(g_MyExePath) + "config_HisQuotes.ini";
}

std::optional<bool> SameDatePeriod(short period, int64_t t1, int64_t t2, int firstWeekYear) {
    // Days since 1970-01-01 of a valid yyyymmdd date of firstWeekYear or later.
    auto days = [firstWeekYear](int64_t date, int64_t& out) {
        using namespace std::chrono;
        const int y = static_cast<int>(date / 10000);
        const unsigned m = static_cast<unsigned>(date / 100 % 100);
        const unsigned d = static_cast<unsigned>(date % 100);
        if (y < std::max(firstWeekYear, 1) || m < 1 || m > 12 || d < 1 || d > 31) return false;
        const year_month_day ymd{year{y}, month{m}, day{d}};
        if (!ymd.ok()) return false;
        out = sys_days{ymd}.time_since_epoch().count();
        return true;
    };
    switch (period) {
        case kPeriodDay:
        case kPeriod1Min:
            return t1 == t2;
        case kPeriodWeek: {
            int64_t d1 = 0;
            int64_t d2 = 0;
            if (!days(t1, d1) || !days(t2, d2)) return false;
            // 1970-01-01 was a Thursday: weekday Sunday 1 .. Saturday 7.
            auto weekday = [](int64_t n) { return static_cast<int>(((n + 4) % 7 + 7) % 7) + 1; };
            return weekday(d1) < weekday(d2) && d2 - d1 < 7;
        }
        case kPeriodMonth:
            return t1 / 10000 == t2 / 10000 && t1 / 100 % 100 == t2 / 100 % 100;
        case kPeriodQuarter:
            return t1 / 10000 == t2 / 10000 && (t1 / 100 % 100 - 1) / 3 == (t2 / 100 % 100 - 1) / 3;
        case kPeriodYear:
            return t1 / 10000 == t2 / 10000;
        default:
            return std::nullopt;
    }
}

}  // namespace periodchart

using namespace periodchart;

// ---- construction, settings, stock -------------------------------------------------------------

CHisQuotes::CHisQuotes() {
    m_dwPeriodID = static_cast<DWORD>(g_MyGetControlID());
    m_dw1MinID = static_cast<DWORD>(g_MyGetControlID());
    m_dwFieldID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsPeriodID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsMinuteID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsQuoteID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjs1MinID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjs5MinID = static_cast<DWORD>(g_MyGetControlID());
    m_nTimerID = GetEventCenter().GetUniqueTimeID();
    m_pTimerEvent = std::make_unique<CEventBack>([this] { cbTime(); }, 0);
    m_LoadWait.SetOverdueStep([this] { OnPeriodRequestOverdue(); },
                              "period chart: period-data request unanswered, no longer waited for\n");
    g_MyFuQuanType = kCmdUnadjusted;
    const CModuleResources resources;
    m_ImageList.Create(IDB_TITLE_ICONS, kTitleIconCell, 1, RGB(0, 128, 128));
    m_ImageArrow.Create(IDB_BUTTONS, kButtonCell, 1, RGB(128, 0, 0));
}

CHisQuotes::~CHisQuotes() {
    EndZoomDrag();  // never leave the pointer confined to a strip that is gone
    HideValueBar();
    // Only a chart that read the file writes it back: one that never did would put its defaults
    // over the user's settings.
    if (m_layout_view_type == 0 && m_bSettingsRead) WriteSettings();
    if (m_bTimerOn) GetEventCenter().KillTimer(m_nTimerID);
    m_bTimerOn = 0;
    DeleteChart();
    m_RefStocks.RemoveAll(HIS_REF_ALL);
    m_pDayLoader.reset();  // stops the worker and joins it
}

void CHisQuotes::init() {
    if (m_pOwner && m_layout_view_type == 0) ReadSettings();
    CreateChart();
    LoadTool();
    InitToolTipCtrl();
}

void CHisQuotes::ReadSettings() {
    m_bSettingsRead = 1;
    const CINIOperater ini(SettingsFilePath());
    m_nKLineType = std::clamp(ini.GetInt(kSection, "KLineType", 1), 1, 4);
    m_nChartNum = std::clamp(ini.GetInt(kSection, "ChartNum", 3), 1, 6);
    m_cPowerType = static_cast<BYTE>(std::clamp(ini.GetInt(kSection, "PowerType", 0), 0, 2));
    g_SysDrawLeaderType = ini.GetInt(kSection, "DrawLeaderType", 0) ? 1 : 0;
    g_MyFuQuanType = kCmdUnadjusted + m_cPowerType;
    m_nAxisType = std::clamp(ini.GetInt(kSection, "AxisType", 0), 0, 2);

    const int count = ini.GetInt(kSection, "RefStocksCount", 0);
    for (int i = 1; i <= count && m_RefStocks.GetSize() < kMaxOverlays; ++i) {
        CString key;
        key.Format("RefStocks%d", i);
        const LONG id = ini.GetInt(kSection, key, 0);
        if (id == -1 || id <= 0 || !g_MyGetStock(id) || id == m_lStockID || m_RefStocks.Find(id)) continue;
        AddOverlay(id, HIS_REF_USER);
    }
    m_bRefGrial = ini.GetInt(kSection, "ref_grial", 0) ? 1 : 0;
    m_bRefIndust = ini.GetInt(kSection, "ref_indust", 0) ? 1 : 0;
    if (m_bRefIndust && m_lStockID > 0) add_ref_stock_indust(m_lStockID);
}

void CHisQuotes::WriteSettings() {
    // Every key in one rewrite of the file (a chart that closes is not held up once per key).
    std::vector<std::pair<CString, int>> entries{{"KLineType", m_nKLineType},
                                                 {"ChartNum", m_nChartNum},
                                                 {"PowerType", m_cPowerType},
                                                 {"AxisType", m_nAxisType},
                                                 {"DrawLeaderType", g_SysDrawLeaderType}};
    int saved = 0;
    for (int i = 0; i < m_RefStocks.GetSize(); ++i) {
        if (m_RefStocks.GetRefStockType(i) == HIS_REF_INDUSTRY) continue;
        CString key;
        key.Format("RefStocks%d", ++saved);
        entries.emplace_back(key, m_RefStocks.GetRefStockID(i));
    }
    entries.emplace_back("RefStocksCount", saved);
    entries.emplace_back("ref_indust", m_bRefIndust ? 1 : 0);
    entries.emplace_back("ref_grial", m_bRefGrial ? 1 : 0);
    CINIOperater(SettingsFilePath()).WriteInts(kSection, entries);
}

void CHisQuotes::SetStockID(LONG id) {
    if (id == m_lStockID) return;
    const LONG oldId = m_lStockID;
    CModule::SetStockID(id);
    CStock* stock = g_MyGetStock(id);
    if (stock) {
        m_bPrice3Decimal = stock->IsPrice3Decimal() ? 1 : 0;
        m_bHandUnit = stock->IsHandUnit() ? 1 : 0;
        m_bZQ = stock->IsZQ() ? 1 : 0;
        m_bIndex = stock->IsIndex() ? 1 : 0;
        m_bGjs = (stock->m_dwType & 0x6000000) != 0 ? 1 : 0;
    } else {
        m_bGjs = 0;
    }
    Change();
    m_Power.RemoveAll();
    if (stock) {
        m_fPreClose = stock->GetValue(0);
        m_Power.m_bAscend = 0;
        stockdb::LoadExRights(m_Power, stock);
    }
    LoadTool();
    if (m_arrChart.GetSize() > 0) {
        Pane(0)->m_bSignReady = 0;
        if (Pane(0)->m_bMainChart && Pane(0)->m_bBSL) RequestDayDownload();
    }
    if (oldId / 1000000 != id / 1000000) SwapMarketIndex(oldId);
    if (m_bRefIndust) add_ref_stock_indust(id);
    RequestData_CF();
    // The panes may differ for the new stock (the market-share pane shows only for indexes).
    SizeChart();
}

void CHisQuotes::HideValueBar() {
    if (s_pValueBar && s_pValueBar->IsVisible()) s_pValueBar->Hide();
}

// ---- periods -----------------------------------------------------------------------------------

CString CHisQuotes::GetPeriodName(short period) {
    static const char* const names[] = {"日线",  "周线",  "月线",   "季线",   "年线",
                                        "1分钟", "5分钟", "15分钟", "30分钟", "60分钟"};
    if (period < 1 || period > 10) return "Error";
    return names[period - 1];
}

short CHisQuotes::OutConvertInType(LONG commandId) {
    const LONG d = commandId - (static_cast<LONG>(appstate::kCmdPeriodFirst) - 1);
    return static_cast<short>(d <= 5 ? d + 5 : d - 5);
}

LONG CHisQuotes::InConvertOutType(short period) {
    // Periods 1 to 5 are day to year bars, 6 to 10 the minute bars.
    return period <= 5 ? period + static_cast<LONG>(appstate::kCmdPeriodDay) - 1
                       : period + static_cast<LONG>(appstate::kCmdPeriodFirst) - 6;
}

bool CHisQuotes::IsSamePeriod(int64_t t1, int64_t t2) const {
    if (const std::optional<bool> same = SameDatePeriod(m_nPeriod, t1, t2, 1)) return *same;
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return false;
    const int kind = m_nPeriod - kPeriod5Min;
    if (m_bGjs) return t1 < 0 || t2 < 0 || GjsTime2Time(t1, kind, 0) == GjsTime2Time(t2, kind, 0);
    return CStock::Time2Time(t1, kind, stock->m_cMarket) == CStock::Time2Time(t2, kind, stock->m_cMarket);
}

void CHisQuotes::ClampScreenBars() {
    m_nScreenBars = std::clamp<short>(m_nScreenBars, 5, 300);
    if (m_bGjs) m_nScreenBars = IsDayBased() ? 380 : static_cast<short>((20 - m_nPeriod) * 10);
}

void CHisQuotes::GiveUpUnansweredRequests() {
    if (m_LoadWait.GiveUpWhenOverdue(m_bLoading,
                                     "period chart: period-data request unanswered, no longer waited for\n"))
        m_bUnanswered = true;
    m_RefStocks.GiveUpUnansweredRequests();
}

void CHisQuotes::OnPeriodRequestOverdue() {
    m_bUnanswered = true;
    const CClientSocket* socket = QuoteSocket();
    if (m_nUnansweredTries < kMaxUnansweredTries && socket && socket->m_bConnected) {
        const int tries = m_nUnansweredTries + 1;
        m_lLastStock = -1;  // the same request once more
        ::OutputDebugStringA("period chart: the unanswered period-data request is sent again\n");
        RequestData();
        m_nUnansweredTries = tries;
    }
    Redraw();
}

void CHisQuotes::ChangeDataType(short period) {
    GiveUpUnansweredRequests();
    if (m_bLoading) return;
    const short old = m_nPeriod;
    m_nPeriod = period;
    if (period >= kPeriod5Min && period <= kPeriod60Min) {
        if (!m_bTimerOn) {
            // The centre adopts one reference and releases it at KillTimer; the object stays ours.
            m_pTimerEvent->AddRef();
            GetEventCenter().SetTimer(m_nTimerID, 30000, m_pTimerEvent.get());
        }
        m_bTimerOn = 1;
    } else if (m_bTimerOn) {
        GetEventCenter().KillTimer(m_nTimerID);
        m_bTimerOn = 0;
    }
    const bool hk = m_lStockID / 1000000 == 2;
    if (m_bGjs) {
        if (!ChangeDataTypeGjs(old, period)) return;
    } else if (old == period) {
        // nothing more
    } else if ((old <= kPeriodYear && period <= kPeriodYear) ||
               (old >= kPeriod5Min && period >= kPeriod5Min)) {
        const float preClose = m_fPreClose;
        periodchart::KeepingLoadWindow(*this, [this] { Change(); });
        m_fPreClose = preClose;
        CalcDrawDays();
        if (m_nTotal < 0) {
            // Nothing held (the server had no bars, or the request was given up): ask again.
            RequestData();
        } else if (m_nCount < m_nScreenBars && !m_Map.empty() && m_nCount > 0 && m_Map[0].first > 0) {
            CalcWant();
            RequestData();
        } else {
            m_nDrawEnd = m_nCount;
            CalcDraw();
            MakeMaxMin();
            Fresh(m_nDrawFirst, m_nDrawEnd, 1, 1);
        }
        if (!hk) m_RefStocks.ChangeDataType(0);
    } else {
        if (old == kPeriod1Min) {
            RemoveData_1Minute(1);
            m_RefStocks.RemoveData_1Minute();
        }
        if (period == kPeriod1Min) {
            RemoveData(1);
            m_RefStocks.RemoveData();
        }
        Change();
        ClampScreenBars();
        RequestData();
        if (!hk) m_RefStocks.ChangeDataType(1);
    }
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
}

// ---- series --------------------------------------------------------------------------------------

void CHisQuotes::Change() {
    m_Adapter.Reset();
    m_nMouseBar = -1;
    m_fPreClose = 1.0f;
    m_nTotal = -1;
    m_nWant = 0;
    m_nLoadFirst = m_nLoadEnd = 0;
    m_nShift = 0;
    m_nValidFirst = m_nValidEnd = -1;
    m_nDrawFirst = m_nDrawEnd = 0;
    m_nSaveFirst = m_nSaveEnd = 0;
    m_nCount = m_nPrevCount = 0;
    m_nLastWant = -1;
    m_lLastStock = -1;
    m_nLastCount = -1;
    m_nLastPeriod = -1;
    ClampScreenBars();
    m_nRightMargin = 3;
    m_dwOldest1Min = 0;
    m_dwOldestGjs1Min = m_dwOldestGjs5Min = 0;
    m_CalcHRK.m_nPeriod = m_CalcTWR.m_nPeriod = m_nPeriod;
    m_CalcHRK.m_nFirst = m_CalcTWR.m_nFirst = 0;
    m_CalcHRK.m_nCount = m_CalcTWR.m_nCount = m_nCount;
    m_CalcHRK.Change();
    m_CalcTWR.Change();
    for (INT_PTR i = 0; i < m_arrChart.GetSize(); ++i) {
        Pane(static_cast<int>(i))->SetDataType(m_nPeriod);
        Pane(static_cast<int>(i))->Change();
    }
    m_bCursor = 0;
    m_nCursorPos = -1;
    HideValueBar();
}

void CHisQuotes::AllocMem() {
    const int capacity = std::min<int>(m_nTotal + kSpareBars, 32767);
    std::vector<CHisDay> source(static_cast<size_t>(std::max(capacity, 0)), CHisDay{});
    std::vector<PeriodRun> map(source.size());
    const size_t keep = std::min(m_Source.size(), source.size());
    std::copy_n(m_Source.begin(), keep, source.begin());
    const size_t keepMap =
        std::min({static_cast<size_t>(std::max<short>(m_nCount, 0)), m_Map.size(), map.size()});
    std::copy_n(m_Map.begin(), keepMap, map.begin());
    m_Source = std::move(source);
    m_Map = std::move(map);
    m_Drawn.assign(m_Source.size(), CHisDay{});
    m_KHit.assign(m_Source.size(), CandleHit{});
    m_nSize = static_cast<short>(m_Source.size());
    m_CalcHRK.m_pBars = m_CalcTWR.m_pBars = m_Drawn.data();
    m_CalcHRK.m_nSize = m_CalcTWR.m_nSize = m_nSize;
    m_CalcHRK.AllocMem();
    m_CalcTWR.AllocMem();
    for (INT_PTR i = 0; i < m_arrChart.GetSize(); ++i) Pane(static_cast<int>(i))->AllocMem();
}

void CHisQuotes::CalcDrawDays() {
    m_nPrevCount = m_nCount;
    int j = 0;
    const int end = std::min<int>(m_nValidEnd, m_nSize);
    for (int i = std::max<int>(m_nValidFirst, 0); i < end; ++i) {
        const bool fresh = m_bGjs || m_nPeriod == kPeriodDay || m_nPeriod == kPeriod5Min ||
                           i == m_nValidFirst ||
                           !IsSamePeriod(KeyOf(m_Source[static_cast<size_t>(i - 1)]),
                                         KeyOf(m_Source[static_cast<size_t>(i)]));
        if (fresh) {
            m_Map[static_cast<size_t>(j)].first = static_cast<short>(i);
            ++j;
        }
        m_Map[static_cast<size_t>(j - 1)].last = static_cast<short>(i);
    }
    m_nCount = static_cast<short>(j);
}

int CHisQuotes::WantFactor(short period) {
    switch (period) {
        case kPeriodWeek:
            return 5;
        case kPeriod15Min:
            return 3;
        case kPeriod30Min:
            return 6;
        case kPeriod60Min:
            return 12;
        default:
            return 1;
    }
}

bool CHisQuotes::WantsWholeSeries() const {
    // 后复权 keeps the prices of the stock's first bar and raises each later one by the events
    // since: its factor starts at the server's first bar, never at whichever bar happened to be
    // the oldest one loaded, or the same bar would change price as the user zooms out.
    return m_cPowerType == 1 && !m_bGjs && m_nPeriod != kPeriod1Min;
}

void CHisQuotes::CalcWant() {
    if (WantsWholeSeries()) {
        m_nWant = m_nTotal < 0 ? short{0} : m_nTotal;
        return;
    }
    if (m_nPeriod == kPeriodMonth || m_nPeriod == kPeriodQuarter || m_nPeriod == kPeriodYear) {
        m_nWant = m_nLoadEnd;
        return;
    }
    if (m_nTotal < 0) {
        m_nWant = 0;
        return;
    }
    const int want = (m_nLoadEnd - m_nLoadFirst) + m_nScreenBars * WantFactor(m_nPeriod);
    m_nWant = static_cast<short>(std::min<int>(want, m_nLoadEnd));
}

void CHisQuotes::CalcDraw() {
    const int n = m_nScreenBars;
    const int p = m_nCount;
    int p0 = m_nPrevCount;
    int drawEnd = m_nDrawEnd;
    int cursor = m_nCursorPos;
    if (m_nSaveEnd < 1) {
        if (cursor >= 0) {
            drawEnd = cursor + n / 2;
            m_nRightMargin = 0;
        }
    } else {
        if (cursor >= 0) cursor += p - p0;
        drawEnd = p - (p0 - m_nSaveEnd);
        m_nSaveEnd = 0;
    }
    drawEnd = std::min(drawEnd, p);
    if (m_nDrawFirst == 0 && drawEnd == 0) drawEnd = p;
    if (p0 < p) {
        drawEnd = p;
        p0 = p;
        m_nPrevCount = static_cast<short>(p);
    }
    int drawFirst = drawEnd - n;
    if (drawFirst < 0) {
        drawFirst = 0;
        drawEnd = std::min(n, p);
    }
    if (cursor >= 0) cursor = std::clamp(cursor, drawFirst, std::max(drawFirst, drawEnd - 1));
    if (p <= n - m_nRightMargin) m_nRightMargin = 0;
    drawFirst += m_nRightMargin;
    m_nDrawFirst = static_cast<short>(drawFirst);
    m_nDrawEnd = static_cast<short>(drawEnd);
    m_nCursorPos = static_cast<short>(cursor);
}

void CHisQuotes::MakeMaxMin() {
    for (INT_PTR i = 0; i < m_arrChart.GetSize(); ++i) Pane(static_cast<int>(i))->MakeMaxMin();
}

int CHisQuotes::Calc(short first, short end) {
    m_CalcHRK.CalcHRK(first, end);
    m_CalcTWR.CalcTWR(first, end);
    int changed = 0;
    for (INT_PTR i = 0; i < m_arrChart.GetSize(); ++i)
        if (Pane(static_cast<int>(i))->Calc(first, end)) changed = 1;
    return changed;
}

// ---- ex-rights records --------------------------------------------------------------------------

int CHisQuotes::GetStartCQ(LONG date, CPowerData& out) const {
    const int n = static_cast<int>(m_Power.GetSize());
    if (m_nCQDirection == 1) {
        for (int i = n - 1; i >= 0; --i)
            if (m_Power[i].m_lDate >= date) {
                out = m_Power[i];
                return i;
            }
    } else {
        for (int i = 0; i < n; ++i)
            if (m_Power[i].m_lDate <= date) {
                out = m_Power[i];
                return i;
            }
    }
    return -1;
}

int CHisQuotes::GetNextCQ(int index, CPowerData& out, int) const {
    const int n = static_cast<int>(m_Power.GetSize());
    int next = -1;
    if (m_nCQDirection == 1 && index > 0 && index < n)
        next = index - 1;
    else if (m_nCQDirection == 0 && index >= 0 && index < n - 1)
        next = index + 1;
    if (next >= 0) out = m_Power[next];
    return next;
}

void CHisQuotes::SetPowerType(int type) {
    m_cPowerType = static_cast<BYTE>(std::clamp(type, 0, 2));
    g_MyFuQuanType = kCmdUnadjusted + m_cPowerType;
    RequestRestOfSeries();
    Fresh(m_nDrawFirst, m_nDrawEnd, 1, 1);
    m_RefStocks.ChangePowerType();
}

bool CHisQuotes::RequestRestOfSeries() {
    if (!WantsWholeSeries() || m_nTotal <= 0 || m_nLoadFirst <= 0 || m_nCount <= 0) return false;
    // The bars come in pages; the last one rebuilds the chart from the first bar. Meanwhile the
    // chart shows the held bars in the new mode, so that its title and its bars agree.
    CalcWant();
    RequestData();
    return m_bLoading != 0;
}

// ---- rebuilding the drawn bars ---------------------------------------------------------------------

namespace {

// The ex-rights state one rebuild walks with: factor, current and next record, float shares.
struct PowerWalk {
    float f = 1.0f;
    int cur = -1;
    CPowerData curRec{};
    int next = -1;
    CPowerData nextRec{};
    CPowerData startRec{};
    int startFlag = 0;
};

}  // namespace

void CHisQuotes::Fresh(short first, short last, int full, int draw) {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (m_nCount < 1 || m_nDrawEnd < m_nDrawFirst || !stock || m_Source.empty() || m_Drawn.empty()) return;
    FreshBars();
    m_CalcHRK.m_nFirst = m_CalcTWR.m_nFirst = 0;
    m_CalcHRK.m_nCount = m_CalcTWR.m_nCount = m_nCount;
    Paint(first, last, full, draw);
}

void CHisQuotes::FreshBars() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    const char market = stock->m_cMarket;
    const int count = std::min<int>(m_nCount, static_cast<int>(m_Map.size()));
    std::fill_n(m_Drawn.begin(), count, CHisDay{});
    const bool dayBased = IsDayBased();
    const bool timed = m_nPeriod >= kPeriod5Min;
    auto date = [&](int s) -> LONG {
        const CHisDay& b = m_Source[static_cast<size_t>(s)];
        return dayBased ? b.m_lDate : CStock::Min5Time2Day(KeyOf(b));
    };
    auto drawnKey = [&](const CHisDay& b) -> LONG {
        if (!timed) return b.m_lDate;
        if (m_bGjs)
            return static_cast<LONG>(
                static_cast<uint32_t>(GjsTime2Time(KeyOf(b), m_nPeriod - kPeriod5Min, 0)));
        return static_cast<LONG>(
            static_cast<uint32_t>(CStock::Time2Time(KeyOf(b), m_nPeriod - kPeriod5Min, market)));
    };
    const float financeShares = stock->GetFinanceValue(94);
    const int s0 = m_Map[0].first;
    const int sN = m_Map[static_cast<size_t>(count - 1)].last;
    PowerWalk w;

    // Crosses the events dated in (date(s - 1), date(s)], applying each to the factor.
    auto cross = [&](int s, int mode) {
        const float close = m_Source[static_cast<size_t>(s - 1)].m_fClose;
        while (w.cur >= 0 && w.curRec.m_lDate > date(s - 1) && w.curRec.m_lDate <= date(s)) {
            const float adjusted = w.curRec.AdjustPrice(close);
            if (!g_MyValueIsZero(adjusted - close, 0.0001f)) {
                if (mode == 1)
                    w.f = w.f * close / adjusted;
                else
                    w.f = w.f * adjusted / close;
            }
            CPowerData further{};
            const int idx = GetNextCQ(w.cur, further);
            if (idx < 0) {
                w.cur = -1;
                break;
            }
            w.cur = idx;
            w.curRec = further;
            if (mode == 1) w.startFlag = 0;
        }
    };

    auto setBar = [&](CHisDay& d, const CHisDay& src) {
        d.m_lDate = drawnKey(src);
        d.m_fOpen = src.m_fOpen * w.f;
        d.m_fHigh = src.m_fHigh * w.f;
        d.m_fLow = src.m_fLow * w.f;
        d.m_fClose = src.m_fClose * w.f;
        d.m_fAmount = src.m_fAmount;
        d.m_fVolume = src.m_fVolume;
        d.m_dwRiseFall = src.m_dwRiseFall;
    };

    if (m_cPowerType == 2) {
        m_nCQDirection = 0;
        w.cur = GetStartCQ(date(sN), w.curRec);
        for (int p = count - 1; p >= 0; --p) {
            CHisDay& d = m_Drawn[static_cast<size_t>(p)];
            const PeriodRun run = m_Map[static_cast<size_t>(p)];
            for (int s = run.last; s >= run.first; --s) {
                const CHisDay& src = m_Source[static_cast<size_t>(s)];
                const float shares = w.cur >= 0 ? w.curRec.m_fFloatShares : 0.0f;
                if (s == run.last) {
                    setBar(d, src);
                    SetFloatShares(d, shares);
                } else {
                    if (dayBased) {
                        // dated by the run's last bar
                    } else if (timed) {
                        d.m_lDate = drawnKey(src);
                    }
                    stockdb::FoldEarlierBar(d, src, w.f);
                    if (GetFloatShares(d) == 0) SetFloatShares(d, shares);
                }
                if (s > s0) cross(s, 2);
            }
        }
    } else {
        m_nCQDirection = 1;
        const int mode = m_cPowerType == 1 ? 1 : 0;
        const int start = GetStartCQ(date(s0), w.curRec);
        if (mode == 1) {
            if (start >= 0) {
                w.startRec = w.curRec;
                w.startFlag = 1;
                if (w.curRec.m_lDate <= date(s0)) {
                    // The start record is in force already: the walk begins at the next newer one.
                    w.cur = GetNextCQ(start, w.curRec);
                } else {
                    // Dated after the first bar: the walk crosses it like every later event.
                    w.cur = start;
                }
            }
        } else {
            w.cur = start;
            if (start >= 0) w.next = GetNextCQ(start, w.nextRec);
        }
        for (int p = 0; p < count; ++p) {
            CHisDay& d = m_Drawn[static_cast<size_t>(p)];
            const PeriodRun run = m_Map[static_cast<size_t>(p)];
            for (int s = run.first; s <= run.last; ++s) {
                const CHisDay& src = m_Source[static_cast<size_t>(s)];
                float shares = financeShares;
                if (mode == 1) {
                    if (s > s0) cross(s, 1);
                    if (w.cur < 0)
                        shares = w.startFlag ? w.startRec.m_fFloatShares : financeShares;
                    else
                        shares = (w.startFlag && date(s) <= w.curRec.m_lDate) ? w.startRec.m_fFloatShares
                                                                              : w.curRec.m_fFloatShares;
                } else {
                    if (s > s0) {
                        while (w.next >= 0 && w.nextRec.m_lDate > date(s - 1) &&
                               w.nextRec.m_lDate <= date(s)) {
                            w.cur = w.next;
                            w.curRec = w.nextRec;
                            w.next = GetNextCQ(w.cur, w.nextRec);
                        }
                    }
                    if (w.cur >= 0) shares = w.curRec.m_fFloatShares;
                }
                if (s == run.first) {
                    setBar(d, src);
                    SetFloatShares(d, shares);
                } else {
                    if (dayBased) d.m_lDate = src.m_lDate;
                    stockdb::FoldLaterBar(d, stockdb::ScaledBar(src, w.f));
                    if (mode == 1) SetFloatShares(d, shares);
                }
            }
        }
    }

    // Previous closes, zero prices, and high/low spanning open and close.
    m_Drawn[0].m_fPreClose = m_Drawn[0].m_fOpen;
    for (int p = 1; p < count; ++p)
        m_Drawn[static_cast<size_t>(p)].m_fPreClose = m_Drawn[static_cast<size_t>(p - 1)].m_fClose;
    for (int p = 1; p < count; ++p) {
        CHisDay& d = m_Drawn[static_cast<size_t>(p)];
        const float prev = m_Drawn[static_cast<size_t>(p - 1)].m_fClose;
        for (float* v : {&d.m_fOpen, &d.m_fHigh, &d.m_fLow, &d.m_fClose})
            if (*v == 0) *v = prev;
    }
    if (!m_bGjs) {
        for (int p = 1; p < count; ++p) {
            CHisDay& d = m_Drawn[static_cast<size_t>(p)];
            d.m_fHigh = std::max({d.m_fHigh, d.m_fOpen, d.m_fClose});
            d.m_fLow = std::min({d.m_fLow, d.m_fOpen, d.m_fClose});
        }
    }
}

void CHisQuotes::Paint(short first, short last, int full, int draw) {
    const int changed = Calc(0, m_nCount);
    // Until the user points at a bar of this stock, the chip distribution shows the newest
    // bar: a pointer left over the chart from the previous stock points at nothing of the new
    // one (a pointer that moved over these bars is replayed below instead).
    if ((changed || full) && m_pHostPage && m_lPointedStockID != m_lStockID && m_nCount > 0 &&
        !m_Drawn.empty())
        m_pHostPage->CostMouseMove(m_nCount - 1, 0.0f);
    if (!draw || m_bHide) return;
    if (!m_bCanPaint) {
        m_bNeedRedraw = 1;
        return;
    }
    if (changed || full) {
        Redraw();
        ReplayMouseMove();
        return;
    }
    CWnd* wnd = HostWindow();
    if (!wnd) return;
    CRect strip(Pos2X(static_cast<short>(first - 1)), m_rect.top, Pos2X(static_cast<short>(last + 1)),
                m_rect.bottom);
    wnd->InvalidateRect(&strip, FALSE);
    wnd->UpdateWindow();
}

void CHisQuotes::ReplayMouseMove() {
    // The title line, the value bar and the tags name the bar under the pointer: after the bars
    // moved under a pointer that stayed, they are made to follow. A pointer elsewhere is left
    // alone (the chart must not take the cursor shape or the tips of another window).
    CWnd* wnd = HostWindow();
    if (!wnd || !::IsWindow(wnd->m_hWnd)) return;
    POINT at{};
    if (!::GetCursorPos(&at)) return;
    wnd->ScreenToClient(&at);
    const CPoint pt(at.x, at.y);
    if (!m_rect.PtInRect(pt)) return;
    m_bReplaying = true;
    MouseMove(pt);
    m_bReplaying = false;
}

// ---- requests -------------------------------------------------------------------------------------

CClientSocket* CHisQuotes::QuoteSocket() const {
    return m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
}

bool CHisQuotes::ShortPrices() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return stock && (stock->m_dwType & 0x2002) != 0;
}

void CHisQuotes::RequestData() {
    if (m_bGjs) {  // the precious-metals connection answers these stocks
        if (IsDataTypeMin(GjsPeriodCode(m_nPeriod)))
            RequestDataGjs_min();
        else
            RequestDataGjs();
        RequestNewDataYy();
        return;
    }
    if (m_nPeriod == kPeriod1Min) {
        RequestData_1Minute();
        m_nLastWant = -1;
        m_lLastStock = -1;
        m_nLastCount = -1;
        m_nLastPeriod = -1;
        return;
    }
    // The same request is not sent twice while it stands on the connection; a new session (a
    // reconnection) holds none, so there the chart asks again and its bars move again.
    CClientSocket* socket = QuoteSocket();
    const CCommData* slot = socket ? socket->GetCommDataByID(m_dwPeriodID) : nullptr;
    const bool standing = slot && slot->m_Head.wType == kPeriodDataType;
    if (standing && m_lLastStock != -1 && !m_bLoading && m_nCount > 0 && m_nLastWant == m_nWant &&
        m_lLastStock == m_lStockID && m_nLastPeriod == m_nPeriod)
        return;
    const short count = static_cast<short>(m_nScreenBars + 200);
    const int16_t kind = m_nPeriod <= kPeriodYear ? kDayKind : kFiveMinuteKind;
    if (!intraday::SendRequest(QuoteSocket(), m_dwPeriodID, kPeriodDataType,
                               EncodePeriodRequest(m_lStockID, kind, count, m_nWant)))
        return;
    m_LoadWait.Sent(m_bLoading);
    m_bUnanswered = false;
    m_nUnansweredTries = 0;
    m_nLastWant = m_nWant;
    m_lLastStock = m_lStockID;
    m_nLastCount = count;
    m_nLastPeriod = m_nPeriod;
}

void CHisQuotes::RequestData_1Minute() {
    intraday::SendRequest(QuoteSocket(), m_dw1MinID, intraday::kOneMinuteType,
                          intraday::EncodeOneMinuteRequest(m_lStockID, static_cast<int32_t>(m_dwOldest1Min),
                                                           m_dwOldest1Min > 0 ? 1 : 0));
}

void CHisQuotes::RequestData_CF() {
    const std::vector<int16_t> fields(kFieldListSize, kFieldListId);
    intraday::SendRequest(QuoteSocket(), m_dwFieldID, intraday::kFieldCellType,
                          intraday::EncodeFieldRequest(m_lStockID, fields));
}

void CHisQuotes::RemoveData(int cancel) {
    m_bCursor = 0;
    m_nCursorPos = -1;
    HideValueBar();
    if (cancel) {
        intraday::CancelRequest(QuoteSocket(), m_dwPeriodID);
        // Nothing is asked again for a chart that no longer shows.
        m_LoadWait.Stop();
        RemoveData_CF(cancel);
    }
    if (m_pChildView) intraday::CancelRequest(&m_pChildView->m_GJSDataSocket, m_dwGjsQuoteID, true);
}

void CHisQuotes::RemoveData_1Minute(int cancel) {
    if (cancel) intraday::CancelRequest(QuoteSocket(), m_dw1MinID);
}

void CHisQuotes::RemoveData_CF(int cancel) {
    if (cancel) intraday::CancelRequest(QuoteSocket(), m_dwFieldID);
}

// ---- replies ----------------------------------------------------------------------------------------

void CHisQuotes::ProcData(int draw) {
    ProcDataGjs(draw);
    ProcDataGjs_min();
    ProcNewDataYy(draw);
    if (CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwPeriodID)) {
        if (!TakePeriodReply(slot->m_pRecvBuf, slot->m_nRecvLen, draw))
            ::OutputDebugStringA("period chart: period-data reply dropped\n");
        Redraw();
    }
    m_RefStocks.ProcData();
    ProcData_1Minute();
    ProcData_CF();
}

bool CHisQuotes::TakePeriodReply(const char* body, size_t length, int draw) {
    PeriodReplyHead head;
    std::vector<PeriodRecord> records;
    if (!ReadPeriodReply(body, length, ShortPrices(), head, records)) return false;
    const int16_t expected = m_nPeriod <= kPeriod1Min ? kDayKind : kFiveMinuteKind;
    if (head.stockId != m_lStockID || head.kind != expected) return false;
    if (head.total < 0) {
        // The server holds no bars of the stock: the load ends with what the chart has (nothing
        // for a new stock, the empty chart), and the next request asks again.
        m_bLoading = 0;
        return true;
    }
    if (!head.update) m_LoadWait.Answered(m_bLoading);

    // Totals in 32 bits: a total the 16-bit series cannot hold drops the reply untouched.
    int total = m_nTotal;
    bool older = false;
    if (m_nTotal < 0)
        total = head.total;
    else if (head.total + m_nShift < m_nTotal)
        older = true;
    else
        total = head.total + m_nShift;
    if (total > kMaxTotal) return false;

    m_nSaveFirst = m_nDrawFirst;
    m_nSaveEnd = m_nDrawEnd;
    m_nTotal = static_cast<short>(total);
    if (m_nSize < m_nTotal) AllocMem();

    int end = head.start;
    if (head.start >= 0 && !m_Source.empty()) {
        end = std::min<int>(head.start + head.count, m_nTotal);
        if (m_nLoadEnd == 0 || head.start < m_nLoadFirst) m_nLoadFirst = head.start;
        if (end > m_nLoadEnd) m_nLoadEnd = static_cast<short>(end);
    }

    if (m_nValidFirst == -1 || m_nValidEnd == -1) {
        m_nValidFirst = m_nLoadFirst;
        m_nValidEnd = m_nLoadEnd;
    } else {
        if (older && !records.empty()) {
            const int64_t first = records[0].key;
            int k = m_nValidEnd - 1;
            for (; k >= m_nValidFirst; --k)
                if (k < m_nSize && KeyOf(m_Source[static_cast<size_t>(k)]) <= first) break;
            if (k >= m_nValidFirst && k > head.start) {
                const bool equal = KeyOf(m_Source[static_cast<size_t>(k)]) == first;
                const int shift = k - head.start + (equal ? 0 : 1);
                const int realigned = shift + head.count;
                if (realigned > kMaxTotal) return false;
                m_nShift = static_cast<short>(shift);
                m_nTotal = static_cast<short>(realigned);
                if (m_nSize < m_nTotal) AllocMem();
                m_nValidEnd = m_nTotal;
            }
        }
        m_nValidFirst = static_cast<short>(std::min<int>(m_nValidFirst, m_nLoadFirst + m_nShift));
        // Never past the series: the loaded range may still count in the server's old numbering.
        m_nValidEnd =
            static_cast<short>(std::min<int>(std::max<int>(m_nValidEnd, m_nLoadEnd + m_nShift), m_nTotal));
    }

    // Records start .. end - 1 at source index shift + i; none outside the capacity.
    float running = -1.0f;
    const bool index = m_bIndex != 0;
    for (int i = std::max<int>(head.start, 0); i < end; ++i) {
        const size_t r = static_cast<size_t>(i - head.start);
        const int at = m_nShift + i;
        if (r >= records.size() || at < 0 || at >= m_nSize) continue;
        const PeriodRecord& rec = records[r];
        CHisDay& b = m_Source[static_cast<size_t>(at)];
        b = SourceBar(rec);
        if (index) {
            b.m_dwRiseFall = rec.extra;
        } else {
            const float extra = std::bit_cast<float>(rec.extra);
            const float close = rec.close;
            b.m_fPreClose = (extra >= close / 10 && extra <= close * 10) ? extra : 0.0f;
        }
        if (b.m_fOpen >= 0 && b.m_fHigh >= 0 && b.m_fLow >= 0 && b.m_fClose >= 0) {
            running = b.m_fClose;
            continue;
        }
        if (running < 0) {
            for (size_t n = r + 1; n < records.size() && running <= 0; ++n) running = records[n].open;
        }
        if (running < 0 && m_fPreClose > 0) running = m_fPreClose;
        if (running > 0) b.m_fOpen = b.m_fHigh = b.m_fLow = b.m_fClose = running;
    }

    if (head.update) {
        CalcDrawDays();
        CalcDraw();
        Fresh(0, m_nCount, 1, draw);
        return true;
    }
    CalcDrawDays();
    const int n = m_nScreenBars;
    const int held = m_nLoadEnd - m_nLoadFirst;
    if ((held < n + 200 || m_nCount < n || WantsWholeSeries()) && m_nLoadFirst > 0) {
        if (held >= n + 200 && m_nLoadFirst <= m_nTotal - m_nWant - (n + 200)) {
            CalcWant();
            RequestData();
            m_RefStocks.RequestData();
        }
    } else if (m_nWant <= 0 || held >= m_nWant + n + 200 || m_nLoadFirst <= 0) {
        m_bLoading = 0;
        CalcDraw();
        Fresh(0, m_nCount, 1, draw);
    }
    return true;
}

void CHisQuotes::ProcData_1Minute() {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dw1MinID);
    if (!slot) return;
    if (!TakeOneMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen))
        ::OutputDebugStringA("period chart: one-minute reply dropped\n");
}

bool CHisQuotes::TakeOneMinuteReply(const char* body, size_t length) {
    bool update = false;
    std::vector<CHisDay> bars;
    if (TakeOneMinuteAnswer(body, length, ShortPrices(), m_lStockID, 0, m_bLoading, m_dwOldest1Min, update,
                            bars) != OneMinuteAnswer::Accepted)
        return false;
    return PlaceMinutePage(update, bars, kOneMinuteTotal, kOneMinuteNewest);
}

bool CHisQuotes::PlaceMinutePage(bool update, const std::vector<CHisDay>& bars, int windowTotal, int newest) {
    if (!bars.empty()) {
        m_nSaveFirst = m_nDrawFirst;
        m_nSaveEnd = m_nDrawEnd;
    }
    return PlaceChartMinutePage(*this, m_nCount, update, bars, windowTotal, newest);
}

void CHisQuotes::ProcData_CF() {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwFieldID);
    if (!slot) return;
    const std::vector<int16_t> fields(kFieldListSize, kFieldListId);
    int32_t stockId = 0;
    int16_t count = 0;
    std::vector<intraday::FieldReplyCell> cells;
    if (!intraday::ReadFieldReply(slot->m_pRecvBuf, slot->m_nRecvLen, fields, stockId, count, cells)) return;
    if (stockId != m_lStockID || count != kFieldListSize) return;
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    for (size_t k = 0; k < cells.size() && k < fields.size(); ++k)
        if (fields[k] >= 0 && fields[k] < 200) stock->m_fValue[fields[k]] = cells[k].value;
}
