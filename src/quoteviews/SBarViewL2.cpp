/*
 * Shows a stock's trades in a grid, filled by replies and pushes from the quote session or, in
 * replay, by recorded trades up to a given time. The trade array is indexed by absolute trade
 * position. Two half-open ranges run over it: the held range, from m_nFirstLoaded to m_nLoadedEnd,
 * and the page in view, from m_nViewStart to m_nViewEnd. Grid rows count from the start of the
 * held range, so code that crosses between the two must add or subtract m_nFirstLoaded. The view
 * class at the end owns the module and asks for data after each stock change.
 */
#include "src/quoteviews/SBarViewL2.h"

#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/TickPage.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

using namespace quotepanels;
using quoteviews::L2Cell;

namespace {

constexpr int kMinPage = 10, kMaxPage = 50;
constexpr int kTickDetailView = 6;
constexpr UINT kSBarViewL2GridStyle = 0x40001100;
// Indexes into the colour table g_MyUiColor, not colour values.
constexpr int kBackground = 0, kRise = 3, kFall = 4, kFlat = 5, kVolume = 8, kTableTitle = 10, kBigOrder = 28;
constexpr DWORD kSectorIndexBits = 0x10000000 | 0x20000000 | 0x40000000;

bool IndexLike(const CStock* stock) {
    return stock && (stock->IsIndex() || (stock->m_dwType & kSectorIndexBits) != 0);
}

CString Printf(const char* format, auto... args) {
    // Holds 63 characters and the terminator; snprintf cuts longer text off.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return CString(text);
}

// A page repaint asks for every cell's text: the numbers are written by std::to_chars, which
// gives printf's digits ("%d", "%ld", "%.*f") at a fraction of its cost.
template <class Number>
CString Digits(Number value, int decimals = -1) {
    // The decimals argument counts only for floating-point values. Whole numbers ignore it, which
    // is why it can default to -1.
    if constexpr (std::is_floating_point_v<Number>) {
        return FixedDecimals(static_cast<double>(value), decimals);
    } else {
        // A 64-bit integer needs at most 20 characters with its sign, so to_chars can't run out of
        // room and its error code isn't read.
        char text[32];
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        return CString(std::string_view(text, static_cast<size_t>(r.ptr - text)));
    }
}

// The seconds of a trade in its minute's following rows ("    :%02d").
CString SecondsOnly(int seconds) {
    // The quick path below writes exactly two digits, so values outside 0 to 99 take the printf
    // route.
    if (seconds < 0 || seconds > 99) return Printf("    :%02d", seconds);
    // The array has no terminating zero, so the string is built with an explicit length of 7. A
    // value of 7 gives "    :07".
    const char text[7] = {' ',
                          ' ',
                          ' ',
                          ' ',
                          ':',
                          static_cast<char>('0' + seconds / 10),
                          static_cast<char>('0' + seconds % 10)};
    return CString(std::string_view(text, sizeof text));
}

}  // namespace

// ---- CSBarViewL2Moudle ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSBarViewL2Moudle, CModuleWnd)

CSBarViewL2Moudle::CSBarViewL2Moudle() {
    // This id names the request slot. RequestData, RemoveData and ProcData must all use the same
    // one to find each other's request.
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
}

CSBarViewL2Moudle::~CSBarViewL2Moudle() {
    // Cancels the pending request, so the session doesn't keep a slot for a module that is gone.
    RemoveData(1);
}

// Checks against the array's size, not the held range. A non-null result may therefore be a slot
// that holds no current trade, and callers must check the range themselves, as Cell does.
const tagBargainTick* CSBarViewL2Moudle::Trade(int position) const {
    if (position < 0 || position >= static_cast<int>(m_Trades.size())) return nullptr;
    return &m_Trades[static_cast<size_t>(position)];
}

int CSBarViewL2Moudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CModuleWnd::OnCreate(lpCreateStruct);
    if (g_MyChildView) m_pChildView = g_MyChildView;
    m_Grid.Create(CRect(0, 0, 100, 100), this, kGridID);
    // The column numbers are the case labels in Cell, so the two must change together.
    m_Grid.InsertColumn(0, "时间", 1, 43);
    m_Grid.InsertColumn(1, "价格", 3, 43);
    m_Grid.InsertColumn(2, "成交量", 3, 43);
    m_Grid.InsertColumn(3, "B", 1, 10);
    m_Grid.InsertColumn(4, "笔数", 3, 43);
    m_Grid.SetStyle(kSBarViewL2GridStyle);
    m_Grid.ShowWindow(SW_SHOW);
    return result;
}

