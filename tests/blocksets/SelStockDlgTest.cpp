// The choose-stocks dialog over a stock table with chosen type bits and a temporary group
// folder: the six tabs, the market categories, the group categories, 全选 and a stock typed
// into the keyboard search bar.
#include "src/blocksets/SelStockDlg.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/InputBarDlg.h"

#include "src/stockdb/Stock.h"

#include "tests/blocksets/GroupDialogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::WriteBlock;

// Opens the dialog over nine stocks and seven group files, drives it with the messages its
// controls would send, and reads back the two lists and the chosen stocks. A tab change fills the
// categories, a selected category fills the stock list, and OK or the search bar puts stocks into
// m_arrChooseStock. Steps for the search bar have to be set up before the key is handed over,
// because the bar opens and closes within that one call.
class SelStockDlgTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        struct Fixture {
            LONG id;
            const char* name;
            DWORD type;
        };
        // The type bits decide the market categories. 中小一号 carries two, 0x402000 = 0x400000 |
        // 0x2000, and so belongs to 中小企业 as well as to the Shenzhen A shares.
        const Fixture stocks[] = {
            {1, "上证指数", 0x1},        {500001, "基金金泰", 0x8},     {600000, "浦发银行", 0x2},
            {900901, "云赛B股", 0x4},    {1000001, "平安银行", 0x2000}, {1002001, "中小一号", 0x402000},
            {1150001, "深基金", 0x8000}, {1200002, "深万科B", 0x4000},  {1399001, "深证成指", 0x1000},
        };
        for (const Fixture& f : stocks) grouptest::AddStock(f.id, f.name, f.type);
        // The members are stored against table order, 1000001 before 600000, so a list that
        // followed the table instead of the file would fail.
        WriteBlock("行业", "银行", BlockBytes("行业", "银行", {1000001, 600000}));
        WriteBlock("地区", "上海", BlockBytes("地区", "上海", {600000}));
        WriteBlock("概念", "基金", BlockBytes("概念", "基金", {500001}));
        WriteBlock("Talmere指数", "T1", BlockBytes("Talmere指数", "T1", {1}));
        WriteBlock("自选", "自选", BlockBytes("自选", "自选", {1200002}));
        WriteBlock("自定义", "A", BlockBytes("自定义", "A", {1002001, 900901}));
        // A group named like its class, planted so that the last tab has something to leave out.
        WriteBlock("自定义", "自定义", BlockBytes("自定义", "自定义", {1}));
        Open(m_dlg, blocksets::IDD_SELSTOCK);
    }
    std::vector<std::string> Categories() { return Column(m_dlg.m_wndCategory, 0); }
    std::vector<std::string> Stocks() { return Column(m_dlg.m_wndStocks, 0); }
    // Chooses a tab and a category as a person would: the notifications do the rest.
    void Choose(int tab, const char* category) {
        // SetCurSel sends no TCN_SELCHANGE, so the notification is built and sent by hand.
        // Selecting a list item below does notify the parent by itself.
        m_dlg.m_wndTab.SetCurSel(tab);
        NMHDR change{m_dlg.m_wndTab.GetSafeHwnd(), blocksets::IDC_SELSTOCK_TAB, TCN_SELCHANGE};
        m_dlg.SendMessage(WM_NOTIFY, blocksets::IDC_SELSTOCK_TAB, reinterpret_cast<LPARAM>(&change));
        if (!category) return;
        const std::vector<std::string> names = Categories();
        // A name that is not found selects nothing; the caller then sees it as a wrong stock list.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == category)
                m_dlg.m_wndCategory.SetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED,
                                                 LVIS_SELECTED | LVIS_FOCUSED);
        uitest::hl::PumpPending();
    }
    std::vector<LONG> Chosen() {
        std::vector<LONG> ids;
        // The array holds untyped pointers; the cast relies on the dialog storing CStock pointers
        // in it.
        for (void* p : m_dlg.m_arrChooseStock) ids.push_back(static_cast<CStock*>(p)->GetID());
        return ids;
    }

    CSelStockDlg m_dlg{nullptr};
};

