#pragma once
// The layout rectangles of the charts: CmyWndRect holds a rectangle copied from its owner
// window's client area, CGrowup_rect cuts the standard bands of a chart out of it. Every
// composite rectangle is built by calling the other bands through the virtual table, so a
// chart's own rectangle class that overrides one band moves everything built on it.
//
//   top band 32 high | left column 25 wide, 20 below the top band | side column 40 wide |
//   plot | upper band and lower band 20 high each above the 40-high bottom band.

#include "platform/core/Geometry.h"

class CWnd;

class CmyWndRect {
public:
    explicit CmyWndRect(CWnd* owner) : m_pOwner(owner) {}
    virtual ~CmyWndRect() = default;

    // Copies the owner's client rectangle when the owner has a window.
    void UpdateRect();

    CWnd* m_pOwner;  // not owned
    RECT m_rect{0, 0, 0, 0};
};

class CGrowup_rect : public CmyWndRect {
public:
    using CmyWndRect::CmyWndRect;

    // Each fills *rc (which must not be null) and returns the same rectangle.
    virtual CRect GetTopBand(LPRECT rc);
    virtual CRect GetBottomBand(LPRECT rc);
    virtual CRect GetSideColumn(LPRECT rc);
    virtual CRect GetLowerBand(LPRECT rc);
    virtual CRect GetUpperBand(LPRECT rc);
    virtual CRect GetPlotRect(LPRECT rc);
    virtual CRect GetMiddleRect(LPRECT rc);
    virtual CRect GetInnerRect(LPRECT rc);
    virtual CRect GetLeftColumn(LPRECT rc);
};
