// The K-line panel view's right-button menu (popup 1 on a page, 3 in a custom layout, 5 for a
// precious-metals contract) with its check marks and template items, and the routing of the
// commands the view receives: its own tab logic, the controller, or the main frame.
#include "src/periodchart/HisQuotesView.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/IndModelDlgs.h"
#include "src/periodchart/PeriodchartModule.h"

#include "outside/bcmenu/BCMenu.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Frame.h"
#include "platform/controls/Menu.h"
#include "platform/user/Window.h"

namespace {

using namespace periodchart;

// These are zero-based positions in the view's menu, handed to LoadSubMenu and on to GetSubMenu.
// Reordering the popups of the menu resource means changing them too.
constexpr int kPopupPage = 1;
constexpr int kPopupLayout = 3;
constexpr int kPopupMetals = 5;
constexpr int kTemplatePopupPos = 5;  // "指标模板" of the page popup
// Ids 100 to 200 form one block that GetMessageTable routes to OnTemplateCommand. Template j has
// id 102 + j, so the block has room for 99 templates.
constexpr UINT kCmdTemplateManage = 100;
constexpr UINT kCmdTemplateSaveAs = 101;
constexpr UINT kCmdFirstTemplate = 102;
constexpr UINT kCmdLastTemplate = 200;

// Marks a group of which at most one item is checked. Each id is written, so the mark of the
// previous opening goes away; a checked id outside first..last leaves the whole group unmarked.
void CheckRange(CMenu* menu, UINT first, UINT last, UINT checked) {
    for (UINT id = first; id <= last; ++id)
        menu->CheckMenuItem(id, MF_BYCOMMAND | (id == checked ? MF_CHECKED : MF_UNCHECKED));
}

void Check(CMenu* menu, UINT id, bool on) {
    menu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

// Loads the menu on first use and keeps it in m_pMenu, which owns the returned popup; callers must
// not delete it. Returns null when loading fails.
CMenu* CHisQuotesView::LoadSubMenu(int position) {
    if (!m_pMenu) {
        const CModuleResources resources;
        // The new menu is held locally until LoadMenu succeeds, so a failure leaves m_pMenu null
        // and the next call tries again.
        auto menu = std::make_unique<BCMenu>();
        if (!menu->LoadMenu(kViewMenu)) return nullptr;
        m_pMenu = std::move(menu);
    }
    return m_pMenu->GetSubMenu(position);
}

// Picks the popup for right-button release. A metals contract takes precedence over the layout
// type, and the pictures are attached only on the call that loads the menu.
void CHisQuotesView::set_right_menu_ptr() {
    // Must be read before LoadSubMenu, which fills m_pMenu.
    const bool first = !m_pMenu;
    const int position = m_bGjs ? kPopupMetals : get_layout_view_type() == 1 ? kPopupLayout : kPopupPage;
    m_pSubMenu = LoadSubMenu(position);
    if (!first || !m_pMenu) return;
    // The item pictures are the terminal program's menu bitmaps (the resource module now).
    m_pMenu->SetBitmapBackground(RGB(255, 255, 255));
    static const std::pair<UINT, int> kPictures[] = {
        {appstate::kCmdIntraday, 238},      {appstate::kCmdPeriodChart, 237},
        {appstate::kCmdVolumeByPrice, 239}, {appstate::kCmdOverlayStock, 347},
        {appstate::kCmdGroupsOfStock, 271}, {appstate::kCmdAddToFavourites, 350},
        {appstate::kCmdAddToGroup, 272},    {appstate::kCmdReplay, 348},
        {appstate::kCmdFormulaManager, 230}};
    for (const auto& [id, bitmap] : kPictures) m_pMenu->ModifyODMenu(nullptr, id, bitmap);
    m_pMenu->HighlightMenuItem(appstate::kCmdAddToFavourites);
    m_pMenu->UnSetBitmapBackground();
}

// Selects the popup again without touching the pictures. Here each nonzero layout type gets the
// layout popup.
void CHisQuotesView::InitGjs() {
    const int position = m_bGjs ? kPopupMetals : get_layout_view_type() == 0 ? kPopupPage : kPopupLayout;
    m_pSubMenu = LoadSubMenu(position);
}

// Takes pt in client coordinates, while TrackPopupMenu wants screen coordinates, hence the
// conversion. The view is the popup's owner window, so the chosen item comes back to it as a
// command.
void CHisQuotesView::OnMenuGjs(UINT, CPoint pt) {
    if (!m_pSubMenu) return;
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_pSubMenu->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// The popup lives as long as the view's menu, so its marks are worked out afresh before each
// showing. The ex-rights and period marks come from globals that already hold command ids and need
// no controller; the marks below are read from the controller.
void CHisQuotesView::SetMenuMarks(CMenu* menu) {
    CheckRange(menu, appstate::kCmdExRightsFirst, appstate::kCmdExRightsLast,
               static_cast<UINT>(g_MyFuQuanType));
    CheckRange(menu, appstate::kCmdPeriodFirst, appstate::kCmdPeriodLast, static_cast<UINT>(g_MyPeriod));
    if (!m_pHisQuotes) return;
    const CHisQuotes& q = *m_pHisQuotes;
    CheckRange(menu, appstate::kCmdChartStyleFirst, appstate::kCmdChartStyleLast,
               appstate::kCmdChartStyleBase + static_cast<UINT>(q.m_nKLineType));
    CheckRange(menu, appstate::kCmdAxisFirst, appstate::kCmdAxisLast,
               appstate::kCmdAxisFirst + static_cast<UINT>(q.m_nAxisType));
    // One pane marks the first id of the range and three panes mark first + 2. With no panes the
    // result is first - 1, outside the range, so nothing is marked.
    CheckRange(menu, appstate::kCmdPaneCountFirst, appstate::kCmdPaneCountLast,
               appstate::kCmdPaneCountFirst - 1 + static_cast<UINT>(q.m_arrChart.GetSize()));
    Check(menu, appstate::kCmdOverlayIndex, q.m_bRefGrial != 0);
    Check(menu, appstate::kCmdOverlayIndustry, q.m_bRefIndust != 0);
    // Pane(0) may be touched only when the array has a pane. If the first pane is not a main
    // chart, the item's mark is left as it was.
    if (q.m_arrChart.GetSize() > 0 && q.Pane(0)->m_bMainChart)
        Check(menu, appstate::kCmdBuySellSignals, q.Pane(0)->m_bBSL == 1);
    Check(menu, appstate::kCmdExpertDrawing, g_SysDrawLeaderType == 1);
}

// Rebuilds the popup on each opening. Items are always deleted at position 0 because the rest move
// up after each removal. A null popup, from a menu without a submenu at that position, is ignored.
void CHisQuotesView::FillTemplatePopup(CMenu* popup) {
    if (!popup) return;
    while (popup->GetMenuItemCount() > 0) popup->DeleteMenu(0, MF_BYPOSITION);
    popup->AppendMenu(MF_STRING, kCmdTemplateManage, "指标模板管理");
    popup->AppendMenu(MF_STRING, kCmdTemplateSaveAs, "当前组合另存为模板");
    LoadUserTechModel();
    // Stops at id 200: j = 98 gives 200 and is still added, while j = 99 would give 201, which the
    // command table does not route to OnTemplateCommand.
    for (int j = 0; j < m_arrModelNames.GetSize() && kCmdFirstTemplate + j <= kCmdLastTemplate; ++j)
        popup->AppendMenu(MF_STRING, kCmdFirstTemplate + static_cast<UINT>(j), m_arrModelNames[j]);
}

// The controller sees the release first, and a nonzero answer from RButtonUp means no menu is
// shown. Otherwise the stock and the layout decide which menu appears, if any.
void CHisQuotesView::OnMyRButtonUp(UINT nFlags, CPoint pt) {
    if (m_pHisQuotes) {
        m_pHisQuotes->m_bRButton = 1;
        if (m_pHisQuotes->RButtonUp(pt)) {
            CPanelView::OnRButtonUp(nFlags, pt);
            return;
        }
    }
    // Integer division keeps the millions digit, so ids 2000000 to 2999999 stop here, before the
    // base class handler is called.
    if (m_lStockID / 1000000 == 2) return;  // Hong Kong: no menu at all
    if (m_bGjs) {
        if (m_pHisQuotes && m_pSubMenu) m_pHisQuotes->AddMenu(m_pSubMenu, pt);
        OnMenuGjs(nFlags, pt);
        return;
    }
    if (CMenu* menu = m_pSubMenu) {
        if (m_pHisQuotes) m_pHisQuotes->AddMenu(menu, pt);
        SetMenuMarks(menu);
        // Only layout type 0 gets the template list filled in, since kTemplatePopupPos is a
        // position within the page popup.
        if (get_layout_view_type() == 0) FillTemplatePopup(menu->GetSubMenu(kTemplatePopupPos));
        CPoint screen = pt;
        ClientToScreen(&screen);
        menu->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    CPanelView::OnRButtonUp(nFlags, pt);
}

// One table serves both OnCmdMsgMap, which runs the commands, and is_can_deal_common_id, which
// only asks about them. An entry added here therefore changes both answers together.
const platform::ui::MessageTable* CHisQuotesView::CommonCommandTable() {
    using Map = platform::ui::MessageMap<CHisQuotesView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CHisQuotesView::OnChartMenu>(appstate::kCmdDrawingTools),
        Map::CommandRange<&CHisQuotesView::OnChartMenu>(appstate::kCmdDrawToolFirst,
                                                        appstate::kCmdDrawToolLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdOverlayIndex,
                                                           appstate::kCmdOverlayRemove),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdIndicatorFirst,
                                                           appstate::kCmdIndicatorLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdExRightsFirst,
                                                           appstate::kCmdExRightsLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdPeriodFirst,
                                                           appstate::kCmdPeriodLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdChartStyleFirst,
                                                           appstate::kCmdChartStyleLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdAxisFirst, appstate::kCmdAxisLast),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdPaneCountFirst,
                                                           appstate::kCmdPaneCountLast),
        Map::Command<&CHisQuotesView::OnChartCommand>(appstate::kCmdIndicatorNotes),
        Map::Command<&CHisQuotesView::OnChartCommand>(appstate::kCmdExpertDrawing),
        Map::CommandRange<&CHisQuotesView::OnChartCommand>(appstate::kCmdExpertFirst,
                                                           appstate::kCmdExpertLast),
        Map::Command<&CHisQuotesView::OnChartCommand>(appstate::kCmdOverlayIndustry),
        Map::Command<&CHisQuotesView::OnRepaintCommand>(appstate::kCmdPeriodChartRepaint),
    };
    // Stands alone: the view's own table carries the chain to the bases.
    static const platform::ui::MessageTable kTable(kEntries, nullptr);
    return &kTable;
}

bool CHisQuotesView::is_can_deal_common_id(UINT id) {
    return CommonCommandTable()->HandlesCommand(id);
}

const platform::ui::MessageTable* CHisQuotesView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CHisQuotesView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        // The items of the view's own pop-up menu that only it runs.
        Map::CommandRange<&CHisQuotesView::OnTemplateCommand>(kCmdTemplateManage, kCmdLastTemplate),
        Map::Command<&CHisQuotesView::OnChartCommand>(appstate::kCmdBuySellSignals),
        Map::Command<&CHisQuotesView::OnChartCommand>(appstate::kCmdRangeStatistics),
        Map::Command<&CHisQuotesView::OnCursorEnter>(appstate::kCmdHistoryRecall),
        Map::Notify<&CHisQuotesView::OnTabStripChange>(kTabStripId, TCN_SELCHANGE),
        Map::Message<&CHisQuotesView::OnTechSelMessage>(kTechSelMsg),
    };
    // Built once, on the first call, and shared by all views. Commands and messages not listed
    // above are looked up in the CPanelView table.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

