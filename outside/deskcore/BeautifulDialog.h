#pragma once
// CBeautifulDialog: the skinned dialog base. A class-library dialog (CDialog: templates, modal
// and modeless runs, data exchange, the dialog keyboard) whose frame is drawn in the deskcore
// skin: a slate-blue caption band with the title icon and the caption text in white, flat close
// (always), maximise and minimise boxes (when the template style asks for WS_MAXIMIZEBOX or
// WS_MINIMIZEBOX) that light up under the pointer and darken while pressed, and a thin outline in
// the band's colour (a wider sizing border for WS_THICKFRAME). The client area keeps the size
// the template gives it.
//
// Derived dialogs choose their boxes with the template style, set the caption icon with
// SetIcon(icon, TRUE) and change the caption with SetWindowText (the band is repainted at once).
// Child dialogs and dialogs without a caption keep the platform's frame.

#include "platform/afx/Dialog.h"

class CBeautifulDialog : public CDialog {
    DECLARE_DYNAMIC(CBeautifulDialog)

public:
    CBeautifulDialog(UINT nIDTemplate, CWnd* pParent);
    explicit CBeautifulDialog(CWnd* pParent = nullptr);
    ~CBeautifulDialog() override;

    // The caption's boxes.
    enum class Box { None, Close, Max, Min };

    // Sends WM_SETICON and returns the previous icon; the big icon is also the caption icon.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    // Sets the caption and repaints the band.
    void SetWindowText(LPCTSTR lpszString);
    void SetWindowTextA(LPCTSTR lpszString) { SetWindowText(lpszString); }

    // WM_CREATE: the default handling, then the window is sized so that the client area keeps
    // the size the creator asked for under the platform's frame. -1 when creation fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // Window-relative rectangle of a box (empty when the dialog has no such box), the caption
    // band's height and the border width.
    CRect BoxRect(Box box) const;
    int CaptionHeight() const;
    int BorderWidth() const;
    // The box under the pointer and the box being pressed (for the looks).
    Box HotBox() const { return m_hot; }
    Box PressedBox() const { return m_pressed; }
    HICON GetTitleIcon() const { return m_hTitleIcon; }

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNcPaint() override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    void OnNcMouseLeave() override;
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
    void OnNcLButtonDblClk(UINT nHitTest, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // The painting steps, on a window DC (window coordinates).
    void DrawTitleBar(CDC* pDC);
    void DrawTitleIcon(CDC* pDC);
    void DrawCaptionText(CDC* pDC);
    void DrawBorders(CDC* pDC);
    void DrawBox(CDC* pDC, Box box);

    bool m_bHasMaxBox = false;
    bool m_bHasMinBox = false;
    bool m_bHasCloseBox = true;
    HICON m_hTitleIcon = nullptr;  // not owned

private:
    bool Skinned() const;
    bool HasBox(Box box) const;
    bool Active() const;
    Box BoxAt(CPoint screen) const;
    static Box BoxOfHit(UINT hit);
    void PaintFrame();
    void SetLook(Box hot, Box pressed);
    Box m_hot = Box::None;
    Box m_pressed = Box::None;
    int m_active = -1;  // from WM_NCACTIVATE; -1 until the first one
    bool m_trackingLeave = false;
};
