#pragma once
// CL2TabWnd: the level-2 side tab under the level-2 quote board: one-character tabs along the
// bottom and one panel of the current stock above them. As in the level-1 side tab the view
// forwards to its module window CL2TabMoudle, which owns the strip and the panels (made when
// first chosen, then only hidden and shown); the tick grid exists from the start.
//
// Tabs: "笔" the level-2 tick grid, "价" volume by price, "指" the market index chart, "队" the
// order queue, "个" big orders, "值" finance; an index-like stock shows "笔", "价", "指", "值".
// The view handles no key; a left double-click on tab 0 opens the full tick page (view type 6).
//
// Replay is the module's own: the panels are not told, so the one shown keeps what it showed
// when the replay began. While the page replays, a line above the panel says so
// (kReplayNote), so that nobody reads its figures as the replayed ones.

#include "src/quoteviews/SideTabMoudle.h"
#include "src/quoteviews/SideTabView.h"

#include "src/panelbase/PanelView.h"
#include "src/widgets/TabWnd.h"

#include <memory>

class CChildView;

class CL2TabMoudle : public CSideTabMoudle {
    DECLARE_DYNAMIC(CL2TabMoudle)

public:
    enum Panel { kNone = -1, kTicks, kVolumeByPrice, kIndexChart, kQueue, kBigOrders, kFinance, kPanelCount };
    static constexpr int kStripTop = 17;     // the strip starts this far above the bottom
    static constexpr int kStripHeight = 18;  // and reaches one pixel below it

    static_assert(kPanelCount <= kPanelSlots);
    static constexpr const char* kReplayNote = "本栏不随历史回放";

    CL2TabMoudle();
    ~CL2TabMoudle() override;

    // CModule overrides
    void Review(LONG lTime) override;
    void StartReview() override;
    void EndReview() override;
    void ApplyConfig() override {}

    // The line of the replay note (empty while the page is live), and its drawing.
    CRect ReplayNoteRect() const;
    void DrawReplayNote(CDC* pDC);

    CTabWnd m_wndTab;
    CChildView* m_pChildView = nullptr;  // taken when the window is created; not owned

protected:
    // CSideTabMoudle overrides
    CTabWnd& Strip() override { return m_wndTab; }
    void FillStrip(bool indexLike) override;
    bool CreatePanel(CPanelView& panel, int slot) override;
    void ShowPanel(CPanelView& panel, int slot) override;

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;

private:
    // Places the panel shown and the strip in a client area of cx x cy.
    void Layout(int cx, int cy);
    // The note appears or goes, and the panel makes room for it or takes it back.
    void ShowReplayNote(bool shown);

    bool m_bReplayNote = false;
};

class CL2TabWnd : public CSideTabView<CL2TabMoudle> {
    DECLARE_DYNAMIC(CL2TabWnd)

public:
    // Every stock is passed on; the replay calls run the view's own handling, then the module's.
    CL2TabWnd();
    ~CL2TabWnd() override;

    // Highlights the tab, clamped to the strip, and shows the panel of the current tab (which
    // this call does not change).
    void SetCurSel(int index);
    short get_type();
    void LocateBargins(LONG) {}
};
