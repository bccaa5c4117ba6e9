// The download pages: the fresh state of each, the item and all-stocks toggles, the start dates
// from the settings, adding and removing stocks, and the minute page without a market set.
#include "src/sysdialogs/DownPages.h"

#include "tests/sysdialogs/SettingsFixture.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

namespace hl = settingstest::hl;

class DownPagesTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        g_MyRemoveStocks();
        settingstest::AddStock(600000, "浦发银行", STOCK_SH_A);
        settingstest::AddStock(1000001, "平安银行", STOCK_SZ_A);
        settingstest::AddStock(900901, "云赛B股", STOCK_SH_B);
        settingstest::AddStock(1, "上证指数", STOCK_SH_INDEX);
        settingstest::AddStock(500001, "基金金泰", STOCK_SH_FUND);
        settingstest::AddStock(1399001, "深证成指", STOCK_SZ_INDEX);
        g_MyCurTradeDate = 20240415;
        m_oldChooser = sysdialogs::SetStockChooser([this](CPtrArray& chosen) {
            for (CStock* s : m_choice) chosen.Add(s);
            return true;
        });
    }
    void TearDown() override {
        sysdialogs::SetStockChooser(m_oldChooser);
        for (auto& page : m_pages)
            if (page->GetSafeHwnd()) page->DestroyWindow();
        m_pages.clear();
        SettingsTest::TearDown();
        g_MyRemoveStocks();
    }
    template <class Page>
    Page& Open() {
        auto page = std::make_unique<Page>();
        Page& ref = *page;
        {
            sysdialogs::CModuleResources resources;
            EXPECT_TRUE(ref.Create(ref.m_lpszTemplateName, &m_owner));
        }
        ref.ShowWindow(SW_SHOW);
        hl::PumpPending();
        m_pages.push_back(std::move(page));
        return ref;
    }
    static std::vector<std::string> Codes(const CDownPageBase& page) {
        std::vector<std::string> out;
        for (int i = 0; i < page.m_wndList.GetItemCount(); ++i)
            out.emplace_back(page.m_wndList.GetItemText(i, 0).GetString());
        return out;
    }
    static int Day(const CTime& t) { return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay(); }

    std::vector<std::unique_ptr<CDownPageBase>> m_pages;
    std::vector<CStock*> m_choice;
    sysdialogs::StockChooser m_oldChooser;
};

using Factory = std::function<CDownPageBase&(DownPagesTest&)>;

TEST_F(DownPagesTest, FreshPagesListTheirMarketSetWithTheBoxesLocked) {
    const std::vector<std::string> wide = {"000001", "600000", "900901", "000001", "399001"};
    const std::vector<std::string> aShares = {"600000", "000001"};
    struct Case {
        const char* what;
        CDownPageBase& page;
        const std::vector<std::string>& set;
        bool pickers;
    };
    const Case cases[] = {
        {"day", Open<CDownDayPage>(), wide, true},
        {"5-minute", Open<CDownMin5Page>(), wide, true},
        {"fund", Open<CStockFunDownLoadDataDlg>(), aShares, true},
        {"finance", Open<CFunDownLoadDataDlg>(), aShares, false},
        {"expert drawing", Open<CDrawToolFunDownLoadDataDlg>(), aShares, false},
        {"optimisation", Open<COptInfoDownLoadDataDlg>(), aShares, false},
    };
    for (const Case& c : cases) {
        CDownPageBase& p = c.page;
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(Codes(p)), sorted(c.set)) << c.what;
        EXPECT_EQ(p.m_bItem, 0) << c.what;
        EXPECT_EQ(p.m_chkItem.GetCheck(), BST_UNCHECKED) << c.what;
        EXPECT_EQ(p.m_bAll, 1) << c.what;
        EXPECT_EQ(p.m_chkAll.GetCheck(), BST_CHECKED) << c.what;
        EXPECT_FALSE(p.m_chkAll.IsWindowEnabled()) << c.what;
        EXPECT_FALSE(p.m_btnAdd.IsWindowEnabled()) << c.what;
        EXPECT_FALSE(p.m_btnRemove.IsWindowEnabled()) << c.what;
        EXPECT_EQ(p.m_dtStart.GetSafeHwnd() != nullptr, c.pickers) << c.what;
        if (c.pickers) {
            EXPECT_FALSE(p.m_dtStart.IsWindowEnabled()) << c.what;
        }
        for (int i = 0; i < p.m_wndList.GetItemCount(); ++i) {
            auto* stock = reinterpret_cast<CStock*>(p.m_wndList.GetItemData(i));
            ASSERT_NE(stock, nullptr);
            EXPECT_STREQ(p.m_wndList.GetItemText(i, 1), stock->GetName());
        }
    }
    for (size_t i = 0; i + 1 < m_pages.size(); ++i) m_pages[i]->ShowWindow(SW_HIDE);
    EXPECT_TRUE(hl::SaveWindowPng(m_owner.GetSafeHwnd(), settingstest::PngPath("download_optinfo_page")));
}

