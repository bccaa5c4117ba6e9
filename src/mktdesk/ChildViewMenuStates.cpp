// The menu item states of the child view's commands: which items are enabled, checked and what
// the layout items read. Items not named here keep the default (enabled when a handler exists).

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/blocksets/Group.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/MyChildView.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/LayoutView.h"
#include "outside/bcmenu/BCMenu.h"

#include "platform/afx/CmdTarget.h"
#include "platform/controls/Menu.h"
#include "platform/user/Window.h"

namespace {

using namespace appstate;
using namespace mktdesk::viewtype;

// The market list a market-list item or a quote-table ranking item checks: the stock-type mask
// of the quote table's group.
struct MarketMask {
    UINT id;
    // Compared as a whole with GetGroupKind, not bit by bit. A table showing 0x2002 checks M(6)
    // and R(6), but not M(0) with 0x2 or M(2) with 0x2000, although their bits are contained in
    // it.
    DWORD mask;
};
// Market lists and rankings count from their first id: kCmdMarketFirst + i, kCmdRankingFirst + i.
constexpr UINT M(UINT offset) {
    return kCmdMarketFirst + offset;
}
constexpr UINT R(UINT offset) {
    return kCmdRankingFirst + offset;
}
// The two offsets run side by side only up to 6. After that the pairing is irregular: M(9) goes
// with R(8), M(12) with R(7), M(13) with R(9) and M(15) with R(10). An item without a row, such as
// M(14), is left unchecked by OnUpdateMarketList.
constexpr MarketMask kMarketMasks[] = {
    {M(0), 0x2},        {R(0), 0x2},      {M(1), 0x4},       {R(1), 0x4},       {M(2), 0x2000},
    {R(2), 0x2000},     {M(3), 0x4000},   {R(3), 0x4000},    {M(4), 0x30},      {R(4), 0x30},
    {M(5), 0x30000},    {R(5), 0x30000},  {M(6), 0x2002},    {R(6), 0x2002},    {M(7), 0x4004},
    {M(8), 0x30030},    {M(9), 0x8008},   {R(8), 0x8008},    {M(10), 0x23F47F}, {M(11), 0x1001},
    {M(12), 0x400000},  {R(7), 0x400000}, {M(13), 0x200400}, {R(9), 0x200400},  {M(15), 0x1000000},
    {R(10), 0x1000000},
};

// Does nothing when the update is for something other than such a menu: the cast then gives null,
// as it also does for a null m_pMenu.
void SetText(CCmdUI* ui, const CString& text) {
    // Owner-drawn menus keep the texts of their items themselves.
    if (auto* menu = dynamic_cast<myWBCMenu*>(ui->m_pMenu)) menu->SetMenuText(ui->m_nID, text, MF_BYCOMMAND);
}

}  // namespace

// The current page as a main quote page or a custom layout, null when it is another page.
namespace {

// The view type is tested before the cast, so a page object left over under another type is not
// taken for the main page.
CMainQuotePage* MainPageOf(int type, CPanelView* page) {
    return type == kMainQuote && page ? dynamic_cast<CMainQuotePage*>(page) : nullptr;
}

}  // namespace

void CMyChildView::OnUpdateConnection(CCmdUI* ui) {
    switch (ui->m_nID) {
        case kCmdConnectQuotes:
            ui->Enable(!m_DataSocket.m_bConnected);
            break;
        case kCmdDisconnectQuotes:
            ui->Enable(m_DataSocket.m_bConnected != 0);
            break;
        case kCmdConnectMetals:
            ui->Enable(!m_GJSDataSocket.m_bConnected);
            break;
        // Takes every id not named above, so a further command routed to this handler needs its
        // own case or it follows the metals connection.
        default:
            ui->Enable(m_GJSDataSocket.m_bConnected != 0);
            break;
    }
}

void CMyChildView::OnUpdateQuoteTableItem(CCmdUI* ui) {
    ui->Enable(m_nViewType == kQuoteTable);
}

void CMyChildView::OnUpdateMainPageItem(CCmdUI* ui) {
    ui->Enable(m_nViewType == kMainQuote);
}

