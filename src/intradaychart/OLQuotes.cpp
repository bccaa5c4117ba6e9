/*
 * Runs an intraday minute chart for one stock, from the network request to the repaint.
 * RequestData queues requests on the child view's sockets, and ProcData later takes whatever
 * replies have arrived, checks them against the stock shown and writes them into the minute,
 * past-day, auction and one-minute buffers. Live minutes then pass through Fresh, where Calc fills
 * gaps and lets the panes recompute before a full or partial repaint. SetStockID must come before
 * RequestData, because it sizes the buffers for the stock's market and drops the former stock's
 * data. The day count, the minutes per day and the received count are shared by the time axis, the
 * past-day chain and the one-minute series, so they have to change together.
 */
#include "src/intradaychart/OLQuotes.h"

#include "platform/controls/ImageList.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>

namespace intraday {

namespace {

const char* const kSection = "OLQuotes";

// A stored number other than 1 reads as 0, so a hand-edited 2 or -1 switches the option off.
int Flag(int v) {
    return v == 1 ? 1 : 0;
}

}  // namespace

// The file name is appended as it is, so g_MyExePath has to end with a path separator.
CString SettingsFilePath() {
    return CString(g_MyExePath) + "config_OLQuotes.ini";
}

// Zero marks a missing value, and a gap takes the value of the minute before it. The walk goes
// upwards so that a filled minute can feed the next one: with a previous close of 10, the prices
// 0, 0, 10.2, 0 become 10, 10, 10.2, 10.2.
void FillGaps(Minute* m, int count, int first, int end, int type, float preClose) {
    if (!m) return;
    // The range is cut to the buffer first, so callers may pass bounds that reach outside it; an
    // empty or reversed range then changes nothing.
    first = std::max(first, 0);
    end = std::min(end, count);
    for (int i = first; i < end; ++i) {
        Minute& c = m[i];
        const Minute* p = i > 0 ? &m[i - 1] : nullptr;
        if (c.fPrice == 0) c.fPrice = p ? p->fPrice : preClose;
        // Volume alone decides for both fields: when it is zero the amount is replaced too, so the
        // two always come from the same minute.
        if (c.fVolume == 0) {
            if (p) {
                c.fVolume = p->fVolume;
                c.fAmount = p->fAmount;
            } else {
                c.fAmount = 0;
            }
        }
        // The first minute has nothing before it to copy. Index types get the previous close as
        // average and 50 as fValueA; for other types the extra values stay as received.
        if (!p) {
            if (IsIndexRange(type)) {
                if (c.fAvgPrice == 0) c.fAvgPrice = preClose;
                // For index types a negative fValueA means missing, so a real 0 is kept both here
                // and in the later minutes.
                if (c.fValueA < 0) c.fValueA = 50;
            }
            continue;
        }
        // The pair counts as missing only when both values are zero. One zero beside a nonzero
        // value is a reading and stays.
        if ((type == 1 || type == 3 || type == 5 || type == 66) && c.fValueA == 0 && c.fValueB == 0) {
            c.fValueA = p->fValueA;
            c.fValueB = p->fValueB;
        }
        if ((type == 6 || type == 67) && c.fValueE == 0) c.fValueE = p->fValueE;
        // These four values are filled one by one, unlike the pair above, so a single zero among
        // them is replaced.
        if (type == 4 || type == 65) {
            if (c.fValueA == 0) c.fValueA = p->fValueA;
            if (c.fValueB == 0) c.fValueB = p->fValueB;
            if (c.fValueC == 0) c.fValueC = p->fValueC;
            if (c.fValueD == 0) c.fValueD = p->fValueD;
        }
        if (IsIndexRange(type)) {
            if (c.fAvgPrice == 0) c.fAvgPrice = p->fAvgPrice;
            if (c.fValueA < 0) c.fValueA = p->fValueA;
        }
    }
}

}  // namespace intraday

using intraday::MinuteReader;
using intraday::RecordForm;

namespace {

// Without a stock only the reader is set, and the flags keep the defaults of RecordForm.
RecordForm FormOf(const CStock* s, MinuteReader reader) {
    RecordForm f;
    f.reader = reader;
    if (s) {
        f.shortPrice = (s->m_dwType & intraday::kShortPriceBits) != 0;
        f.isIndex = s->IsIndex() != 0;
        f.shWarrant = s->IsSHQZ() != 0;
    }
    return f;
}

// The precious-metals connection hands its slots whole frames: the 20-byte header, then the body.
bool MetalsFrameBody(const CCommData* slot, const char*& body, size_t& length) {
    // The length is tested before the subtraction, which for a 12-byte frame would wrap round to a
    // huge body length.
    if (slot->m_nRecvLen < static_cast<DWORD>(datalink::kHeadSize)) return false;
    body = slot->m_pRecvBuf + datalink::kHeadSize;
    length = slot->m_nRecvLen - datalink::kHeadSize;
    return true;
}

// The previous calendar day of a yyyymmdd date.
int32_t PreviousDay(int32_t date) {
    std::tm t{};
    // The C library counts years from 1900 and months from 0, so 20240301 is stored as 124, 2 and
    // 1; the result is 20240229.
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date / 100 % 100 - 1;
    t.tm_mday = date % 100;
    // Starting from noon keeps the 24-hour step inside the previous day even where a clock change
    // makes a day 23 or 25 hours long.
    t.tm_hour = 12;
    const std::time_t back = std::mktime(&t) - 24 * 60 * 60;
    std::tm out{};
    localtime_r(&back, &out);
    return (out.tm_year + 1900) * 10000 + (out.tm_mon + 1) * 100 + out.tm_mday;
}

}  // namespace

// ---- construction, settings, stock and date ------------------------------------------------------

COLQuotes::COLQuotes() {
    // Market 0 gives a provisional length until reset sizes the buffer for the market of a real
    // stock.
    m_nMinutes = static_cast<short>(CStock::get_total_minute(0));
    // One element more than the minute count is kept. Buffer and data type are set before
    // InitData, because that ends in Calc, which reads both.
    m_Minutes.assign(static_cast<size_t>(m_nMinutes) + 1, Minute{});
    set_DataType(0);
    InitData();
    m_nDayPos = m_nMinutes;
    m_nDrawPos = m_nMinutes;
    // Each kind of request has an id of its own, by which TakeReply finds the matching reply.
    // Sharing one would let a reply reach the wrong reader.
    m_dwLiveID = static_cast<DWORD>(g_MyGetControlID());
    m_dwFieldID = static_cast<DWORD>(g_MyGetControlID());
    m_dwHisID = static_cast<DWORD>(g_MyGetControlID());
    m_dwBidID = static_cast<DWORD>(g_MyGetControlID());
    m_dw1MinID = static_cast<DWORD>(g_MyGetControlID());
    m_dwMetalsSnapID = static_cast<DWORD>(g_MyGetControlID());
    InitHisData();
    // Standing in the main quote page, the chart starts with the page's chart-size flags.
    if (m_pChildView && m_pChildView->m_pCurView && s_pPageOf) {
        if (IOLQuotesPage* page = s_pPageOf(m_pChildView->m_pCurView)) {
            m_bLargeChart = page->get_flag_of_large_char();
            m_bMiddleChart = page->get_flag_of_mid_char();
            m_bLargeChartVert = page->get_flag_of_large_char_vert();
        }
    }
    Init_1Minute();
}

