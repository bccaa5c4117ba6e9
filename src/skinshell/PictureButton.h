#pragma once
// Picture buttons of the skinned frame.
//
// CPictureButton: one bitmap per state (normal, hover, pressed, disabled) stretched over the
// button, then an optional left-aligned text in the skin's fixed face; a state without a
// picture is white. WM_ERASEBKGND does nothing (the faces cover the button).
// CPictureBtnWithMove: the picture drawn at its own size with a transparent colour over the red
// strip (bitmap 3005), at x 3 and centred vertically; a left press drags the window two levels
// up (WM_SYSCOMMAND 0xF012 to its grandparent).
// CSysIconButton: a CButtonBase with its default faces.

#include "src/skinshell/base/ButtonBase.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CPictureButton : public CButtonBase {
public:
    CPictureButton();
    ~CPictureButton() override;

    // Loads each non-zero id as a bitmap resource (the current resource library); the others
    // stay empty.
    void SetBitmaps(UINT normal, UINT pressed, UINT hover, UINT disabled);
    // Loads one bitmap file into all four states; nothing for a null path or a missing file.
    void SetBitmapsFromFile(const char* path);
    void SetText(const CString& text, int offset);
    void SetTextStyle(COLORREF colour, int height, BOOL bold);
    CSize GetNormalSize();

    // CButtonBase overrides
    void DrawNormalFace(CDC* pDC) override;
    void DrawHoverFace(CDC* pDC) override;
    void DrawPressFace(CDC* pDC) override;
    void DrawDisableFace(CDC* pDC) override;

    virtual void DrawPicture(CDC* pDC, CBitmap* picture);

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;

    // The client rectangle and the picture's size; false when there is nothing more to draw
    // (no area, or no picture: the face is then white).
    bool PrepareFace(CDC* pDC, CBitmap* picture, CRect& client, BITMAP& bm);
    void DrawButtonText(CDC* pDC, const CRect& client);
    void DeletePictures();

    int m_nTextOffset = 0;
    COLORREF m_clrText = 0;
    int m_nTextHeight = 12;
    BOOL m_bTextBold = FALSE;
    CString m_strText;
    CBitmap m_bmpBackground;  // the red strip
    CBitmap m_bmpDisable;
    CBitmap m_bmpPress;
    CBitmap m_bmpHover;
    CBitmap m_bmpNormal;
};

class CPictureBtnWithMove : public CPictureButton {
public:
    CPictureBtnWithMove();
    ~CPictureBtnWithMove() override;

    // CPictureButton overrides
    void DrawPicture(CDC* pDC, CBitmap* picture) override;

    COLORREF m_clrTransparent = 0;  // left out of the picture

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
};

class CSysIconButton : public CButtonBase {
public:
    CSysIconButton() = default;
    ~CSysIconButton() override = default;
};
