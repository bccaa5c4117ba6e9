// The precious-metals panels as a person reaches them: the metals session connected, the metals
// table opened and a contract chosen, then a layout of two panes - 贵金属即时行情 (the contract's
// board) and 贵金属分价表 (its trades) - whose figures are the server's quote record of the
// contract and whose newest trades are in the clock's minute, in exchange time, the newest at the
// board's last price.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/PreciousMetals.h"

#include "platform/core/CodePage.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

TEST_P(Acceptance, MetalsBoardAndTradesOfAContractInALayout) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    auto gjsReceived = [&](uint16_t type) {
        for (const auto& f : servers->gjs.Received())
            if (f.frame.head.type == type) return true;
        return false;
    };
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"连接贵金属行情")));
    ASSERT_TRUE(WaitFor([&] { return gjsReceived(2003); }, 15000));
    ASSERT_TRUE(Idle());

    // The metals table, and a contract of it chosen by its letter code.
    ASSERT_TRUE(OpenMenuBar(U8(u8"报价")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属行情")));
    Window view;
    ASSERT_TRUE(
        WaitFor([&] { return DrawnJoined(view = ChildView()).find("|CL|") != std::string::npos; }, 20000));
    Click(view, 300, 300);
    ASSERT_TRUE(Idle());
    Type("TJAG");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    ASSERT_TRUE(Idle());

    // A new layout: the contract's board on the left, its trades on the right.
    auto layoutsMenu = [&](const std::string& item) {
        return OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) && ChooseMenuItem(item) &&
               MenusClosed();
    };
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    ASSERT_TRUE(layoutsMenu(U8(u8"新建空白版面")));
    ASSERT_TRUE(WaitFor([&] {
        view = ChildView();
        return DrawnJoined(view).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    }));
    const int w = view.rect.Width(), h = view.rect.Height();
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"贵金属"), U8(u8"贵金属即时行情")}));
    ASSERT_TRUE(paneMenu(3 * w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"贵金属"), U8(u8"贵金属分价表")}));

    // The contract the panes show, by the name its board draws, and its quote record.
    const std::vector<quotesim::GjsContract> contracts = quotesim::RankingGjsContracts();
    size_t index = contracts.size();
    auto record = [&](size_t at) {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        const std::string rec = quotesim::GjsQuoteRecord(contracts[index], servers->market, index);
        float v = 0;
        std::memcpy(&v, rec.data() + at, 4);
        return v;
    };
    auto price = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
        return std::string(text);
    };
    // The value drawn right of a label on its line.
    auto valueOf = [&](const std::vector<DrawnText>& texts, const std::string& label) {
        for (const DrawnText& l : texts) {
            if (l.text != label) continue;
            const DrawnText* value = nullptr;
            for (const DrawnText& t : texts)
                if (t.y == l.y && t.x > l.x && (!value || t.x < value->x)) value = &t;
            return value ? value->text : std::string();
        }
        return std::string();
    };
    std::string shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<DrawnText> texts = Drawn(view = ChildView());
            shown = DrawnJoined(view);
            index = contracts.size();
            for (size_t i = 0; i < contracts.size() && index == contracts.size(); ++i)
                if (shown.find("|" + platform::GbkToUtf8(contracts[i].name) + "|") != std::string::npos)
                    index = i;
            if (index == contracts.size()) return false;
            return valueOf(texts, U8(u8"最新")) == price(record(68)) &&
                   valueOf(texts, U8(u8"昨结")) == price(record(36)) &&
                   valueOf(texts, U8(u8"今开")) == price(record(56)) &&
                   valueOf(texts, U8(u8"持仓")) == std::to_string(static_cast<long long>(record(44)));
        },
        20000))
        << shown.substr(0, 1200);
    // Its trades: the newest in the clock's minute (the contract's ticks come a minute apart).
    const uint32_t clock = servers->market.ClockTime();
    char minute[16];
    std::snprintf(minute, sizeof minute, "%02u:%02u:00", clock / 10000, clock / 100 % 100);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(ChildView()).find(minute) != std::string::npos; }, 20000))
        << minute << " " << DrawnJoined(ChildView()).substr(0, 1200);
    EXPECT_NE(DrawnJoined(ChildView()).find(U8(u8"现手")), std::string::npos);
    // The newest trade, the lowest of the rightmost column, is at the last price the board shows:
    // the two panes of the contract agree.
    std::string newestPrice, last;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        const DrawnText* newest = nullptr;
        for (const DrawnText& t : texts)
            if (t.text == minute && (!newest || t.x > newest->x || (t.x == newest->x && t.y > newest->y)))
                newest = &t;
        const DrawnText* price = nullptr;
        for (const DrawnText& t : texts)
            if (newest && t.y == newest->y && t.x > newest->x && (!price || t.x < price->x)) price = &t;
        newestPrice = price ? price->text : std::string();
        last = valueOf(texts, U8(u8"最新"));
        return !newestPrice.empty() && newestPrice == last;
    })) << newestPrice
        << " " << last;
    Png(frame, "metals_layout");
    KillProgram();
}

}  // namespace acceptance
