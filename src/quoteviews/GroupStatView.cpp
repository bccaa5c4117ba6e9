/*
 * Shows the block report in a grid with a title above and class tabs below, and refreshes it by
 * timer while it is visible. Requests go out through the child view's quote session; replies fill
 * the stock table, and the last packet of a series rebuilds m_arrAll, sorts it and filters it by
 * tab into m_arrShown. The grid holds no text: it asks for each cell by notification and is
 * answered from m_arrShown, so row numbers are indexes into that list. The view owns the module,
 * forwards calls to it and keeps its link setting in the layout file.
 */
#include "src/quoteviews/GroupStatView.h"

#include "src/quoteviews/QuoteviewsResources.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupShowTarget.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Saving and loading both use this spelling; changing it would orphan the setting in existing
// layout files.
constexpr const char* kLinkKey = "releated_stock_gs";
constexpr const char* kTitle = "热门板块报表";
constexpr UINT kGridStyle = 0x60111111;
constexpr int kGridFurtherSetting = 4;

struct Column {
    const char* title;
    UINT format;
    int width;
};
// An entry's position is its column number, the one SortGroupStats and GroupStatCellOf switch on,
// so reordering here means reordering there.
constexpr Column kColumns[quoteviews::kGroupStatColumns] = {
    {"板块", 1, 180},     {"涨幅", 2, 70},    {"加权涨幅%", 2, 100}, {"涨股比", 2, 80}, {"成交量", 2, 100},
    {"成交金额", 2, 100}, {"市场比%", 2, 80}, {"换手率%", 2, 80},    {"市盈率", 2, 80}, {"领涨股票", 2, 100},
};

blocksets::GroupStatSource g_TerminalGroups;

}  // namespace

// Static, so one sort order serves all instances. Rebuild sorts by it and a header click changes
// it; 1 and 0 stand for average rise, descending.
int CGroupStatModule::s_nSortColumn = 1;
int CGroupStatModule::s_nSortAscending = 0;

// ---- CGroupStatModule -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGroupStatModule, CModuleWnd)

CGroupStatModule::CGroupStatModule() : m_TabWnd(true), m_pSource(&g_TerminalGroups) {
    // The id ties a request to its reply: RequestData finds its slot by it, ProcData takes the
    // reply by it and CancelRequest gives the slot up by it.
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_TitleFont.CreateFont(15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0,
                           "HelveticaNeueLT Pro 55 Roman");
}

CGroupStatModule::~CGroupStatModule() {
    CancelRequest();
}

// Does nothing without a session or when the session holds no data under the id, so it may be
// called whether or not a request is pending.
void CGroupStatModule::CancelRequest() {
    if (CClientSocket* session = quotepanels::ChildQuoteSession()) {
        if (session->GetCommDataByID(m_dwDataID)) quotepanels::CancelSlot(*session, m_dwDataID);
    }
}

int CGroupStatModule::Input(CString) {
    return 0;
}

void CGroupStatModule::RequestData() {
    CClientSocket* session = quotepanels::ChildQuoteSession();
    // Without a connection nothing goes out; the next tick or request tries again.
    CCommData* slot =
        session ? quotepanels::FindOrAddSlot(*session, m_dwDataID, quoteviews::kGroupStatType, false)
                : nullptr;
    if (!slot) return;
    quotepanels::SendBody(*session, slot, m_dwDataID, quoteviews::GroupStatRequestBody());
}

