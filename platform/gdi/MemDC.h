#pragma once
// CMemDC: the flicker-free drawing context of the painted windows (the connection notice
// window, the module windows and bars of the module framework, the view libraries).
//
// It is a memory device context over a bitmap of the size of a rectangle of the target
// context. Callers draw into it with the target's own coordinates (its window origin is the
// rectangle's top-left corner); when the object is destroyed the rectangle is copied to the
// same place of the target in one SRCCOPY blit.
//
// Nothing is cleared beforehand: the caller paints every pixel of the rectangle (usually with a
// fill first). An empty rectangle makes a context without area, and nothing is copied back.
//
//     CPaintDC dc(this);
//     CRect rc;
//     GetClientRect(&rc);
//     CMemDC mem(&dc, rc);
//     mem.FillSolidRect(&rc, g_MyUiColor[0]);
//     ...                                      // copied to dc at the end of the scope

#include "platform/core/Geometry.h"
#include "platform/gdi/Dc.h"

class CBitmap;

class CMemDC : public CDC {
public:
    // target must not be null; rect is in the target's logical coordinates.
    CMemDC(CDC* target, const CRect& rect);
    // The same over a bitmap the caller keeps between paints, so that a view painted again and
    // again does not make and clear a picture's worth of pixels each time: the bitmap is made
    // (again) only when it is missing or not of the rectangle's size, and it is left to the
    // caller afterwards. What the last paint left in it stays until drawn over, which the rule
    // above (every pixel painted) makes no matter.
    CMemDC(CDC* target, const CRect& rect, CBitmap& kept);
    // The same for a caller whose first drawing fills every pixel of the rectangle (a table that
    // fills its background before its rows): the context may start with what an earlier one of
    // the same size left, which nothing will show, and so is not cleared first.
    struct FilledFirst {};
    CMemDC(CDC* target, const CRect& rect, FilledFirst);
    ~CMemDC() override;

    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // For code written against the pointer form (`pDC->...` on the off-screen context).
    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

private:
    void Begin(CDC* target, const CRect& rect);
    void Select(CBitmap* bitmap);
    void Make(CDC* target, bool clear);

    CBitmap* m_bitmap = nullptr;  // deleted with its handle at destruction when owned
    bool m_ownsBitmap = true;
    bool m_fromKept = false;         // the thread's kept bitmap (see MemDC.cpp), given back at the end
    CBitmap* m_oldBitmap = nullptr;  // the bitmap the memory context held before, put back at the end
    CDC* m_pDC = nullptr;            // the target, not owned
    CRect m_rect;                    // in the target's logical coordinates
    BOOL m_bMemDC = TRUE;            // copy back at destruction
};
