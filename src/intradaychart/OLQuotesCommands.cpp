// The intraday chart's commands, interval statistics, replay steps, regression channel and
// information-mine link.
#include "src/intradaychart/OLQuotes.h"

#include "src/intradaychart/DlgStat.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/SelStockDlg.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"
#include "outside/tablectl/Field.h"

#include "platform/afx/Frame.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cstring>

namespace {

// TrackPopupMenu returns these ids through TPM_RETURNCMD, where 0 means the menu was dismissed, so
// neither may be 0.
constexpr UINT kStatHistory = 111;
constexpr UINT kStatFunds = 112;

// The limit is written out as 5 in both texts, so a change to intraday::kMaxOverlays needs a
// change here too. Without a live child window the box is shown with no owner.
void OverlayLimitMessage(CWnd* childView) {
    if (childView && ::IsWindow(childView->m_hWnd))
        childView->MessageBox("最多只能叠加 5 只股票!", "提示", MB_ICONWARNING);
    else
        ::MessageBox(nullptr, "最多只能叠加 5 只股票!", "提示", MB_ICONWARNING);
}

// The offset counts bytes, and the caller must keep all four bytes inside the record. Copying the
// bytes avoids reading a float through a pointer that may not be aligned for one.
float RecordFloat(const char* record, int offset) {
    float v = 0;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

}  // namespace

// The stock chooser: the real dialog unless a test or another host put its own in.
std::vector<LONG> COLQuotes::ChooseStocks(CWnd* parent) {
    if (s_pChooseStocks) return s_pChooseStocks(parent);
    CSelStockDlg dlg(parent);
    std::vector<LONG> ids;
    // A cancelled dialog gives an empty list, so the loop over the chosen stocks in RunCommand
    // does nothing.
    if (dlg.DoModal() != IDOK) return ids;
    for (INT_PTR i = 0; i < dlg.m_arrChooseStock.GetSize(); ++i)
        if (auto* stock = static_cast<CStock*>(dlg.m_arrChooseStock[i])) ids.push_back(stock->GetID());
    return ids;
}

// The message goes to the child view's current view and names m_pView as its first member. The
// callers pass the address of a local variable, so the data is valid only until DoPaneViewMsg
// returns.
void COLQuotes::SendPaneViewMsg(int type, void* data) {
    if (!m_pChildView || !m_pChildView->m_pCurView) return;
    ST_PANEVIEW_MSG msg{m_pView, type, data};
    m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
}

int COLQuotes::OnCmdMsg(UINT nID) {
    // RunCommand leaves through many returns; wrapping it here lets the settings be kept after
    // each of them.
    const int handled = RunCommand(nID);
    KeepSettings();
    return handled;
}

int COLQuotes::RunCommand(UINT nID) {
    // Drawing commands are taken before the switch and answer 1 even when the layout view type is
    // not 0, although no tool is started then.
    if (nID == appstate::kCmdDrawingTools || sketchpad::IsToolCommand(nID)) {
        if (m_layout_view_type == 0) CToolChart::OnCmdMsg(nID);
        return 1;
    }
    if (nID >= appstate::kCmdMultiDayFirst && nID <= appstate::kCmdMultiDayLast) {
        // The global keeps the command id itself, while HisData_Alt0_9 gets the number of days:
        // the first id gives 1 day, and the id three after it gives 4.
        g_MyMultiDaysType = static_cast<LONG>(nID);
        HisData_Alt0_9(static_cast<int>(nID - appstate::kCmdMultiDayFirst) + 1);
        adjust_coordinate_max_min();
        Redraw();
        return 1;
    }
    switch (nID) {
        case appstate::kCmdPressureSupport: {
            auto it = std::find_if(m_Fields.begin(), m_Fields.end(),
                                   [](const auto& f) { return f->m_nFieldID == 52; });
            if (it != m_Fields.end()) {
                m_Fields.erase(it);
            } else {
                auto cell = std::make_unique<CField>();
                cell->m_nFieldID = 52;
                // AddFieldData takes no argument, so the new cell has to be in m_Fields before the
                // call. Choosing the command again finds the cell by its id 52 and removes it.
                m_Fields.push_back(std::move(cell));
                AddFieldData();
            }
            Redraw();
            return 1;
        }
        case appstate::kCmdOverlayIndex: {
            m_bMarketIndexRef = !m_bMarketIndexRef;
            if (!m_bMarketIndexRef) {
                m_RefStocks.RemoveAll(REF_STOCK_MARKET);
                Redraw();
                return 1;
            }
            if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) {
                OverlayLimitMessage(m_pChildView);
                return 1;
            }
            // Ids below 1000001 are compared with index 1, all others with index 1399001: stock
            // 600000 gets 1, stock 1000001 gets 1399001.
            const LONG index = m_lStockID < 1000001 ? 1 : 1399001;
            if (index == m_lStockID || m_RefStocks.Find(index)) return 0;
            AddOverlay(REF_STOCK_MARKET, index);
            Redraw();
            return 1;
        }
        case appstate::kCmdOverlayStock: {
            if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) {
                OverlayLimitMessage(m_pChildView);
                return 1;
            }
            for (LONG id : ChooseStocks(m_pChildView)) {
                // The limit is tested before the chooser opens and again for each stock, because
                // more stocks can be chosen than there are places. With two places left and four
                // new stocks chosen, two are added and the third pass returns 0.
                if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) return 0;
                const CStock* stock = g_MyGetStock(id);
                // Unknown stocks, the shown stock and stocks already overlaid are passed over
                // without using up a place.
                if (!stock || id == m_lStockID || m_RefStocks.Find(id)) continue;
                AddOverlay(REF_STOCK_USER, id);
                if (stock->m_dwType & 0x70000000) {
                    ST_PANEVIEW_ROW row{id, 1, nullptr, nullptr, 1};
                    SendPaneViewMsg(3, &row);
                }
                Redraw();
            }
            return 1;
        }
        case appstate::kCmdOverlayRemove:
            if (m_RefStocks.GetSize() > 0) {
                // Only the overlays the person chose go; the market index and the industry index
                // have switches of their own.
                m_RefStocks.RemoveAll(REF_STOCK_USER);
                Fresh(0, m_nReceived, 1);
            }
            return 1;
        case appstate::kCmdOpenPriceAxis:
            // Any value other than 1 becomes 1, and 1 becomes 0.
            m_nBasePriceType = m_nBasePriceType == 1 ? 0 : 1;
            m_PChart.MakeMaxMin();
            Fresh(0, m_nReceived, 1);
            return 1;
        case appstate::kCmdPriceLimitAxis:
            m_nAxisType = !m_nAxisType;
            m_PChart.MakeMaxMin();
            Fresh(0, m_nReceived, 1);
            return 1;
        case appstate::kCmdAuctionChart:
            m_nBidChart = !m_nBidChart;
            // The call auction that came while it was off is shown at once, and the ten columns
            // it takes move every minute of the day: the whole chart is drawn again.
            if (m_nBidChart) ReadBidData();
            // Fresh is told not to redraw because the Redraw after it paints the whole chart
            // anyway.
            Fresh(0, m_nReceived, 0);
            Redraw();
            return 1;
        case appstate::kCmdOverlayIndustry:
            m_bIndustryRef = !m_bIndustryRef;
            if (m_bIndustryRef) {
                if (m_RefStocks.GetSize() >= intraday::kMaxOverlays) {
                    OverlayLimitMessage(m_pChildView);
                    return 0;
                }
                add_ref_stock_indust(m_lStockID);
            } else {
                m_RefStocks.RemoveAll(REF_STOCK_INDUSTRY);
            }
            Redraw();
            return 1;
        case appstate::kCmdChooseMainIndicator:
        case appstate::kCmdDeleteMainIndicator:
            m_PChart.OnCmdMsg(nID);
            return 1;
        default:
            return 1;  // any other command is taken and ignored
    }
}