COLQuotes::~COLQuotes() {
    // Only the chart that owns the settings writes them, and only while the application object
    // still exists.
    if (m_bSettingsOwner && g_MyWinApp) WriteSettings();
    DeleteField();
}

void COLQuotes::Init() {
    if (m_bSettingsOwner) {
        ReadSettings();
        // The list has at least seven entries, so from here on it is not empty and KeepSettings
        // may write.
        m_lastSettings = SettingsValues();
    }
    LoadTool();
}

void COLQuotes::ReadSettings() {
    const CINIOperater ini(intraday::SettingsFilePath());
    int type = ini.GetInt(intraday::kSection, "ChartType", 0);
    if (!intraday::IsKnownDataType(type)) type = 0;
    set_DataType(static_cast<short>(type));
    m_nBasePriceType = intraday::Flag(ini.GetInt(intraday::kSection, "BASEPRICETYPE", 0));
    m_nAxisType = intraday::Flag(ini.GetInt(intraday::kSection, "AXISTYPE", 0));
    m_nBidChart = intraday::Flag(ini.GetInt(intraday::kSection, "BIDCHART", 0));

    const int count = ini.GetInt(intraday::kSection, "RefStocksCount", 0);
    // The stored count only bounds the loop. The overlay limit ends it earlier, so an oversized
    // count in the file does no more than stop at kMaxOverlays.
    for (int i = 1; i <= count && m_RefStocks.GetSize() < intraday::kMaxOverlays; ++i) {
        CString key;
        key.Format("RefStocks%d", i);
        const LONG id = ini.GetInt(intraday::kSection, key, 0);
        // Missing keys read as 0 and are passed over, as are unknown stocks, the stock shown and
        // repeats; a skipped entry uses up no overlay place.
        if (id <= 0 || !g_MyGetStock(id) || id == m_lStockID || m_RefStocks.Find(id)) continue;
        AddOverlay(REF_STOCK_USER, id);
    }
    // The automatic overlays are kept as their switches: they follow the stock shown, which
    // brings them (SetStockID).
    m_bMarketIndexRef = intraday::Flag(ini.GetInt(intraday::kSection, "INDEXREF", 0));
    m_bIndustryRef = intraday::Flag(ini.GetInt(intraday::kSection, "INDUSTRYREF", 0));

    // The day count is held between 1 and kMaxDays, and both globals are derived from it: 3 days
    // gives multi-day type 2 and the command kCmdMultiDayFirst + 2.
    const int days = std::clamp(ini.GetInt(intraday::kSection, "HISDAYS", 1), 1, intraday::kMaxDays);
    m_nDays = static_cast<short>(days);
    g_MyMultiOLType = static_cast<Multi_OL_Type>(days - 1);
    g_MyMultiDaysType = static_cast<LONG>(appstate::kCmdMultiDayFirst) - 1 + days;
    if (days > 1) {
        // The axis covers all days side by side, so 3 days of 240 minutes make 720 positions. Past
        // days are only prepared here; RequestData asks for them, starting with day 1.
        m_nDrawPos = static_cast<short>(days * m_nDayPos);
        m_nNextHisDay = 1;
        m_bHisOutstanding = 0;
        InitHisData();
    }
}

std::vector<LONG> COLQuotes::UserOverlays() const {
    std::vector<LONG> ids;
    for (int i = 0; i < m_RefStocks.GetSize(); ++i)
        if (const COLQuotesRefStocks* ref = m_RefStocks.GetRefStocksByIndex(i);
            ref->m_nKind == REF_STOCK_USER)
            ids.push_back(ref->get_stock_id());
    return ids;
}

// The fixed settings come first and the chosen overlays after them, so comparing two lists shows a
// changed value as well as an added, removed or reordered overlay.
std::vector<LONG> COLQuotes::SettingsValues() const {
    std::vector<LONG> values = {*m_pDataType, m_nBasePriceType,  m_nDays,       m_nAxisType,
                                m_nBidChart,  m_bMarketIndexRef, m_bIndustryRef};
    for (LONG id : UserOverlays()) values.push_back(id);
    return values;
}

void COLQuotes::KeepSettings() {
    // Nothing is written before the file was read whole (Init sets the values last written):
    // reading it sets the data type, which would otherwise write the defaults of the rest over
    // the person's settings.
    if (!m_bSettingsOwner || !g_MyWinApp || m_lastSettings.empty()) return;
    // The comparison keeps the file from being rewritten when a call brings no real change.
    if (SettingsValues() != m_lastSettings) WriteSettings();
}

void COLQuotes::WriteSettings() {
    m_lastSettings = SettingsValues();
    // The overlays the person chose are kept by their stocks; the automatic ones by their
    // switches, since their stocks follow the stock shown.
    const std::vector<LONG> users = UserOverlays();
    std::vector<std::pair<CString, int>> entries = {
        {"ChartType", *m_pDataType}, {"BASEPRICETYPE", m_nBasePriceType},
        {"HISDAYS", m_nDays},        {"AXISTYPE", m_nAxisType},
        {"BIDCHART", m_nBidChart},   {"RefStocksCount", static_cast<int>(users.size())},
    };
    // Keys are numbered from 1, as ReadSettings expects. RefStocksCount limits its loop, so keys
    // with higher numbers are not read.
    for (size_t i = 0; i < users.size(); ++i) {
        CString key;
        key.Format("RefStocks%d", static_cast<int>(i + 1));
        entries.emplace_back(key, users[i]);
    }
    entries.emplace_back("INDEXREF", m_bMarketIndexRef);
    entries.emplace_back("INDUSTRYREF", m_bIndustryRef);
    const CINIOperater ini(intraday::SettingsFilePath());
    ini.WriteInts(intraday::kSection, entries);
}

