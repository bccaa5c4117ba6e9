#pragma once
// Where the main frame puts its parts when it is sized: the menu bar across the top, the mini
// tool bar under it, the 21-pixel tab bar, the child view, and, when the information bar is
// switched on, a 2-pixel splitter and the information bar above the bottom bars (status bar 22,
// scrolling information bar 26 pixels). A pure computation, so the table of cases can be
// checked without windows.

#include "platform/core/Geometry.h"

namespace mktdesk {

struct FrameLayoutInput {
    int width = 0;
    int height = 0;          // 0: the client rectangle below is used
    CRect client;            // the frame's client rectangle
    int titleBarHeight = 0;  // the menu bar's height
    bool miniToolBarShown = false;
    bool infoBarShown = false;    // the information bar is shown in the main window
    int infoBarLastHeight = 0;    // height of the rectangle the last layout gave it
    int infoBarClientHeight = 0;  // its own client height
    bool statusBarVisible = false;
    int statusBarTop = 0;
    bool scrollBarVisible = false;
    int scrollBarTop = 0;
};

struct FrameLayout {
    CRect menuBar;
    CRect miniToolBar;  // position and width; its height stays 50
    CRect tabBar;
    CRect childView;
    CRect splitter;  // empty at (0, 0) without the information bar
    CRect infoBar;   // likewise
};

constexpr int kMiniToolBarHeight = 50;
constexpr int kTabBarHeight = 21;
constexpr int kStatusBarHeight = 22;
constexpr int kScrollInfoBarHeight = 26;
constexpr int kSplitterHeight = 2;

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in);

}  // namespace mktdesk
