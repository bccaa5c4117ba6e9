#include "src/widgets/TabWndMoving.h"

#include "TabTestSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/widgets/GridTab.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr UINT kId = 55;
constexpr int kTabWndMovingTestH = 24;

class TabWndMovingTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyUiColor[0] = RGB(10, 10, 10);
        g_MyUiColor[6] = RGB(128, 128, 128);
        ASSERT_TRUE(host.Make(CRect(100, 100, 700, 300), "host"));
    }
    void TearDown() override { hl::PumpPending(500); }

    void Make(CTabWnd_Moving& row, const std::vector<const char*>& captions) {
        ASSERT_TRUE(row.Create(CRect(0, 0, 10, 10), &host, kId, nullptr));
        for (const char* c : captions) row.InsertItem(1000, c);
        tab = static_cast<CTabWnd*>(CWnd::FromHandlePermanent(::GetDlgItem(host.m_hWnd, kId)));
        ASSERT_NE(tab, nullptr);
    }
    // 15, plus each caption's width and 15, measured with the tab window's font.
    int NeededWidth(const std::vector<const char*>& captions, size_t from = 0) {
        CFont font;
        font.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0x20, "宋体");
        CClientDC dc(&host);
        CFont* old = dc.SelectObject(&font);
        int w = 15;
        for (size_t i = from; i < captions.size(); ++i)
            w += dc.GetTextExtent(captions[i], static_cast<int>(std::strlen(captions[i]))).cx + 15;
        dc.SelectObject(old);
        return w;
    }
    CRect InHost(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    }
    static std::string Caption(CTabWnd& t, int i) {
        TCITEM item{};
        t.GetItem(i, &item);
        return item.pszText;
    }
    static void ClickArrow(CTabWnd_Moving& row, bool left) {
        const int x = left ? 5 : 25;
        row.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 12));
    }

    tabtest::Recorder host;
    CTabWnd* tab = nullptr;
    const std::vector<const char*> captions = {"主图指标", "成交量", "MACD", "KDJ", "资金流向", "大单动向"};
};

TEST_F(TabWndMovingTest, LayoutShowsTheArrowsOnlyWhenTabsOverflow) {
    CTabWnd_Moving row;
    Make(row, captions);
    const int need = NeededWidth(captions);

    row.my_movewindow(CRect(10, 50, 10 + need, 50 + kTabWndMovingTestH));
    EXPECT_EQ(InHost(row).Size(), CSize(0, 0));
    EXPECT_EQ(InHost(*tab), CRect(10, 50, 10 + need, 50 + kTabWndMovingTestH));
    EXPECT_EQ(row.GetItemCount(), 6);

    row.my_movewindow(CRect(10, 50, 10 + need - 1, 50 + kTabWndMovingTestH));
    EXPECT_EQ(InHost(row), CRect(10, 50, 40, 50 + kTabWndMovingTestH));
    EXPECT_EQ(InHost(*tab), CRect(40, 50, 10 + need - 1, 50 + kTabWndMovingTestH));
    EXPECT_EQ(::GetDlgCtrlID(row.m_hWnd), 333333);

    for (const CRect& empty : {CRect(10, 50, 10, 80), CRect(10, 50, 300, 50)}) {
        row.my_movewindow(empty);
        EXPECT_EQ(InHost(row).Size(), CSize(0, 0));
        EXPECT_EQ(InHost(*tab).Size(), CSize(0, 0));
    }
}

TEST_F(TabWndMovingTest, ArrowsScrollOnlyWhileTabsOverflow) {
    CTabWnd_Moving row;
    Make(row, captions);
    // Tabs from index 3 on fit the tab window; those from 2 on do not.
    const int tabWidth = NeededWidth(captions, 3) + 2;
    ASSERT_GT(NeededWidth(captions, 2), tabWidth);
    row.my_movewindow(CRect(0, 0, 30 + tabWidth, kTabWndMovingTestH));
    ASSERT_EQ(InHost(*tab).Width(), tabWidth);

    ClickArrow(row, false);  // the right arrow at the start: stays at 0, rebuilds
    EXPECT_EQ(row.GetItemCount(), 6);
    EXPECT_EQ(Caption(*tab, 0), "主图指标");
    for (int first = 1; first <= 3; ++first) {
        ClickArrow(row, true);
        EXPECT_EQ(row.GetItemCount(), 6 - first) << first;
        EXPECT_EQ(Caption(*tab, 0), captions[first]) << first;
    }
    ClickArrow(row, true);  // the rest fits: no further
    EXPECT_EQ(row.GetItemCount(), 3);
    ClickArrow(row, false);
    EXPECT_EQ(Caption(*tab, 0), "MACD");
}