// ---- interval statistics ----

void COLQuotes::ShowStat(CRect& rc) {
    const int n = m_nReceived;
    // Positions index m_Minutes directly below, which holds only when the chart shows a single
    // day.
    if (m_nDays != 1 || n < 1) return;
    CWnd* host = m_pOwner && ::IsWindow(m_pOwner->m_hWnd) ? m_pOwner : nullptr;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kStatHistory, "区间历史统计");
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (stock && (stock->m_dwType & (2 | 0x2000))) menu.AppendMenu(MF_STRING, kStatFunds, "区间资金统计");
    // The menu call does not return until the menu closes, and the mouse moves meanwhile, so the
    // flag has to be set before it. Each branch afterwards sets it again: 2 for the funds
    // statistics, 0 for the history statistics or a dismissed menu.
    m_nStatLink = 1;
    POINT at{};
    ::GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, host));
    int first = X2Pos(rc.left);
    int last = X2Pos(rc.right);
    if (chosen == kStatFunds) {
        m_nStatLink = 2;
        const int count = last - first + 1;
        if (first < 0 || first > n) first = 0;
        if (last < 0 || last > n) last = n - 1;
        if (last < first) std::swap(first, last);
        ST_PANEVIEW_INTERVAL interval{1, 1, first, last, count};
        SendPaneViewMsg(4, &interval);
    } else if (chosen == kStatHistory) {
        m_nStatLink = 0;
        // Swapping first puts a range dragged from right to left in order before its ends are
        // limited. With n = 100, positions 130 and 20 become 20 to 99. A range wholly past the
        // data, such as 120 to 130, becomes the whole day, 0 to 99.
        if (last < first) std::swap(first, last);
        if (first < 0 || first > n - 1) first = 0;
        if (last < 0 || last > n - 1) last = n - 1;
        if (IOLQuotesStatDialog* dialog = s_pStatDialog ? s_pStatDialog : intraday::DefaultStatDialog()) {
            IOLQuotesStatDialog::Request request;
            // The dialog gets its own copy, so minutes that arrive while it is open do not change
            // its figures. m_Minutes has room for the full day, hence only the first n entries are
            // taken.
            request.minutes.assign(m_Minutes.begin(),
                                   m_Minutes.begin() + std::min<size_t>(size_t(n), m_Minutes.size()));
            request.first = first;
            request.last = last;
            request.stockId = m_lStockID;
            request.price3Decimal = stock && stock->IsPrice3Decimal();
            request.handUnit = stock && stock->IsHandUnit();
            request.bond = stock && stock->IsZQ();
            dialog->ShowModal(request);
        }
    } else {
        m_nStatLink = 0;
    }
}

