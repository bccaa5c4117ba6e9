#include "src/shellhost/SockModule.h"

#include "src/shellhost/ChildView.h"

#include "src/appstate/GlobalState.h"

#include "platform/gdi/Dc.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kLineFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

CString ImagePath(const char* file) {
    return CString(g_MyExePath) + "definesys\\Images\\" + file;
}

}  // namespace

CSockModule::CSockModule() {
    m_strMessage = "系统运行正常";
    GetImage(m_bmpSysOpen, ImagePath("SysOpen.bmp"));
    GetImage(m_bmpSysClose, ImagePath("Sysclose.bmp"));
    GetImage(m_bmpUserOpen, ImagePath("UserOpen.bmp"));
    GetImage(m_bmpUserClose, ImagePath("UserClose.bmp"));
    GetImage(m_bmpState1, ImagePath("state1.bmp"));
    GetImage(m_bmpState2, ImagePath("state2.bmp"));
    GetImage(m_bmpMessage, ImagePath("popmsg.bmp"));
    GetImage(m_bmpBack, ImagePath("bottom_bg.bmp"));
    GetImage(m_bmpImage, ImagePath("bottom_line.bmp"));
}

CSockModule::~CSockModule() = default;

int CSockModule::StateCode(int quote, int precious) {
    if (g_UseGJSHQ) {
        if (quote) return precious ? 1 : 2;
        return precious ? 3 : 4;
    }
    return quote ? 1 : 2;
}

int CSockModule::SetServerState(int quote, int precious) {
    m_nState = StateCode(quote, precious);
    if (m_nState == m_nLastState) return 0;
    m_nLastState = m_nState;
    return 1;
}

bool CSockModule::QuoteDown() const {
    if (g_UseGJSHQ) return m_nState == 3 || m_nState == 4;
    return m_nState == 2;
}

void CSockModule::Draw(CDC* pDC, int) {
    if (m_bHide || !pDC) return;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* old = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12Bold) : nullptr;
    const COLORREF oldColour = pDC->GetTextColor();
    const int limit = m_rect.right - kIconStrip;

    CRect area(m_rect.left + 4, m_rect.top, limit, m_rect.bottom);
    const int width = pDC->GetTextExtent(m_strMessage).cx;
    if (m_rect.left + 4 + width < limit) {
        area.right = m_rect.left + 4 + width;
        m_rcMessage = area;
    }
    pDC->SetTextColor(QuoteDown() ? g_MyUiColor[3] : kWhite);
    pDC->DrawText(m_strMessage, &area, kLineFormat);

    if (g_UseGJSHQ) {
        pDC->SetTextColor(m_nState == 2 || m_nState == 4 ? g_MyUiColor[3] : kWhite);
        const int left = area.right + 5;
        const int gjsWidth = pDC->GetTextExtent(m_strMessageGjs).cx;
        if (left + gjsWidth < limit) {
            CRect gjs(left, m_rect.top, left + gjsWidth, m_rect.bottom);
            pDC->DrawText(m_strMessageGjs, &gjs, kLineFormat);
            m_rcMessageGjs = gjs;
        }
    }

    m_ptIcon = CPoint(m_rect.right - 22, m_rect.top + 2);
    const int x = m_ptIcon.x;
    const int y = m_ptIcon.y;
    DrawPosImage(pDC, &m_bmpMessage, CPoint(x + 4, y));
    DrawPosImage(pDC, m_nState == 1 ? &m_bmpState1 : &m_bmpState2, CPoint(x - 18, y));
    DrawPosImage(pDC, m_bUserRadar ? &m_bmpUserOpen : &m_bmpUserClose, CPoint(x - 40, y));
    DrawPosImage(pDC, m_bSysRadar ? &m_bmpSysOpen : &m_bmpSysClose, CPoint(x - 62, y));

    pDC->SetTextColor(oldColour);
    if (old) pDC->SelectObject(old);
    pDC->SetBkMode(oldMode);
}

CRect CSockModule::GetStateRect(int area) {
    const int x = m_ptIcon.x;
    const int y = m_ptIcon.y;
    switch (area) {
        case 1:
            return CRect(x - 58, y, x - 36, y + 18);
        case 2:
            return CRect(x - 40, y, x - 18, y + 18);
        case 3:
            return CRect(x - 22, y, x, y + 18);
        case 4:
            return CRect(x - 4, y, x + 20, y + 18);
        case 5:
            return g_UseGJSHQ ? m_rcMessage : CRect(m_rect.left, m_rect.top, x, m_rect.bottom);
        case 6:
            return m_rcMessageGjs;
        default:
            return CRect(0, 0, 0, 0);
    }
}

int CSockModule::GetClickState(CPoint pt) {
    for (int area = 1; area <= 6; ++area) {
        if (GetStateRect(area).PtInRect(pt)) return area;
    }
    return -1;
}