void CMyChildView::OnUpdateStockItem(CCmdUI* ui) {
    ui->Enable(m_nViewType == kQuoteTable || m_nViewType == kMainQuote || m_nViewType == 37);
}

void CMyChildView::OnUpdateDeleteFromGroup(CCmdUI* ui) {
    // Returning without a call to Enable leaves the item at its default state instead of disabling
    // it.
    if (m_nViewType != kQuoteTable) return;
    auto* table = dynamic_cast<CQuoteTablePage*>(m_pCurView);
    const CString cls = table ? table->CurClass() : CString();
    ui->Enable(cls == CGroup::kFavouritesClass || cls == CGroup::kUserClass);
}

void CMyChildView::OnUpdateReplay(CCmdUI* ui) {
    // Chart 0 is the one that the intraday items in OnUpdateChartSetting ask for too. The null
    // test has to stay in front of MainChartOf.
    ui->Enable(m_nViewType == kMainQuote && m_pCurView && mktdesk::MainChartOf(m_pCurView) == 0);
}

void CMyChildView::OnUpdateFavourites(CCmdUI* ui) {
    // Looks at the first page of the array, not at the current one, so the check keeps following
    // that table while another page is in view.
    auto* first = m_arrPages.GetSize() > 0 ? dynamic_cast<CQuoteTablePage*>(m_arrPages[0]) : nullptr;
    ui->SetCheck(first && first->CurGroup() == CGroup::kFavouritesClass ? 1 : 0);
}

void CMyChildView::OnUpdateAlwaysEnabled(CCmdUI* ui) {
    ui->Enable(TRUE);
}

void CMyChildView::OnUpdateLayoutClickMode(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The stored click mode is itself a command id, which is why it can be compared with the item
    // directly; at most one of the items is checked.
    ui->SetCheck(CLayoutView::get_intra_swith_type() == static_cast<int>(ui->m_nID) ? 1 : 0);
}

void CMyChildView::OnUpdatePageItem(CCmdUI* ui) {
    if (CMainQuotePage* main = MainPageOf(m_nViewType, m_pCurView))
        main->OnUpdateMenu(ui);
    else
        ui->Enable(FALSE);
}

void CMyChildView::OnUpdateMarketList(CCmdUI* ui) {
    auto* first = m_arrPages.GetSize() > 0 ? dynamic_cast<CQuoteTablePage*>(m_arrPages[0]) : nullptr;
    bool checked = false;
    for (const MarketMask& m : kMarketMasks) {
        // The loop does not stop at a match, so a second row with the same id would override the
        // first. Keep one row per id.
        if (m.id == ui->m_nID) checked = first && first->GetGroupKind() == m.mask;
    }
    ui->SetCheck(checked ? 1 : 0);
}

void CMyChildView::OnUpdateRankingGrid(CCmdUI* ui) {
    const int code = mktdesk::RankingGridCodeOf(ui->m_nID);
    bool checked = false;
    // The live-window test comes first because the rest goes through the pane pointer. A hidden
    // pane leaves the item unchecked whatever grid it holds.
    if (code >= 0 && mktdesk::HasLiveWindow(m_pSortGridPane) && m_pSortGridPane->IsWindowVisible()) {
        auto* grid = dynamic_cast<CRankingGridPage*>(m_pSortGridPane->get_pane_view());
        checked = grid && grid->GetGroupKind() == mktdesk::RankingKindOf(code);
    }
    ui->SetCheck(checked ? 1 : 0);
}

void CMyChildView::OnUpdateIndexChart(CCmdUI* ui) {
    // The check follows the stock the command opens.
    if (m_nViewType == kMainQuote && m_pCurView)
        ui->SetCheck(m_pCurView->m_lStockID == mktdesk::IndexChartStock(ui->m_nID) ? 1 : 0);
}

