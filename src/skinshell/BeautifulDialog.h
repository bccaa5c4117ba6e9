#pragma once
// skinshell::CBeautifulDialog: a dialog that keeps the system frame and sizing but paints its
// own non-client area: a 24-pixel red caption band on a light strip with the title icon, the
// caption in bold 宋体, and drawn close, maximise and minimise boxes with normal, hover and
// pressed looks; thin red borders; and a window region that trims the frame's outer pixels.
//
// Boxes: close always; maximise and minimise when the window style had WS_MAXIMIZEBOX or
// WS_MINIMIZEBOX when the window was subclassed. A button released over a box sends
// WM_SYSCOMMAND SC_CLOSE, SC_MAXIMIZE or SC_RESTORE (maximised), SC_MINIMIZE to the dialog; a
// release elsewhere in the frame is swallowed; a press on the frame of a maximised dialog does
// nothing (no drag, no sizing). Hit testing is the system's.
//
// Messages: WM_NCPAINT, WM_SIZE, WM_CREATE, WM_NCCALCSIZE, WM_NCACTIVATE, WM_NCMOUSEMOVE,
// WM_NCLBUTTONDOWN, WM_NCLBUTTONUP.

#include "platform/afx/Dialog.h"

namespace skinshell {

class CBeautifulDialog : public CDialog {
public:
    CBeautifulDialog(UINT nIDTemplate, CWnd* pParent);
    explicit CBeautifulDialog(CWnd* pParent);
    ~CBeautifulDialog() override;

    // Stores a big icon as the title icon; sends WM_SETICON and returns the previous icon.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    // Sets the caption and repaints the frame.
    void SetWindowTextA(const char* text);

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnNcPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;

    // The painting steps (window coordinates).
    void DrawTitleBar(CDC* pDC);
    void DrawTitleIcon(CDC* pDC);
    void DrawCaptionText(CDC* pDC);
    void DrawNCLeftBorder(CDC* pDC);
    void DrawNcRightBorder(CDC* pDC);
    void DrawNcBottomBorder(CDC* pDC);
    void DrawNormalCloseButton(CDC* pDC);
    void DrawHoverCloseButton(CDC* pDC);
    void DrawPressCloseButton(CDC* pDC);
    void DrawNormalMaxButton(CDC* pDC);
    void DrawHoverMaxButton(CDC* pDC);
    void DrawNormalMinButton(CDC* pDC);
    void DrawHoverMinButton(CDC* pDC);
    void DrawPressMinButton(CDC* pDC);
    // Screen points against the boxes' hit areas.
    bool isMouseOnCloseButton(CPoint point);
    bool isMouseOnMaxButton(CPoint point);
    bool isMouseOnMinButton(CPoint point);

    bool m_bHasMaxBox = false;
    bool m_bHasMinBox = false;
    bool m_bHasCloseBox = true;
    HICON m_hTitleIcon = nullptr;  // not owned
    bool m_bStyleRead = false;     // the box flags were taken from the window style

public:
    // Where the boxes are, in window coordinates (for tests and derived dialogs).
    CRect CloseFaceRect(bool normal) const;
    CRect CloseHitRect() const;
    CRect MaxRect() const;
    CRect MinRect() const;

private:
    enum class Look { Normal, Hover, Pressed };
    void DrawBox(CDC* pDC, const CRect& face, Look look);
    void DrawCloseButton(CDC* pDC, Look look);
    void DrawMaxButton(CDC* pDC, Look look);
    void DrawMinButton(CDC* pDC, Look look);
    void ReadBoxStyle();
    int WindowWidth() const;
    CPoint ToWindow(CPoint screen) const;
};

}  // namespace skinshell
