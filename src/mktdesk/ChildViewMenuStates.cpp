// The menu item states of the child view's commands: which items are enabled, checked and what
// the layout items read. Items not named here keep the default (enabled when a handler exists).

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

constexpr int kQuoteTable = 0;
constexpr int kMainQuote = 3;
constexpr int kLayout = 9;
constexpr UINT kFirstLayoutItem = 2001;
constexpr UINT kLastLayoutItem = 3001;

// The market list a market-list item (30050-30065) or ranking item (30080-30090) checks: the
// stock-type mask of the quote table's group.
struct MarketMask {
    UINT id;
    DWORD mask;
};
constexpr MarketMask kMarketMasks[] = {
    {30050, 0x2},       {30080, 0x2},      {30051, 0x4},      {30081, 0x4},      {30052, 0x2000},
    {30082, 0x2000},    {30053, 0x4000},   {30083, 0x4000},   {30054, 0x30},     {30084, 0x30},
    {30055, 0x30000},   {30085, 0x30000},  {30056, 0x2002},   {30086, 0x2002},   {30057, 0x4004},
    {30058, 0x30030},   {30059, 0x8008},   {30088, 0x8008},   {30060, 0x23F47F}, {30061, 0x1001},
    {30062, 0x400000},  {30087, 0x400000}, {30063, 0x200400}, {30089, 0x200400}, {30065, 0x1000000},
    {30090, 0x1000000},
};

bool InRange(UINT id, UINT first, UINT last) {
    return id >= first && id <= last;
}

void SetText(CCmdUI* ui, const CString& text) {
    // Owner-drawn menus keep the texts of their items themselves.
    if (auto* menu = dynamic_cast<myWBCMenu*>(ui->m_pMenu)) menu->SetMenuText(ui->m_nID, text, MF_BYCOMMAND);
}

}  // namespace

