#pragma once
// The scroll frame that hosts a scrolling window (a list, a rich edit): the frame takes the
// window's place in its parent and the window fills the frame. The window's user data points to
// its frame, which the owner moves to resize the pair. The window keeps its own scroll bar.

#include "platform/afx/Wnd.h"

class CSkinScrollWnd : public CWnd {
public:
    static constexpr const char* kWindowText = "SkinScrollBarFrame";

    CSkinScrollWnd() = default;
    ~CSkinScrollWnd() override = default;

    // The hosted window.
    CWnd* m_pHosted = nullptr;

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void PostNcDestroy() override;  // the frame deletes itself
};

// Wraps `window` in a new frame (created in its place, same rectangle and parent, visible) and
// returns the frame; null when the window has no window handle or no parent.
CWnd* g_AttachSkinScroll(CWnd* window);

// The frame of a window wrapped by g_AttachSkinScroll; null for any other window.
CWnd* g_GetSkinScrollFrame(CWnd* window);
