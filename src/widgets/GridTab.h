#pragma once
// CmyGridTab: a CTabWnd painted in the flat grid look of the tab rows under quote grids and
// chart panes. Items, selection, hit-testing and notifications (the special tab included) are
// CTabWnd's; only the painting differs: cells separated by 1-pixel lines, as wide as their
// captions plus 8 or equal parts of the window (equal_width), optional 1-pixel borders, the
// selected cell's caption 2 pixels lower (its hit rectangle too), and red cells for the listed
// captions while red marking is on (never the selected one).

#include "src/widgets/TabWnd.h"

#include <string>
#include <vector>

class CmyGridTab : public CTabWnd {
    DECLARE_DYNAMIC(CmyGridTab)

public:
    CmyGridTab();
    ~CmyGridTab() override;

    // Owners set these directly; they take effect at the next paint.
    bool equal_width = false;  // false: each cell is its caption's width plus 8
    bool border_left = false;
    bool border_right = false;
    bool border_bottom = true;
    bool border_top = true;

    // No repaint.
    void set_border_left(bool on) { border_left = on; }
    void set_border_right(bool on) { border_right = on; }
    void set_border_top(bool on) { border_top = on; }
    void set_border_bottom(bool on) { border_bottom = on; }
    // Captions compared whole and case-sensitively; null adds nothing. No repaint.
    void AddRedTabStr(LPCSTR caption);
    void ClearAllRedTabStr() { m_redCaptions.clear(); }
    // Repaints only when the value changes.
    void RedTab(bool on);
    void OnTabSelChange() {}

private:
    // CTabWnd overrides
    void draw_tabwnd(CDC* pDC) override;

    void draw_grid_tab(CDC* pDC);

    std::vector<std::string> m_redCaptions;
    bool m_bRedTab = false;
};
