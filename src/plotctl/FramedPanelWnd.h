#pragma once
// plotctl::CFramedPanelWnd: the still panels of the library (no mouse interaction besides the
// focus): a background and a text colour, four border sides in their own colours (182, 0, 0 at
// first) and a layout made for the client rectangle, again whenever it changes. Window class
// and title are the same name; the panel takes the focus on mouse buttons. Setters store only;
// ReDraw repaints.

#include "src/plotctl/SizedChartWnd.h"

namespace plotctl {

class CFramedPanelWnd : public CSizedChartWnd {
public:
    int Create(CWnd* parent, CRect rect, UINT id);
    int Play() { return 1; }
    int Stop() { return 1; }
    void ReDraw();
    void SetColor(COLORREF background, COLORREF text);
    // side 0 top, 1 bottom, 2 left, 3 right; other sides change nothing.
    void SetBorderColor(COLORREF color, int side);

protected:
    explicit CFramedPanelWnd(const char* className);

    // What every drawing starts with: the layout for `client` when it changed, the background
    // and the borders.
    void DrawFrame(CDC* pDC, const CRect& client);

    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBorders[4];
};

}  // namespace plotctl
