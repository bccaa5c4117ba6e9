#pragma once
// CButtonHperlink: a button drawn as a text link: its window text in one line, left and top
// aligned and cut with an ellipsis, with an optional underline, over whatever lies beneath (it
// erases nothing), and the library's hand cursor (resource 8007) while the pointer is over it.
// The dialogs set the public members after construction. The button makes itself owner-drawn
// when it is attached; clicks are the platform button's (BN_CLICKED to the parent).

#include "platform/afx/Button.h"
#include "platform/gdi/GdiClasses.h"

class CButtonHperlink : public CButton {
    DECLARE_DYNAMIC(CButtonHperlink)

public:
    CButtonHperlink();
    ~CButtonHperlink() override;

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_clrText = RGB(0, 0, 0);
    int m_bUseColor = 1;     // text and underline in m_clrText; else the context's text colour, black line
    int m_bNoUnderline = 0;  // 1: no line under the text
    int m_bSmallFont = 0;    // 1: the 9-pixel font instead of the 13-pixel one
    CFont m_fontNormal;
    CFont m_fontSmall;

    // The hand cursor every link shares (null when the library's cursor cannot be loaded).
    static HCURSOR HandCursor();

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};
