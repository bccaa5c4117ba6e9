// The tab control operated as a user would: clicks and keys change the tab with the
// selection notifications (refusable), programmatic changes stay silent; layout by text or fixed
// size, rows, scroll arrows, the display area, and owner-drawn button tabs.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/afx/TabCtrl.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

// Drives a tab control inside a visible popup parent with simulated clicks and keys as well as
// direct calls, then checks the selection, the geometry and what the parent was told. MakeTabs
// fills a control, registers its handle with the parent, drains pending messages and clears the
// log, so later notes stem from the test's own actions. The parent stores each notification
// together with the selection at that moment and can veto a change. Tests call Drain after
// simulated input, before they check its outcome.
constexpr UINT kTabId = 1316;

class TabCtrlTestParent : public CWnd {
public:
    struct Note {
        UINT code;
        // -2 when no tab handle was registered yet, which keeps it apart from -1, the control's
        // own answer for no current tab.
        int curSelAtTheTime;
    };
    std::vector<Note> notes;
    HWND tab = nullptr;  // read through its handle: notes also come while its object is being destroyed
    bool refuse = false;

    // The current tab as it was when the notification came.
    int At(UINT code) const {
        // The first match wins, so a test must clear the notes before it looks at a second
        // gesture; -3 means the code never came.
        for (const Note& n : notes)
            if (n.code == code) return n.curSelAtTheTime;
        return -3;
    }

