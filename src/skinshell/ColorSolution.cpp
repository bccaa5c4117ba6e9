/*
 * Fills one static colour record on the first call and returns its address each time, so callers'
 * edits last until the process ends.
 */
#include "src/skinshell/ColorSolution.h"

namespace {

tagColorSolution g_colors{};
bool g_defaultsPending = true;

}  // namespace

tagColorSolution* g_get_color_solution() {
    if (g_defaultsPending) {
        g_colors = tagColorSolution{
            0x393939, 0x393939, 0xFFFFFF, 0x333333, 0x82D20A, 0xCCCCCC, 0x17C478,
            0x003C0A, 0x17C478, 0x17C4C8, 0xCCCCCC, 0x0000C8, 0xDCDCDC, 0x325514,
        };
        g_defaultsPending = false;
    }
    return &g_colors;
}
