/*
 * Cuts the parts off one shrinking rectangle, r, from the top and the bottom; the rest is the
 * child view, and the information bar hangs below r's final bottom edge.
 */
#include "src/mktdesk/FrameLayout.h"

#include <algorithm>

namespace mktdesk {

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in) {
    FrameLayout out;
    CRect r(0, 0, in.width, in.height);
    if (in.height == 0) r = in.client;
    const int frameHeight = r.Height();

    out.menuBar = CRect(r.left, r.top, r.right, r.top + in.titleBarHeight);
    r.top = in.titleBarHeight;

    out.miniToolBar = CRect(r.left, r.top, r.left + r.Width(), r.top + kMiniToolBarHeight);
    if (in.miniToolBarShown) r.top += kMiniToolBarHeight;

    if (in.infoBarShown) {
        if (in.infoBarLastHeight > 0) {
            r.bottom -= in.infoBarLastHeight;
        } else {
            int take = std::min(in.infoBarClientHeight, frameHeight / 3);
            // With a client height of 0, a third of what is left under the upper bars is taken.
            if (take == 0) take = r.Height() / 3;
            r.bottom -= take;
        }
        r.bottom -= kSplitterHeight;
    }

    int lowerLimit = frameHeight;
    int barsTotal = 0;
    if (in.statusBarVisible) {
        r.bottom -= kStatusBarHeight;
        lowerLimit = in.statusBarTop;
        barsTotal += kStatusBarHeight;
    }
    if (in.scrollBarVisible) {
        r.bottom -= kScrollInfoBarHeight;
        lowerLimit = in.scrollBarTop;
        barsTotal += kScrollInfoBarHeight;
    }

    out.tabBar = CRect(r.left, r.top, r.right, r.top + kTabBarHeight);
    r.top += kTabBarHeight;
    out.childView = r;

    if (in.infoBarShown) {
        out.splitter = CRect(r.left, r.bottom, r.left + r.Width(), r.bottom + kSplitterHeight);
        // With height 900, a 300-pixel bar and only the status bar (top 878), r ends at 576 and
        // the bar spans 578 to 878, so the next layout starts from the same 300.
        out.infoBar =
            CRect(r.left, r.bottom + kSplitterHeight, r.right, std::min(lowerLimit, frameHeight - barsTotal));
    }
    return out;
}

}  // namespace mktdesk