TEST_F(SelStockDlgTest, MarketCategoriesSelectByTypeMask) {
    EXPECT_EQ(m_dlg.m_wndTab.GetItemCount(), CSelStockDlg::kTabs);
    struct Case {
        const char* name;
        std::vector<std::string> stocks;  // in table order
    };
    // Names are compared byte for byte, and the first four use a full-width Ａ or Ｂ while 沪深A股 and
    // 沪深B股 use plain letters. The 沪深 categories join both markets: 沪深A股 takes 0x2 and 0x2000.
    const Case cases[] = {
        {"上证Ａ股", {"浦发银行"}},
        {"上证Ｂ股", {"云赛B股"}},
        {"深证Ａ股", {"平安银行", "中小一号"}},
        {"深证Ｂ股", {"深万科B"}},
        {"所有指数", {"上证指数", "深证成指"}},
        {"沪深A股", {"浦发银行", "平安银行", "中小一号"}},
        {"沪深B股", {"云赛B股", "深万科B"}},
        {"沪深基金", {"基金金泰", "深基金"}},
        {"中小企业", {"中小一号"}},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) names.emplace_back(c.name);
    EXPECT_EQ(Categories(), names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(0, c.name);
        EXPECT_EQ(Stocks(), c.stocks);
    }
    EXPECT_TRUE(uitest::hl::SaveWindowPng(m_dlg.GetSafeHwnd(), uitest::PngPath("select_stocks")));
}

TEST_F(SelStockDlgTest, GroupTabsListTheirClassAndItsStocks) {
    struct Case {
        int tab;
        std::vector<std::string> categories;
        const char* chosen;
        std::vector<std::string> stocks;
    };
    const Case cases[] = {
        {1, {"银行"}, "银行", {"平安银行", "浦发银行"}},
        {2, {"上海"}, "上海", {"浦发银行"}},
        {3, {"基金"}, "基金", {"基金金泰"}},
        {4, {"T1"}, "T1", {"上证指数"}},
        // The user's groups: the favourites and the custom groups, never one named 自定义.
        {5, {"自选", "A"}, "A", {"中小一号", "云赛B股"}},
        {5, {"自选", "A"}, "自选", {"深万科B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Choose(c.tab, nullptr);
        EXPECT_EQ(Categories(), c.categories);
        EXPECT_TRUE(Stocks().empty()) << "a tab change empties the stock list";
        // Repeats the tab change before choosing, so the two rows for tab 5 both start from an
        // empty stock list.
        Choose(c.tab, c.chosen);
        EXPECT_EQ(Stocks(), c.stocks);
    }
}

TEST_F(SelStockDlgTest, SelectAllThenOkReturnsTheListInOrder) {
    Choose(0, "沪深A股");
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(blocksets::IDC_SELSTOCK_ALL, BN_CLICKED), 0);
    m_dlg.OnOK();
    EXPECT_EQ(Chosen(), (std::vector<LONG>{600000, 1000001, 1002001}));
    EXPECT_TRUE(Ended(m_dlg));
}

TEST_F(SelStockDlgTest, ATypedDigitChoosesAStockThroughTheSearchBar) {
    // 所有指数 does not list 600000, so the result shows that the search bar is not bound to the
    // visible list.
    Choose(0, "所有指数");
    std::string opened;
    uitest::Until steps({
        [&] {
            // Answers false until the bar is the active dialog, so that the digits do not go to
            // another window.
            CInputBarDlg* bar = ActiveDialog<CInputBarDlg>();
            if (!bar) return false;
            opened = bar->GetInputText().GetString();
            // The bar already holds the 6 that opened it; with these five zeros the code reads
            // 600000.
            uitest::hl::TypeGbk("00000");
            return true;
        },
        [] {
            uitest::hl::PressKey(VK_RETURN);
            return true;
        },
    });
    MSG key{m_dlg.GetSafeHwnd(), WM_KEYDOWN, '6', 0, 0, {}};
    EXPECT_TRUE(m_dlg.PreTranslateMessage(&key));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(opened, "6") << "the bar opens with the typed digit";
    EXPECT_EQ(Chosen(), std::vector<LONG>{600000});
    EXPECT_TRUE(Ended(m_dlg));
}

TEST_F(SelStockDlgTest, ACancelledBarChoosesNothing) {
    uitest::Until steps({[] {
        if (!ActiveDialog<CInputBarDlg>()) return false;
        uitest::hl::PressKey(VK_ESCAPE);
        return true;
    }});
    // VK_NUMPAD6 is a key code of its own, not the character '6', so this also covers digits from
    // the number pad.
    MSG key{m_dlg.GetSafeHwnd(), WM_KEYDOWN, VK_NUMPAD6, 0, 0, {}};
    EXPECT_TRUE(m_dlg.PreTranslateMessage(&key));
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(Chosen().empty());
    EXPECT_FALSE(Ended(m_dlg));
}

}  // namespace