bool CMyChildView::UpdateCommandUI(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    const int type = m_nViewType;
    const bool mainPage = type == kMainQuote && m_pCurView;
    const short chart = mainPage ? mktdesk::MainChartOf(m_pCurView) : -1;

    switch (id) {
        case 30000:
            ui->Enable(!m_DataSocket.m_bConnected);
            return true;
        case 30001:
            ui->Enable(m_DataSocket.m_bConnected != 0);
            return true;
        case 32946:
            ui->Enable(!m_GJSDataSocket.m_bConnected);
            return true;
        case 32947:
            ui->Enable(m_GJSDataSocket.m_bConnected != 0);
            return true;
        case 30006:
        case 30007:
            ui->Enable(type == kQuoteTable);
            return true;
        case 30013:
        case 30014:
        case 30015:
        case 30016:
        case 32781:
            ui->Enable(type == kMainQuote);
            return true;
        case 30028:
        case 30029:
        case 30031:
            ui->Enable(type == kQuoteTable || type == kMainQuote || type == 37);
            return true;
        case 30030:
            if (type == kQuoteTable) {
                auto* table = dynamic_cast<CQuoteTablePage*>(m_pCurView);
                const CString cls = table ? table->CurClass() : CString();
                ui->Enable(cls == CGroup::kFavouritesClass || cls == CGroup::kUserClass);
            }
            return true;
        case 30034:
            ui->Enable(mainPage && chart == 0);
            return true;
        case 30066: {
            auto* first = m_arrPages.GetSize() > 0 ? dynamic_cast<CQuoteTablePage*>(m_arrPages[0]) : nullptr;
            ui->SetCheck(first && first->CurGroup() == CGroup::kFavouritesClass ? 1 : 0);
            return true;
        }
        case 32778:
        case 32779:
        case 32780:
        case 32905:
        case 40006:
            ui->Enable(TRUE);
            return true;
        case 40007:
        case 40008:
            ui->Enable(TRUE);
            ui->SetCheck(CLayoutView::get_intra_swith_type() == static_cast<int>(id) ? 1 : 0);
            return true;
        default:
            break;
    }
    if (InRange(id, 30300, 30320)) {
        if (auto* main = mainPage ? dynamic_cast<CMainQuotePage*>(m_pCurView) : nullptr)
            main->OnUpdateMenu(ui);
        else
            ui->Enable(FALSE);
        return true;
    }
    if (InRange(id, 30050, 30065) || InRange(id, 30080, 30090)) {
        auto* first = m_arrPages.GetSize() > 0 ? dynamic_cast<CQuoteTablePage*>(m_arrPages[0]) : nullptr;
        bool checked = false;
        for (const MarketMask& m : kMarketMasks) {
            if (m.id == id) checked = first && first->GetGroupKind() == m.mask;
        }
        ui->SetCheck(checked ? 1 : 0);
        return true;
    }
    if (const int code = mktdesk::RankingGridCodeOf(id); code >= 0 && id != 32862) {
        bool checked = false;
        if (mktdesk::HasLiveWindow(m_pSortGridPane) && m_pSortGridPane->IsWindowVisible()) {
            auto* grid = dynamic_cast<CRankingGridPage*>(m_pSortGridPane->get_pane_view());
            checked = grid && grid->GetGroupKind() == mktdesk::RankingKindOf(code);
        }
        ui->SetCheck(checked ? 1 : 0);
        return true;
    }
    if (InRange(id, 30150, 30159)) {
        // The check follows the stock the command opens.
        if (mainPage) ui->SetCheck(m_pCurView->m_lStockID == mktdesk::IndexChartStock(id) ? 1 : 0);
        return true;
    }
    if (InRange(id, 30200, 30222)) {
        const bool intradayItem = id <= 30209;
        ui->Enable(mainPage && chart == (intradayItem ? 0 : 1));
        const LONG current = id <= 30209 ? g_MyMultiDaysType : id <= 30212 ? g_MyFuQuanType : g_MyPeriod;
        ui->SetCheck(current == static_cast<LONG>(id) ? 1 : 0);
        return true;
    }
    if (id == 30225 || id == 30226) {
        ui->Enable(mainPage && chart == 1);
        auto* main = mainPage ? dynamic_cast<CMainQuotePage*>(m_pCurView) : nullptr;
        ui->SetCheck(main && main->GetMainChartStyle() >= 0 &&
                             main->GetMainChartStyle() + 30224 == static_cast<int>(id)
                         ? 1
                         : 0);
        return true;
    }
    if (InRange(id, 33032, 33037)) {
        OnUpdateRadar(ui);
        return true;
    }
    if (InRange(id, 40001, 40005)) {
        if (id == 40004) ui->SetCheck(g_show_layoutview_bar ? 1 : 0);
        CWnd* frame = GetParent();
        if (!mktdesk::HasLiveWindow(frame)) return id == 40004;
        auto* layout = type == kLayout ? dynamic_cast<CCustomLayoutPage*>(m_pCurView) : nullptr;
        if (!layout) {
            ui->Enable(id == 40002);
            return true;
        }
        if (layout->IsFixed()) {
            // A fixed layout leaves the new-layout item as it is.
            if (id == 40002) return false;
            ui->Enable(FALSE);
            return true;
        }
        const bool isNew = layout->is_new_layout();
        const bool running = !isNew && m_pCurView->get_runing_layout_flag() != 0;
        ui->Enable(id != 40002 || running);
        if (id == 40001) SetText(ui, isNew ? "保存当前面板" : running ? "编辑当前面板" : "退出当前面板");
        return true;
    }
    if (InRange(id, kFirstLayoutItem, kLastLayoutItem)) {
        const INT_PTR i = static_cast<INT_PTR>(id - kFirstLayoutItem);
        if (i >= g_MyLayoutItemArray.GetSize()) return false;
        const LAYOUTITEM& item = g_MyLayoutItemArray[i];
        ui->Enable(TRUE);
        auto* layout = type == kLayout ? dynamic_cast<CCustomLayoutPage*>(m_pCurView) : nullptr;
        ui->SetCheck(layout && !layout->is_new_layout() && layout->LayoutName() == item.m_strName ? 1 : 0);
        const bool startUp = !m_strStartLayout.IsEmpty() && item.m_strShortCut == m_strStartLayout;
        SetText(ui, startUp ? item.m_strName + "(初始)" : item.m_strName);
        return true;
    }
    return false;
}
