// The main quote page's keys, navigation and request 2118, typed codes, commands, overlay and
// pane messages, chart links and pane edges.
#include "src/quoteviews/MainHQMoudle.h"
#include "platform/user/Window.h"
#include "platform/controls/MessageBox.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/RequestSlots.h"
#include "src/intradaychart/DlgPlayStock.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/DayView.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/quoteviews/ExternTabWnd.h"
#include "src/quoteviews/GroupStat.h"
#include "src/quoteviews/L1TabWnd.h"
#include "src/quoteviews/L2TabWnd.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/SideTabs.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/user/Input.h"

#include <cstring>

namespace {

constexpr DWORD kIndustryIndex = 0x10000000;
constexpr DWORD kRegionIndex = 0x20000000;
constexpr DWORD kConceptIndex = 0x40000000;
constexpr DWORD kPreciousMetals = 0x800;
constexpr int kStoredFieldLimit = 200;

bool CtrlHeld() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

}  // namespace

// ---- keys ---------------------------------------------------------------------------------------

int CMainHQMoudle::KeyDown(UINT nChar) {
    switch (nChar) {
        case VK_PRIOR:
        case VK_NEXT:
            if (CtrlHeld()) break;
            return Navigate(nChar == VK_PRIOR ? -1 : 1) ? 1 : 0;
        case VK_TAB: {
            quoteviews::IMainHQChart* chart = Chart();
            if (!chart) break;
            m_flags.large = quoteviews::NextTabLargeFlag(m_flags.large, g_MyHQType, m_nChartMode);
            if (m_flags.large) m_flags.mid = 0;
            chart->SetLargeFlag(m_flags.large);
            LayoutPage(m_rcClient.Width(), m_rcClient.Height());
            return 1;
        }
        case VK_RETURN:
            if (m_nChartMode == 0) {
                const CStock* stock = g_MyGetStock(m_lStockID);
                if (stock && (stock->m_dwType & kPreciousMetals)) return Input("05");
                if (m_pMainChart && Chart()->Module()) m_pMainChart->KeyDown(nChar);
                if (!g_UseNewFundMode) {
                    if (Visible(m_pL1Side.get()) && L1TabWnd()) L1TabWnd()->SetShowType(1);
                } else if (Visible(m_pExtern.get())) {
                    if (auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get())) ext->SetShowType(2);
                }
                return 1;
            }
            if (quoteviews::IMainHQChart* chart = Chart()) {
                if (chart->CursorPos() >= 0) return m_pMainChart->KeyDown(nChar);
            }
            return Input("05");
        case VK_UP:
        case VK_DOWN:
            if (m_nChartMode != 0 || CtrlHeld()) break;
            if (m_pL1Side) m_pL1Side->KeyDown(nChar);
            if (m_pL2Side) m_pL2Side->KeyDown(nChar);
            return 1;
        case VK_ADD:
        case VK_SUBTRACT:
            if (m_pL1Side) m_pL1Side->KeyDown(nChar);
            if (m_pL2Side) m_pL2Side->KeyDown(nChar);
            break;
        default:
            break;
    }
    if (!m_pMainChart) return 0;
    const int result = m_pMainChart->KeyDown(nChar);
    // The intraday chart's keys count as not handled, except Escape when the chart took it (it
    // left cursor mode): passed on, the frame would close the page with it.
    if (m_nChartMode != 1) return nChar == VK_ESCAPE ? result : 0;
    FollowLastBar();
    return result;
}

int CMainHQMoudle::KeyUp(UINT nChar) {
    if ((nChar == VK_PRIOR || nChar == VK_NEXT) && !CtrlHeld()) {
        if (::IsWindow(m_hWnd)) KillTimer(kNavigateTimer);
        RequestData();
        return 1;
    }
    return 0;
}

// ---- navigation ---------------------------------------------------------------------------------

