#pragma once
// The splitter between the main frame's child view and its information bar: a horizontal
// CSplitterBar that tells its owner once a drag has moved it, so the frame keeps the
// information bar's new height for its later layouts.

#include "src/widgets/SplitterBar.h"

#include <functional>

namespace mktdesk {

class CInfoBarSplitter : public CSplitterBar {
public:
    // Runs after a drag has put the bar and its panes in their new places.
    std::function<void()> m_fnMoved;

protected:
    // CWnd overrides
    void OnLButtonUp(UINT nFlags, CPoint point) override;
};

}  // namespace mktdesk