void CGroupStatModule::ProcData(int) {
    CCommData* slot = datalink::TakeReply(quotepanels::ChildQuoteSession(), m_dwDataID);
    if (!slot) return;
    // The received length is capped at the buffer size, so the parser is never told of more bytes
    // than a packet buffer holds.
    TakeReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

// Returns false only for a body that fails the checks. With 500 rows in packets of 200, the
// packets starting at 0 and 200 just fill the stock table; the one starting at 400 with 100 rows
// completes the total and triggers Rebuild.
bool CGroupStatModule::TakeReply(const char* body, size_t length) {
    const auto packet = quoteviews::ReadGroupStatReply(body, length);
    if (!packet) return false;
    if (packet->last()) Rebuild();
    return true;
}

void CGroupStatModule::Rebuild() {
    blocksets::BuildGroupStats(*m_pSource, blocksets::MarketAmount(), m_arrAll);
    // Sorted before filtering: the filter keeps the order, so m_arrShown comes out sorted without
    // a sort of its own.
    quoteviews::SortGroupStats(m_arrAll, s_nSortColumn, s_nSortAscending != 0);
    ++m_nRebuilds;
    // False keeps the current row and scroll position, so a timed refresh does not throw the
    // reader back to the top.
    Refilter(false);
}

void CGroupStatModule::Refilter(bool tabChange) {
    // Before the tab row exists, tab 0 stands in and all rows pass.
    const int tab = m_TabWnd.GetSafeHwnd() ? m_TabWnd.GetCurSel() : 0;
    quoteviews::FilterGroupStats(m_arrAll, m_arrClass, tab, m_arrShown);
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.SetItemCount(static_cast<int>(m_arrShown.size()));
    // The old row number means nothing in another class's list, so a tab change starts again at
    // row 0. The module itself is repainted because its title names the class.
    if (tabChange) {
        m_Grid.m_GridModule.SetStartRow(0);
        m_Grid.m_nCurRow = 0;
        Invalidate();
    }
}

int CGroupStatModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pChildView = g_MyChildView;
    if (m_Grid.Create(CRect(0, 0, 100, 100), this, kGridId)) {
        for (int i = 0; i < quoteviews::kGroupStatColumns; ++i)
            m_Grid.InsertColumn(i, kColumns[i].title, kColumns[i].format, kColumns[i].width);
        m_Grid.SetStyle(kGridStyle);
        m_Grid.SetItemCount(0);
        CFont* font = m_pChildView ? &m_pChildView->m_fontSys1 : nullptr;
        m_Grid.m_GridModule.SetTextFontHead(font);
        m_Grid.m_GridModule.SetTextFontCell(font);
        m_Grid.m_crBack = g_MyUiColor[0];
        m_Grid.m_crText = g_MyUiColor[8];
        // A further setting of the grid the report sets to 4 (kept by the grid, not read).
        m_Grid.m_nSetting = kGridFurtherSetting;
    }
    if (m_TabWnd.Create(CRect(0, 0, 0, 0), this, kTabId, nullptr)) {
        quoteviews::GroupStatTabs(*m_pSource, m_arrCaptions, m_arrClass);
        // Tabs go in at the same index as in m_arrClass, which Refilter and OnPaint rely on when
        // they look up the class by GetCurSel.
        for (size_t i = 0; i < m_arrCaptions.size(); ++i)
            m_TabWnd.InsertItem(static_cast<int>(i), m_arrCaptions[i].GetString());
        m_TabWnd.SetCurSel(2);
    }
    s_nSortColumn = 1;
    s_nSortAscending = 0;
    // The grid has a sort column and direction of its own, set here to agree with the static pair
    // that orders the rows.
    m_Grid.m_nSortCol = 1;
    m_Grid.m_nSortDir = 0;
    // The first request goes out at once instead of waiting for the first timer tick; the grid
    // stays empty until the reply is complete.
    RequestData();
    return 0;
}

void CGroupStatModule::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    // The grid reaches one pixel past each side: at cx = 800 it runs from -1 to 801. At cy = 500
    // it is 456 high and the tabs take 482 to 500.
    if (m_Grid.GetSafeHwnd()) m_Grid.MoveWindow(-1, kTitleHeight, cx + 2, cy - 44, TRUE);
    if (m_TabWnd.GetSafeHwnd()) m_TabWnd.my_movewindow(CRect(0, cy - 18, cx + 1, cy));
}

void CGroupStatModule::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const CRect band(0, 0, client.Width(), kTitleHeight);
    dc.FillSolidRect(&band, g_MyUiColor[0]);
    CString title = kTitle;
    const int sel = m_TabWnd.GetSafeHwnd() ? m_TabWnd.GetCurSel() : -1;
    if (sel >= 0 && sel < static_cast<int>(m_arrClass.size())) title += " － " + m_arrClass[sel] + "板块";
    CFont* old = dc.SelectObject(&m_TitleFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g_MyUiColor[9]);
    CRect text = band;
    dc.DrawText(title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the DC is released, so m_TitleFont is not left selected in it.
    dc.SelectObject(old);
}

void CGroupStatModule::OnShowWindow(BOOL bShow, UINT nStatus) {
    CModuleWnd::OnShowWindow(bShow, nStatus);
    // The timer lives only while the window is shown, so a hidden report sends no periodic
    // requests.
    if (bShow)
        SetTimer(kTimerId, kTimerMs, nullptr);
    else
        KillTimer(kTimerId);
}

