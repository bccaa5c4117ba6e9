#include "src/newsmarks/SkinScroll.h"

#include "platform/user/Window.h"

void CSkinScrollWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_pHosted && m_pHosted->GetSafeHwnd()) m_pHosted->MoveWindow(0, 0, cx, cy);
}

BOOL CSkinScrollWnd::OnEraseBkgnd(CDC*) {
    return TRUE;  // the hosted window covers the frame
}

void CSkinScrollWnd::PostNcDestroy() {
    delete this;
}

CWnd* g_AttachSkinScroll(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return nullptr;
    CWnd* parent = window->GetParent();
    if (!parent) return nullptr;
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    auto* frame = new CSkinScrollWnd;
    if (!frame->Create(nullptr, CSkinScrollWnd::kWindowText, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent,
                       static_cast<UINT>(window->GetDlgCtrlID()))) {
        delete frame;
        return nullptr;
    }
    frame->m_pHosted = window;
    window->SetParent(frame);
    window->MoveWindow(0, 0, rect.Width(), rect.Height());
    ::SetWindowLongPtr(window->GetSafeHwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    return frame;
}

CWnd* g_GetSkinScrollFrame(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return nullptr;
    auto* frame = dynamic_cast<CSkinScrollWnd*>(CWnd::FromHandlePermanent(::GetParent(window->GetSafeHwnd())));
    return frame && frame->m_pHosted == window ? frame : nullptr;
}