void CMyChildView::OnUpdateChartSetting(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    const bool mainPage = m_nViewType == kMainQuote && m_pCurView;
    // With no main page the value is -1, which equals neither of the charts 0 and 1 asked for
    // below.
    const short chart = mainPage ? mktdesk::MainChartOf(m_pCurView) : -1;
    const bool intradayItem = id <= kCmdMultiDayLast;
    ui->Enable(mainPage && chart == (intradayItem ? 0 : 1));
    // The three settings hold command ids, and the item's id range picks the one to compare. This
    // relies on the multi-day ids lying below the ex-rights ids, and those below the period ids.
    const LONG current = id <= kCmdMultiDayLast   ? g_MyMultiDaysType
                         : id <= kCmdExRightsLast ? g_MyFuQuanType
                                                  : g_MyPeriod;
    // Set apart from Enable, so an item greyed out for the wrong chart still shows the setting in
    // force.
    ui->SetCheck(current == static_cast<LONG>(id) ? 1 : 0);
}

void CMyChildView::OnUpdateChartStyle(CCmdUI* ui) {
    const bool mainPage = m_nViewType == kMainQuote && m_pCurView;
    ui->Enable(mainPage && mktdesk::MainChartOf(m_pCurView) == 1);
    CMainQuotePage* main = MainPageOf(m_nViewType, m_pCurView);
    const int style = main ? main->GetMainChartStyle() : -1;
    // Style 2 checks the item kCmdChartStyleBase + 2. Without the test for a negative style, -1
    // would match the id just below the base.
    ui->SetCheck(style >= 0 && kCmdChartStyleBase + style == ui->m_nID ? 1 : 0);
}

void CMyChildView::OnUpdateLayoutItem(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    // Done ahead of the early returns so that the bar's check is right in all the cases below.
    if (id == kCmdLayoutBar) ui->SetCheck(g_show_layoutview_bar ? 1 : 0);
    CWnd* frame = GetParent();
    if (!mktdesk::HasLiveWindow(frame)) {
        if (id != kCmdLayoutBar) ui->ContinueRouting();
        return;
    }
    auto* layout = m_nViewType == kLayout ? dynamic_cast<CCustomLayoutPage*>(m_pCurView) : nullptr;
    if (!layout) {
        // Away from a custom layout page there is nothing to save, edit or leave, so only creating
        // a new layout is offered.
        ui->Enable(id == kCmdLayoutNew);
        return;
    }
    if (layout->IsFixed()) {
        // A fixed layout leaves the new-layout item as it is.
        if (id == kCmdLayoutNew) {
            ui->ContinueRouting();
            return;
        }
        ui->Enable(FALSE);
        return;
    }
    const bool isNew = layout->is_new_layout();
    const bool running = !isNew && m_pCurView->get_runing_layout_flag() != 0;
    // A new layout blocks starting another one, a running layout allows every item, and a layout
    // in neither state allows all but the new-layout item. The text below follows the same three
    // states.
    ui->Enable(id != kCmdLayoutNew || running);
    if (id == kCmdLayoutEditSave)
        SetText(ui, isNew ? "保存当前面板" : running ? "编辑当前面板" : "退出当前面板");
}

void CMyChildView::OnUpdateSavedLayout(CCmdUI* ui) {
    const INT_PTR i = static_cast<INT_PTR>(ui->m_nID - kCmdSavedLayoutFirst);
    // Ids past the end of the list belong to no saved layout and are passed on to the next command
    // target.
    if (i >= g_MyLayoutItemArray.GetSize()) {
        ui->ContinueRouting();
        return;
    }
    const LAYOUTITEM& item = g_MyLayoutItemArray[i];
    ui->Enable(TRUE);
    auto* layout = m_nViewType == kLayout ? dynamic_cast<CCustomLayoutPage*>(m_pCurView) : nullptr;
    // An unsaved new layout is not matched, even if its name equals that of a saved one.
    ui->SetCheck(layout && !layout->is_new_layout() && layout->LayoutName() == item.m_strName ? 1 : 0);
    // Without the test for an empty start layout, each entry with an empty shortcut would be
    // marked when none is chosen.
    const bool startUp = !m_strStartLayout.IsEmpty() && item.m_strShortCut == m_strStartLayout;
    SetText(ui, startUp ? item.m_strName + "(初始)" : item.m_strName);
}
