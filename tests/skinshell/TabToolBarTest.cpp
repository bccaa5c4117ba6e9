// The tab tool bar: items made from menus, the click on an item's body sending its command,
// the arrow menu changing the item's command and text without sending it, the selection by
// menu, the item's icon and arrow, and the outlines of the hovered and selected items.

#include "SkinTestSupport.h"

#include "support/TestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/TabToolBar.h"

#include "platform/controls/Menu.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace hl = platform::display::headless;
using skintest::RunLater;
using skintest::SkinTest;

namespace {

constexpr UINT kTabToolBarTestBarId = 0xE820;
constexpr UINT kQuotes = 501;
constexpr UINT kDay = 601, kWeek = 602, kMonth = 603;

// The bar's parent: records the commands it is sent.
class TabToolBarTestCommandHost : public skintest::HostWnd {
public:
    std::vector<UINT> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            received.push_back(LOWORD(wParam));
            return 0;
        }
        return HostWnd::WindowProc(message, wParam, lParam);
    }
};

class TabToolBarTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_ = *g_get_color_solution();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(50, 50, 850, 250)));
        single_ = ::CreatePopupMenu();
        ::AppendMenu(single_, MF_STRING, kQuotes, "Quotes");
        periods_ = ::CreatePopupMenu();
        ::AppendMenu(periods_, MF_STRING, kDay, "Day");
        ::AppendMenu(periods_, MF_STRING, kWeek, "Week");
        ::AppendMenu(periods_, MF_STRING, kMonth, "Month");
        // Made after the skin images are in the program folder: the bar loads its arrow at once.
        bar_ = std::make_unique<CTabToolBar>();
        ASSERT_TRUE(bar_->Create(&host_, WS_CHILD | WS_VISIBLE | CBRS_TOP, kTabToolBarTestBarId));
        bar_->AddBarItem(single_, 100, Icon(0));
        bar_->AddBarItem(periods_, 120, Icon(1));
        bar_->MoveWindow(0, 0, 800, 80);
        hl::PumpPending();
    }
    void TearDown() override {
        if (bar_) bar_->DestroyWindow();
        bar_.reset();
        host_.DestroyWindow();
        ::DestroyMenu(single_);
        ::DestroyMenu(periods_);
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    static HICON Icon(int index) {
        return static_cast<HICON>(::LoadImage(
            skintest::TestResources(), MAKEINTRESOURCE(skintest::kFirstIcon + index), IMAGE_ICON, 22, 22, 0));
    }
    CRect ItemRect(int index) {
        CRect r;
        EXPECT_TRUE(bar_->GetItemRectByIndex(index, r));
        return r;
    }
    void ClickBar(POINT client) { hl::ClickClient(bar_->m_hWnd, client); }
    COLORREF Pixel(int x, int y) { return hl::ClientPixel(bar_->m_hWnd, POINT{x, y}); }
    void Repaint() {
        bar_->Invalidate();
        hl::PumpPending();
    }

    TabToolBarTestCommandHost host_;
    std::unique_ptr<CTabToolBar> bar_;
    HMENU single_ = nullptr;
    HMENU periods_ = nullptr;
    tagColorSolution saved_{};
};

TEST_F(TabToolBarTest, ItemsComeFromTheirMenusFirstEntriesAndLieSideBySide) {
    ASSERT_EQ(bar_->Items().size(), 2u);
    EXPECT_EQ(bar_->Items()[0].nCmdID, kQuotes);
    EXPECT_STREQ(bar_->Items()[0].strText, "Quotes");
    EXPECT_EQ(bar_->Items()[1].nCmdID, kDay);
    EXPECT_STREQ(bar_->Items()[1].strText, "Day");
    EXPECT_EQ(ItemRect(0), CRect(10, 2, 110, 78));
    EXPECT_EQ(ItemRect(1), CRect(110, 2, 230, 78));
    CRect unused;
    EXPECT_FALSE(bar_->GetItemRectByIndex(2, unused));
    // Null, foreign and empty menus make no item.
    HMENU empty = ::CreatePopupMenu();
    bar_->AddBarItem(nullptr, 50, nullptr);
    bar_->AddBarItem(reinterpret_cast<HMENU>(0x7FFF1234), 50, nullptr);
    bar_->AddBarItem(empty, 50, nullptr);
    EXPECT_EQ(bar_->Items().size(), 2u);
    ::DestroyMenu(empty);
    // Its size: the parent's client width by 80; 100 x 80 without a parent.
    EXPECT_EQ(bar_->CalcFixedLayout(TRUE, TRUE), CSize(800, 80));
    CTabToolBar unparented;
    EXPECT_EQ(unparented.CalcFixedLayout(TRUE, TRUE), CSize(100, 80));
}

TEST_F(TabToolBarTest, AOneEntryItemSendsItsCommandFromAnywhereInIt) {
    const CRect r = ItemRect(0);
    ClickBar(POINT{r.right - 5, r.top + 40});  // where an arrow would be
    ClickBar(POINT{r.left + 5, r.top + 5});
    hl::PumpPending();
    EXPECT_EQ(host_.received, (std::vector<UINT>{kQuotes, kQuotes}));
    EXPECT_EQ(bar_->GetSelected(), 0);
    // Outside every item nothing is sent.
    ClickBar(POINT{500, 40});
    hl::PumpPending();
    EXPECT_EQ(host_.received.size(), 2u);
}

