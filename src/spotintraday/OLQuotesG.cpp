#include "src/spotintraday/OLQuotesG.h"

#include "src/spotintraday/OLQuotesModuleG.h"

#include "outside/bcmenu/BCMenu.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

IMPLEMENT_DYNAMIC(COLQuotesG, CWnd)

using namespace spotintraday;

namespace {

const char* kOLQuotesGLibrary = "spotintraday.dll";

// Menu 5000 of the library: the chart's right-button menu first; three further popups the
// chart does not use.
platform::ui::MenuTemplate RightMenu() {
    using Item = platform::ui::MenuTemplateItem;
    std::vector<Item> days;
    for (int d = 1; d <= 5; ++d) {
        char text[48];
        std::snprintf(text, sizeof text, "%d日分时\tAlt+%d", d, d);
        days.emplace_back(text, static_cast<UINT>(kMenuOneDay + d - 1));
    }
    Item chart("CRClick", {Item("进入分析图\tF5", kMenuAnalysis), Item("分时明细\tF1", kMenuTicks),
                           Item("多日分时图", days)});
    platform::ui::MenuTemplate menu;
    menu.items = {chart, Item("HRClick", {Item("", 0)}), Item("BRClick", {Item("", 0)}),
                  Item("LRClick", {Item("", 0)})};
    return menu;
}

void RegisterMenu() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::SetMenuResource(platform::ui::ResourceLibrary(kOLQuotesGLibrary),
                                      MAKEINTRESOURCE(kRightMenu), RightMenu());
    });
}

}  // namespace

COLQuotesG::COLQuotesG() : m_pChart(std::make_unique<COLQuotesModuleG>()) {
    m_pModule = m_pChart.get();
    m_pChart->m_pOwner = this;
    m_pChart->m_pView = this;
}

COLQuotesG::~COLQuotesG() {
    m_pModule = nullptr;
}

CMenu* COLQuotesG::Menu() const {
    return m_pMenu.get();
}

// ---- protocol -----------------------------------------------------------------------------------

void COLQuotesG::RequestData() {
    if (m_pChart) m_pChart->RequestData();
}

void COLQuotesG::RemoveData(int flag) {
    if (m_pChart) m_pChart->RemoveData(flag);
}

void COLQuotesG::ProcData(int flag) {
    if (!m_pChart) return;
    m_pChart->ProcData(flag);
    if (GetSafeHwnd()) Invalidate(TRUE);
}

void COLQuotesG::SetStockID(LONG id) {
    m_lStockID = id;
    if (m_pChart) m_pChart->SetStockID(id);
}

int COLQuotesG::KeyDown(UINT key) {
    if (!m_pChart) return 0;
    if (key == VK_RETURN) {
        SendMain(kCmdAnalysisChart);
        return 1;
    }
    return m_pChart->KeyDown(key);
}

void COLQuotesG::ApplyConfig() {
    if (m_pChart) m_pChart->ApplyConfig();
}

void COLQuotesG::LButtonDblClk(CPoint pt) {
    if (m_pChart) m_pChart->LButtonDblClk(pt);
}

BOOL COLQuotesG::OnCmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*) {
    return TRUE;
}

void COLQuotesG::SendMain(UINT command) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) main->SendMessage(WM_COMMAND, command, 0);
}

// ---- messages -----------------------------------------------------------------------------------

int COLQuotesG::OnCreate(LPCREATESTRUCT cs) {
    if (CPanelView::OnCreate(cs) == -1) return -1;
    RegisterMenu();
    platform::ui::ScopedResourceLibrary library(kOLQuotesGLibrary);
    auto menu = std::make_unique<BCMenu>();
    if (menu->LoadMenu(kRightMenu)) m_pMenu = std::move(menu);
    return 0;
}

BOOL COLQuotesG::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void COLQuotesG::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        if (m_pChart) m_pChart->Draw(&dc, 1);
    });
}

void COLQuotesG::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!GetSafeHwnd() || !m_pChart) return;
    CRect client;
    GetClientRect(&client);
    m_pChart->Size(client);
}

void COLQuotesG::OnLButtonDblClk(UINT, CPoint point) {
    if (!GetSafeHwnd() || !m_pChart) return;
    if (m_pChart->m_rect.PtInRect(point)) {
        SendMain(kCmdAnalysisChart);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) m_pChart->LButtonDblClk(point);
}

void COLQuotesG::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pChart) m_pChart->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void COLQuotesG::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pChart) m_pChart->OnMouseMove(point);
    CPanelView::OnMouseMove(nFlags, point);
}

void COLQuotesG::OnRButtonUp(UINT, CPoint point) {
    CMenu* popup = m_pMenu ? m_pMenu->GetSubMenu(0) : nullptr;
    if (!popup || !m_pChart) return;
    for (UINT id = kMenuOneDay; id < kMenuOneDay + 5; ++id)
        popup->CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
    const int n = m_pChart->m_nDays;
    if (n >= 0) popup->CheckMenuItem(kMenuOneDay + static_cast<UINT>(n), MF_BYCOMMAND | MF_CHECKED);
    CPoint screen = point;
    ClientToScreen(&screen);
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, screen.x, screen.y, this));
    if (chosen == kMenuAnalysis)
        SendMain(kCmdAnalysisChart);
    else if (chosen == kMenuTicks)
        SendMain(kCmdTickDetails);
    else if (chosen >= kMenuOneDay && chosen < kMenuOneDay + 5)
        m_pChart->SetDayType(static_cast<int>(chosen - kMenuOneDay));
}