void COLQuotes::SetStockID(LONG id) {
    // Setting the same stock again must not clear the data already received.
    if (id == m_lStockID) return;
    CModule::SetStockID(id);
    CStock* stock = g_MyGetStock(id);
    if (!stock) return;
    m_bPrice3Decimal = stock->IsPrice3Decimal();
    m_bSHQZ = stock->IsSHQZ();
    // The market has to be stored before reset, which takes the number of minutes from it.
    m_cMarket = stock->m_cMarket;
    reset();

    m_bTypeBitsFlag = 0;
    // Either bit of this mask is enough to set the flag.
    if (stock->m_dwType & 0x6000000) {
        m_bTypeBitsFlag = 1;
        if (m_pPage) {
            m_pPage->UseVerticalLargeChart();
            m_bLargeChartVert = 0;
        }
    }

    // The history window only gives up kTypeIndex. Elsewhere the type follows the stock: 1,
    // 1399001 and 1399300 open with the index type, other indexes with 0, and a stock that is no
    // index leaves an index type for 0 but keeps any other type. Size follows, since the type
    // decides which sub chart is used.
    if (m_nHostMode == kHostHistoryWindow) {
        if (*m_pDataType == intraday::kTypeIndex) *m_pDataType = 0;
    } else if (stock->IsIndex()) {
        *m_pDataType = (id == 1 || id == 1399001 || id == 1399300) ? intraday::kTypeIndex : 0;
        Size(m_rect);
    } else {
        if (intraday::IsIndexRange(*m_pDataType)) *m_pDataType = 0;
        Size(m_rect);
    }

    // Past days held so far belong to the former stock. The chain goes back to day 1 and runs
    // again with the next RequestData.
    if (m_nDays > 1) {
        m_nNextHisDay = 1;
        m_bHisOutstanding = 0;
        InitHisData();
    }
    // This also sets m_lDate to 0, so a chart that stood on a past date returns to the current day
    // with the new stock.
    InitData();
    for (auto& cell : m_Fields) {
        // Field id -1 is the cell that shows the stock's name; the other cells hold numbers and
        // restart at 0.
        if (cell->m_nFieldID == -1) {
            std::memcpy(cell->m_szName, stock->m_szName, sizeof cell->m_szName);
        } else {
            cell->m_bPrice3Decimal = m_bPrice3Decimal;
            cell->m_fValue = 0;
        }
    }
    LoadTool();
    FreshMarketIndexOverlay(id);
    if (m_bIndustryRef) {
        // A stock without an industry of its own (an index) shows no other stock's industry.
        if (IndustryIndexOf(id) == id) m_RefStocks.RemoveAll(REF_STOCK_INDUSTRY);
        add_ref_stock_indust(id);
    }
    Clear1Minute();
    Init_1Minute();
}

void COLQuotes::FreshMarketIndexOverlay(LONG id) {
    // Ids below 1000001 belong with index 1, the rest with 1399001: 600000 gives 1 and 1000002
    // gives 1399001.
    const LONG index = id < 1000001 ? 1 : 1399001;
    // Either market index is looked for, because the overlay may still be the one that suited the
    // former stock.
    COLQuotesRefStocks* ref = m_RefStocks.GetRefStocksValue(1399001);
    if (!ref) ref = m_RefStocks.GetRefStocksValue(1);
    if (ref && (index == id || (ref->get_stock_id() != index && m_RefStocks.Find(index)))) {
        // The market's index on its own chart, or already overlaid: an automatic overlay goes
        // (its switch brings it back with the next stock), one the person chose stays as it is.
        if (ref->m_nKind == REF_STOCK_MARKET) m_RefStocks.Remove(ref->get_stock_id());
        return;
    }
    // The overlay found is turned into the right index and keeps its kind, even if the person
    // chose it. Going from 600000 to 1000002 changes index 1 into 1399001 without using another
    // overlay place.
    if (ref) {
        ref->SetStockID(index);
        ref->RequestData();
        return;
    }
    // No index overlay exists at this point, so the switch adds one, provided there is room and
    // the index is not the stock shown.
    if (m_bMarketIndexRef && index != id && g_MyGetStock(index) &&
        m_RefStocks.GetSize() < intraday::kMaxOverlays)
        AddOverlay(REF_STOCK_MARKET, index);
}

// Neither the overlay limit nor duplicates are checked here; callers do that first. The raw
// pointer is handed to m_RefStocks, and nothing here deletes it afterwards.
COLQuotesRefStocks* COLQuotes::AddOverlay(ST_REF_STOCK_TYPE kind, LONG id) {
    auto* ref = new COLQuotesRefStocks(kind);
    ref->m_pChildView = m_pChildView;
    // The stock has to be set before RequestData, which asks for that stock's minutes.
    ref->set_chart(this, m_nDays, id);
    ref->RequestData();
    m_RefStocks.Add(ref);
    return ref;
}

// Returning the id passed in means there is no industry index, so callers compare the result with
// their own id.
LONG COLQuotes::IndustryIndexOf(LONG id) {
    const CStock* stock = g_MyGetStock(id);
    if (stock && stock->m_lIndustryID > 0 && g_MyGetStock(stock->m_lIndustryID)) return stock->m_lIndustryID;
    return id;
}

void COLQuotes::ChangeHisDate(LONG date) {
    if (date == m_lDate) return;
    // InitData sets m_lDate to 0, so the old date is saved before it and the new one stored after
    // it.
    const LONG old = m_lDate;
    InitData();
    m_lDate = date;
    // A new layout is needed only when moving between the current day, which is 0, and a fixed
    // date, not from one fixed date to another.
    if (old == 0 || date == 0) Size(m_rect);
    RequestData();
    Redraw();
}

void COLQuotes::reset() {
    m_nMinutes = static_cast<short>(CStock::get_total_minute(m_cMarket));
    m_Minutes.assign(static_cast<size_t>(m_nMinutes) + 1, Minute{});
    m_nDayPos = m_nMinutes;
    // Needs the fresh minute count and the day count: 2 days of 240 minutes give 480 positions.
    m_nDrawPos = static_cast<short>(m_nDays * m_nMinutes);
    // The panes that SubChart does not pick at present are reset too, so a later change of data
    // type finds no values of the former stock in them.
    for (COLQuotesPane* pane :
         std::initializer_list<COLQuotesPane*>{&m_PChart, &m_VChart, &m_2LineChart, &m_1LineChart,
                                               &m_Bar1LineChart, &m_Bar4LineChart, &m_1BarChart})
        pane->reset();
}

void COLQuotes::InitData() {
    m_nReceived = 0;
    std::fill(std::begin(m_fDay), std::end(m_fDay), 0.0f);
    if (const CStock* s = g_MyGetStock(m_lStockID)) {
        // Slot 0 of m_fDay is the previous close, 2 the high, 3 the low and 4 the volume base. An
        // unknown stock leaves them at 0.
        m_fDay[0] = s->GetValue(0);
        m_fDay[2] = s->GetValue(3);
        m_fDay[3] = s->GetValue(4);
        m_fDay[4] = s->GetValue(50);
    }
    m_nBidCount = 0;
    std::fill(std::begin(m_fBid), std::end(m_fBid), 0.0f);
    m_lDate = 0;
    m_1Minute.m_lSinceDate = 0;
    std::fill(m_Minutes.begin(), m_Minutes.end(), Minute{});
    // The empty range fills no gaps, but the panes still recalculate over the cleared buffers and
    // forget the old scale inputs.
    Calc(0, 0);
}

// The days of the chart and of its overlays are dropped together, so both start again from the
// same day.
void COLQuotes::InitHisData() {
    m_HisDays.clear();
    m_RefStocks.InitHisData();
}

// ---- time axis -------------------------------------------------------------------------------------

int COLQuotes::IsShowBidChart() {
    const CStock* s = g_MyGetStock(m_lStockID);
    return (s && m_nBidChart == 1 && m_nDays == 1 && s->m_cMarket != 2 && !s->IsIndex()) ? 1 : 0;
}

