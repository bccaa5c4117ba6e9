#pragma once
// CButtonMyPicture: the picture button of the login dialogs, also used by the main window's
// prompts. Its face is one bitmap owned by the dialog (m_pBitmap), drawn unstretched at the
// origin over 0x3C3C3C, or only 0x3C3C3C without one, through the transparent colour when
// m_bTransparent is set. The hover state is tracked but drawn the same; a press moves the button
// 2 pixels right and down until the release; it always has its bitmap's size. Background erasing
// is suppressed: the face covers the client area.

#include "src/widgets/FaceButton.h"

class CButtonMyPicture : public CFaceButton {
    DECLARE_DYNAMIC(CButtonMyPicture)

public:
    CButtonMyPicture() : CFaceButton(2) {}

    CBitmap* m_pBitmap = nullptr;  // owned by the dialog

protected:
    CBitmap* FaceBitmap(bool) const override { return m_pBitmap; }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