// Sets 33 pixels aside and shares out the rest. A width of 253 leaves 220: four columns of 55
// beside the fixed 10 of column 3, or three of 73 for an index or sector, whose last two columns
// are closed.
void CSBarViewL2Moudle::SetColumnWidths(int width) {
    if (m_bIndexLike) {
        for (int c = 0; c < 3; ++c) m_Grid.SetColumnWidth(c, (width - 33) / 3);
        m_Grid.SetColumnWidth(3, 0);
        m_Grid.SetColumnWidth(4, 0);
    } else {
        for (int c : {0, 1, 2, 4}) m_Grid.SetColumnWidth(c, (width - 33) / 4);
        m_Grid.SetColumnWidth(3, 10);
    }
}

void CSBarViewL2Moudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.MoveWindow(0, 0, cx, cy);
    SetColumnWidths(cx);
    m_Grid.SetItemCount(m_nLoadedEnd - m_nFirstLoaded);
    m_Grid.ScrollToEnd();
    // A page is the number of visible rows held between 10 and 50, so 6 rows give 10 and 80 give
    // 50.
    m_nPage = std::clamp(m_Grid.m_nVisibleRows, kMinPage, kMaxPage);
    // A negative total means no reply has come yet, and one page is asked for. Otherwise the count
    // runs from the start of the view to the last trade: a total of 1000 with the view at 960
    // gives 40.
    m_nRequestCount = m_nTotal < 0 ? m_nPage : m_nTotal - m_nViewStart;
}

void CSBarViewL2Moudle::OnPaint() {
    // The grid does the drawing. The area must still be marked valid, or Windows would keep
    // sending WM_PAINT.
    ValidateRect(nullptr);
}

void CSBarViewL2Moudle::OnLButtonDblClk(UINT nFlags, CPoint point) {
    OpenTickPage();
    CModuleWnd::OnLButtonDblClk(nFlags, point);
}

void CSBarViewL2Moudle::OpenTickPage() {
    if (!m_pChildView) return;
    m_pChildView->ActivePanelView(kTickDetailView, 0);
    // The current view is read after the switch, so the stock goes to the page just activated. It
    // may be null.
    if (m_pChildView->m_pCurView) m_pChildView->m_pCurView->SetStockID(m_lStockID);
}

void CSBarViewL2Moudle::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    auto* record = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    // For this notification C carries the row and A the column. In OnGridRowChanged A carries the
    // row.
    const L2Cell cell = Cell(record->C, record->A);
    panelbase::SafeStrCopy(record->text, sizeof record->text, cell.text);
    record->crText = g_MyUiColor[cell.colour];
    record->crBack = g_MyUiColor[kBackground];
}

void CSBarViewL2Moudle::OnGridRowActivate(NMHDR*, LRESULT*) {
    OpenTickPage();
}

void CSBarViewL2Moudle::OnGridRowChanged(NMHDR* pNMHDR, LRESULT*) {
    // The grid's rows are the held range; the owner speaks in trade positions.
    reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR)->A += m_nFirstLoaded;
}

const platform::ui::MessageTable* CSBarViewL2Moudle::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSBarViewL2Moudle>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CSBarViewL2Moudle::OnGridCellText>(kGridID, kGridCellText),
        Map::Notify<&CSBarViewL2Moudle::OnGridRowActivate>(kGridID, kGridRowActivate),
        Map::Notify<&CSBarViewL2Moudle::OnGridRowChanged>(kGridID, kGridRowChanged),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

// ---- Cells -----------------------------------------------------------------------------------------

