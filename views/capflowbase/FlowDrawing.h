#pragma once
// What the fund-flow panels draw alike: the split of the order sizes as a table with bars, the
// curve of net inflow through the day and the lines of buying against selling, each into a
// rectangle of the panel's off-screen context, in the colour scheme's rise, fall and text
// colours (g_MyUiColor) over the scheme's background.

#include "views/capflowbase/SizeFlow.h"
#include "src/shellhost/PanelText.h"

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <array>

class CDC;
class CFont;

namespace capflowbase {

// The panels' font, colours and text lines are the shell's (src/shellhost/PanelText.h).
using shellhost::BackColour;
using shellhost::LabelColour;
using shellhost::PanelFont;
using shellhost::PutText;
using shellhost::SignColour;
using shellhost::TitleColour;
inline int RowHeight(CDC* dc) {
    return shellhost::PanelRowHeight(dc);
}

// The split table: a row per order size and the total, each with its name, a bar of what was
// bought (rise colour) against what was sold (fall colour) scaled to the largest size, and the
// bought, sold and net figures. Narrow tables keep the figures and draw the bar as a line under
// them; the net column goes first when even the figures do not fit. `held` false shows "-".
void DrawSplitTable(CDC* dc, const CRect& rc, const std::array<SplitRow, kSizeCount + 1>& rows, bool held);
// The columns the split table shows in a width (for tests of what fits).
struct SplitColumns {
    int name = 0, bar = 0, buy = 0, sell = 0, net = 0;  // widths; 0: not shown
    bool barUnder = false;                              // the bar as a line under the figures
};
SplitColumns SplitLayout(CDC* dc, int width);

// The day's curve of net inflow (running, positions first .. last of the series) over the
// 241 positions of the day, with the zero line, the morning/afternoon divide and the largest
// inflow and outflow written at the left.
void DrawNetCurve(CDC* dc, const CRect& rc, const SizeFlowSeries& series, int first, int last);
// What was bought (rise colour) and sold (fall colour) since `first`, as two lines over the
// day, with the latest figures as a legend.
void DrawBuySellLines(CDC* dc, const CRect& rc, const SizeFlowSeries& series, int first, int last);

}  // namespace capflowbase