void CGroupStatModule::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerId) RequestData();
    CModuleWnd::OnTimer(nIDEvent);
}

void CGroupStatModule::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            // The grid does the moving and paging; posting the key lets it handle the key as its
            // own.
            if (m_Grid.GetSafeHwnd()) m_Grid.PostMessage(WM_KEYDOWN, nChar, 0);
            break;
        case VK_RETURN:
            // OpenRow checks the range itself, so Enter on an empty list does nothing.
            OpenRow(m_Grid.m_nCurRow);
            break;
        default:
            break;
    }
    CModuleWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGroupStatModule::OnRButtonUp(UINT nFlags, CPoint point) {
    quoteviews::ResourceModule();
    CMenu menu;
    BOOL loaded = FALSE;
    {
        // The library is the resource module for the load only, and is restored on every path.
        platform::ui::ScopedResourceLibrary library("quoteviews.dll");
        loaded = menu.LoadMenu(quoteviews::kContextMenu);
    }
    if (loaded) {
        // A menu resource loads as a menu bar, and a context menu has to be a popup, so the first
        // submenu is the one tracked.
        if (CMenu* popup = menu.GetSubMenu(0)) {
            popup->CheckMenuItem(quoteviews::ID_LINK_PANEL_STOCK,
                                 MF_BYCOMMAND | (m_bLinkStock ? MF_CHECKED : MF_UNCHECKED));
            CPoint screen;
            ::GetCursorPos(&screen);
            // TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is
            // dismissed, and TPM_NONOTIFY suppresses the menu's notifications to the window; the
            // choice is therefore handled right here.
            const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(
                TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, this));
            if (chosen == quoteviews::ID_LINK_PANEL_STOCK) {
                ToggleLinkStock();
                // The person's choice reaches the layout it was loaded from at once.
                if (auto* view = dynamic_cast<CGroupStatView*>(m_pView)) view->KeepLayout();
            }
        }
    }
    CModuleWnd::OnRButtonUp(nFlags, point);
}

BOOL CGroupStatModule::PreTranslateMessage(MSG* pMsg) {
    // The grid's and the strip's right clicks reach the menu here.
    if ((pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP) && pMsg->hwnd != m_hWnd &&
        ::IsChild(m_hWnd, pMsg->hwnd)) {
        // Client coordinates are signed 16-bit values: through short, 0xFFFF becomes -1 and not
        // 65535.
        POINT pt{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
        ::MapWindowPoints(pMsg->hwnd, m_hWnd, &pt, 1);
        // Changing the message's target and point makes it arrive at this window as if clicked
        // here, so OnRButtonUp gets it in its own coordinates.
        pMsg->hwnd = m_hWnd;
        pMsg->lParam = MAKELPARAM(pt.x, pt.y);
    }
    return CModuleWnd::PreTranslateMessage(pMsg);
}

void CGroupStatModule::OnCellText(DATAGRIDNOTIFY* n) {
    // In this notification C is the row and A the column. A row outside m_arrShown leaves the
    // cell's text and colours untouched.
    const int row = n->C;
    if (row < 0 || row >= static_cast<int>(m_arrShown.size())) return;
    const GROUPSTAT& stat = m_arrShown[row];
    // An id of 0 means the block has no leader, so it is never looked up among the favourites.
    const bool favourite = stat.nLeaderID != 0 && g_MyZXGGroup.ID2Pos(stat.nLeaderID) >= 0;
    const quoteviews::GroupStatCell cell = quoteviews::GroupStatCellOf(stat, row, n->A, favourite);
    platform::CopyGbkFieldText(n->text, sizeof n->text, cell.text.GetString(), cell.text.GetLength());
    n->crText = cell.crText;
    n->crBack = cell.crBack;
}

void CGroupStatModule::SendRowMessage(int type, int row) {
    if (row < 0 || row >= static_cast<int>(m_arrShown.size())) return;
    if (!m_pChildView || !m_pChildView->m_pCurView) return;
    const GROUPSTAT& stat = m_arrShown[row];
    // The payload and the message live on the stack, so the receiver must not keep their addresses
    // after DoPaneViewMsg returns.
    ST_PANEVIEW_ROW payload{1, 0, stat.szClass, stat.szName, stat.nLeaderID};
    ST_PANEVIEW_MSG msg{m_pView, type, &payload};
    m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
}

// Inside a running layout the row is announced to the current view as message type 1 and the page
// stays. Otherwise the quote table page is brought up and told to select the block and its leader.
void CGroupStatModule::OpenRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_arrShown.size())) return;
    if (m_runing_layout_flag == 1) {
        SendRowMessage(1, row);
        return;
    }
    if (!m_pChildView) return;
    // Copies: the rows may be rebuilt while the quote table page comes up.
    const GROUPSTAT stat = m_arrShown[row];
    m_pChildView->ActivePanelView(0, 1);
    // Read after ActivePanelView, because the switch is what puts the target page into m_pCurView.
    // A page that is not a CGroupShowTarget ends the step here.
    auto* table = dynamic_cast<CGroupShowTarget*>(m_pChildView->m_pCurView);
    if (!table) return;
    CString className = stat.szClass;
    CString groupName = stat.szName;
    if (className == quoteviews::kStrategyClass)
        table->OnSelStrategyGroup(className, groupName, stat.nLeaderID);
    else
        table->OnSelNonSystemGroup(className, groupName, stat.nLeaderID);
}

