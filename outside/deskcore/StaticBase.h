#pragma once
// CStaticBase: a static text with colours of its own: text colour, background colour and a
// one-pixel border colour (each CLR_NONE until set: the parent's WM_CTLCOLORSTATIC text colour
// and brush, no border). Text statics (left, centred, right, simple, no word wrap) are drawn
// by the class; pictures, frames and owner-drawn statics by the platform's static.

#include "platform/afx/Static.h"

class CStaticBase : public CStatic {
    DECLARE_DYNAMIC(CStaticBase)

public:
    CStaticBase() = default;
    ~CStaticBase() override = default;

    void SetFontColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetBorderColor(COLORREF color);
    COLORREF GetFontColor() const { return m_text; }
    COLORREF GetBkColor() const { return m_back; }
    COLORREF GetBorderColor() const { return m_border; }

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetText(LPCTSTR lpszText) override;

private:
    bool DrawsItself() const;
    COLORREF m_text = CLR_NONE;
    COLORREF m_back = CLR_NONE;
    COLORREF m_border = CLR_NONE;
};
