#pragma once
// Skinned check boxes and radio buttons.
//
// CCheckBoxBase is the platform's button (check box, 3-state box or radio button: clicks,
// Space, BN_CLICKED, BM_GETCHECK/BM_SETCHECK, automatic groups all as usual) drawn in the
// deskcore skin, with a background colour, a text colour and a font size of its own when they
// are set. Without them it takes the parent's WM_CTLCOLORSTATIC answer and the dialog's font.
// Push-like, owner-drawn and picture buttons are drawn by the platform's button.
//
// CXPCheckBox is the check box of the dialogs; CXPRadioBox the radio button, whose
// SetCheck(check, group) also clears the other radio buttons of its group when it checks.

#include "outside/deskcore/DeskSkin.h"
#include "platform/afx/Button.h"

class CCheckBoxBase : public CButton {
    DECLARE_DYNAMIC(CCheckBoxBase)

public:
    CCheckBoxBase() = default;
    ~CCheckBoxBase() override;

    // Background behind the box and text (CLR_NONE: the parent's WM_CTLCOLORSTATIC brush).
    void SetBackColor(COLORREF color);
    // Text colour (CLR_NONE: the colour the parent's WM_CTLCOLORSTATIC answer chose).
    void SetTextColor(COLORREF color);
    // Size of the text in tenths of a point, in the control's font face (0: the control's font).
    void SetFontSize(int size);

    COLORREF GetBackColor() const { return m_back; }
    COLORREF GetTextColor() const { return m_text; }
    int GetFontSize() const { return m_fontSize; }
    bool IsHot() const { return m_hover.Hot(); }

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnEnable(BOOL bEnable) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    bool DrawsItself() const;
    HFONT TextFont();
    COLORREF m_back = CLR_NONE;
    COLORREF m_text = CLR_NONE;
    int m_fontSize = 0;
    HFONT m_font = nullptr;  // made for m_fontSize from m_fontFrom
    HFONT m_fontFrom = nullptr;
    deskcore::Hover m_hover;
};

class CXPCheckBox : public CCheckBoxBase {
    DECLARE_DYNAMIC(CXPCheckBox)

public:
    CXPCheckBox() = default;
    ~CXPCheckBox() override = default;
};

class CXPRadioBox : public CCheckBoxBase {
    DECLARE_DYNAMIC(CXPRadioBox)

public:
    CXPRadioBox() = default;
    ~CXPRadioBox() override = default;

    // Non-zero when checked.
    int GetCheck() const;
    // Sets the check state; with clearGroup non-zero and nCheck non-zero the other radio
    // buttons of the button's group are cleared too. Returns the previous state.
    unsigned long SetCheck(int nCheck, int clearGroup);
    using CButton::SetCheck;
};
