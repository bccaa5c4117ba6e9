#pragma once
// CmyXPButton: the skinned push button. It behaves as the platform's button of its style (the
// same messages, BN_CLICKED to the parent, keyboard and default-button handling) and draws
// push buttons and group boxes in the deskcore skin: a flat face that lights up under the
// pointer, darkens while pressed and has a blue ring when it is the default or has the focus.
// A push button with BS_BITMAP or BS_ICON shows its picture (CButton::SetBitmap, SetIcon)
// centred on that face. Check boxes, radio buttons and owner-drawn buttons are drawn by the
// platform's button.

#include "outside/deskcore/DeskSkin.h"
#include "platform/afx/Button.h"

class CmyXPButton : public CButton {
    DECLARE_DYNAMIC(CmyXPButton)

public:
    CmyXPButton() = default;
    ~CmyXPButton() override = default;

    // True while the pointer is over the button.
    bool IsHot() const { return m_hover.Hot(); }

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnEnable(BOOL bEnable) override;

private:
    bool DrawsItself() const;
    deskcore::Hover m_hover;
};
