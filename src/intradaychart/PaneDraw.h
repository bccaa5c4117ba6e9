#pragma once
// What the intraday panes share for painting: the scheme's colours, the child view's fonts and
// metrics (with stand-ins when there is no child view), pens, dotted grid lines, clipped texts.
// Internal to the library.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <memory>

class CDC;
class CFont;
class CPen;

namespace intraday {

// Entry i of the colour scheme g_MyUiColor.
COLORREF Colour(int i);

// The child view's fonts and text metrics; stand-ins of the same kinds while there is no child
// view (or it was not measured yet).
struct PaneMetrics {
    CFont* chart = nullptr;  // chart text font
    CFont* axis = nullptr;   // Arial 12 px
    CFont* read1 = nullptr;  // first read-out font
    CFont* read2 = nullptr;  // second read-out font
    int lineHeight = 0;      // the small fonts' text height
    int charWidth = 0;       // character unit width
    int digitWidth = 0;
    int digitHeight = 0;
    CFont* song12 = nullptr;  // 宋体 12 px (formula texts)
    int bigLineHeight = 0;    // the large font's text height
};
const PaneMetrics& Metrics();

// A dotted line (1-pixel dashes, 3-pixel gaps) with the context's pen, vertical or horizontal,
// drawn by the small history window when it is visible, else by the child view.
void DotLine(CDC* pDC, int x1, int y1, int x2, int y2);

// The frame of a pane or box (rc's outermost pixels) in the frame colour (scheme colour 6).
void FrameBox(CDC* pDC, const CRect& rc);

// A solid line from (x1, y1) to (x2, y2), the end pixel excluded.
void Line(CDC* pDC, int x1, int y1, int x2, int y2);

// Text in rc with the format (DT_SINGLELINE | DT_VCENTER added), in colour; returns its width.
int Text(CDC* pDC, const CString& text, CRect rc, COLORREF colour, UINT format);

}  // namespace intraday