void CMainHQMoudle::RebuildGroupFor(const CStock* stock) {
    const DWORD type = stock ? stock->m_dwType : 0;
    if (type & (kIndustryIndex | kRegionIndex | kConceptIndex)) {
        // A region index keeps the group name the page had.
        const char* name = (type & kIndustryIndex)  ? "Talmere行业指数"
                           : (type & kConceptIndex) ? "概念指数"
                                                    : nullptr;
        SetNavigationGroup(kIndustryIndex, "Talmere指数", name);
    } else {
        SetNavigationGroup(0x823F47F, CGroup::kSystemClass, "");
    }
}

void CMainHQMoudle::SetNavigationGroup(DWORD type, const char* className, const char* groupName) {
    m_Group.m_dwType = type;
    m_Group.m_strClassName = className;
    if (groupName) m_Group.m_strGroupName = groupName;
    m_Group.m_nSortID = 0;
    m_Group.m_cSortDir = 0;
    m_Group.init();
}

bool CMainHQMoudle::Navigate(int direction) {
    auto step = [&] { return direction < 0 ? m_Group.GetPrev(m_lStockID) : m_Group.GetNext(m_lStockID); };
    LONG id = step();
    if (id < 1 || id == m_lStockID) {
        RebuildGroupFor(g_MyGetStock(m_lStockID));
        id = step();
    }
    if (id < 1 || id == m_lStockID || !g_MyGetStock(id)) return false;
    SetStockID(id);
    if (::IsWindow(m_hWnd)) SetTimer(kNavigateTimer, kNavigateDelayMs, nullptr);
    return true;
}

void CMainHQMoudle::SetGroup(CGroup& group) {
    const short previousSort = m_Group.m_nSortID;
    m_Group.m_dwType = group.m_dwType;
    m_Group.m_strClassName = group.m_strClassName;
    m_Group.m_strGroupName = group.m_strGroupName;
    m_Group.m_nSortID = group.m_nSortID;
    m_Group.m_cSortDir = group.m_cSortDir;
    if (m_Group.m_strClassName == CGroup::kStrategyClass) m_Group.m_StrategyData.Load();
    m_Group.init();
    if (m_Group.m_nSortID < 0) {
        // The table's own (client-side) order.
        m_Group.m_arrID.Copy(group.m_arrID);
        m_Group.m_arrStock.Copy(group.m_arrStock);
    } else if (m_Group.m_nSortID != previousSort) {
        m_bValuesPending = 1;
    }
}

void CMainHQMoudle::Request_QueryValueByFields() {
    if (!m_bValuesPending) return;
    m_bValuesPending = 0;
    CChildView* view = m_pPageChildView ? m_pPageChildView : m_pChildView;
    if (!view) return;
    CClientSocket& session = view->m_DataSocket;
    CCommData* slot = quotepanels::FindOrAddSlot(session, m_dwDataID, quoteviews::kGroupStatType, false);
    if (!slot) return;
    const int16_t field = m_Group.m_nSortID;
    quotepanels::SendBody(session, slot, m_dwDataID, quoteviews::ValuesByFieldsBody(&field, 1));
}

void CMainHQMoudle::Remove_QueryValueByFields() {
    CChildView* view = m_pPageChildView ? m_pPageChildView : m_pChildView;
    if (view && view->m_DataSocket.GetCommDataByID(m_dwDataID))
        quotepanels::CancelSlot(view->m_DataSocket, m_dwDataID);
}

