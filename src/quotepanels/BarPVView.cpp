/*
 * Hosts the volume-by-price module in a panel window and hands requests, the wheel and double
 * clicks on to it. The show-in flag is stored in the module, not here; it travels through the
 * layout file and decides where a double click leads. The constructor only prepares the module,
 * and OnCreate then gives it the stock and asks for the data.
 */
#include "src/quotepanels/BarPVView.h"

#include "src/quotepanels/BarPVModule.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/gdi/MemDC.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CBarPVView, CPanelView)

namespace {
constexpr int kMainQuotePage = 3;
}

CBarPVView::CBarPVView() {
    m_pHosted->m_pOwner = this;
    // A provisional rectangle, so that the module has a non-empty area to lay out before the
    // window reports its real size.
    m_pHosted->Size(CRect(0, 0, 100, 100));
}

CBarPVView::~CBarPVView() = default;

int CBarPVView::get_show_in_flag() {
    return m_pHosted ? m_pHosted->m_nShowIn : 0;
}
void CBarPVView::set_show_in_flag(int flag) {
    if (m_pHosted) m_pHosted->m_nShowIn = flag;
}

void CBarPVView::RequestData() {
    m_pHosted->RequestData();
}

void CBarPVView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pHosted->MouseWheel(zDelta);
}

int CBarPVView::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CBarPVView::layout_save(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[32] = {};
    if (m_pHosted) std::snprintf(value, sizeof value, "%d", m_pHosted->m_nShowIn);
    WritePrivateProfileString(section, "BARPVVIEW_TYPE", value, file);
}

void CBarPVView::layout_load(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[261] = {};
    GetPrivateProfileString(section, "BARPVVIEW_TYPE", "", value, sizeof value, file);
    // Text that does not start with a number reads as 0, the stand-alone page.
    if (m_pHosted) m_pHosted->m_nShowIn = std::atoi(value);
}

int CBarPVView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pHosted->m_pOwner = this;
    // The stock goes in before the request, which is made for the module's current stock.
    m_pHosted->SetStockID(m_lStockID);
    m_pHosted->RequestData();
    return result;
}

void CBarPVView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A pane of a custom layout leaves double clicks to the layout.
    if (m_layout_view_type != 0 || !m_pHosted) return;
    // As a pane, only clicks inside the client area reach the module.
    if (m_pHosted->m_nShowIn) {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) m_pHosted->LButtonDblClk(point);
    } else if (g_MyChildView) {
        // The stand-alone page goes back to the main quote page.
        g_MyChildView->RemovePanelView(0);
        g_MyChildView->ActivePanelView(kMainQuotePage, 1);
    }
    CPanelView::OnLButtonDblClk(nFlags, point);
}