float COLQuotes::WidthPerPos() {
    // While columns are fixed for drawing, their width is used, so one painting pass keeps one
    // scale even if the minute count changes meanwhile.
    if (m_drawColumns) return static_cast<float>(m_drawColumns->width);
    const double span = m_rcDraw.right - m_rcDraw.left;
    // The auction entries take columns of the same width as the minutes: 480 pixels over 240
    // minutes are 2 pixels each, and less with the strip shown. With no positions the width is 0,
    // which X2Pos checks before dividing.
    const int n = m_nDrawPos + (IsShowBidChart() ? intraday::kBidEntries : 0);
    return n > 0 ? static_cast<float>(span / n) : 0.0f;
}

COLQuotes::Columns COLQuotes::ColumnsNow() {
    if (m_drawColumns) return *m_drawColumns;
    Columns c;
    c.left = m_rcDraw.left;
    c.bid = IsShowBidChart() != 0;
    const double span = m_rcDraw.right - m_rcDraw.left;
    const int n = m_nDrawPos + (c.bid ? intraday::kBidEntries : 0);
    // The quotient passes through float so that it equals the width WidthPerPos returns; a plain
    // double could put a position on another pixel than X2Pos expects.
    c.width = n > 0 ? static_cast<double>(static_cast<float>(span / n)) : 0.0;
    return c;
}

int COLQuotes::Pos2X(short pos) {
    return ColumnsNow().X(pos);
}

int COLQuotes::Pos2XBid(int pos) {
    return ColumnsNow().BidX(pos);
}

short COLQuotes::X2Pos(int x) {
    const float w = WidthPerPos();
    if (w <= 0) return 0;
    // With the strip shown, ten columns lie before the first minute. At 2 pixels per column, 41
    // pixels from the left edge give 20 - 10 = 10, while 5 pixels give -8, a negative position
    // inside the strip.
    if (IsShowBidChart()) return static_cast<short>(static_cast<int>((x - m_rcDraw.left - 1) / w) - 10);
    const float v = static_cast<float>((x - m_rcDraw.left) / static_cast<double>(w));
    const int b = static_cast<int>(v);
    // A fraction of 0.1 or more goes up to the next position: 5 pixels at width 2 are 2.5 and give
    // 3, while 41 pixels at width 20 are 2.05 and give 2.
    return static_cast<short>(v - static_cast<float>(b) >= 0.1f ? b + 1 : b);
}

LONG COLQuotes::X2Time(int x) {
    const CStock* s = g_MyGetStock(m_lStockID);
    return CStock::Pos2Time(X2Pos(x), s ? s->m_cMarket : 0);
}

int COLQuotes::Time2X(LONG time) {
    const CStock* s = g_MyGetStock(m_lStockID);
    return Pos2X(CStock::Time2Pos(static_cast<short>(time), s ? s->m_cMarket : 0));
}

int COLQuotes::Value2Y(float value) {
    return m_PChart.Value2Y(value);
}

int COLQuotes::Pos2Y(short pos) {
    const short per = m_nDayPos > 0 ? m_nDayPos : 1;
    // Blocks run from the oldest day on the left to the current one on the right. With 3 days of
    // 240 minutes, position 500 is block 2, minute 20, which is the current day.
    const short block = static_cast<short>(pos / per);
    const short minute = static_cast<short>(pos % per);
    // The previous close stands in wherever no minute has been received or no past day is held.
    float price = m_fDay[0];
    if (block == m_nDays - 1) {
        if (minute >= 0 && minute < m_nReceived && static_cast<size_t>(minute) < m_Minutes.size())
            price = m_Minutes[static_cast<size_t>(minute)].fPrice;
    } else if (m_nDays > 1) {
        // m_HisDays holds the newest past day first, so the index runs against the blocks: of 3
        // days, block 1 is entry 0 and block 0 is entry 1.
        const int j = m_nDays - block - 2;
        if (j >= 0 && j < static_cast<int>(m_HisDays.size()) && m_HisDays[static_cast<size_t>(j)] &&
            minute >= 0 && minute < intraday::kDayMinutesMax)
            price = m_HisDays[static_cast<size_t>(j)]->minutes[minute].fPrice;
    }
    return Value2Y(price);
}

// ---- slots ------------------------------------------------------------------------------------------

CClientSocket* COLQuotes::QuoteSocket() const {
    return m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
}

CClientSocket* COLQuotes::MetalsSocket() const {
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

// ---- requests and replies ---------------------------------------------------------------------------

void COLQuotes::RequestData() {
    if (m_bReview) return;
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    m_bNewRequest = 1;
    m_nReceived = 0;
    // The stock's present values describe the current trading day only, so they are not used for a
    // chart standing on a past date.
    if (m_lDate == 0 || m_lDate == g_MyCurTradeDate) {
        m_fDay[0] = stock->GetValue(0);
        m_fDay[2] = stock->GetValue(3);
        m_fDay[3] = stock->GetValue(4);
        m_fDay[4] = stock->GetValue(50);
    }
    if (IsMetals()) {
        intraday::SendRequest(MetalsSocket(), m_dwLiveID, intraday::kMinuteType,
                              intraday::EncodeMetalsMinuteRequest(m_cMarket, m_lStockID), true);
    } else {
        const short type = *m_pDataType;
        // The type is confirmed only after the request was sent, so it stays in step with what the
        // reply will carry.
        if (intraday::SendRequest(QuoteSocket(), m_dwLiveID, intraday::kMinuteType,
                                  intraday::EncodeMinuteRequest({m_lStockID, type, m_lDate, 0})))
            set_DataType(type);
    }
    if (!m_Fields.empty()) AddFieldData();
    if (m_nDays > 1) {
        // Only the next past day is asked for; HisData requests the following one when the answer
        // arrives.
        m_bHisOutstanding = 1;
        AddHisData(m_nNextHisDay);
    }
    m_RefStocks.AddHisData();
    m_RefStocks.RequestData();
    if (m_bSettingsOwner) AddBidData();
    RequestData_1Minute();
}

void COLQuotes::RemoveData(int flag) {
    if (m_bReview) return;
    intraday::CancelRequest(QuoteSocket(), m_dwLiveID);
    intraday::CancelRequest(MetalsSocket(), m_dwMetalsSnapID, true);
    if (!m_Fields.empty()) DelFieldData();
    // Cancels the past-day requests of the overlays as well.
    DelHisData();
    m_RefStocks.RemoveData(flag);
    DelBidData();
    RemoveData_1Minute(flag);
}

void COLQuotes::ProcData(int redraw) {
    if (m_bReview) return;
    if (!m_Minutes.empty()) {
        ProcLive(redraw);
        ProcMetals(redraw);
        if (CCommData* snap = intraday::TakeReply(MetalsSocket(), m_dwMetalsSnapID)) {
            intraday::MetalsSnapshot s;
            const char* body = nullptr;
            size_t length = 0;
            if (!MetalsFrameBody(snap, body, length) || !intraday::ReadMetalsSnapshot(body, length, s)) {
                OutputDebugString("COLQuotes: metals snapshot cut short, dropped");
            } else {
                // The sequence number counts from 1, so sequence 1 is element 0 of the buffer.
                const int seq = get_seq_from_time(0, s.time);
                if (seq > CStock::get_total_minute(3)) return;
                // These bounds keep seq - 1 inside the buffer, and the stock check drops a
                // snapshot asked for before the stock was changed.
                if (seq > 0 && seq <= m_nMinutes && s.stockId == m_lStockID) {
                    const Minute last =
                        m_nReceived > 0 ? m_Minutes[static_cast<size_t>(m_nReceived - 1)] : Minute{};
                    // Minutes skipped since the last one repeat it. With 100 received and a
                    // sequence of 103, elements 100 to 102 copy element 99, then element 102 takes
                    // the snapshot's own values.
                    for (int p = m_nReceived; p < seq; ++p) m_Minutes[static_cast<size_t>(p)] = last;
                    m_nReceived = static_cast<short>(seq);
                    Minute& m = m_Minutes[static_cast<size_t>(seq - 1)];
                    m.fPrice = s.last;
                    m.fAvgPrice = (s.high + s.low) / 2;
                    m.fVolume = s.volume;
                    m.fAmount = s.amount;
                    m_fDay[2] = s.high;
                    m_fDay[3] = s.low;
                    m_fDay[0] = s.preClose;
                    MetalsVolumeBase();
                    // While the cursor is shown the values are still taken over and calculated,
                    // but not repainted.
                    Fresh(0, static_cast<short>(seq), redraw && !m_bCursorShown);
                }
            }
        }
    }
    if (!m_Fields.empty()) FieldData();
    if (m_nDays > 1) {
        m_RefStocks.HisData(redraw);
        HisData(redraw);
    }
    m_RefStocks.ProcData();
    if (m_nBidChart) BidData();
    ProcData_1Minute();
    // ProcMetals sets this flag earlier in the same pass. The request goes out last, so its answer
    // is picked up by a later pass.
    if (m_bSendMetalsSnapshot) {
        m_bSendMetalsSnapshot = 0;
        SendMetalsSnapshot();
    }
}

void COLQuotes::ProcLive(int redraw) {
    if (IsMetals()) return;
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwLiveID);
    if (!slot) return;
    intraday::MinuteReplyHead head;
    std::vector<Minute> records;
    if (!intraday::ReadMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                   FormOf(g_MyGetStock(m_lStockID), MinuteReader::Live), head, records)) {
        OutputDebugString("COLQuotes: minute reply cut short or larger than its body, dropped");
        return;
    }
    // A reply may arrive after the stock or the date was changed. Without this check its minutes
    // would be mixed into the new chart.
    if (head.stockId != m_lStockID || head.date != m_lDate) return;
    int first = 0;
    int end = 0;
    // The minutes are merged into the buffer here, and first and end then tell Fresh which part to
    // recalculate and repaint.
    intraday::TakeLiveMinutes(head, records, m_Minutes.data(), m_nDayPos, m_fDay, m_nReceived, m_bNewRequest,
                              first, end);
    Fresh(static_cast<short>(first), static_cast<short>(end), redraw);
}

