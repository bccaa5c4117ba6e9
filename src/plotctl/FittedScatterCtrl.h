#pragma once
// CFittedScatterCtrl: the point radar as the energy star map and the value radar use it. Its
// ranges follow the data (Play fits them to the stocks at the next layout), the border is drawn,
// the last dashed row of the grid stands at eight tenths of the axis, and Escape is not handled.
// Both register the window class "__RosePointCtrl__" with the title "__myRosePointCtrl__".

#include "src/plotctl/PointRadarCtrl.h"

class CFittedScatterCtrl : public CPointRadarCtrl {
public:
    explicit CFittedScatterCtrl(const Geometry& geometry);

    // Fits the ranges to the stocks at the next layout (made now when there is a window) and
    // redraws; 1.
    int Play();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CPointRadarCtrl overrides
    void DrawFrame(CDC* pDC, const CRect& client) override;
    int LastGridY(const CRect& plot) const override;

    // The two axis titles, right-aligned: the vertical one in the axis's left margin at its top,
    // the horizontal one along its bottom.
    void DrawAxisTitlePair(CDC* pDC, const CRect& client, const char* vertical, const char* horizontal);
};
