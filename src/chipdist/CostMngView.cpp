#include "src/chipdist/CostMngView.h"

#include "src/appstate/GlobalState.h"
#include "src/chipdist/CostMode.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

#include <utility>

IMPLEMENT_DYNAMIC(CCostMngView, CPanelView)

namespace {

// The scheme's information text (资讯文字), as the header's settings button writes it.
constexpr int kNoticeColour = 18;

}  // namespace

CCostMngView::CCostMngView() : m_pCost(std::make_unique<CCostMode>()) {
    m_pModule = m_pCost.get();
    m_pCost->m_pView = this;
}

CCostMngView::~CCostMngView() {
    m_pModule = nullptr;
}

void CCostMngView::SetHistoryQuote(CHisQuotes* quotes) {
    if (!m_pCost) return;
    m_pCost->m_pOwner = this;
    m_pCost->BindHisQuotes(quotes);
}

void CCostMngView::MouseMove(short position, float price) {
    if (m_pCost) m_pCost->OnCursorMove(position, price);
}

void CCostMngView::OnSizeChange() {
    if (m_pCost) m_pCost->ReadChartExtent();
}

void CCostMngView::SetNotice(std::vector<CString> lines) {
    if (lines == m_notice) return;
    m_notice = std::move(lines);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CCostMngView::RequestData() {
    if (m_pCost) m_pCost->RequestData();
}

void CCostMngView::RemoveData(int nFlag) {
    if (m_pCost) m_pCost->RemoveData(nFlag);
}

void CCostMngView::ProcData(int nFlag) {
    if (m_pCost) m_pCost->ProcData(nFlag);
}

void CCostMngView::SetStockID(LONG lStockID) {
    CPanelView::SetStockID(lStockID);
    if (m_pCost) m_pCost->SetStockID(lStockID);
}

void CCostMngView::ApplyConfig() {
    if (m_pCost) m_pCost->ApplyConfig();
}

int CCostMngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    if (result == -1) return -1;
    if (m_pCost) m_pCost->m_pOwner = this;
    return 0;
}

void CCostMngView::OnSize(UINT nType, int cx, int cy) {
    if (m_pCost) {
        CRect rc;
        GetClientRect(&rc);
        rc.left += m_nOffset1;
        rc.top += m_nOffset2;
        rc.right -= m_nOffset3;
        rc.bottom -= m_nOffset4;
        m_pCost->Size(rc);
    }
    CPanelView::OnSize(nType, cx, cy);
}

void CCostMngView::OnPaint() {
    CPaintDC dc(this);
    if (!m_pCost || m_pCost->m_rect.IsRectEmpty()) return;
    CMemDC mem(&dc, m_pCost->m_rect);
    m_pCost->Draw(&mem, 1);
    if (m_notice.empty()) return;
    // The notice stands in the middle, above the legend, one centred line under the other.
    const CRect& rc = m_pCost->m_rect;
    const int line = mem.GetTextExtent("股").cy + 4;
    int top = rc.top + rc.Height() / 3 - static_cast<int>(m_notice.size()) * line / 2;
    const int oldMode = mem.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = mem.SetTextColor(g_MyUiColor[kNoticeColour]);
    for (const CString& text : m_notice) {
        CRect where(rc.left + 2, top, rc.right - 2, top + line);
        mem.DrawText(text, &where, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        top += line;
    }
    mem.SetTextColor(oldColour);
    mem.SetBkMode(oldMode);
}

void CCostMngView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pCost) m_pCost->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
