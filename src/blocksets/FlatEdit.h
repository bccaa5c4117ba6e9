#pragma once
// CFlatEdit: an edit box with a one-pixel border in a fixed colour (188, 188, 188), an optional
// set of accepted characters and an optional tooltip; the edit box of the keyboard search bar.
//
// The border is drawn after the usual painting and on non-client painting: around the window
// rectangle when the edit has a vertical scroll bar (so the bar is inside it), else around the
// client rectangle. With accepted characters set, any other typed character is refused with the
// default beep, except Ctrl+C (3), Backspace (8) and Ctrl+V (22); a two-byte GBK character is
// refused whole (its trail byte never reaches the edit alone).

#include "platform/afx/Edit.h"
#include "platform/core/CString.h"

#include <memory>

class CDC;
class CToolTipCtrl;

class CFlatEdit : public CEdit {
    DECLARE_DYNAMIC(CFlatEdit)

public:
    CFlatEdit();
    ~CFlatEdit() override;

    void SetValidChars(const char* lpszChars);
    // Creates the tooltip (always-tip style, 150 pixels wide) when it has none, adds the edit
    // as its tool with the text and activates it.
    void SetTipText(CString strText);
    // Left margin = nMargin, right margin = 1 pixel.
    void SetTextMargins(int nMargin);
    // The border on a context whose origin is the window's top-left corner.
    void DrawBorder(CDC* pWindowDC);
    // Whether a typed character (a byte, or a two-byte character in one message) passes.
    bool Accepts(UINT nChar) const;

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

    const COLORREF m_clrBorder;
    CToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnNcPaint() override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The sound of a refused character (the default beep).
    virtual void Beep();

private:
    void PaintBorder();

    std::unique_ptr<CToolTipCtrl> m_pToolTip;
    CString m_strValidChars;
    bool m_bSkipTrail = false;  // the lead byte of a refused two-byte character came last
};