L2Cell CSBarViewL2Moudle::Cell(int row, int column) const {
    L2Cell cell;
    const int position = m_nFirstLoaded + row;
    const tagBargainTick* t = Trade(position);
    // Slots past the held end can still contain trades of an earlier stock, because ResetList
    // leaves the array as it is. Such rows give an empty cell.
    if (row < 0 || position >= m_nLoadedEnd || !t) return cell;
    switch (column) {
        case 0: {
            const tagBargainTick* before = Trade(position - 1);
            // The time is a number in the form HHMMSS, so dividing by 100 drops the seconds. A
            // trade at 93105 that opens a minute shows hour 9 and minute 31; one at 93107 right
            // after it shows just "    :07".
            if (position == 0 || !before || t->time / 100 != before->time / 100) {
                cell.text = appstate::HoursMinutesText(t->time / 10000, t->time / 100 % 100);
            } else {
                cell.text = SecondsOnly(t->time % 100);
            }
            cell.colour = kTableTitle;
            break;
        }
        case 1:
            if (t->price > 0) {
                cell.text = Digits(static_cast<double>(t->price), m_bPrice3Decimal ? 3 : 2);
                cell.colour = t->price > m_fRefPrice ? kRise : (t->price < m_fRefPrice ? kFall : kFlat);
            } else {
                cell.text = "-";
                cell.colour = kFlat;
            }
            break;
        case 2: {
            cell.colour = kVolume;
            const float v = t->volume;
            // Written as a negated test so that NaN gets the dash along with negative volumes.
            if (!(v >= 0)) {
                cell.text = "-";
            } else if (m_bIndexLike) {
                cell.text = g_MyformatVolume(1, 0, v);
            } else {
                // Hand-unit stocks keep the volume as it is, m_bZQ stocks divide it by 10 and the
                // others by 100. The added 0.05 keeps a quotient just under a whole number from
                // being cut down by the truncation. A volume of 50000 becomes 500.05, shows as 500
                // and so takes the big-order colour; 12345 becomes 123.
                const long n = platform::ClampedTruncate<long>(
                    m_bHandUnit ? v + 0.05f : (m_bZQ ? v / 10 + 0.05f : v / 100 + 0.05f));
                cell.text = Digits(n);
                if (n >= 500) cell.colour = kBigOrder;
            }
            break;
        }
        case 3:
            if (!m_bIndexLike) {
                cell.text = t->side > 0 ? "B" : (t->side < 0 ? "S" : "E");
                cell.colour = t->side > 0 ? kRise : (t->side < 0 ? kFall : kFlat);
            }
            break;
        case 4:
            if (!m_bIndexLike) cell.text = t->count < 0 ? CString("-") : Digits(t->count);
            cell.colour = kTableTitle;
            break;
        default:
            break;
    }
    return cell;
}

// ---- Requests and replies --------------------------------------------------------------------------

void CSBarViewL2Moudle::RequestData() {
    // Nothing is asked for without a stock or during a replay, whose trades come from Review.
    if (m_lStockID < 0 || m_bReview) return;
    m_nRequestCount = m_nTotal < 0 ? m_nPage : m_nTotal - m_nViewStart;
    quotepanels::RequestTicks(quotepanels::ChildQuoteSession(), m_dwDataID, m_lStockID, m_nRequestCount);
}

void CSBarViewL2Moudle::RemoveData(int nFlag) {
    // A zero flag leaves the request running.
    if (nFlag && quotepanels::ChildQuoteSession()) CancelSlot(*quotepanels::ChildQuoteSession(), m_dwDataID);
}

void CSBarViewL2Moudle::ProcData(int nFlag) {
    CCommData* slot = datalink::TakeReply(quotepanels::ChildQuoteSession(), m_dwDataID);
    if (!slot) return;
    // The length is capped at the packet buffer's size, so the reader isn't sent past the end of
    // the buffer by a larger received length.
    ReadReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), nFlag);
}

void CSBarViewL2Moudle::NormalisePage() {
    quotepanels::ClampTickPage(m_nViewStart, m_nViewEnd, m_nPage, m_nTotal);
}

