#pragma once
// The parts a skinned caption is made of, shared by skinshell's frame bar and the older controls
// library's bar.
//
// skinshell::CTitleStrip: an owner-drawn strip (the creator gives BS_OWNERDRAW; creating it adds
// BS_VCENTER) showing its window text in the 12-pixel fixed face, centred on one line with an
// ellipsis, on a vertical gradient whose colours the subclass gives. A left press drags the
// window two levels up (WM_SYSCOMMAND 0xF012 to its grandparent). WM_ERASEBKGND does nothing.
//
// skinshell::CCaptionBar: a control bar standing in for a caption: created with CS_DBLCLKS and
// the arrow cursor, window text "MenuBar", laid out across its parent's client width at its bar
// height. A left press on the bar itself drags its parent. The ids of the frame buttons are the
// bar's; what they do is the subclass's.

#include "platform/afx/Button.h"
#include "platform/afx/ControlBar.h"

namespace skinshell {

// Releases the capture and asks the window to start a drag move (SC_MOVE with the caption hit
// code, 0xF012); nothing for a null window.
void DragWindow(CWnd* window);
// The same for the window two levels above the child.
void DragGrandparent(CWnd* child);

class CTitleStrip : public CButton {
public:
    struct Colours {
        COLORREF top;
        COLORREF bottom;
        COLORREF text;
    };

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // The colours of the next paint.
    virtual Colours StripColours() const = 0;

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

class CCaptionBar : public CControlBar {
public:
    // Child ids of the frame buttons.
    static constexpr UINT kMinimiseId = 100;
    static constexpr UINT kMaximiseId = 101;
    static constexpr UINT kCloseId = 102;

    // extraStyle: window style bits every creation adds to the style given.
    explicit CCaptionBar(DWORD extraStyle = 0) : m_dwExtraStyle(extraStyle) {}

    using CWnd::Create;
    using CWnd::CreateEx;
    // Borders (left, top, right, bottom), the style (window bits and CBRS_ bits), the id.
    BOOL CreateEx(CWnd* parent, DWORD style, int left, int top, int right, int bottom, UINT id);
    BOOL Create(CWnd* parent, DWORD style, UINT id);

    int GetBarHeight() const { return m_nBarHeight; }

    // CControlBar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar's buttons are not updated through the command-update walk.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    DWORD m_dwFullStyle = 0;
    int m_nBarHeight = 30;

private:
    DWORD m_dwExtraStyle;
};

}  // namespace skinshell