// ---- regression channel ----

int COLQuotes::XXHG(short first, short last, float& start, float& end, float& above, float& below) {
    // On 0 the four results are left untouched, so a caller may read them only after 1.
    if (m_Minutes.empty() || first < 0 || last >= m_nReceived || last < first) return 0;
    const int n = last - first + 1;
    auto v = [&](int i) { return m_Minutes[static_cast<size_t>(first + i - 1)].fPrice; };  // i = 1..n
    // One point would make the divisor of the slope zero, and two points already define the line.
    if (n < 3) {
        start = v(1);
        end = v(n);
    } else {
        float sy = 0, sx = 0, sxy = 0, sxx = 0;
        for (int i = 1; i <= n; ++i) {
            const float fi = static_cast<float>(i);
            sy += v(i);
            sx += fi;
            sxy += fi * v(i);
            sxx += fi * fi;
        }
        const float fn = static_cast<float>(n);
        // Least-squares line through the prices numbered from 1. Prices 10, 11 and 13 give sy =
        // 34, sx = 6, sxy = 71 and sxx = 14, so the slope is 9 / 6 = 1.5 and the intercept 8.33;
        // the line runs from 9.83 to 12.83.
        const float slope = (fn * sxy - sx * sy) / (fn * sxx - sx * sx);
        const float intercept = (sy - sx * slope) / fn;
        start = intercept + slope;
        end = intercept + fn * slope;
    }
    // A single point has no distance to a line through itself, and the loop below would divide by
    // n - 1 = 0.
    if (n == 1) {
        above = below = 0;
        return 1;
    }
    // The distances are signed: above is the largest and below the smallest, both seeded by the
    // first point. For 10, 11 and 13 they are about 0.17 and -0.33.
    for (int i = 0; i < n; ++i) {
        const float line = start + (end - start) * static_cast<float>(i) / static_cast<float>(n - 1);
        const float d = v(i + 1) - line;
        if (i == 0 || d > above) above = d;
        if (i == 0 || d < below) below = d;
    }
    return 1;
}

// ---- replay ----

void COLQuotes::StartReview() {
    InitData();
    CModule::StartReview();
}