BOOL CHisQuotesView::OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (platform::ui::DispatchTableCommand(this, CommonCommandTable(), nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CPanelView::OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo);
}

// The view and its bases get the command first. Only a real command goes on to the shell: a
// non-null pHandlerInfo merely asks who would handle it, and the IsWindow test keeps a destroyed
// shell window from being called.
BOOL CHisQuotesView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CPanelView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // A command the chart does not take is the main frame's (the skin shell's).
    if (nCode == CN_COMMAND && !pHandlerInfo && g_Skinshell && ::IsWindow(g_Skinshell->m_hWnd))
        return g_Skinshell->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// Turns a menu item into a press on the matching tab. The switch to template mode has to come
// first, because in indicator mode positions 2 and 3 mean "全部" and the first used indicator.
void CHisQuotesView::OnTemplateCommand(UINT nID) {
    // Every template command works on the template strip; switch to it first.
    if (m_nTabMode == 0) ChangeIndex(kTabTemplates);
    if (nID == kCmdTemplateManage) {
        ChangeIndex(kTabAllOrManage);
    } else if (nID == kCmdTemplateSaveAs) {
        ChangeIndex(kTabFirstUsed);
    } else {
        // 98 is kCmdFirstTemplate - kTabFirstTemplate (102 - 4): id 102 gives tab 4, the first
        // template, and id 105 gives tab 7.
        const int position = static_cast<int>(nID) - 98;
        ChangeIndex(position);
        // The mode and the tab count are checked after ChangeIndex, so the strip is moved only
        // while it is in template mode and has a tab at that position.
        if (m_nTabMode == 1 && position < m_TabWnd.GetItemCount()) m_TabWnd.SetCurSel(position);
    }
}

void CHisQuotesView::OnChartCommand(UINT nID) {
    if (m_pHisQuotes) m_pHisQuotes->OnCmdMsg(nID);
}

void CHisQuotesView::OnChartMenu(UINT nID) {
    if (m_pHisQuotes) m_pHisQuotes->OnMenu(nID);
}

// Takes the same path as the Enter key, and only when the chart cursor is on a bar; a negative
// m_nCursorPos makes the command do nothing.
void CHisQuotesView::OnCursorEnter() {
    if (m_pHisQuotes && m_pHisQuotes->m_nCursorPos >= 0) KeyDown(VK_RETURN);
}

void CHisQuotesView::OnRepaintCommand() {
    // FALSE skips erasing the background, which is not needed because the view paints through a
    // memory bitmap.
    Invalidate(FALSE);
}

INT_PTR CHisQuotesView::RunDialog(CDialog& dialog) {
    // Must stay in scope until the dialog returns, since DoModal looks up the dialog template
    // while it runs. It covers the hook's run as well.
    const CModuleResources resources;
    if (s_fnRunDialog) return s_fnRunDialog(dialog);
    return dialog.DoModal();
}