// Takes a reply in steps whose order matters: reject, total, storage, trades, grid. The rejections
// come before the first change to a member, so a reply that can't be read, belongs to another
// stock or exceeds kMaxTicks leaves the list as it was.
bool CSBarViewL2Moudle::ReadReply(const char* body, size_t length, int redraw) {
    const auto reply = quotepanels::ReadTickReply(body, length, HasShortTickPrices(m_lStockID),
                                                  m_nTotal < 1 ? -1 : m_nTotal);
    if (!reply || reply->stockId != m_lStockID) return false;
    if (reply->total > kMaxTicks) {
        TRACE("quoteviews: level-2 trade list over its cap (%d)\n", reply->total);
        return false;
    }
    const bool push = reply->push == 1;

    // 1. The total, the page window and the capacity.
    quotepanels::TakeTickTotal({m_nTotal, m_nViewStart, m_nViewEnd, m_nFirstLoaded, m_nPage}, reply->total,
                               m_nTotal < 1, [this] { NormalisePage(); });
    // Must come before the copy below, which writes by index and doesn't grow the array.
    quotepanels::ReserveTicks(m_Trades, m_nTotal);

    // 2 to 4. The trades and the held range.
    int start = reply->start;
    if (start >= 0) {
        // A push that starts past the held end is placed at the held end, which keeps the range
        // without a gap. With trades held up to 100, a push of two records starting at 103 fills
        // 100 and 101.
        if (push && m_nLoadedEnd > 0 && m_nLoadedEnd < start) start = m_nLoadedEnd;
        // Records beyond the total are dropped.
        const int end = std::min<int>(start + static_cast<int>(reply->records.size()), m_nTotal);
        for (int i = start; i < end; ++i)
            m_Trades[static_cast<size_t>(i)] = reply->records[static_cast<size_t>(i - start)];
        // A requested block that starts past the held end would leave a hole, so the held range
        // starts again at that block. A block that starts earlier moves the front back instead.
        if ((!push && start > m_nLoadedEnd) || start < m_nFirstLoaded) m_nFirstLoaded = start;
        m_nLoadedEnd = std::max(m_nLoadedEnd, end);
    }

    // 5. The grid.
    if (redraw && !m_bHide && m_Grid.GetSafeHwnd()) {
        m_Grid.SetItemCount(m_nLoadedEnd - m_nFirstLoaded);
        if (push) {
            // A push brings the newest page into view: the start is set to the total, then pulled
            // back by the clamp. Other replies keep the user's position, turned into a grid row.
            m_nViewStart = m_nTotal;
            NormalisePage();
            m_Grid.ScrollToEnd();
        } else {
            m_Grid.ScrollToPos(m_nViewStart - m_nFirstLoaded);
        }
        if (m_nTotal > 0) {
            // The highlight goes to the newest held trade, counted in grid rows.
            m_Grid.m_nHighlightRow = m_nLoadedEnd - m_nFirstLoaded - 1;
            m_Grid.Invalidate(TRUE);
        }
    }
    return true;
}

// ---- Keys ------------------------------------------------------------------------------------------

int CSBarViewL2Moudle::KeyDown(UINT nChar) {
    // Plus and minus cancel the pending request and are the keys answered with 1; paging with the
    // arrows answers 0 whether or not the view moved.
    if (nChar == VK_ADD || nChar == VK_SUBTRACT) {
        RemoveData(1);
        return 1;
    }
    if ((nChar != VK_UP && nChar != VK_DOWN) || m_nTotal <= 0) return 0;
    const int before = m_nViewStart;
    m_nViewStart += nChar == VK_UP ? -m_nPage : m_nPage;
    NormalisePage();
    if (m_nViewStart == before) return 0;
    const int count = m_nTotal - m_nViewStart;
    // Requests are counted back from the last trade. With a total of 1000, a page of 40 and the
    // view at 960, Up moves to 920; 80 trades are then needed against the 40 asked for, so a
    // request goes out. Paging down again needs fewer and scrolls within the held trades.
    if (count > m_nRequestCount) {
        RequestData();  // older trades are needed
    } else if (m_nViewStart >= m_nFirstLoaded && m_nLoadedEnd >= m_nViewEnd && m_Grid.GetSafeHwnd()) {
        m_Grid.ScrollToPos(m_nViewStart - m_nFirstLoaded);
    }
    return 0;
}

// ---- Stock change and replay -----------------------------------------------------------------------

void CSBarViewL2Moudle::ResetList() {
    // The total must be -1 here and not 0: RequestData would turn 0 into a request for no trades,
    // while a negative total makes it ask for a page.
    m_nTotal = -1;
    m_nRequestCount = m_nPage;
    m_nFirstLoaded = m_nLoadedEnd = m_nViewStart = m_nViewEnd = 0;
}