void CMainHQMoudle::Proc_QueryValueByFields(int) {
    CChildView* view = m_pPageChildView ? m_pPageChildView : m_pChildView;
    CCommData* slot = datalink::TakeReply(view ? &view->m_DataSocket : nullptr, m_dwDataID);
    if (!slot) return;
    TakeValuesReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

bool CMainHQMoudle::TakeValuesReply(const char* body, size_t length) {
    const int16_t field = m_Group.m_nSortID;
    if (field < 0) return false;
    // Field ids past the stock's stored values are read over, not stored.
    const int16_t stored = field < kStoredFieldLimit ? field : -1;
    const auto packet = quoteviews::ReadValuesByFieldsReply(body, length, &stored, 1);
    if (!packet) return false;
    if (packet->last()) {
        m_Group.init();
        ++m_nValueRefills;
    }
    return true;
}

// ---- typed codes --------------------------------------------------------------------------------

void CMainHQMoudle::SwitchChartMode() {
    if (m_pMainChart) {
        m_pMainChart->RemoveData(1);
        if (HasWindow(m_pMainChart)) m_pMainChart->ShowWindow(SW_HIDE);
        m_pMainChart = nullptr;
    }
    const short next = m_nChartMode == 1 ? 0 : 1;
    // The chart of the new mode stands before the mode changes, so that the information bar
    // follows its data from the first switch on (a hidden chart keeps its old stock).
    EnsureChart(next);
    SetChartMode(next);
    ShowMainChart();
    MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
    if (m_pMainChart) {
        m_pMainChart->SetStockID(m_lStockID);
        m_pMainChart->RequestData();
    }
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
}

void CMainHQMoudle::OpenPage(int type, bool request) {
    CChildView* view = m_pPageChildView ? m_pPageChildView : m_pChildView;
    if (!view) return;
    const LONG stock = m_lStockID;
    const short dataType = m_nChartMode == 1 && Chart() ? Chart()->GetDataType() : 0;
    view->ActivePanelView(type, 1);
    CPanelView* page = view->m_pCurView;
    if (!page) return;
    if (type == 8 && m_pMainChart) {
        if (auto* days = dynamic_cast<CDayView*>(page)) days->SetDataType(dataType);
    }
    page->SetStockID(stock);
    if (request) page->RequestData();
}

int CMainHQMoudle::Input(CString text) {
    if (text == "05") {
        SwitchChartMode();
        return 1;
    }
    if (text == "01") {
        OpenPage(m_nChartMode == 1 ? 8 : 6, false);
        return 1;
    }
    if (text == "02") {
        OpenPage(7, false);
        return 1;
    }
    if (text == "10") {
        OpenPage(5, true);
        return 1;
    }
    if (m_pMainChart && m_pMainChart->Input(text)) return 1;
    CChildView* view = m_pPageChildView ? m_pPageChildView : m_pChildView;
    const LONG id = view ? view->String2StockID(text) : -1;
    if (id <= 0) return 0;
    if (id != m_lStockID && g_MyGetStock(id)) {
        if (m_Group.ID2Pos(id) < 0) RebuildGroupFor(g_MyGetStock(id));
        SetStockID(id);
        RequestData();
    }
    return 1;
}

// ---- commands -----------------------------------------------------------------------------------

const platform::ui::MessageTable* CMainHQMoudle::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMainHQMoudle>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CMainHQMoudle::OnNavigateCommand>(appstate::kCmdPreviousStock),
        Map::Command<&CMainHQMoudle::OnNavigateCommand>(appstate::kCmdNextStock),
        Map::Command<&CMainHQMoudle::OnRangeStatistics>(appstate::kCmdRangeStatsFunds),
        Map::Message<&CMainHQMoudle::OnPaneLeftDragged>(WM_PANEVIEW_LEFT_DRAGGED),
        Map::Message<&CMainHQMoudle::OnPaneTopDragged>(WM_PANEVIEW_TOP_DRAGGED),
        Map::Message<&CMainHQMoudle::OnOverlayMessage>(kMsgOverlay),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kStartPlay>>(CDlgPlayStock::kStartPlay),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kReplayBack>>(CDlgPlayStock::kReplayBack),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kQuickBack>>(CDlgPlayStock::kQuickBack),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kQuickForward>>(
            CDlgPlayStock::kQuickForward),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kStop>>(CDlgPlayStock::kStop),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kHome>>(CDlgPlayStock::kHome),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kEnd>>(CDlgPlayStock::kEnd),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kStepForward>>(
            CDlgPlayStock::kStepForward),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kReset>>(CDlgPlayStock::kReset),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kGotoTime>>(CDlgPlayStock::kGotoTime),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kSetStep>>(CDlgPlayStock::kSetStep),
        Map::Message<&CMainHQMoudle::OnReplayMessage<CDlgPlayStock::kKillTimer>>(CDlgPlayStock::kKillTimer),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

bool CMainHQMoudle::is_can_deal_common_id(UINT id) {
    return GetMessageTable()->HandlesCommand(id) || quoteviews::MainHQChartCanDeal(0, id) ||
           quoteviews::MainHQChartCanDeal(1, id);
}

bool CMainHQMoudle::IsPageMenuCommand(UINT id) {
    return id == appstate::kCmdReserved32807 || id == appstate::kCmdConceptReserved ||
           (id >= appstate::kCmdDrawToolFirst && id <= appstate::kCmdDrawToolLast);
}

BOOL CMainHQMoudle::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode != CN_COMMAND || pHandlerInfo) return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A period command on the intraday chart shows the period chart first.
    if (nID >= appstate::kCmdPeriodFirst && nID <= appstate::kCmdPeriodLast && m_nChartMode == 0)
        SwitchChartMode();
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;  // the page's own table
    if (m_nChartMode == 0 && quoteviews::MainHQChartCanDeal(0, nID)) {
        if (HasWindow(m_pMainChart)) m_pMainChart->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        return TRUE;
    }
    if (m_nChartMode == 1 && quoteviews::MainHQChartCanDeal(1, nID)) {
        if (HasWindow(m_pMainChart)) m_pMainChart->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    CModuleWnd::OnCmdMsg(nID);
    return TRUE;
}

