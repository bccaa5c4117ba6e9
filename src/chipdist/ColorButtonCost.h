#pragma once
// The colour controls of the chip distribution's settings dialog.
//
// CColorButtonCost: an owner-drawn push button showing a colour swatch and a drop-down arrow. A
// click opens CColorWnd below it (a second click while it is open closes it). SetColor with a
// new colour repaints the button and posts its parent WM_COMMAND with notification code
// kColorChanged (100) in the high word, the control id in the low word and the button's
// window handle as lParam; an equal colour does nothing. Messages: BN_CLICKED (reflected),
// WM_APP + 100 (the standard colour dialog; OK sets its colour), WM_MOUSEMOVE / WM_MOUSELEAVE /
// WM_MOUSEHOVER (hot state, 50 ms hover), WM_LBUTTONDOWN / UP (pressed state), WM_ENABLE.
//
// CColorWnd: the pop-up grid of 32 named colours, 7 to a row in 18-pixel cells, with an entry
// "其他颜色..." at the bottom that asks the button for the standard colour dialog. Releasing
// the mouse on the cell it was pressed on chooses it and closes the pop-up; releasing on
// another cell chooses nothing. Losing activation closes it. Each cell has a tooltip with its
// name (tool id 100 + index).

#include "platform/afx/Button.h"
#include "platform/afx/ToolTip.h"
#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <vector>

class CColorButtonCost;

struct tagCOLORITEM {
    COLORREF color;  // kOtherColor marks the "其他颜色..." entry
    CRect rect;
    BOOL bCurrent;
};

class CColorWnd : public CWnd {
public:
    static constexpr COLORREF kOtherColor = static_cast<COLORREF>(-1);
    static constexpr int kCell = 18;
    static constexpr int kColumns = 7;
    static constexpr int kClientWidth = 126;
    static constexpr int kClientHeight = 121;
    static constexpr int kColorCount = 32;

    CColorWnd();
    ~CColorWnd() override;

    // Creates and shows the pop-up below owner's window (centred in the work area without an
    // owner), with colour marked as the current one.
    BOOL Show(CColorButtonCost* owner, COLORREF colour);
    // The first item whose rectangle holds the point (client coordinates), or -1.
    int HitTest(CPoint pt) const;
    // The name of palette colour i (0..31), for tooltips.
    static const char* ColorName(int i);
    static COLORREF PaletteColor(int i);

    CColorButtonCost* m_pOwner = nullptr;
    COLORREF m_crCurrent = 0;
    CToolTipCtrl m_tip;
    std::vector<tagCOLORITEM> m_items;
    int m_nCount = 0;
    int m_x = 0;  // layout cursor of the next cell
    int m_y = 0;
    int m_nHot = -1;
    int m_nPressed = -1;
    BOOL m_bTracking = FALSE;

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT, CPoint) override {}
    void OnDestroy() override;

private:
    void AddColor(COLORREF colour, int index);
    void AddOther();
    // Paints the whole off-screen image.
    void PaintImage();
    // Draws item i into the off-screen image (and, with copy, onto the window).
    void DrawItem(int i, bool copy);
    void CopyImage(CDC* pDC, const CRect& rc);
    void FreeImage();

    CDC m_dcImage;
    CBitmap m_bmpImage;
    CBitmap* m_pOldBitmap = nullptr;
    CPen m_penGrey;
    CPen m_penWhite;
    CBrush m_brFace;
    CBrush m_brWhite;
};

class CColorButtonCost : public CButton {
    DECLARE_DYNAMIC(CColorButtonCost)

public:
    static constexpr UINT kColorChanged = 100;              // notification code of a new colour
    static constexpr UINT kOpenColorDialog = WM_APP + 100;  // from the pop-up's last entry

    CColorButtonCost();
    ~CColorButtonCost() override;

    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_crColor; }

    CColorWnd m_wndColor;
    COLORREF m_crColor = 0;
    BYTE m_bHover = 0;
    BYTE m_bPressed = 0;
    BYTE m_bDisabled = 0;
    BYTE m_bTracking = 0;

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnOpenColorDialog(WPARAM wParam, LPARAM lParam);

    // The click: closes an open pop-up, else opens it.
    void OnClicked();
    // Paints the button into dc for a client area of width x height.
    void Paint(CDC* dc, int width, int height);

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;

private:
    void RepaintNow();
};