void COLQuotes::ProcMetals(int redraw) {
    if (!IsMetals()) return;
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwLiveID);
    if (!slot) return;
    // An answer that carries the snapshot request's data id is not a minute reply.
    uint32_t tag = 0;
    if (intraday::PeekMetalsTag(slot->m_pRecvBuf, slot->m_nRecvLen, tag) && tag == m_dwMetalsSnapID) return;
    std::vector<intraday::MetalsMinuteRecord> records;
    const char* body = nullptr;
    size_t length = 0;
    if (!MetalsFrameBody(slot, body, length) || !intraday::ReadMetalsMinutes(body, length, records)) {
        OutputDebugString("COLQuotes: metals minute reply cut short, dropped");
        return;
    }
    // A reply with more records than the day has positions is dropped whole.
    if (records.empty() || records.size() > static_cast<size_t>(m_nMinutes)) return;
    const int start = get_minute_from_seq(0, 0);
    size_t rec = 0;
    int j = 0;
    // Positions advance by one each time, records only when their time is reached, so sparse
    // records are spread over the minutes between them. If the first record's time falls on
    // position 2, it fills positions 0, 1 and 2, and the second record starts at 3.
    for (; j < m_nMinutes && rec < records.size(); ++j) {
        const intraday::MetalsMinuteRecord& r = records[rec];
        Minute& m = m_Minutes[static_cast<size_t>(j)];
        m = Minute{};
        m.fPrice = r.r[2];
        m.fVolume = r.r[4];
        m.fAmount = r.r[5];
        m.fValueA = r.r[2];
        m.fValueB = r.r[0];
        m.fAvgPrice = (r.r[1] + r.r[0]) / 2;
        m.fMinVolume = r.r[4];
        m.nWhole = platform::ClampedTruncate<int32_t>(r.r[3]);
        // A record stands until the position of its own clock minute.
        if (start + j >= get_minute_from_time(0, r.time) + 360) ++rec;
    }
    // The loop ends at the last record or the last position, so the count may be less than a full
    // day.
    m_nReceived = static_cast<short>(j);
    // There is at least one record and one position at this point, so element 0 has been written.
    // High and low are then taken from the minute prices, until a snapshot brings its own.
    m_fDay[2] = m_fDay[3] = m_Minutes[0].fPrice;
    for (int p = 0; p < j; ++p) {
        m_fDay[2] = std::max(m_fDay[2], m_Minutes[static_cast<size_t>(p)].fPrice);
        m_fDay[3] = std::min(m_fDay[3], m_Minutes[static_cast<size_t>(p)].fPrice);
    }
    if (const CStock* s = g_MyGetStock(m_lStockID)) m_fDay[0] = s->GetValue(0);
    MetalsVolumeBase();
    Fresh(0, m_nReceived, redraw);
    m_bSendMetalsSnapshot = 1;
}

// Averages the volumes of up to five latest minutes and never counts element 0. With 3 minutes
// received, elements 2 and 1 are used and the sum is divided by 2; with only one minute the old
// base stays.
void COLQuotes::MetalsVolumeBase() {
    double sum = 0;
    int n = 0;
    for (int i = m_nReceived - 1; i >= m_nReceived - 5 && i > 0; --i, ++n)
        sum += m_Minutes[static_cast<size_t>(i)].fVolume;
    if (n > 0) m_fDay[4] = static_cast<float>(sum / n);
}

void COLQuotes::SendMetalsSnapshot() {
    intraday::SendRequest(
        MetalsSocket(), m_dwMetalsSnapID, 2004,
        intraday::EncodeMetalsSnapshotRequest(m_cMarket, static_cast<int16_t>(magic_sort_id),
                                              static_cast<uint8_t>(magic_ascend), m_lStockID),
        true);
}

// ---- recalculation and repaint --------------------------------------------------------------------

void COLQuotes::InvalidateStrip(short first, short end) {
    // With no window to invalidate, the repaint is noted for later instead of being lost.
    if (!m_pOwner || !::IsWindow(m_pOwner->m_hWnd)) {
        m_bNeedRedraw = 1;
        return;
    }
    // The strip reaches one position further on both sides, so the line pieces joining the changed
    // minutes to their neighbours are repainted too: a change from 100 to 101 repaints 99 to 102.
    CRect strip(Pos2X(static_cast<short>(first - 1)), m_rcDraw.top, Pos2X(static_cast<short>(end + 1)),
                m_rcDraw.bottom);
    m_pOwner->InvalidateRect(&strip, FALSE);
    m_pOwner->UpdateWindow();
}