const platform::ui::MessageTable* CGroupStatModule::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CGroupStatModule>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CGroupStatModule::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CGroupStatModule::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Notify<&CGroupStatModule::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Notify<&CGroupStatModule::OnGridRowChanged>(kGridId, kGridRowChanged),
    };
    // Chained to the base table, so messages without an entry here still reach the handlers of
    // CModuleWnd.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void CGroupStatModule::OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult) {
    OnCellText(reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR));
    *pResult = 0;
}

void CGroupStatModule::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* n = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    s_nSortColumn = n->A;
    // Only the low byte of C carries the direction, with 1 for ascending; other values mean
    // descending.
    s_nSortAscending = (n->C & 0xFF) == 1 ? 1 : 0;
    // Reorders the rows on screen directly; the static pair carries the choice on to the next
    // Rebuild.
    quoteviews::SortGroupStats(m_arrShown, s_nSortColumn, s_nSortAscending != 0);
    m_Grid.Invalidate();
    *pResult = 0;
}

void CGroupStatModule::OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    // Here A holds the row, unlike the cell-text notification, where A is the column.
    OpenRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
    *pResult = 0;
}

void CGroupStatModule::OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    // Moving through the rows sends type 0, and only when the view's layout type is 1; activating
    // a row in a running layout sends type 1.
    if (m_pView && m_pView->get_layout_view_type() == 1)
        SendRowMessage(0, reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
    *pResult = 0;
}

BOOL CGroupStatModule::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The class tabs' selection change is known by the id it carries (idFrom), not by the
    // window that sends it: the tab row is two windows, and only its tab window has that id.
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != kTabId || hdr->code != TCN_SELCHANGE)
        return CModuleWnd::OnNotify(wParam, lParam, pResult);
    // The tab row handles the change first; Refilter then reads the current tab from it.
    m_TabWnd.OnTabSelChange();
    Refilter(true);
    if (pResult) *pResult = 0;
    return TRUE;
}

void CGroupStatModule::SetStockID(LONG lStockID) {
    // The id is stored even when linking is off; the rest runs only with the link on.
    m_lStockID = lStockID;
    if (!m_bLinkStock) return;
    // Drawing is held back while tab, rows and scroll position change. SetRedraw(TRUE) below must
    // be reached on every path, so no return may be added in between.
    SetRedraw(FALSE);
    if (m_TabWnd.GetSafeHwnd()) m_TabWnd.SetCurSel(2);
    // This also resets the row to 0, so a stock without a matching industry block leaves the list
    // at its top.
    Refilter(true);
    const CStock* stock = g_MyGetStock(lStockID);
    // The industry has an entry of its own in the stock table; its name is what links it to a
    // block row.
    const CStock* industry = stock ? g_MyGetStock(stock->m_lIndustryID) : nullptr;
    if (industry) {
        const CString name = industry->GetName();
        for (size_t i = 0; i < m_arrShown.size(); ++i) {
            if (name != m_arrShown[i].szName) continue;
            const int row = static_cast<int>(i);
            m_Grid.m_nCurRow = row;
            // A row already in view is only marked current; the list scrolls just for one outside
            // the visible range.
            if (row < m_Grid.m_nStartRow || row >= m_Grid.m_nStartRow + m_Grid.m_nVisibleRows) {
                // Keeps the last page full: with 50 rows and 20 visible the highest start is 30,
                // so row 40 starts at 30 and row 25 at 25. With fewer rows than fit, the start is
                // 0.
                const int maxStart = std::max(0, static_cast<int>(m_arrShown.size()) - m_Grid.m_nVisibleRows);
                m_Grid.m_GridModule.SetStartRow(std::min(row, maxStart));
            }
            break;
        }
    }
    SetRedraw(TRUE);
    Invalidate();
}