    // Keeps arrival order but drops other codes, so tests can compare the exact sequence.
    std::vector<UINT> Codes() const {
        std::vector<UINT> out;
        for (const Note& n : notes)
            if (n.code == TCN_SELCHANGE || n.code == TCN_SELCHANGING || n.code == NM_CLICK)
                out.push_back(n.code);
        return out;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        notes.push_back(Note{h->code, tab ? FromHandleAs<CTabCtrl>(tab)->GetCurSel() : -2});
        // The note is already stored here, so a refused change is still logged. TRUE in *pResult
        // is the veto; returning TRUE marks the message as handled.
        if (h->code == TCN_SELCHANGING && refuse) {
            *pResult = TRUE;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class TabCtrlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300,
                                      nullptr, nullptr));
        SetForegroundWindow(m_parent.m_hWnd);
    }
    void TearDown() override {
        // The tab objects are locals of the test bodies, so they are gone before their parent is
        // destroyed here.
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        UiTest::TearDown();
    }
    // Labels end in the index and the item data is 500 + index, so tab 2 carries 502.
    void MakeTabs(CTabCtrl& tab, int count, DWORD style = 0, int width = 400) {
        ASSERT_TRUE(
            tab.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 210), &m_parent, kTabId));
        for (int i = 0; i < count; ++i)
            tab.InsertItem(TCIF_TEXT | TCIF_PARAM, i, ("页" + std::to_string(i)).c_str(), 0, 500 + i);
        // Set only after the inserts; notes from creation would record -2, and they are cleared
        // below anyway.
        m_parent.tab = tab.m_hWnd;
        Drain();
        m_parent.notes.clear();
    }
    // The tab's centre in the control's client coordinates, as ClickClient and HitTest expect.
    static POINT TabPoint(CTabCtrl& tab, int i) {
        CRect r;
        EXPECT_TRUE(tab.GetItemRect(i, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TabCtrlTestParent m_parent;
};

TEST_F(TabCtrlTest, ItemsKeepTextAndDataAndTheFirstBecomesCurrent) {
    CTabCtrl tab;
    MakeTabs(tab, 3);
    EXPECT_EQ(tab.GetItemCount(), 3);
    EXPECT_EQ(tab.GetCurSel(), 0);
    char text[16];
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(tab.GetItem(2, &item));
    EXPECT_STREQ(text, "页2");
    EXPECT_EQ(item.lParam, 502);
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("改");
    ASSERT_TRUE(tab.SetItem(2, &item));
    // SetItem left pszText aimed at a literal; GetItem needs the writable buffer again.
    item.pszText = text;
    tab.GetItem(2, &item);
    EXPECT_STREQ(text, "改");
    // Inserting before the current tab keeps the same tab current; deleting it leaves none.
    tab.InsertItem(0, "新");
    EXPECT_EQ(tab.GetCurSel(), 1);
    EXPECT_TRUE(tab.DeleteItem(1));
    EXPECT_EQ(tab.GetCurSel(), -1);
    EXPECT_FALSE(tab.DeleteItem(7));
    // SetCurSel returns the previous tab: -1 here as none is current, then 1, then -1 because
    // index 9 is beyond the three tabs left.
    EXPECT_EQ(tab.SetCurSel(1), -1);
    EXPECT_EQ(tab.SetCurSel(0), 1);
    EXPECT_EQ(tab.SetCurSel(9), -1);
    EXPECT_TRUE(m_parent.notes.empty());  // programmatic changes are silent
    EXPECT_TRUE(tab.DeleteAllItems());
    EXPECT_EQ(tab.GetItemCount(), 0);
}

TEST_F(TabCtrlTest, ClicksAndKeysChangeTheTabWithNotifications) {
    CTabCtrl tab;
    MakeTabs(tab, 4);
    headless::ClickClient(tab.m_hWnd, TabPoint(tab, 2));
    Drain();
    EXPECT_EQ(tab.GetCurSel(), 2);
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(m_parent.At(TCN_SELCHANGING), 0);  // still the old tab while changing
    EXPECT_EQ(m_parent.At(TCN_SELCHANGE), 2);
    // The click also moved the focus to the control, which the key presses below rely on.
    EXPECT_EQ(::GetFocus(), tab.m_hWnd);
    // A click on the current tab changes nothing.
    m_parent.notes.clear();
    headless::ClickClient(tab.m_hWnd, TabPoint(tab, 2));
    Drain();
    EXPECT_EQ(m_parent.Codes(), std::vector<UINT>{NM_CLICK});
    headless::PressKey(VK_RIGHT);
    Drain();
    EXPECT_EQ(tab.GetCurSel(), 3);
    headless::PressKey(VK_RIGHT);  // already the last
    headless::PressKey(VK_HOME);
    Drain();
    EXPECT_EQ(tab.GetCurSel(), 0);
    // A parent may refuse the change.
    m_parent.refuse = true;
    headless::ClickClient(tab.m_hWnd, TabPoint(tab, 1));
    Drain();
    EXPECT_EQ(tab.GetCurSel(), 0);
    TCHITTESTINFO hit{TabPoint(tab, 1), 0};
    EXPECT_EQ(tab.HitTest(&hit), 1);
    EXPECT_TRUE(hit.flags & TCHT_ONITEM);
    // Inside the 400 x 200 control but far below its single row of tabs.
    hit.pt = POINT{395, 150};
    EXPECT_EQ(tab.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabCtrlTest, TheDisplayAreaLiesUnderTheTabs) {
    CTabCtrl tab;
    MakeTabs(tab, 3);
    CRect window(0, 0, 400, 200);
    CRect area = window;
    tab.AdjustRect(FALSE, &area);
    CRect first;
    tab.GetItemRect(0, &first);
    EXPECT_GE(area.top, first.bottom);
    EXPECT_GT(area.left, window.left);
    EXPECT_LT(area.bottom, window.bottom);
    // TRUE converts a display area back to its window rectangle, so the round trip must restore it
    // exactly.
    tab.AdjustRect(TRUE, &area);
    EXPECT_EQ(area, window);
}

TEST_F(TabCtrlTest, FixedSizeRowsAndScrollArrows) {
    CTabCtrl fixed;
    MakeTabs(fixed, 3, TCS_FIXEDWIDTH);
    fixed.SetItemSize(CSize(80, 24));
    CRect r0, r1;
    fixed.GetItemRect(0, &r0);
    fixed.GetItemRect(1, &r1);
    EXPECT_EQ(r0.Width(), 80);
    EXPECT_EQ(r0.Height(), 24);
    // Fixed-width tabs touch: the second starts where the first ends.
    EXPECT_EQ(r1.left, r0.right);
    fixed.DestroyWindow();

    CTabCtrl multi;
    MakeTabs(multi, 20, TCS_MULTILINE, 200);
    EXPECT_GT(multi.GetRowCount(), 1);
    multi.DestroyWindow();

    // One row that does not fit scrolls with two arrows at its right end.
    CTabCtrl single;
    MakeTabs(single, 20, 0, 200);
    EXPECT_EQ(single.GetRowCount(), 1);
    CRect before;
    single.GetItemRect(1, &before);
    // x is 192, 8 pixels in from the right edge of the 200-pixel control, at mid-height of the tab
    // row.
    headless::ClickClient(single.m_hWnd,
                          POINT{200 - 8, before.top + before.Height() / 2});  // the right arrow
    Drain();
    CRect after;
    single.GetItemRect(1, &after);
    EXPECT_LT(after.left, before.left);
    EXPECT_EQ(single.GetCurSel(), 0);  // the arrows scroll without changing the tab
    // Selecting the last tab must scroll it into view, so its right edge ends within the 200
    // pixels.
    single.SetCurSel(19);
    CRect last;
    single.GetItemRect(19, &last);
    EXPECT_LE(last.right, 200);
}

// Records each draw request instead of painting; the parent's owner-draw message is reflected back
// to the control and ends in DrawItem.
class DrawnTabs : public CTabCtrl {
public:
    std::vector<std::pair<UINT, UINT>> drawn;  // item, state
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        EXPECT_EQ(dis->CtlType, ODT_TAB);
        drawn.emplace_back(dis->itemID, dis->itemState);
    }
};

TEST_F(TabCtrlTest, OwnerDrawnButtonTabsAreDrawnByTheReflectedMessage) {
    DrawnTabs tab;
    MakeTabs(tab, 3, TCS_OWNERDRAWFIXED | TCS_BUTTONS);
    tab.SetCurSel(1);
    // Drops the draws caused by creation and by SetCurSel, so only the repaint below is counted.
    tab.drawn.clear();
    tab.Invalidate();
    // Paints at once, so no Drain is needed before counting.
    tab.UpdateWindow();
    // Must stop the test on failure, because the next lines index the vector.
    ASSERT_EQ(tab.drawn.size(), 3u);
    EXPECT_FALSE(tab.drawn[0].second & ODS_SELECTED);
    EXPECT_TRUE(tab.drawn[1].second & ODS_SELECTED);
}

}  // namespace
