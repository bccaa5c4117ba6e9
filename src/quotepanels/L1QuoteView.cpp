#include "src/quotepanels/L1QuoteView.h"

#include "src/quotepanels/QuoteModule.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/gdi/MemDC.h"

#include <cstdio>
#include <cstdlib>

CL1QuoteView::CL1QuoteView() : m_pQuote(new CQuoteModule) {
    m_pModule = m_pQuote;
    m_pQuote->m_pOwner = this;
    m_pQuote->m_pView = this;
    m_brBorder.CreateSolidBrush(g_MyUiColor[6]);
}

CL1QuoteView::~CL1QuoteView() {
    m_pQuote->RemoveData(1);
    m_pModule = nullptr;
    delete m_pQuote;
}

void CL1QuoteView::SetMode(int mode) {
    m_pQuote->m_nBoardMode = mode;
}

void CL1QuoteView::RequestData() {
    m_pQuote->RequestData();
}
void CL1QuoteView::RemoveData(int nFlag) {
    m_pQuote->RemoveData(nFlag);
}
void CL1QuoteView::ProcData(int nFlag) {
    m_pQuote->ProcData(nFlag);
}
void CL1QuoteView::StartReview() {
    m_pQuote->StartReview();
}
void CL1QuoteView::EndReview() {
    m_pQuote->EndReview();
}
void CL1QuoteView::Review(LONG lTime) {
    m_pQuote->Review(lTime);
}

void CL1QuoteView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pQuote->SetStockID(lStockID);
}

void CL1QuoteView::ApplyConfig() {
    m_pQuote->Size(Inner());
    m_brBorder.DeleteObject();
    m_brBorder.CreateSolidBrush(g_MyUiColor[6]);
    m_pQuote->ApplyConfig();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CL1QuoteView::layout_save(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[32];
    std::snprintf(value, sizeof value, "%d", m_pQuote->m_nBoardMode);
    WritePrivateProfileString(section, "MODE_TYPE", value, file);
    std::snprintf(value, sizeof value, "%d", static_cast<int>(GetStockID()));
    WritePrivateProfileString(section, "stockid", value, file);
}

void CL1QuoteView::layout_load(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[261] = {};
    GetPrivateProfileString(section, "MODE_TYPE", "", value, sizeof value, file);
    if (value[0]) m_pQuote->m_nBoardMode = std::atoi(value);
    value[0] = '\0';
    GetPrivateProfileString(section, "stockid", "", value, sizeof value, file);
    if (value[0]) SetStockID(std::atoi(value));
    m_strLayoutSection = section;
    m_strLayoutFile = file;
}

CRect CL1QuoteView::Inner() const {
    return CRect(m_rcClient.left + m_nOffset1, m_rcClient.top + m_nOffset2, m_rcClient.right - m_nOffset3,
                 m_rcClient.bottom - m_nOffset4);
}

int CL1QuoteView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pQuote->m_pOwner = this;
    return result;
}

void CL1QuoteView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    m_rcClient = CRect(0, 0, cx, cy);
    m_pQuote->Size(Inner());
}

void CL1QuoteView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The strips of the sides whose line is on and whose offset leaves room.
    const struct {
        int flag;
        int offset;
        CRect strip;
    } sides[4] = {
        {m_bBorderLeft, m_nOffset1, CRect(client.left, client.top, client.left + m_nOffset1, client.bottom)},
        {m_bBorderTop, m_nOffset2, CRect(client.left, client.top, client.right, client.top + m_nOffset2)},
        {m_bBorderRight, m_nOffset3,
         CRect(client.right - m_nOffset3, client.top, client.right, client.bottom)},
        {m_bBorderBottom, m_nOffset4,
         CRect(client.left, client.bottom - m_nOffset4, client.right, client.bottom)},
    };
    for (const auto& side : sides) {
        if (side.flag != 1 || side.offset <= 0) continue;
        CMemDC mem(&dc, side.strip);
        mem.FillRect(&side.strip, &m_brBorder);
    }
    const CRect inner(client.left + m_nOffset1, client.top + m_nOffset2, client.right - m_nOffset3,
                      client.bottom - m_nOffset4);
    if (inner.IsRectEmpty()) return;
    CMemDC mem(&dc, inner);
    m_pQuote->Draw(&mem, 1);
}

void CL1QuoteView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_pQuote->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
