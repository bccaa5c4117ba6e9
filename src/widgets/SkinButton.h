#pragma once
// CSkinButton: an owner-drawn push button whose look comes from four state images (normal,
// hover, pressed, disabled) stretched as nine-grids, an optional icon at the left and the window
// text in a colour per state.
//
// Styles: adds BS_OWNERDRAW itself, whether created (WM_CREATE) or subclassed.
// Messages: WM_MOUSEMOVE (hover on, TrackMouseEvent TME_LEAVE | TME_HOVER), WM_MOUSELEAVE
// (hover off), WM_SETCURSOR (the shared link cursor), the reflected WM_CTLCOLOR* (transparent
// background, the null brush), the reflected WM_DRAWITEM.
// Notifications: none of its own; clicks are the button's.

#include "platform/afx/Button.h"
#include "platform/gdi/GdiClasses.h"

class CSkinImage;

class CSkinButton : public CButton {
public:
    CSkinButton();
    ~CSkinButton() override;

    // Paths of the four state images; an image that does not load leaves its face plain.
    void SetButtonImagesPath(const char* normal, const char* hover, const char* press, const char* disable);
    // Loads the icon; repaints only when the button is showing.
    void SetIconPath(const char* path);
    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF press, COLORREF disable);
    void SetBKColors(COLORREF normal, COLORREF hover, COLORREF press, COLORREF disable);
    void SetICONLeftOffset(int offset) { m_nIconOffset = offset; }
    void SetTextAlign(unsigned int align) { m_nTextAlign = align; }
    void SetChangeMoseFlag(bool change) { m_bChangeCursor = change; }

    bool IsHovered() const { return m_bHover; }

    // The hand cursor every skinned button shows: a copy of the platform's hand, made on first
    // use (tried once per process) and never freed.
    static HICON g_hCursorLink;

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    virtual void DrawNormalFace(CDC* pDC);
    virtual void DrawHoverFace(CDC* pDC);
    virtual void DrawPressFace(CDC* pDC);
    virtual void DrawDisableFace(CDC* pDC);
    virtual void OnMouseIn();

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    enum Face { kNormal, kHover, kPress, kDisable, kFaces };
    void DrawFace(CDC* pDC, Face face);

    bool m_bHover = false;
    bool m_bChangeCursor = true;
    CFont m_font;
    int m_nMargin = 5;  // the unstretched border of each state image
    int m_nIconOffset = 8;
    unsigned int m_nTextAlign = DT_CENTER;
    CSkinImage* m_pIcon;            // owned
    CSkinImage* m_pImages[kFaces];  // owned
    COLORREF m_textColors[kFaces] = {0xC8C8C8, 0xC8C8C8, 0xC8C8C8, 0x3A3A3A};
    COLORREF m_backColors[kFaces] = {0x393939, 0x393939, 0x393939, 0x393939};
};