TEST_F(TabToolBarTest, TheArrowMenuChangesTextAndSelectionWithoutACommandAndTheNextClickSendsIt) {
    const CRect r = ItemRect(1);
    RunLater(
        [&] {
            RECT entry{};
            ASSERT_TRUE(GetMenuItemRect(host_.m_hWnd, periods_, 1, &entry));
            hl::Click(POINT{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2});
        },
        60);
    ClickBar(POINT{r.right - 5, r.top + 40});
    hl::PumpPending();
    EXPECT_TRUE(host_.received.empty());
    EXPECT_EQ(bar_->GetSelected(), 1);
    EXPECT_EQ(bar_->Items()[1].nCmdID, kWeek);
    EXPECT_STREQ(bar_->Items()[1].strText, "Week");

    ClickBar(POINT{r.left + 20, r.top + 20});
    hl::PumpPending();
    EXPECT_EQ(host_.received, std::vector<UINT>{kWeek});

    // A dismissed arrow menu changes nothing.
    RunLater([&] { hl::PressKey(VK_ESCAPE); }, 60);
    ClickBar(POINT{r.right - 5, r.top + 40});
    hl::PumpPending();
    EXPECT_EQ(bar_->Items()[1].nCmdID, kWeek);
    EXPECT_EQ(host_.received.size(), 1u);
}

TEST_F(TabToolBarTest, ChangeMenuItemSelectTakesACommandOrAPositionAndNothingElse) {
    struct Case {
        const char* name;
        UINT item, flags;
        UINT id;
        const char* text;
    } cases[] = {
        {"by command", kMonth, 0, kMonth, "Month"},
        {"by position", 1, MF_BYPOSITION, kWeek, "Week"},
        {"other flags", 0, MF_POPUP, kWeek, "Week"},
        {"by position with more flags", 2, MF_BYPOSITION | MF_CHECKED, kWeek, "Week"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar_->ChangeMenuItemSelect(periods_, c.item, c.flags);
        EXPECT_EQ(bar_->Items()[1].nCmdID, c.id);
        EXPECT_STREQ(bar_->Items()[1].strText, c.text);
        EXPECT_EQ(bar_->Items()[0].nCmdID, kQuotes);
    }
    // The selection follows the menu; null clears it; an unknown menu changes nothing.
    bar_->FocuseItem(periods_);
    EXPECT_EQ(bar_->GetSelected(), 1);
    bar_->FocuseItem(reinterpret_cast<HMENU>(0x7FFF1234));
    EXPECT_EQ(bar_->GetSelected(), 1);
    bar_->FocuseItem(nullptr);
    EXPECT_EQ(bar_->GetSelected(), -1);
}

TEST_F(TabToolBarTest, IconArrowAndOutlinesArePaintedWhereTheyBelong) {
    tagColorSolution* colours = g_get_color_solution();
    bar_->SetBarBk(RGB(20, 30, 40));
    bar_->SetBorderSelected(RGB(250, 0, 0));
    bar_->SetBorderMouseOn(RGB(0, 250, 0));
    bar_->SetSelectedBk(RGB(1, 1, 1));
    bar_->SetMouseOnBk(RGB(2, 2, 2));
    bar_->SetText(RGB(200, 200, 200));
    EXPECT_EQ(colours->clrTabSelectedBk, RGB(1, 1, 1));
    EXPECT_EQ(colours->clrTabMouseOnBk, RGB(2, 2, 2));
    EXPECT_EQ(colours->clrTabText, RGB(200, 200, 200));
    const COLORREF bk = RGB(20, 30, 40);
    bar_->FocuseItem(periods_);
    hl::MoveToClient(bar_->m_hWnd, POINT{60, 60});  // over the first item
    Repaint();

    // The 100-pixel item's icon: x 10 + 39 = 49, 22 wide, from y 2 + 3.
    const int iconRow = 5 + 11;
    EXPECT_EQ(Pixel(48, iconRow), bk);
    EXPECT_NE(Pixel(49, iconRow), bk);
    EXPECT_NE(Pixel(70, iconRow), bk);
    EXPECT_EQ(Pixel(71, iconRow), bk);
    EXPECT_EQ(Pixel(60, 4), bk);
    EXPECT_NE(Pixel(60, 5), bk);

    // Outlines: hovered (green) for the first item, selected (red) for the second, both on the
    // bar colour.
    EXPECT_EQ(Pixel(10, 40), RGB(0, 250, 0));
    EXPECT_EQ(Pixel(60, 2), RGB(0, 250, 0));
    EXPECT_EQ(Pixel(110, 40), RGB(250, 0, 0));
    EXPECT_EQ(Pixel(228, 40), RGB(250, 0, 0));
    EXPECT_EQ(Pixel(150, 70), bk);
    EXPECT_EQ(Pixel(12, 70), bk);

    // The arrow sits in the rightmost 20 pixels of the item with a second entry only.
    auto hasWhite = [&](int right) {
        for (int y = 20; y < 60; ++y)
            for (int x = right - 20; x < right; ++x)
                if (Pixel(x, y) == RGB(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(hasWhite(230));
    EXPECT_FALSE(hasWhite(110));
    // The bar's own lines: grey down at x 1, black across the bottom.
    EXPECT_EQ(Pixel(1, 40), RGB(80, 80, 80));
    EXPECT_EQ(Pixel(400, 79), RGB(0, 0, 0));
    EXPECT_TRUE(hl::SaveWindowPng(host_.m_hWnd,
                                  (testsupport::PictureFolder() / "skinshell_tab_tool_bar.png").string()));

    // The selected outline stays with the mouse elsewhere; the first item loses its outline.
    hl::MouseMove(POINT{1900, 1060});
    hl::PumpPending();
    Repaint();
    EXPECT_EQ(Pixel(110, 40), RGB(250, 0, 0));
    EXPECT_EQ(Pixel(10, 40), bk);
}

}  // namespace