void COLQuotes::Review(LONG lTime) {
    // Kept before m_lReviewTime is overwritten, to tell a step back in time from a step forward.
    const LONG previousTime = m_lReviewTime;
    CModule::Review(lTime);
    CStock* stock = g_MyGetStock(m_lStockID);
    auto* holder = dynamic_cast<CReviewData*>(m_pReviewData);
    if (!stock || !holder || !holder->m_pData || holder->m_nCount <= 0) return;
    // A step forward goes on from m_nReviewPos and reads only the new records. Another holder, the
    // same holder with a new load time, or an earlier time starts again at record 0, since minutes
    // already filled in cannot be taken back one by one.
    if (holder != m_pLastReviewHolder || holder->m_lLoadTime != m_lLastReviewLoad || lTime < previousTime) {
        m_pLastReviewHolder = holder;
        m_lLastReviewLoad = holder->m_lLoadTime;
        m_nReviewPos = 0;
        InitData();
    }
    m_lReviewTime = lTime;
    float preClose = 0;
    // The head entry holds the bit pattern of a float, so its bytes are copied rather than its
    // value converted.
    std::memcpy(&preClose, &holder->m_head[1], sizeof preClose);
    m_fDay[0] = preClose;
    m_fDay[4] = 0;
    const int count = std::min(holder->m_nCount, holder->m_nCapacity);
    int low = -1, high = -1;
    while (m_nReviewPos < count) {
        const char* rec = holder->Record(m_nReviewPos);
        int32_t t = 0;
        std::memcpy(&t, rec, sizeof t);
        // Records have to be in rising time order: the loop stops at the first later one, and the
        // next step resumes there. The position moves on before the range check below, or a record
        // skipped there would be read for ever.
        if (t > lTime) break;
        ++m_nReviewPos;
        // A snapshot belongs to the minute that ends after it.
        // The day's closing records (14:59 on, the close itself) belong to the minute ending at
        // the close, which Time2Pos numbers one past the day's last position: they fold onto that
        // last position, as the live minutes hold them there.
        const short pos = std::min<short>(CStock::Time2Pos(static_cast<short>(t / 100 + 1), m_cMarket),
                                          static_cast<short>(m_nMinutes - 1));
        // A record stamped 93015 asks for minute 93015 / 100 + 1 = 931. Times without a valid
        // position are passed over.
        if (pos < 0 || static_cast<size_t>(pos) >= m_Minutes.size()) continue;
        // Later records of the same minute overwrite earlier ones, so the minute ends up with its
        // last snapshot.
        Minute& m = m_Minutes[static_cast<size_t>(pos)];
        m.fPrice = RecordFloat(rec, 4);
        m.fVolume = RecordFloat(rec, 16);
        m.fAmount = RecordFloat(rec, 20);
        m.fValueA = RecordFloat(rec, 32) + RecordFloat(rec, 40) + RecordFloat(rec, 48);
        m.fValueB = RecordFloat(rec, 72) + RecordFloat(rec, 80) + RecordFloat(rec, 88);
        m_fDay[2] = RecordFloat(rec, 8);
        m_fDay[3] = RecordFloat(rec, 12);
        if (low < 0 || pos < low) low = pos;
        if (pos > high) high = pos;
    }
    if (high < 0) return;
    // Worked out before m_nReceived changes, so that minutes without a record are refreshed too.
    // With 10 minutes received and new positions 13 to 15, the range starts at 10; if a record
    // falls again into position 9, it starts at 9.
    const short from = static_cast<short>(std::min<int>(low, m_nReceived));
    m_nReceived = static_cast<short>(high + 1);
    Fresh(from, static_cast<short>(high + 1), 1);
}

// ---- information mines ----

void COLQuotes::HiLight_MineInfoBar(int mainType, int dataType, int index) {
    IOLQuotesMineBar* bar = s_pMineBar;
    if (!bar) return;
    if (m_nHostMode == kHostPanel && m_pMineData) bar->SetMineData(m_pMineData);
    // SendMessage returns only after the command has been handled, so the bar has had its chance
    // to open before the item is highlighted. The mine data is set earlier still, because the
    // index refers to its records.
    if (!bar->IsShown() && g_Skinshell && ::IsWindow(g_Skinshell->m_hWnd))
        g_Skinshell->SendMessage(WM_COMMAND, appstate::kCmdInfoMine, 0);
    bar->HiLightItem(mainType, dataType, index);
}

CString COLQuotes::GetMemo() {
    return CString("HOME/END指标切换,+小图切换,F5技术分析,F10个股资料.");
}
