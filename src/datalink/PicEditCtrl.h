#pragma once
// The picture fields of the precious-metals login dialog.
//
// CEditVC: an edit whose text is centred vertically: its client area is the height of one line
// of text (the default font's height and external leading), centred in the window, with the
// strips above and below (m_rcTopBand, m_rcBottomBand, window coordinates) painted white in
// the non-client area; the text starts 2 pixels from the left edge.
//
// CPicEditCtrl: a static that holds a CEditVC (id m_nEditId) and shows an image at its right
// end: a 2-pixel grey frame (RGB(185,185,185)) around white, the field at (1, 1) with the
// width less 38 pixels and the height less 2, the image at its natural size 33 pixels left of
// the right edge. The inner field's text sits on white.

#include "platform/core/CString.h"
#include "platform/afx/Edit.h"
#include "platform/afx/Static.h"
#include "platform/gdi/GdiClasses.h"

class CEditVC : public CEdit {
    DECLARE_DYNAMIC(CEditVC)

public:
    CEditVC() = default;
    ~CEditVC() override;

    CRect m_rcTopBand;
    CRect m_rcBottomBand;

protected:
    // CWnd overrides
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    UINT OnGetDlgCode() override;
};

class CPicEditCtrl : public CStatic {
    DECLARE_DYNAMIC(CPicEditCtrl)

public:
    static constexpr int kImageMargin = 33;  // the image's left edge, from the right edge
    static constexpr int kFieldMargin = 38;  // width the field leaves free

    explicit CPicEditCtrl(int nEditId = 1);
    ~CPicEditCtrl() override;

    void SetImagePath(CString path) { m_strImagePath = path; }

    CEditVC m_edit;
    int m_nEditId;
    CString m_strImagePath;
    int m_bPassword = 0;  // set before the window is made: the field hides its characters
    CFont m_font;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CBrush m_brushWhite;
};
