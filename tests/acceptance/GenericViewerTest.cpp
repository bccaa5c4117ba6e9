// The general data viewer as a person makes it: a new layout whose pane is set to "通用数据"
// shows the server's data set of the stocks' key figures, the largest market value first, with
// the prices the server has; a click on the title "涨幅%" puts the largest rise on top.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/DataSets.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

TEST_P(Acceptance, GenericViewerPaneShowsTheServersDataSetAndSortsIt) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    Window view = ChildView();
    ASSERT_TRUE(view);
    quotesim::DataSet set;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        set = *quotesim::MakeDataSet(servers->market, quotesim::kStockInfoDataSet);
    }
    ASSERT_GT(set.rows.size(), 10u);
    auto codeOf = [&](uint32_t id) {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        return servers->market.Find(id)->codeText;
    };
    // A new empty layout, its one pane set to the general data viewer.
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] {
        return DrawnJoined(view = ChildView()).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    }));
    const int w = view.rect.Width(), h = view.rect.Height();
    RightClick(view, w / 2, h / 2);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"设置单元类型")) && ChooseMenuItem(U8(u8"通用数据")) && MenusClosed());

    // The rows as the server ranks them: the first ones' codes in order, with their prices.
    auto firstRows = [&](const std::vector<std::string>& want, std::string& seen) {
        // The code column: six-digit texts left of the title 名称 (share counts may have six
        // digits too).
        const std::vector<DrawnText> texts = Drawn(view);
        int nameX = -1;
        for (const DrawnText& t : texts)
            if (t.text == U8(u8"名称")) nameX = t.x;
        std::vector<DrawnText> codes;
        for (const DrawnText& t : texts)
            if (t.x < nameX && t.text.size() == 6 &&
                t.text.find_first_not_of("0123456789") == std::string::npos)
                codes.push_back(t);
        std::sort(codes.begin(), codes.end(),
                  [](const DrawnText& a, const DrawnText& b) { return a.y < b.y; });
        seen.clear();
        for (const DrawnText& t : codes) seen += t.text + " ";
        if (codes.size() < want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (codes[i].text != want[i]) return false;
        return true;
    };
    std::vector<std::string> want;
    for (size_t i = 0; i < 5; ++i) want.push_back(codeOf(set.rows[i].stockId));
    std::string seen;
    ASSERT_TRUE(WaitFor([&] { return firstRows(want, seen); })) << seen << DrawnJoined(view).substr(0, 800);
    const std::string drawn = DrawnJoined(view);
    for (const std::string& title :
         {U8(u8"代码"), U8(u8"名称"), U8(u8"现价"), U8(u8"涨幅%"), U8(u8"总市值(亿)"), U8(u8"每股收益")})
        EXPECT_NE(drawn.find(title), std::string::npos) << title;
    for (size_t i = 0; i < 5; ++i) {
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", set.rows[i].cells[0].value);
        EXPECT_NE(drawn.find(std::string("|") + price + "|"), std::string::npos) << want[i] << " " << price;
    }
    ASSERT_TRUE(Idle());
    Png(frame, "generic_viewer_pane");

    // A click on the title 涨幅%: the largest rise first.
    DrawnText title;
    for (const DrawnText& t : Drawn(view))
        if (t.text == U8(u8"涨幅%")) title = t;
    ASSERT_FALSE(title.text.empty());
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(view, title, x, y));
    Click(view, x + 4, y + 4);
    std::stable_sort(set.rows.begin(), set.rows.end(),
                     [](const auto& a, const auto& b) { return a.cells[1].value > b.cells[1].value; });
    want.clear();
    for (size_t i = 0; i < 5; ++i) want.push_back(codeOf(set.rows[i].stockId));
    ASSERT_TRUE(WaitFor([&] { return firstRows(want, seen); })) << seen;
    ASSERT_TRUE(Idle());
    Png(frame, "generic_viewer_pane_sorted");
}

}  // namespace acceptance
