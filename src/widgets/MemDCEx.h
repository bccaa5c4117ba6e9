#pragma once
// CMemDCEx: the off-screen context the axis tips draw through. It is the platform's memory
// context (CMemDC): a bitmap of the rectangle's size whose window origin is the rectangle's
// top-left corner, so drawing uses the target's coordinates; at destruction the rectangle is
// copied to the same place of the target in one plain copy and the bitmap is deleted.

#include "platform/gdi/MemDC.h"

class CMemDCEx : public CMemDC {
public:
    // pDC must not be null; rect is in pDC's logical coordinates.
    CMemDCEx(CDC* pDC, const RECT& rect) : CMemDC(pDC, CRect(rect)) {}
};