TEST_F(DownPagesTest, ItemAndAllStocksBoxesToggleTheControls) {
    CDownPageBase& day = Open<CDownDayPage>();
    ::SendMessage(day.m_chkItem.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(day.m_bItem, 1);
    EXPECT_TRUE(day.m_chkAll.IsWindowEnabled());
    EXPECT_TRUE(day.m_dtStart.IsWindowEnabled());
    EXPECT_TRUE(day.m_dtEnd.IsWindowEnabled());
    ::SendMessage(day.m_chkAll.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(day.m_bAll, 0);
    EXPECT_EQ(day.m_wndList.GetItemCount(), 0);
    EXPECT_TRUE(day.m_btnAdd.IsWindowEnabled());
    EXPECT_TRUE(day.m_btnRemove.IsWindowEnabled());
    ::SendMessage(day.m_chkAll.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(day.m_wndList.GetItemCount(), 5);
    EXPECT_FALSE(day.m_btnAdd.IsWindowEnabled());
    day.OnCheck1();
    EXPECT_FALSE(day.m_chkAll.IsWindowEnabled());
    EXPECT_FALSE(day.m_dtEnd.IsWindowEnabled());

    CDownPageBase& finance = Open<CFunDownLoadDataDlg>();
    finance.OnCheck1();
    EXPECT_TRUE(finance.m_chkAll.IsWindowEnabled());
}

TEST_F(DownPagesTest, StartDatesComeFromTheSettingsNeverAfterTheTradingDate) {
    const CString ini = CString(g_MyExePath) + "config_custom.ini";
    struct Case {
        const char* endTime;  // null: no key
        int start;
    };
    const Case cases[] = {{nullptr, 19900101},    {"", 19900101},         {"20240301", 20240301},
                          {"20240420", 20240415}, {"20241340", 19900101}, {"2024", 19900101}};
    for (const Case& c : cases) {
        ::WritePrivateProfileString("DayItem", "EndTime", c.endTime, ini);
        CDownPageBase& day = Open<CDownDayPage>();
        EXPECT_EQ(Day(day.StartTime()), c.start) << (c.endTime ? c.endTime : "missing");
        EXPECT_EQ(Day(day.EndTime()), 20240415);
    }
    ::WritePrivateProfileString("DayDunItem", "EndTime", "20240102", ini);
    EXPECT_EQ(Day(Open<CStockFunDownLoadDataDlg>().StartTime()), 20240102);
    CDownPageBase& min5 = Open<CDownMin5Page>();
    EXPECT_EQ(Day(min5.StartTime()), 20240410);
    EXPECT_EQ(Day(min5.EndTime()), 20240415);
}

TEST_F(DownPagesTest, AddSkipsListedStocksAndRemoveTakesTheFirstSelectedRow) {
    CDownPageBase& page = Open<CDownDayPage>();
    page.OnCheck1();
    page.OnCheck2();
    m_choice = {g_MyGetStock(600000), g_MyGetStock(1000001)};
    page.OnAddStock();
    m_choice = {g_MyGetStock(1), g_MyGetStock(600000)};
    page.OnAddStock();
    EXPECT_EQ(Codes(page), (std::vector<std::string>{"600000", "000001", "000001"}));
    EXPECT_EQ(page.m_wndList.GetItemData(2), reinterpret_cast<DWORD_PTR>(g_MyGetStock(1)));
    page.m_wndList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page.m_wndList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    page.OnRemoveStock();
    EXPECT_EQ(page.m_wndList.GetItemCount(), 2);
    EXPECT_EQ(page.m_wndList.GetItemData(1), reinterpret_cast<DWORD_PTR>(g_MyGetStock(1)));
}

TEST_F(DownPagesTest, MinutePageStartsEmptyWithoutAMarketSet) {
    CDownPageBase& minute = Open<CDownMinutePage>();
    EXPECT_FALSE(minute.HasAllStocksBox());
    EXPECT_EQ(minute.m_bAll, 0);
    EXPECT_EQ(minute.m_chkAll.GetSafeHwnd(), nullptr);
    EXPECT_EQ(minute.m_wndList.GetItemCount(), 0);
    minute.OnCheck1();
    EXPECT_EQ(minute.m_bItem, 1);
    m_choice = {g_MyGetStock(600000), g_MyGetStock(600000)};
    minute.OnAddStock();
    EXPECT_EQ(Codes(minute), std::vector<std::string>{"600000"});
}

}  // namespace