void CMainHQMoudle::OnNavigateCommand(UINT nID) {
    const bool previous = nID == appstate::kCmdPreviousStock;
    Navigate(previous ? -1 : 1);
    KeyUp(previous ? VK_PRIOR : VK_NEXT);
}

void CMainHQMoudle::OnRangeStatistics() {
    MessageBox("主行情的区间统计", nullptr, MB_OK);
}

LRESULT CMainHQMoudle::OnPaneLeftDragged(WPARAM wParam, LPARAM lParam) {
    OnPaneEdge(WM_PANEVIEW_LEFT_DRAGGED, reinterpret_cast<HWND>(wParam), lParam);
    return 0;
}

LRESULT CMainHQMoudle::OnPaneTopDragged(WPARAM wParam, LPARAM lParam) {
    OnPaneEdge(WM_PANEVIEW_TOP_DRAGGED, reinterpret_cast<HWND>(wParam), lParam);
    return 0;
}

LRESULT CMainHQMoudle::OnOverlayMessage(WPARAM wParam, LPARAM lParam) {
    Overlay(static_cast<LONG>(wParam), static_cast<int>(lParam));
    return 0;
}

int CMainHQMoudle::OnMenu(UINT nID) {
    quoteviews::IMainHQChart* chart = Chart();
    return chart ? chart->OnMenu(nID) : 0;
}

int CMainHQMoudle::OnUpdateMenu(CCmdUI* pCmdUI) {
    quoteviews::IMainHQChart* chart = Chart();
    return chart ? chart->OnUpdateMenu(pCmdUI) : 0;
}

LRESULT CMainHQMoudle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            KeyDown(static_cast<UINT>(wParam));
            break;
        case WM_KEYUP:
            KeyUp(static_cast<UINT>(wParam));
            break;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            if (IsPageMenuCommand(id)) return OnMenu(id);
            break;
        }
        default:
            break;
    }
    return CModuleWnd::WindowProc(message, wParam, lParam);
}

// ---- overlay and pane messages ------------------------------------------------------------------

void CMainHQMoudle::Overlay(LONG id, int add) {
    quoteviews::IMainHQChart* chart = Chart();
    if (!chart || !chart->OverlaySwitch()) return;
    int result = 0;
    if (add) {
        if (m_nChartMode == 1 || !chart->RefStocksFind(id)) result = chart->RefStocksAdd(id);
    } else if (chart->RefStocksFind(id) == 1) {
        result = chart->RefStocksRemove(id);
    }
    if (auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get())) ext->UpdateIndusStat(id, add, result);
}

