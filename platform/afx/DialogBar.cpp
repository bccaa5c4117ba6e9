#include "platform/afx/DialogBar.h"

#include "platform/afx/App.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() {
    // The template's controls place themselves; the bar adds no borders of its own.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
    HINSTANCE lib = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    const platform::ui::DialogTemplate* found = platform::ui::FindDialogTemplate(lib, lpszTemplateName);
    if (!found || !pParentWnd) return FALSE;
    // A child without caption or frame, visible as nStyle says; the control-bar bits are kept
    // as the bar style.
    platform::ui::DialogTemplate t = *found;
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_VISIBLE |
                           DS_MODALFRAME)) |
              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (nStyle & WS_VISIBLE);
    t.rect = RECT{0, 0, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top};
    m_dwStyle = nStyle & CBRS_ALL;
    HWND hwnd = platform::ui::CreateDialogWindow(lib, t, pParentWnd->GetSafeHwnd(), nullptr, 0, this);
    if (!hwnd) return FALSE;
    ::SetWindowLongPtr(hwnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    CFrameWnd* frame = pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParentWnd)
                                                                      : AfxGetParentFrame(pParentWnd);
    if (frame) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Handles first: a control (or the bar) a handler destroys is skipped.
    std::vector<HWND> controls;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
    HWND self = m_hWnd;
    for (HWND c : controls) {
        if (!::IsWindow(self)) return;
        if (!::IsWindow(c)) continue;
        UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
        // Static texts (IDC_STATIC, -1 as a word) and id 0 are no commands.
        if (id == 0 || id == 0xFFFF || id == static_cast<UINT>(-1)) continue;
        CCmdUI state;
        state.m_nID = id;
        state.m_pOther = CWnd::FromHandle(c);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
