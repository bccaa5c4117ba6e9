#pragma once
// CNumEdit: an edit box that takes only number characters while typing and tidies the number
// when it loses the focus ("007" -> "7", "12.500" -> "12.5", ".5" -> "0.5").
//
// Messages: WM_CHAR (the typing filter), WM_KILLFOCUS (tidying). The skinned edit box's own
// handlers (its border drawing and hover) are passed over: every message this class does not
// filter goes straight to the plain edit's handling.

#include "outside/deskcore/XPEditBox.h"

class CNumEdit : public CXPEditBox {
public:
    CNumEdit() = default;

    // 1 also accepts "-" and ";"; 0 and any other value: digits and one decimal point.
    void SetType(int type) { m_nType = type; }
    int GetType() const { return m_nType; }

    // Whether a typed character is let through, given the text already in the box.
    static bool Accepts(int type, UINT nChar, const CString& current);
    // The tidied form of a number's text.
    static CString Tidy(const CString& text);

protected:
    // CWnd overrides
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // The skinned edit box's handlers, skipped on purpose.
    void OnNcPaint() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL bEnable) override;

private:
    int m_nType = 0;
};