void CSBarViewL2Moudle::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    // Kept before the flags change, so the columns are laid out again only when the list switches
    // between index-like and ordinary stocks.
    const int wasIndexLike = m_bIndexLike;
    CModule::SetStockID(lStockID);
    const CStock* stock = g_MyGetStock(lStockID);
    m_bIndexLike = IndexLike(stock) ? 1 : 0;
    m_bPrice3Decimal = stock ? stock->IsPrice3Decimal() : 0;
    m_bHandUnit = stock ? stock->IsHandUnit() : 0;
    m_bZQ = stock ? stock->IsZQ() : 0;
    // The price column is coloured against this value, with 1.0 standing in when the stock isn't
    // found.
    m_fRefPrice = stock ? stock->GetValue(0) : 1.0f;
    m_nTotal = 0;
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetItemCount(0);
        m_Grid.ScrollToEnd();
    }
    ResetList();
    if (m_bIndexLike != wasIndexLike && GetSafeHwnd() && m_Grid.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // A window with no width yet is skipped; OnSize sets the columns when it gets one.
        if (client.Width() > 0) SetColumnWidths(client.Width());
    }
}

void CSBarViewL2Moudle::StartReview() {
    CModule::StartReview();
    if (m_Grid.GetSafeHwnd()) m_Grid.SetItemCount(0);
    m_nFirstLoaded = m_nViewStart = 0;
    m_nLoadedEnd = m_nViewEnd = m_nPage;
    m_nTotal = 0;
    // The array is grown to the replay limit up front, the same limit that Review passes on. It is
    // not shrunk afterwards.
    if (static_cast<int>(m_Trades.size()) < kReplayTrades) m_Trades.resize(kReplayTrades);
}

void CSBarViewL2Moudle::Review(LONG lTime) {
    // Saved before the base call and the assignment below, since ReplayTrades needs the span from
    // the last replay time to the new one.
    const LONG previousTime = m_lReviewTime;
    CModule::Review(lTime);
    m_lReviewTime = lTime;
    if (!g_MyGetStock(m_lStockID)) return;
    int count = std::max(m_nTotal, 0);
    const int appended = ReplayTrades(m_pReviewData, lTime, previousTime, m_nReviewDate, m_nReviewPos,
                                      m_Trades, count, kReplayTrades);
    // A negative result leaves the list untouched. Zero updates the ranges without a redraw, and
    // more than zero also refreshes the grid.
    if (appended < 0) return;
    m_nTotal = count;
    m_nFirstLoaded = 0;
    m_nLoadedEnd = count;
    if (appended && !m_bHide && m_Grid.GetSafeHwnd()) {
        m_Grid.SetItemCount(count);
        m_Grid.ScrollToEnd();
    }
}

void CSBarViewL2Moudle::EndReview() {
    // Forgets the replay's total and ranges, so the next RequestData asks for a fresh page. No
    // request is sent here.
    ResetList();
    CModule::EndReview();
}

// ---- CSBarViewL2 -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSBarViewL2, CPanelView)

CSBarViewL2::CSBarViewL2() {
    m_pHosted = std::make_unique<CSBarViewL2Moudle>();
    m_pHosted->m_pView = this;
    // A plain pointer for the base class; m_pHosted keeps the ownership.
    m_pModule = m_pHosted.get();
}

CSBarViewL2::~CSBarViewL2() = default;

void CSBarViewL2::SetStockID(LONG lStockID) {
    CModuleWndView::SetStockID(lStockID);
    // Must follow the stock change, because the request is built from the module's stock id.
    m_pHosted->RequestData();
}

// Left empty on purpose of the override: the wheel doesn't move this list, and the base class
// handling isn't run.
void CSBarViewL2::MouseWheel(UINT, short, CPoint) {}

int CSBarViewL2::Input(CString text) {
    // Answers 1 for "02" and 0 for other input, and takes no action itself.
    return text == "02" ? 1 : 0;
}

int CSBarViewL2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    CRect client;
    GetClientRect(&client);
    CreateModule(client, kModuleID);
    // A stock may have been set before the window existed, so it is handed to the new module here
    // and its trades are requested. A negative id means no stock.
    if (m_lStockID >= 0) {
        m_pHosted->SetStockID(m_lStockID);
        m_pHosted->RequestData();
    }
    return result;
}