// ---- CGroupStatView ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGroupStatView, CPanelView)

CGroupStatView::CGroupStatView() : m_pStatModule(std::make_unique<CGroupStatModule>()) {
    m_pStatModule->m_pView = this;
    m_pStatModule->m_pOwner = this;
    // A plain second pointer for the base class; m_pStatModule is the owner.
    m_pModule = m_pStatModule.get();
}

CGroupStatView::~CGroupStatView() {
    // Saved first, because layout_save reads the link setting from the module. m_pModule is
    // cleared before the module goes, so the base destructor does not find a dangling pointer.
    KeepLayout();
    m_pModule = nullptr;
    m_pStatModule.reset();
}

int CGroupStatView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // Created with no size; OnSize gives it the whole client area.
    m_pStatModule->Create(CRect(0, 0, 0, 0), this, 121);
    return 0;
}

void CGroupStatView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_pStatModule->GetSafeHwnd()) m_pStatModule->MoveWindow(0, 0, cx, cy, TRUE);
}

// The CPaintDC is needed even with nothing to draw: it validates the update region, without which
// Windows would keep sending WM_PAINT.
void CGroupStatView::OnPaint() {
    // The module window covers the view.
    CPaintDC dc(this);
}

void CGroupStatView::RequestData() {
    m_pStatModule->RequestData();
}
void CGroupStatView::ProcData(int nFlag) {
    m_pStatModule->ProcData(nFlag);
}
void CGroupStatView::SetStockID(LONG lStockID) {
    m_pStatModule->SetStockID(lStockID);
}
void CGroupStatView::RemoveData() {
    m_pStatModule->RemoveData(1);
}
int CGroupStatView::Input(CString text) {
    return m_pStatModule->Input(text);
}

// Each wheel message moves one row whatever its size: deltas of 120 and 360 both post a single
// VK_UP.
void CGroupStatView::MouseWheel(UINT, short zDelta, CPoint) {
    if (m_pStatModule->m_Grid.GetSafeHwnd())
        m_pStatModule->m_Grid.PostMessage(WM_KEYDOWN, zDelta > 0 ? VK_UP : VK_DOWN, 0);
}

void CGroupStatView::OnVKReturn(int row) {
    m_pStatModule->OpenRow(row);
}

void CGroupStatView::set_layout_view_type(int type) {
    CPanelView::set_layout_view_type(type);
    m_pStatModule->m_layout_view_type = type;
}

// The module keeps its own copy because OpenRow tests it there; the base and the module must be
// given the same value.
void CGroupStatView::set_runing_layout_flag(int flag) {
    CPanelView::set_runing_layout_flag(flag);
    m_pStatModule->m_runing_layout_flag = flag;
}

void CGroupStatView::KeepLayout() {
    // A layout deleted or renamed meanwhile does not come back as a stub holding only this key.
    if (!m_strLayoutFile.IsEmpty() && ::PathFileExists(m_strLayoutFile))
        layout_save(m_strLayoutFile, m_strLayoutSection);
}

void CGroupStatView::layout_save(const char* file, const char* section) {
    if (!file || !section) return;
    char value[16];
    std::snprintf(value, sizeof value, "%d", m_pStatModule->m_bLinkStock);
    ::WritePrivateProfileString(section, kLinkKey, value, file);
}

// A missing key reads as an empty string, which atoi turns into 0, so linking is off by default.
// File and section are remembered so that KeepLayout can write back to the same place.
void CGroupStatView::layout_load(const char* file, const char* section) {
    if (!file || !section) return;
    char value[260] = {};
    ::GetPrivateProfileString(section, kLinkKey, "", value, sizeof value, file);
    m_pStatModule->m_bLinkStock = std::atoi(value);
    m_strLayoutSection = section;
    m_strLayoutFile = file;
}
