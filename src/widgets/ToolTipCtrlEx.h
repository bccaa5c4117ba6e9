#pragma once
// CToolTipCtrlEx: the chart windows' tooltip, a standard tooltip control that paints itself. A
// one-line tip is a single coloured title band; a tip of several lines shows its first
// non-empty line in the band and the rest, word-wrapped, over a lighter body. The tip places
// itself at the pointer's column (kept 25 pixels before the screen's right edge) and frames
// itself with a dark one-pixel border. User-interface thread only.

#include "platform/afx/ToolTip.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CToolTipCtrlEx : public CToolTipCtrl {
    DECLARE_DYNAMIC(CToolTipCtrlEx)

public:
    // Owns a 12-pixel "宋体" font for its texts.
    CToolTipCtrlEx();
    ~CToolTipCtrlEx() override;

    // The standard control with a border the tip paints itself.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0) override;

    // What one paint of a text lays out, measured in the tip's font.
    struct Layout {
        int lines = 0;  // lines of the text
        int width = 0;  // the widest line (the whole text for one line) + 7
        CString title;  // the first non-empty line
        CString body;   // the text after the title's line (several lines only)
    };
    Layout Measure(CDC* pDC, CString text);
    // The window rectangle for a tip of width and lines at the pointer's column cursorX, the
    // window's top kept.
    static CRect Place(int top, int cursorX, int width, int lines, int textHeight, int screenWidth);
    // Fills the title band (rows top .. top + height) with the vertical gradient from `from`
    // towards `to`; nothing for a height of 0 or less.
    static void FillBand(CDC* pDC, int left, int right, int top, int height, COLORREF from, COLORREF to);

    static constexpr COLORREF kBandTop = RGB(255, 255, 180);
    static constexpr COLORREF kBandTarget = RGB(190, 190, 24);
    static constexpr COLORREF kBody = RGB(250, 250, 225);
    static constexpr COLORREF kText = RGB(0, 0, 0);
    static constexpr COLORREF kBorder = RGB(20, 20, 0);
    static constexpr int kEdgeGap = 25;  // pixels kept free before the screen's right edge

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcPaint() override;

    CFont m_font;
};
