// The linked-stock and analysis side tab: tab lists by stock kind and quote mode, the rebuild
// rule, panels made on first choice with the private-funds side-tab variant, a repeated choice
// sending no request, SetCurSel ignoring its argument, the icon in the strip; a picture.
#include "SideTabsFixture.h"

#include "src/quoteviews/L2QueueView.h"
#include "src/quoteviews/QuoteviewsResources.h"

#include "src/appstate/GlobalState.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/TabCtrl.h"
#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using sidetest::Captions;
using Strings = std::vector<std::string>;

constexpr LONG kBond = 10303;

class L2QueueTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        // The bond is added before the view is created, so that a lookup by kBond finds it in each
        // test.
        paneltest::AddStock(kBond, "国债0303", STOCK_SH_BOND, 100.0f);
        ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
        m = view.Module();
    }
    void TearDown() override {
        // The view is a member and outlives TearDown, so its window has to be destroyed by hand
        // while the parent pageHost still exists.
        view.DestroyWindow();
        SideTabsFixture::TearDown();
    }
    std::string Shown() const {
        // The holders panel is recognised by its type, before the class name is read from a
        // placeholder.
        if (dynamic_cast<CSMAnalysisMng*>(m->m_pCurPanel)) return "CSMAnalysisMng";
        auto* page = dynamic_cast<CPlaceholderPage*>(m->m_pCurPanel);
        return page ? std::string(page->ClassName().GetString()) : "";
    }
    CPlaceholderPage* Current() const { return dynamic_cast<CPlaceholderPage*>(m->m_pCurPanel); }
    // The user picks tab i.
    void Pick(int i) {
        // Setting the selection from code does not make a tab control send TCN_SELCHANGE, so the
        // notification of a real click is built and sent to the module by hand.
        m->m_wndTab.SetCurSel(i);
        NMHDR hdr{m->m_wndTab.m_hWnd, 1, TCN_SELCHANGE};
        m->SendMessage(WM_NOTIFY, TCN_SELCHANGE, reinterpret_cast<LPARAM>(&hdr));
    }

    CL2QueueView view;
    CL2QueueMoudle* m = nullptr;
};

// The trade-by-trade tab needs quote mode 2 and a stock that is not an index: 600036 and 510050
// get it, 1 and 3880001 do not. The last three tabs come with A shares in either mode. In mode 1
// the fund and the bond are left with the linked-stocks tab alone.
TEST_F(L2QueueTest, TabListsByStockKindAndQuoteMode) {
    const Strings shareL1{"关联股票", "私募", "财务分析", "动态估值"};
    const Strings shareL2{"关联股票", "逐笔成交", "私募", "财务分析", "动态估值"};
    struct Case {
        int hqType;
        LONG stock;
        Strings tabs;
    } cases[] = {
        {1, 600036, shareL1},     {1, 1000002, shareL1},      {1, 510050, {"关联股票"}},
        {1, kBond, {"关联股票"}}, {2, 600036, shareL2},       {2, 510050, {"关联股票", "逐笔成交"}},
        {2, 1, {"关联股票"}},     {2, 3880001, {"关联股票"}},
    };
    for (const Case& c : cases) {
        // TabsFor takes just the stock and gets the quote mode from this global, so it has to be
        // set before the call.
        g_MyHQType = c.hqType;
        Strings got;
        for (const CQuoteTableTabItem& item : CL2QueueMoudle::TabsFor(g_MyGetStock(c.stock)))
            got.push_back(item.text);
        EXPECT_EQ(got, c.tabs) << c.hqType << " " << c.stock;
    }
}

