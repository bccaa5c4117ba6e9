#pragma once
// CSkinBtn: an owner-drawn button that shows one of four image files by its state (normal,
// hover, pressed, disabled) at the image's natural size, over a snapshot of the parent's
// background taken at the first erase. The window text is not drawn. Hover and pressed show
// only while the button has the focus; the pointer's hover is watched with a 10 ms timer until
// it leaves the window.

#include "platform/core/CString.h"
#include "platform/afx/Button.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

class CSkinBtn : public CButton {
    DECLARE_DYNAMIC(CSkinBtn)

public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    static constexpr UINT_PTR kHoverTimer = 1;

    CSkinBtn() = default;
    ~CSkinBtn() override;

    void SetStateImages(CString normal, CString hover, CString pressed, CString disabled);
    // The image file of a state.
    CString StateImage(int state) const;

    // CButton overrides
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CString m_strImgNormal;
    CString m_strImgHover;
    CString m_strImgPressed;
    CString m_strImgDisabled;
    int m_nStyle = 0;  // 4 once the images are set
    int m_nState = kNormal;
    BYTE m_bHover = 0;
    BYTE m_bEnabled = 1;
    CDC m_dcBack;  // the parent's background under the button
    CBitmap m_bmpBack;
    BOOL m_bBackTaken = FALSE;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnEnable(BOOL bEnable) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    bool CursorInside() const;
};
