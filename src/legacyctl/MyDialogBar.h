#pragma once
// CMyDialogBar: a dialog bar that fills its background around its child controls (never over
// them) with a brush and frames itself with a pen, both shared by every dialog bar of the
// process: SetBkColor or SetBorderAttr on one bar changes how every bar looks at its next
// paint. The shared pen (solid, width 1, 0x0101C8) and brush (solid, 0x96C896) are made on
// first use, on the user-interface thread; only that thread replaces them (a call from another
// thread changes nothing). At WM_INITDIALOG the bar fills its controls from its members
// (UpdateData(FALSE)) after the dialog bar's own initialisation. WM_ERASEBKGND does nothing.

#include "platform/afx/DialogBar.h"

class CMyDialogBar : public CDialogBar {
public:
    static constexpr COLORREF kDefaultBorderColour = 0x0101C8;
    static constexpr COLORREF kDefaultBackColour = 0x96C896;

    CMyDialogBar() = default;
    ~CMyDialogBar() override = default;

    using CDialogBar::Create;
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) override;

    // A width of 0 or more replaces the shared pen; a negative width leaves it as it is.
    void SetBorderAttr(int width, COLORREF colour);
    void SetBkColor(COLORREF colour);
    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange*) override {}
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