void COLQuotes::Fresh(short first, short end, int redraw) {
    // The calculation runs even when nothing may be drawn, so a hidden chart has current values
    // when it is shown again.
    const int changed = Calc(first, end);
    if (!redraw || m_bHide) return;
    if (!m_bCanPaint) {
        m_bNeedRedraw = 1;
        return;
    }
    // A nonzero result means a pane reported a change beyond the new minutes, so the strip alone
    // would leave the rest of the picture outdated.
    if (changed) {
        Redraw();
        if (m_bSettingsOwner) ReplayMouseMove();
    } else {
        InvalidateStrip(first, end);
    }
}

// Types without a pane return null, which AnaCalc and AnaCalcHis treat as unchanged. A new type
// needs a case here, and one in FillGaps if its values are to be carried over gaps.
COLQuotesPane* COLQuotes::SubChart() {
    switch (*m_pDataType) {
        case 1:
        case 3:
            return &m_2LineChart;
        case 2:
            return &m_1LineChart;
        case 5:
        case 66:
            return &m_Bar1LineChart;
        case 6:
        case 16:
        case 67:
            return &m_1BarChart;
        case 4:
        case 65:
            return &m_Bar4LineChart;
        default:
            return nullptr;
    }
}

int COLQuotes::AnaCalc(short first, short end) {
    COLQuotesPane* pane = SubChart();
    return pane ? pane->Calc(first, end) : 0;
}

int COLQuotes::AnaCalcHis(tagHISMINUTE* day) {
    COLQuotesPane* pane = SubChart();
    return pane ? pane->CalcHis(day) : 0;
}

int COLQuotes::Calc(short first, short end) {
    // Gaps must be closed before the panes read the minutes, or a missing minute would enter the
    // scale as a price of 0.
    intraday::FillGaps(m_Minutes.data(), static_cast<int>(m_Minutes.size()), first, end, *m_pDataType,
                       m_fDay[0]);
    if (m_cMarket != 2) m_RefStocks.Calc();
    int changed = m_PChart.Calc(first, end);
    // The results are joined with |= and not with ||, which would skip the remaining panes after
    // the first one that reports a change.
    changed |= m_VChart.Calc(first, end);
    changed |= AnaCalc(first, end);
    return changed;
}

int COLQuotes::CalcHis(tagHISMINUTE* day) {
    if (!day) return 0;
    // A past day is filled from its own previous close, and the limit keeps the walk inside its
    // fixed minute array when the market's day is longer.
    intraday::FillGaps(day->minutes, std::min<int>(m_nDayPos, intraday::kDayMinutesMax), day->nFirst,
                       day->nEnd, *m_pDataType, day->fPreClose);
    int changed = m_PChart.CalcHis(day);
    changed |= m_VChart.CalcHis(day);
    changed |= AnaCalcHis(day);
    return changed;
}

// ---- past days -------------------------------------------------------------------------------------

void COLQuotes::AddHisData(short n) {
    // The time is noted so that HisData_Alt0_9 can give up on an unanswered request.
    m_dwHisSince = ::GetTickCount();
    const short type = *m_pDataType;
    if (intraday::SendRequest(QuoteSocket(), m_dwHisID, intraday::kMinuteType,
                              intraday::EncodeMinuteRequest({m_lStockID, type, m_lDate, n})))
        set_DataType(type);
}

void COLQuotes::HisData(int redraw) {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwHisID);
    if (!slot) return;
    intraday::MinuteReplyHead head;
    std::vector<Minute> records;
    if (!intraday::ReadMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                   FormOf(g_MyGetStock(m_lStockID), MinuteReader::PastDay), head, records)) {
        OutputDebugString("COLQuotes: past-day reply cut short or larger than its body, dropped");
        return;
    }
    if (head.stockId != m_lStockID || m_nDays <= 1) return;
    // Whatever the answer, the request is answered: a refused one (a day not older than the last
    // held, a pushed update) ends the chain, and more days may be asked for again.
    m_bHisOutstanding = 0;
    // Each day must be older than the last one held, or than the current trading day when none is
    // held. This keeps m_HisDays ordered from new to old, as Pos2Y needs.
    const LONG newest = m_HisDays.empty() ? g_MyCurTradeDate : m_HisDays.back()->lDate;
    if (head.date >= newest || head.update == 1) return;
    // Start and end are both cut to the day's positions, so a reply with a larger range cannot
    // write past the minute array.
    const int first = std::clamp<int>(head.first, 0, std::min<int>(m_nDayPos, intraday::kDayMinutesMax));
    const int end = std::min({first + head.count, static_cast<int>(m_nDayPos), intraday::kDayMinutesMax});
    auto block = intraday::MakePastDay(head, records, first, end);
    // The plain pointer is taken before the block moves into the vector. It stays valid because
    // only the owner changes, not the block.
    tagHISMINUTE* day = block.get();
    m_HisDays.push_back(std::move(block));
    // For 3 days the chain asks for day 1, then day 2, and stops there: the current day is the
    // third.
    if (m_nNextHisDay < m_nDays - 1) {
        m_bHisOutstanding = 1;
        ++m_nNextHisDay;
        AddHisData(m_nNextHisDay);
    }
    CalcHis(day);
    if (redraw) Redraw();
}

void COLQuotes::DelHisData() {
    intraday::CancelRequest(QuoteSocket(), m_dwHisID);
    m_RefStocks.DelHisData();
}

void COLQuotes::HisData_Alt0_9(int days) {
    if (days < 1 || days > intraday::kMaxDays) return;
    m_RefStocks.HisData_Alt0_9(days);
    // The unsigned difference stays right when the tick counter wraps round to 0.
    if (m_bHisOutstanding && ::GetTickCount() - m_dwHisSince >= s_dwHisTimeout) {
        OutputDebugString("COLQuotes: past-day request unanswered, no longer waited for");
        m_bHisOutstanding = 0;
    }
    if (days > m_nDays) {
        // While a past-day request is still awaited, a larger day count is not taken over; the
        // chart is merely redrawn with the days it has.
        if (!m_bHisOutstanding) {
            const short added = static_cast<short>(days - m_nDays);
            // The first day not held: after a chain that stopped early, the missing days come
            // first, so every block stays in its day's place.
            m_nNextHisDay = static_cast<short>(m_HisDays.size() + 1);
            m_nDays = static_cast<short>(days);
            m_nDrawPos = static_cast<short>(days * m_nDayPos);
            AddHisData(m_nNextHisDay);
            m_bHisOutstanding = 1;
            if (m_PChart.HasFormula() && m_1Minute.HasBars()) {
                // The one-minute series is asked for once per added day, each time from one
                // calendar day further back.
                for (short k = 0; k < added; ++k) {
                    // The mark can also hold a number that is no full yyyymmdd date, which
                    // PreviousDay could not step back.
                    if (m_1Minute.m_lSinceDate > 19000000)
                        m_1Minute.m_lSinceDate = PreviousDay(m_1Minute.m_lSinceDate);
                    RequestData_1Minute();
                }
            }
        }
        Redraw();
    } else if (days < m_nDays) {
        m_nDays = static_cast<short>(days);
        m_nDrawPos = static_cast<short>(days * m_nDayPos);
        m_bHisOutstanding = 0;
        while (m_HisDays.size() > static_cast<size_t>(days - 1)) m_HisDays.pop_back();
        // Recalculates without drawing, because the dropped days no longer count and the
        // one-minute window has yet to be shortened; the single Redraw comes after both.
        Fresh(0, m_nReceived, 0);
        if (m_PChart.HasFormula() && m_1Minute.HasBars()) {
            // Cuts the date to its last six digits: 20240315 becomes 240315. The day division is
            // set first, then the visible window, then the drawn bars, as each builds on the step
            // before.
            m_1Minute.CalcDrawDays(m_nDays, m_nDayPos, true, g_MyCurTradeDate % 1000000);
            m_1Minute.CalcDraw(m_nDrawPos, m_CheckPos);
            m_1Minute.BuildDrawn();
        }
        Redraw();
    }
    // Set from m_nDays and not from the days asked for, so the selection shows the old count when
    // the change was not taken over.
    g_MyMultiOLType = static_cast<Multi_OL_Type>(m_nDays - 1);
    g_MyMultiDaysType = static_cast<LONG>(appstate::kCmdMultiDayFirst) - 1 + m_nDays;
}

