#pragma once
// CPictureWnd: a window that shows one picture file at its own size, centred on a 0x393939
// ground with a 0x191919 line down its right edge. A press on it drags its parent (the press is
// passed on as a press on the parent's caption).
//
// Messages: WM_PAINT, WM_ERASEBKGND (nothing erased), WM_LBUTTONDOWN.

#include "platform/afx/Wnd.h"

class CSkinImage;

class CPictureWnd : public CWnd {
public:
    static constexpr COLORREF kBackColor = RGB(0x39, 0x39, 0x39);
    static constexpr COLORREF kLineColor = RGB(0x19, 0x19, 0x19);

    CPictureWnd();
    ~CPictureWnd() override;

    // Loads the picture file (the holder is made on first use).
    void SetPicture(const char* path);
    // Pictures by resource id are not supported: does nothing.
    void SetPicture(UINT) {}
    bool HasPicture() const;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    CSkinImage* m_pImage = nullptr;  // owned
};
