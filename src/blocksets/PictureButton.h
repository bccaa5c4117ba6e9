#pragma once
// CPictureButton: the group library's picture button. An owner-drawn button whose face is a
// bitmap: the hover bitmap while the pointer is over it (when one is set), else the normal one,
// copied through an off-screen bitmap of the client size, with the transparent colour left out
// when transparent drawing is on. Without a normal bitmap the face is filled with 0x3C3C3C.
// A left-button press moves the button one pixel right and down until the release; resizing
// fits it to its normal bitmap.
//
// The face, hover, press and sizing are CFaceButton's. The class lives in the library's namespace:
// the skinned frame has a picture button of the same name, and the program links both.

#include "src/widgets/FaceButton.h"

namespace blocksets {

class CPictureButton : public CFaceButton {
    DECLARE_DYNAMIC(CPictureButton)

public:
    CPictureButton() : CFaceButton(1) {}

    // The bitmaps stay the caller's; null hover: the normal bitmap also under the pointer.
    void SetBitmaps(CBitmap* pNormal, CBitmap* pHover = nullptr);
    void SetTransparentColor(COLORREF clr);

    CBitmap* m_pBmpNormal = nullptr;
    CBitmap* m_pBmpHover = nullptr;

protected:
    CBitmap* FaceBitmap(bool hover) const override {
        return (hover && m_pBmpHover) ? m_pBmpHover : m_pBmpNormal;
    }
};

}  // namespace blocksets
