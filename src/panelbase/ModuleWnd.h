#pragma once
// CModuleWnd: a child window that is also a module. Views that want their drawn part in a
// window of its own derive from it instead of keeping a window-less CModule; an owner treats
// the window exactly like a module (sizes it, forwards input, data and review calls).
//
// The module part keeps the whole protocol of CModule with its defaults, except GetModuleID,
// which answers 0 for a module window (CModule::GetModuleID gives the stored id).
//
// Window side: WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEMOVE get default processing (derived
// windows override the handlers); WM_MOUSELEAVE nothing; WM_RBUTTONUP is handed to the parent
// in the parent's client coordinates unless the module runs inside a custom layout; WM_PAINT
// fills the client area with the scheme background (g_MyUiColor[0]) through an off-screen
// context.
//
// Give the downloader the module part: static_cast<CModule*>(this) (see Module.h).

#include "src/panelbase/Module.h"

#include "platform/afx/Wnd.h"

class CModuleWnd : public CWnd, public CModule {
    DECLARE_DYNAMIC(CModuleWnd)

public:
    CModuleWnd();
    // The module part goes first (its download requests and queued messages are dropped),
    // then the window.
    ~CModuleWnd() override;

    // Creates the child window: the given window class (null: the default class), no title,
    // WS_CHILD | WS_VISIBLE, the rectangle, parent and control id.
    virtual BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr);
    using CWnd::Create;

    // CModule overrides
    int GetModuleID() override;  // 0 for a module window

    // Both bases name these; both stay reachable.
    using CModule::OnCmdMsg;
    using CModule::OnRButtonUp;
    using CWnd::OnCmdMsg;

protected:
    // CWnd overrides
    void OnMouseLeave() override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnPaint() override;
};

namespace panelbase {

// Hands a right-button release at `point` (client coordinates of wnd) to wnd's parent as a
// sent WM_RBUTTONUP with the same key flags and the point in the parent's client coordinates.
// Nothing when wnd has no parent.
void SendRButtonUpToParent(CWnd* wnd, UINT nFlags, CPoint point);

}  // namespace panelbase