void CMainHQMoudle::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || !msg->data) return;
    switch (msg->type) {
        case 2: {
            const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
            Overlay(row->stockId, row->isStock);
            break;
        }
        case 3: {
            const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
            quoteviews::IMainHQChart* chart = Chart();
            auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get());
            if (chart && chart->OverlaySwitch() && ext) ext->UpdateIndusStat(row->stockId, row->isStock, 1);
            break;
        }
        case 4: {
            const auto* interval = static_cast<const ST_PANEVIEW_INTERVAL*>(msg->data);
            const int type = interval->tag;
            CL1TabWnd* side = Visible(m_pL1Side.get()) ? L1TabWnd() : nullptr;
            auto* ext = Visible(m_pExtern.get()) ? dynamic_cast<CExternTabWnd*>(m_pExtern.get()) : nullptr;
            if (side) side->SetShowType(type);
            if (ext) ext->SetShowType(type);
            if (type == 1 || type == 2) {
                if (side) side->SetDateBeginEnd(interval->start, interval->end, interval->count);
                if (ext) ext->SetDateBeginEnd(interval->start, interval->end, interval->count);
            }
            break;
        }
        case 6:
            if (m_nChartMode == 1 && m_pMainChart) m_pMainChart->DoPaneViewMsg(msg);
            break;
        default:
            break;
    }
}

// ---- chip distribution and chart links ----------------------------------------------------------

void CMainHQMoudle::CostMouseMove(LONG bar, double price) {
    if (auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get())) ext->MouseMove(bar, price);
}

void CMainHQMoudle::ChaneHisWndNum(int n) {
    auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get());
    if (!ext) return;
    if (n == 1) {
        ext->SetHistoryQuote(nullptr);
        return;
    }
    FollowLastBar();
}

void CMainHQMoudle::OnSizeChange() {
    if (m_nChartMode != 1) return;
    auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get());
    if (!ext) return;
    ext->SetCharType(1);
    if (Chart() && Chart()->Module()) ext->OnSizeChange();
}

int CMainHQMoudle::SetHQTypeSort(int type) {
    if (m_nChartMode != 1 || !m_pCharts[1] || !m_pMainChart) return 0;
    if (type == 2) {
        if (CL1TabWnd* side = L1TabWnd()) side->SetHQTypeSort(2);
    }
    m_pCharts[1]->SetHQTypeSort(type);
    return 1;
}

void CMainHQMoudle::OnPaneEdge(UINT message, HWND panel, LPARAM value) {
    if (value < kMinEdge || value > kMaxEdge) return;
    const int size = static_cast<int>(value);
    if (message == WM_PANEVIEW_LEFT_DRAGGED) {
        const bool board = (m_pL1Board && m_pL1Board->GetSafeHwnd() == panel) ||
                           (m_pL2Board && m_pL2Board->GetSafeHwnd() == panel);
        (board ? m_sizes.quoteWidth : m_sizes.barWidth) = size;
    } else if (m_pQueue && m_pQueue->GetSafeHwnd() == panel) {
        m_sizes.queueHeight = size;
    }
    LayoutPage(m_rcClient.Width(), m_rcClient.Height());
    if (message == WM_PANEVIEW_TOP_DRAGGED) OnSizeChange();
    if (::IsWindow(m_hWnd)) Invalidate(TRUE);
}

void CMainHQMoudle::DestroyCostWnd() {
    if (!m_pL1Board) {
        m_pL1Board.reset(quoteviews::MakeSidePanel<CL1QuoteView>("CL1QuoteView"));
        m_pL1Board->SetBorderLineEnable(0, 0, 0, 0);
        if (m_pL1Board->Create(m_rects.board, this, 2))
            m_pL1Board->m_bDragLeft = 1;
        else
            m_pL1Board.reset();
        if (m_pL1Board) {
            m_pL1Board->SetStockID(m_lStockID);
            m_pL1Board->RequestData();
        }
    }
    if (!m_pFinance) {
        m_pFinance.reset(quoteviews::MakeSidePanel<CStockFinanceView>("CStockFinanceView"));
        if (!m_pFinance->Create(m_rects.finance, this, 106)) m_pFinance.reset();
        if (m_pFinance) {
            m_pFinance->SetStockID(m_lStockID);
            m_pFinance->RequestData();
        }
    }
}
