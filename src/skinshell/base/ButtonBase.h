#pragma once
// CButtonBase: skinshell's owner-drawn push button. It makes itself owner-drawn (created or
// subclassed), follows the mouse to know when it is hovered (WM_MOUSEMOVE, WM_MOUSELEAVE through
// TrackMouseEvent), shows the hand cursor (WM_SETCURSOR), and paints through one of four faces
// into an off-screen context: disabled; else hover, then pressed over it when the item is
// selected or the pressed flag is set; else normal. Derived buttons replace the faces.

#include "platform/afx/Button.h"

class CButtonBase : public CButton {
public:
    CButtonBase();
    ~CButtonBase() override;

    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetChangeMoseFlag(bool change) { m_bChangeCursor = change; }

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    virtual void DrawNormalFace(CDC* pDC);
    virtual void DrawHoverFace(CDC* pDC);
    virtual void DrawPressFace(CDC* pDC);
    virtual void DrawDisableFace(CDC* pDC);

    bool IsHovered() const { return m_bHover; }
    // The cursor every button shows (a copy of the platform's hand, made once), or null.
    static HCURSOR HandCursor();

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    void OnMouseIn();

    bool m_bHover = false;
    bool m_bPressed = false;  // set by derived buttons to show the pressed face
    bool m_bChangeCursor = true;

private:
    // The default faces: button face colour, the text centred on one line, a 3-D edge.
    void DrawDefaultFace(CDC* pDC, bool sunken, bool focus);
};
