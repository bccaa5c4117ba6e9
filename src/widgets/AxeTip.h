#pragma once
// The value boxes charts show on their axes under the mouse: a framed box with centred text in
// scheme colours (fill entry 11, one-pixel frame entry 6, text entry 10, one line centred both
// ways). The owner decides where the box goes and passes the finished rectangle.
//
// CAxeTip is a small hidden pop-up window the owner moves, shows and hides; it handles only
// WM_PAINT. CAxeTipEx has no window: it draws the box straight onto its owner through an
// off-screen bitmap the size of the box, after having the owner repaint at once the part of the
// previous box the new one leaves uncovered, so the tip follows the mouse without flicker.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

class CFont;

class CAxeTip : public CWnd {
public:
    // Registers the tip's window class (no style, cursor, brush or icon).
    CAxeTip();
    ~CAxeTip() override;

    // A hidden WS_POPUP window at (0, 0), 20 x 10, owned by pParent's window (none when null).
    BOOL Create(CWnd* pParent);

    CString m_strTip;
    CFont* m_pFont = nullptr;  // borrowed; no text is drawn while null
    CString m_strClassName;

protected:
    // CWnd overrides
    void OnPaint() override;
};

class CAxeTipEx {
public:
    CAxeTipEx();
    CAxeTipEx(const CAxeTipEx& other) = default;
    CAxeTipEx& operator=(const CAxeTipEx& other) = default;
    virtual ~CAxeTipEx();

    // Draws strTip in the box (x, y, x + cx, y + cy) of the owner's client area, first having the
    // owner repaint what the previous box covered outside the new one. Nothing without an owner
    // window.
    void Draw(CString& strTip, int x, int y, int cx, int cy);
    // Invalidates (with erasing) the last box, so the owner's next paint removes the tip; the box
    // is kept. Nothing without an owner window.
    void Hide();

    CFont* m_pFont = nullptr;  // borrowed; only the box is drawn while null
    CWnd* m_pOwner = nullptr;  // borrowed
    // The last box, in owner client coordinates; empty before the first Draw.
    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
    CString m_strTip;
};