// ---- one-minute series ------------------------------------------------------------------------------

void COLQuotes::Init_1Minute() {
    m_1Minute.Reset();
}

void COLQuotes::RequestData_1Minute() {
    if (!m_PChart.HasFormula()) return;
    int16_t count = 0;
    // With valid bars the number of groups held is sent, with only a date 1, and on a fresh series
    // 0.
    if (m_1Minute.LastValid() > 0)
        count = static_cast<int16_t>(m_1Minute.GroupCount());
    else if (m_1Minute.m_lSinceDate > 0)
        count = 1;
    if (intraday::SendRequest(QuoteSocket(), m_dw1MinID, intraday::kOneMinuteType,
                              intraday::EncodeOneMinuteRequest(m_lStockID, m_1Minute.m_lSinceDate, count)))
        m_1Minute.m_bNewRequest = 1;
}

void COLQuotes::RemoveData_1Minute(int cancel) {
    // Unlike the other requests, this one is cancelled only when the caller's flag is nonzero.
    if (cancel) intraday::CancelRequest(QuoteSocket(), m_dw1MinID);
}

void COLQuotes::ProcData_1Minute() {
    if (!m_PChart.HasFormula()) return;
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dw1MinID);
    if (!slot) return;
    const CStock* stock = g_MyGetStock(m_lStockID);
    intraday::OneMinuteReplyHead head;
    std::vector<CHisDay> bars;
    if (!intraday::ReadOneMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                      stock && (stock->m_dwType & intraday::kShortPriceBits), head, bars)) {
        OutputDebugString("COLQuotes: one-minute reply cut short or larger than its body, dropped");
        return;
    }
    if (head.stockId != m_lStockID) return;
    if (head.update == 0 && m_1Minute.m_bNewRequest) m_1Minute.m_bNewRequest = 0;
    // An answer to a request has to reach further back than the date already held; the same or a
    // newer date would put a page in twice. Pushed updates are exempt.
    if (head.update == 0 && m_1Minute.m_lSinceDate > 0 && head.date >= m_1Minute.m_lSinceDate) return;
    if (m_1Minute.m_lSinceDate <= 0) m_1Minute.m_lSinceDate = g_MyCurTradeDate % 100;
    if (head.update == 0) m_1Minute.m_lSinceDate = head.date;
    if (bars.empty()) {
        if (head.update == 0) m_1Minute.EmptyPage();
        Redraw();
        return;
    }
    // Has to be read before Place, which can give the series its capacity; a negative one means
    // that no bars have been placed yet.
    const bool first = m_1Minute.Capacity() < 0;
    if (!m_1Minute.Place(head.update, bars)) {
        OutputDebugString("COLQuotes: one-minute reply does not fit the series, dropped");
        return;
    }
    // The price pane gets memory to match the series once, before Fresh1Minute has it calculate.
    if (first) m_PChart.AllocMem(m_1Minute.Capacity());
    m_1Minute.CalcDrawDays(m_nDays, m_nDayPos, true, g_MyCurTradeDate % 1000000);
    // The window must be set before Fresh1Minute, which returns at once while the window is empty.
    m_1Minute.CalcDraw(m_nDrawPos, m_CheckPos);
    Fresh1Minute(0, static_cast<short>(m_1Minute.GroupCount()), 1, 1);
    Redraw();
}

void COLQuotes::Fresh1Minute(short first, short end, int force, int redraw) {
    if (m_1Minute.GroupCount() == 0 || m_1Minute.WindowEnd() <= m_1Minute.WindowBegin()) return;
    if (!g_MyGetStock(m_lStockID)) return;
    m_1Minute.BuildDrawn();
    // The whole series is recalculated whatever range was passed; first and end only limit the
    // strip that is repainted.
    const int changed = m_PChart.Calc1Minute(0, static_cast<short>(m_1Minute.GroupCount()));
    if (!redraw || m_bHide) return;
    if (changed || force) {
        Redraw();
        if (m_bCanPaint) ReplayMouseMove();
    } else if (m_bCanPaint)
        InvalidateStrip(first, end);
    else
        m_bNeedRedraw = 1;
}

// ---- field cells -----------------------------------------------------------------------------------

void COLQuotes::AddFieldData() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    // For an unknown stock the reference price is 1 rather than 0.
    const float ref = stock ? stock->GetValue(0) : 1.0f;
    std::vector<int16_t> ids;
    for (auto& cell : m_Fields) {
        cell->m_fPreClose = ref;
        cell->m_nTag = m_nFieldTag;
        if (cell->m_nFieldID == -1) {
            if (stock) std::memcpy(cell->m_szName, stock->m_szName, sizeof cell->m_szName);
        } else {
            // The cell shows the stock's last known value until the reply comes.
            cell->m_fValue = stock ? stock->GetValue(cell->m_nFieldID) : 0.0f;
        }
        // The ids go out in the order of m_Fields, and FieldData assigns the reply by that same
        // order, so cells must not be rearranged in between.
        ids.push_back(cell->m_nFieldID);
    }
    intraday::SendRequest(QuoteSocket(), m_dwFieldID, intraday::kFieldCellType,
                          intraday::EncodeFieldRequest(m_lStockID, ids));
}

