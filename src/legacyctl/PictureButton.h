#pragma once
// legacyctl::CPictureButton: a CButtonBase whose four faces (normal, hover, pressed, disabled)
// are bitmap resources kept by id and loaded at every paint through the class library's
// resource lookup, without switching the resource library. A face that loads is copied
// unscaled from its top-left corner over the button; one that does not is white. A button of
// width 0 draws nothing. WM_ERASEBKGND does nothing (the faces cover the button).

#include "src/skinshell/base/ButtonBase.h"

#include "platform/core/CString.h"

namespace legacyctl {

class CPictureButton : public CButtonBase {
public:
    CPictureButton() = default;
    ~CPictureButton() override = default;

    // Stores the ids; nothing is loaded until a face is drawn.
    void SetBitmaps(UINT normal, UINT pressed, UINT hover, UINT disabled);

    // CButtonBase overrides
    void DrawNormalFace(CDC* pDC) override;
    void DrawHoverFace(CDC* pDC) override;
    void DrawPressFace(CDC* pDC) override;
    void DrawDisableFace(CDC* pDC) override;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void DrawFace(CDC* pDC, UINT bitmapId);

    UINT m_nDisableId = 0;
    UINT m_nPressId = 0;
    UINT m_nHoverId = 0;
    UINT m_nNormalId = 0;
    // A text over the picture; nothing in the library sets it, and an empty text draws nothing.
    CString m_strText;
    int m_nTextOffset = 0;
    COLORREF m_clrText = 0;
    int m_nTextHeight = 12;
    BOOL m_bTextBold = FALSE;
};

}  // namespace legacyctl
