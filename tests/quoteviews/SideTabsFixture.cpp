#include "SideTabsFixture.h"

#include "src/quoteviews/SideTabs.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/stockdb/Stock.h"
#include "src/widgets/TabWnd.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace sidetest {

namespace {

CPanelView* MakePlaceholder(const char* className) {
    // The shareholder panel comes as itself, so that its own operations are reached.
    if (std::string_view(className) == "CSMAnalysisMng") return new RecordingHolders;
    return new Placeholder(className);
}

}  // namespace

std::vector<std::string> Captions(CTabWnd& strip) {
    std::vector<std::string> out;
    for (int i = 0; i < strip.GetItemCount(); ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        strip.GetItem(i, &item);
        out.push_back(item.pszText ? item.pszText : "");
    }
    return out;
}

void SideTabsFixture::SetUp() {
    PanelsFixture::SetUp();
    paneltest::AddStock(600036, "招商银行", STOCK_SH_A, 10.0f);
    paneltest::AddStock(600000, "浦发银行", STOCK_SH_A, 8.0f);
    paneltest::AddStock(1000002, "万科Ａ", STOCK_SZ_A, 9.0f);
    paneltest::AddStock(1, "上证指数", STOCK_SH_INDEX, 3000.0f);
    paneltest::AddStock(1399001, "深证成指", STOCK_SZ_INDEX, 10000.0f);
    paneltest::AddStock(3880001, "银行", STOCK_INDUSTRY_INDEX, 1000.0f);
    paneltest::AddStock(510050, "50ETF", STOCK_SH_FUND, 2.5f);
    paneltest::AddStock(4000001, "黄金T+D", STOCK_GJS, 400.0f);
    m_savedHQType = g_MyHQType;
    std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), m_savedColors);
    g_MyGetDefaultUiColor(g_MyUiColor);
    quoteviews::g_pSidePanelMaker = UsePlaceholders() ? MakePlaceholder : nullptr;
    ASSERT_TRUE(pageHost.Make(RECT{0, 0, 240, 300}));
}

void SideTabsFixture::TearDown() {
    quoteviews::g_pSidePanelMaker = nullptr;
    g_MyHQType = m_savedHQType;
    std::copy(std::begin(m_savedColors), std::end(m_savedColors), g_MyUiColor);
    pageHost.DestroyWindow();
    PanelsFixture::TearDown();
}

}  // namespace sidetest