void COLQuotes::FieldData() {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwFieldID);
    if (!slot) return;
    std::vector<int16_t> ids;
    for (auto& cell : m_Fields) ids.push_back(cell->m_nFieldID);
    int32_t stockId = 0;
    int16_t count = 0;
    std::vector<intraday::FieldReplyCell> cells;
    if (!intraday::ReadFieldReply(slot->m_pRecvBuf, slot->m_nRecvLen, ids, stockId, count, cells)) {
        OutputDebugString("COLQuotes: field reply cut short, dropped");
        return;
    }
    if (stockId == m_lStockID && !cells.empty()) {
        CStock* stock = g_MyGetStock(m_lStockID);
        for (size_t k = 0; k < cells.size(); ++k) {
            CField& cell = *m_Fields[k];
            if (cell.m_nFieldID == -1) {
                // Clearing first removes the tail of a longer former name, since only the
                // characters of the new one are copied and no terminator.
                std::memset(cell.m_szName, 0, sizeof cell.m_szName);
                std::memcpy(cell.m_szName, cells[k].name, std::strlen(cells[k].name));
                // The new name and values also go into the shared stock record, where other
                // readers of that stock will find them.
                if (stock) std::memcpy(stock->m_szName, cell.m_szName, sizeof stock->m_szName);
                continue;
            }
            cell.m_fValue = cells[k].value;
            if (!stock) continue;
            cell.m_fPreClose = stock->GetValue(0);
            // Only ids from 0 to 199 are written to the stock's value array; any other id would
            // fall outside it.
            if (cell.m_nFieldID >= 0 && cell.m_nFieldID < 200)
                stock->m_fValue[cell.m_nFieldID] = cells[k].value;
        }
    }
    Redraw();
}

void COLQuotes::DelFieldData() {
    intraday::CancelRequest(QuoteSocket(), m_dwFieldID);
}

void COLQuotes::DeleteField() {
    m_Fields.clear();
}

// ---- call auction ----------------------------------------------------------------------------------

void COLQuotes::AddBidData() {
    intraday::SendRequest(QuoteSocket(), m_dwBidID, intraday::kBidType,
                          intraday::EncodeBidRequest(m_lStockID));
}

void COLQuotes::BidData() {
    if (!ReadBidData()) return;
    Fresh(0, m_nReceived, 1);
}

bool COLQuotes::ReadBidData() {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwBidID);
    if (!slot) return false;
    const CStock* stock = g_MyGetStock(m_lStockID);
    intraday::BidReplyHead head;
    std::vector<Minute> entries;
    if (!intraday::ReadBidReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                stock && (stock->m_dwType & intraday::kShortPriceBits), head, entries)) {
        OutputDebugString("COLQuotes: call-auction reply cut short or larger than its body, dropped");
        return false;
    }
    if (head.stockId != m_lStockID) return false;
    // The auction reply renews the previous close that the whole chart uses, which is why BidData
    // recalculates all received minutes.
    m_fDay[0] = head.preClose;
    std::copy(std::begin(head.values), std::end(head.values), m_fBid);
    // An answer to a request starts the list anew, while a pushed update continues the entries
    // already there.
    if (head.update == 0) m_nBidCount = 0;
    const int first = std::clamp<int>(head.first, 0, intraday::kBidEntries);
    const int end = std::min(first + head.count, intraday::kBidEntries);
    for (int p = first; p < end; ++p) {
        m_Bid[p].fPrice = entries[static_cast<size_t>(p - first)].fPrice;
        m_Bid[p].fVolume = entries[static_cast<size_t>(p - first)].fVolume;
    }
    m_nBidCount = static_cast<short>(end);
    // Missing prices repeat the entry before, but leading ones stay 0: 0, 0, 10.1, 0 becomes 0, 0,
    // 10.1, 10.1.
    for (int p = 0; p < m_nBidCount && p < intraday::kBidEntries; ++p)
        if (m_Bid[p].fPrice == 0) m_Bid[p].fPrice = p > 0 ? m_Bid[p - 1].fPrice : 0.0f;
    return true;
}

void COLQuotes::DelBidData() {
    intraday::CancelRequest(QuoteSocket(), m_dwBidID);
}

void COLQuotes::LocateBargins() {
    if (m_CheckPos < 0 || m_nDayPos <= 0) return;
    // Ticks are looked up for the current day only, which is the last block. With 3 days of 240
    // minutes, position 500 lies in block 2 and is accepted, while 400 lies in block 1 and is not.
    if (m_nDays != 1 && m_CheckPos / m_nDayPos != m_nDays - 1) return;
    const int minute = m_CheckPos % m_nDayPos;
    if (minute >= m_nReceived) return;  // no received minute there
    const LONG t = CStock::Pos2Time(static_cast<short>(minute), m_cMarket);
    IOLQuotesTickWindow* window = s_pTickWindow;
    if (!window) return;
    // If the tick window serves another chart, the page handles the request where there is one;
    // otherwise the window is moved only when visible. This chart's own window is moved in either
    // case.
    if (window->GetChart() != this) {
        if (m_pPage) {
            m_pPage->LocateBargins(t);
            return;
        }
        if (window->IsVisible()) window->LocateTicks(t);
    } else {
        window->LocateTicks(t);
    }
}

// ---- overlays ----------------------------------------------------------------------------------------

int COLQuotes::RefStocks_Add(LONG id) {
    if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) {
        if (m_pChildView && ::IsWindow(m_pChildView->m_hWnd))
            m_pChildView->MessageBox("最多只能叠加 5 只股票!", "提示", MB_ICONWARNING);
        else
            ::MessageBox(nullptr, "最多只能叠加 5 只股票!", "提示", MB_ICONWARNING);
        return 0;
    }
    // Refused without a message, unlike the full list: an unknown stock, the stock shown or one
    // already overlaid.
    if (!g_MyGetStock(id) || id == m_lStockID || m_RefStocks.Find(id)) return 0;
    AddOverlay(REF_STOCK_USER, id);
    Fresh(0, m_nReceived, 1);
    return 1;
}

// Returns 1 even when the stock was not overlaid.
int COLQuotes::RefStocks_Remove(LONG id) {
    if (m_RefStocks.GetSize() > 0) {
        m_RefStocks.Remove(id);
        Fresh(0, m_nReceived, 1);
    }
    return 1;
}

int COLQuotes::RefStocks_Find(LONG id) {
    if (id == m_lStockID) return 0;
    return m_RefStocks.Find(id);
}

int COLQuotes::RefStocks_RemoveAll() {
    if (m_RefStocks.GetSize() > 0) {
        // Only overlays the person added are removed; those for the market and industry index
        // stay.
        m_RefStocks.RemoveAll(REF_STOCK_USER);
        Fresh(0, m_nReceived, 1);
    }
    return 1;
}

void COLQuotes::add_ref_stock_indust(LONG id) {
    if (!g_MyGetStock(id)) return;
    // Getting the same id back means the stock has no industry index to show.
    const LONG index = IndustryIndexOf(id);
    if (index == id || m_RefStocks.Find(index)) return;
    // The former industry overlay goes before the limit is tested, so its place can be used by the
    // new one.
    m_RefStocks.RemoveAll(REF_STOCK_INDUSTRY);
    if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) return;
    AddOverlay(REF_STOCK_INDUSTRY, index);
    // No null test is needed, because IndustryIndexOf returns another id only after looking that
    // stock up.
    const CStock* indexStock = g_MyGetStock(index);
    if ((indexStock->m_dwType & 0x70000000) && m_pChildView && m_pChildView->m_pCurView) {
        // Row and message live on the stack, so the view must be finished with them when
        // DoPaneViewMsg returns.
        ST_PANEVIEW_ROW row{index, 1, nullptr, nullptr, 1};
        ST_PANEVIEW_MSG msg{m_pView, 3, &row};
        m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
    }
}