// A rebuild is expected when the change needs other tabs, as from 600036 to index 1 or to the fund
// 510050. Two shares, or a fund and a bond, keep the strip. An unknown new stock keeps it too,
// while an unknown old stock (-1) followed by a share rebuilds it.
TEST_F(L2QueueTest, TheRebuildRule) {
    struct Case {
        LONG from;
        LONG to;
        bool rebuild;
    } cases[] = {
        {-1, 600036, true},      {600036, 600000, false}, {600036, 1, true},        {1, 600036, true},
        {600036, 510050, true},  {510050, kBond, false},  {3880001, 510050, false},  // neither an index
        {600036, 999999, false},                                                     // unknown stock
    };
    for (const Case& c : cases)
        EXPECT_EQ(CL2QueueMoudle::NeedsRebuild(g_MyGetStock(c.from), g_MyGetStock(c.to)), c.rebuild)
            << c.from << " -> " << c.to;
}

TEST_F(L2QueueTest, TheFirstStockShowsTheLinkedStocksAndAShareKeepsItsPanel) {
    EXPECT_EQ(Shown(), "CStockLinker");
    // The linked-stocks panel is already shown, yet the panel number stays at -1 until the first
    // stock arrives and makes it 1.
    EXPECT_EQ(m->m_nCurPanel, -1);
    view.SetStockID(600036);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"关联股票", "私募", "财务分析", "动态估值"}));
    EXPECT_EQ(m->m_nCurPanel, 1);
    EXPECT_EQ(Current()->GetStockID(), 600036);
    EXPECT_TRUE(Current()->IsWindowVisible());

    Pick(2);
    // Index 2 is the finance analysis tab of the four-tab level-1 strip. With the level-2 list the
    // same index would be the private-funds tab.
    EXPECT_EQ(Shown(), "CStockFinanceAnalView");
    EXPECT_EQ(m->m_pCurPanel->GetDlgCtrlID(), 4);
    view.SetStockID(600000);  // another A share: same strip, same panel, new stock
    EXPECT_EQ(Shown(), "CStockFinanceAnalView");
    EXPECT_EQ(Current()->GetStockID(), 600000);

    view.SetStockID(1);  // an index: back to the single linked-stocks tab
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"关联股票"}));
    EXPECT_EQ(Shown(), "CStockLinker");
}

TEST_F(L2QueueTest, ChoosingTheShownTabAgainSendsNoRequest) {
    view.SetStockID(600036);
    Pick(1);
    auto* holders = dynamic_cast<sidetest::RecordingHolders*>(m->m_pCurPanel);
    ASSERT_NE(holders, nullptr);
    EXPECT_EQ(holders->get_show_in_flag(), 1);
    ASSERT_EQ(holders->m_modules.size(), 1u) << "the embedded panel holds the ratio chart alone";
    EXPECT_EQ(holders->m_modules[0].second, CSMAnalysisMng::kRatioChart);
    // The first choice sends one request. The count must still be 1 after the second Pick, which
    // separates a repeated choice from a new one.
    EXPECT_EQ(holders->requests, 1);
    Pick(1);
    EXPECT_EQ(holders->requests, 1);
    // SetCurSel ignores its argument and re-runs the choice of the highlighted tab.
    EXPECT_EQ(view.SetCurSel(3), 0);
    // Tab 1 is still highlighted, so its panel stays in spite of the 3 passed in.
    EXPECT_EQ(Shown(), "CSMAnalysisMng");
}

TEST_F(L2QueueTest, TheStripCarriesTheLibrarysIcon) {
    EXPECT_EQ(m->m_ImageList.GetImageCount(), 1);
    ASSERT_NE(m->m_ImageList.GetSafeHandle(), nullptr);
    // The strip refers to the image list by handle and does not own it, so m_ImageList has to live
    // as long as the strip uses it.
    EXPECT_EQ(m->m_wndTab.GetImageList(), m->m_ImageList.GetSafeHandle());
}

class L2QueuePictureTest : public sidetest::SideTabsFixture {
protected:
    bool UsePlaceholders() const override { return false; }
};

TEST_F(L2QueuePictureTest, APicture) {
    // Set before the stock arrives, so that the strip is built with the five level-2 tabs of a
    // share.
    g_MyHQType = 2;
    CL2QueueView view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 300, 300), &pageHost, 9));
    view.SetStockID(600036);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "linked_stock_side_tab.png").string()));
    view.DestroyWindow();
}

}  // namespace