TEST_F(TabWndMovingTest, SelectionCountsAbsoluteIndices) {
    CTabWnd_Moving row;
    Make(row, captions);
    row.my_movewindow(CRect(0, 0, 30 + NeededWidth(captions, 3) + 2, kTabWndMovingTestH));
    ClickArrow(row, true);
    ClickArrow(row, true);  // the tab window shows tabs 2..5

    EXPECT_EQ(row.SetCurSel(3), -2);  // the tab window's previous selection: 0 - 2 shown out
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(row.GetCurSel(), 3);
    EXPECT_TRUE(host.seen.empty());  // no notification

    // A click in the tab window notifies the parent with the row's id; the row then counts.
    CRect r;
    tab->GetItemRect(2, &r);
    tab->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].idFrom, UINT_PTR{kId});
    row.OnTabSelChange();
    EXPECT_EQ(row.GetCurSel(), 4);

    // Selecting a scrolled-out tab stores it; the tab window shows none selected.
    row.SetCurSel(0);
    EXPECT_EQ(tab->GetCurSel(), -2);
    EXPECT_EQ(row.GetCurSel(), 0);

    // Inserting before the first shown tab keeps the same tabs shown.
    EXPECT_EQ(row.InsertItem(0, "新增"), 1);
    EXPECT_EQ(Caption(*tab, 0), "MACD");
    EXPECT_EQ(row.GetItemCount(), 4);
    // Inserting among the shown tabs rebuilds the tab window.
    EXPECT_EQ(row.InsertItem(4, "插入"), 1);
    EXPECT_EQ(Caption(*tab, 1), "插入");

    row.DeleteAllItems();
    EXPECT_EQ(row.GetItemCount(), 0);
    EXPECT_EQ(row.GetCurSel(), tab->GetCurSel());
}

TEST_F(TabWndMovingTest, InsertionChecksAndCaptionLength) {
    CTabWnd_Moving row;
    Make(row, {});
    EXPECT_EQ(row.InsertItem(0, static_cast<TCITEM*>(nullptr)), 0);
    EXPECT_EQ(row.InsertItem(0, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(row.InsertItem(-1, "负"), 0);
    EXPECT_EQ(row.GetItemCount(), 0);
    std::string longCaption;
    for (int i = 0; i < 30; ++i) longCaption += "长";
    char text[64] = "图";
    TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 0, 3, 99};
    EXPECT_EQ(row.InsertItem(0, &item), 1);
    EXPECT_EQ(row.InsertItem(1, longCaption.c_str()), 1);
    EXPECT_EQ(Caption(*tab, 1), longCaption.substr(0, 50));  // 25 characters: 51 would split one
    TCITEM out{};
    tab->GetItem(0, &out);
    EXPECT_EQ(out.lParam, 99);  // appended tabs keep their whole record until a rebuild
}

TEST_F(TabWndMovingTest, ArrowStripPaintAndBorders) {
    for (bool grid : {false, true}) {
        CTabWnd_Moving row(grid);
        Make(row, captions);
        EXPECT_EQ(tab->IsKindOf(RUNTIME_CLASS(CmyGridTab)), grid ? TRUE : FALSE);
        row.set_border_left(true);
        row.my_movewindow(CRect(0, 0, 120, kTabWndMovingTestH));
        hl::PumpPending(500);
        // Left half: a triangle pointing left around (8, 12); right half: one pointing right.
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {11, 12}), g_MyUiColor[6]) << grid;
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {20, 12}), g_MyUiColor[6]) << grid;
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {4, 12}), g_MyUiColor[0]) << grid;
        // Top, bottom and left border lines only around a grid tab.
        const COLORREF border = grid ? g_MyUiColor[6] : g_MyUiColor[0];
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {15, 0}), border) << grid;
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {15, kTabWndMovingTestH - 1}), border) << grid;
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {0, 8}), border) << grid;
        EXPECT_EQ(hl::ClientPixel(row.m_hWnd, {29, 8}), g_MyUiColor[0]) << grid;  // never a right edge

        EXPECT_TRUE(row.IsWindowVisibleMy());
        EXPECT_TRUE(row.ShowWindowMy(SW_HIDE));
        EXPECT_FALSE(row.IsWindowVisibleMy());
        EXPECT_FALSE(row.IsWindowVisible());
    }
}

}  // namespace
