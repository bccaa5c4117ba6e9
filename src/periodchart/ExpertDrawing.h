#pragma once
// The expert drawing of the K-line chart (专家绘图): lines the chart draws by itself over the
// bars on screen while g_SysDrawLeaderType is 1. From the swing points of the shown bars (a bar
// whose high, or low, is the extreme of the bars around it) it draws
//   - the resistance trend line: a ray through the last two swing highs;
//   - the support trend line: a ray through the last two swing lows;
//   - the pressure level (压力) at the last swing high and the support level (支撑) at the last
//     swing low, each a horizontal line with its price written at the left edge.
// A line whose points are missing (fewer than two swings, or none) is left out. The lines are in
// chart terms (bar keys and prices), as the user's drawings are.

#include "outside/sketchpad/BoxTool.h"

struct CHisDay;

namespace periodchart {

// How many bars on each side a swing point outdoes: a tenth of the bars shown, 2 to 8.
int SwingReach(int shown);
// The guides over bars first .. end - 1 (drawn bars: key, open, high, low, close ...); prices
// written with three decimals when threeDecimals.
sketchpad::ToolList ExpertGuides(const CHisDay* bars, int first, int end, bool threeDecimals);

}  // namespace periodchart
