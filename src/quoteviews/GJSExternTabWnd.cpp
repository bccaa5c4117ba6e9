/*
 * Keeps two child panels, stacked in one column, in step with the selected stock. Creation leaves
 * both hidden; SetStockID then works out the stock's kind, and Layout places and shows them only
 * when that kind is kMetals. The data calls do not look at the kind: they reach whichever panels
 * exist, so a null pointer is what marks a panel as absent.
 */
#include "src/quoteviews/GJSExternTabWnd.h"

#include "src/quoteviews/SideTabs.h"

#include "views/auxfeed/AuxfeedPanels.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"

namespace {

constexpr UINT kModuleId = 191;

}  // namespace

// ---- CGJSExternTabMoudle ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGJSExternTabMoudle, CModuleWnd)

CGJSExternTabMoudle::CGJSExternTabMoudle() = default;

CGJSExternTabMoudle::~CGJSExternTabMoudle() {
    quoteviews::DestroySidePanel(m_pBoard);
    quoteviews::DestroySidePanel(m_pTrades);
}

int CGJSExternTabMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    const struct {
        std::unique_ptr<CPanelView>* slot;
        const char* className;
        UINT id;
    } panels[] = {{&m_pBoard, "CL1QuoteViewG", kBoardId}, {&m_pTrades, "CSBarViewG", kTradesId}};
    for (const auto& p : panels) {
        if (*p.slot) continue;
        p.slot->reset(p.id == kBoardId ? quoteviews::MakeSidePanel<CL1QuoteViewG>(p.className)
                                       : quoteviews::MakeSidePanel<CSBarViewG>(p.className));
        CPanelView* panel = p.slot->get();
        // Set before Create, so the panel already has it while its window is being made.
        panel->m_bDragLeft = 1;
        // A panel that cannot be made stays null and is skipped.
        if (!panel->Create(CRect(0, 0, 100, 100), this, p.id)) {
            // Resetting the slot drops the failed panel, and the null tests in Layout and the data
            // calls then pass over it.
            p.slot->reset();
            continue;
        }
        panel->ShowWindow(SW_HIDE);
    }
    return 0;
}

void CGJSExternTabMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    Layout();
}

int CGJSExternTabMoudle::KindOf(LONG stockId) {
    return static_cast<int>(quoteviews::SideStockKindOf(stockId));
}

void CGJSExternTabMoudle::Layout() {
    // The kind starts as kOther, so sizes that arrive before the first contract move nothing.
    if (!GetSafeHwnd() || m_nKind != kMetals) return;
    CRect client;
    GetClientRect(&client);
    const int c = g_MyChildView ? g_MyChildView->m_nCharHeight : 0;
    // With a text height of 12 the board takes 6 * 12 + 22 = 94 pixels, and the trades get the
    // rest, from y = 94 down to the client's bottom edge.
    const int boardHeight = 6 * c + 22;
    const CRect places[2] = {CRect(0, 0, client.Width(), boardHeight),
                             CRect(0, boardHeight, client.Width(), client.Height())};
    CPanelView* panels[2] = {m_pBoard.get(), m_pTrades.get()};
    for (int i = 0; i < 2; ++i) {
        if (!panels[i] || !panels[i]->GetSafeHwnd()) continue;
        panels[i]->MoveWindow(&places[i], TRUE);
        // Shown only after it has its place, so a panel does not appear at its creation size.
        if (!panels[i]->IsWindowVisible()) panels[i]->ShowWindow(SW_SHOW);
    }
}

void CGJSExternTabMoudle::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    // The kind must be set before Layout, which tests it.
    m_nKind = KindOf(lStockID);
    Layout();
    if (m_pBoard) m_pBoard->SetStockID(lStockID);
    if (m_pTrades) m_pTrades->SetStockID(lStockID);
}

void CGJSExternTabMoudle::RequestData() {
    if (m_pBoard) m_pBoard->RequestData();
    if (m_pTrades) m_pTrades->RequestData();
}

void CGJSExternTabMoudle::RemoveData(int nFlag) {
    if (m_pBoard) m_pBoard->RemoveData(nFlag);
    if (m_pTrades) m_pTrades->RemoveData(nFlag);
}

void CGJSExternTabMoudle::ProcData(int nFlag) {
    if (m_pBoard) m_pBoard->ProcData(nFlag);
    if (m_pTrades) m_pTrades->ProcData(nFlag);
}

void CGJSExternTabMoudle::ApplyConfig() {
    if (m_pBoard) m_pBoard->ApplyConfig();
    if (m_pTrades) m_pTrades->ApplyConfig();
}

// ---- CGJSExternTabWnd -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGJSExternTabWnd, CPanelView)

CGJSExternTabWnd::CGJSExternTabWnd() : CSideTabView(0, kModuleId) {}
CGJSExternTabWnd::~CGJSExternTabWnd() = default;
