// The precious-metals market as a person reaches it: 系统 → 连接贵金属行情 connects the session
// to the station of the settings (the menu's items follow its state), 报价 → 贵金属行情 opens the
// commodity ranking with the chosen contract's K-line and intraday charts, and a spot contract's
// letter code found by the keyboard search opens its page with its intraday chart, F5 its K-line.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/PreciousMetals.h"

#include "platform/core/CodePage.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace acceptance {

TEST_P(Acceptance, PreciousMetalsMarketTableIntradayAndKLine) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    auto gjsReceived = [&](uint16_t type) {
        for (const auto& f : servers->gjs.Received())
            if (f.frame.head.type == type) return true;
        return false;
    };
    EXPECT_FALSE(gjsReceived(2003)) << "the precious-metals session waits for the user";

    // 系统 → 连接贵金属行情: the session connects and asks for the contracts.
    const size_t mark = TraceMark();
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"连接贵金属行情")));
    ASSERT_TRUE(WaitFor([&] { return gjsReceived(2003); }, 15000));
    ASSERT_TRUE(WaitFor([&] { return TraceHas("connected to the precious-metals server", mark); }));
    // With its code list the session asks for the server's clock, by which the intraday chart
    // places the minutes (the frame's own request went nowhere: the session was not connected).
    ASSERT_TRUE(WaitFor([&] { return TraceHas("the precious-metals clock is", mark); }));
    ASSERT_TRUE(Idle());
    // The menu now offers to disconnect, no longer to connect.
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    std::vector<Window> menus;
    ASSERT_TRUE(WaitFor([&] { return !(menus = PopupMenus()).empty(); }));
    Png(menus.front(), "system_menu_connected");
    bool connectGrey = false, disconnectLive = false;
    for (const DrawnText& t : Drawn(menus.front())) {
        // Greyed items are drawn in grey, live ones not.
        const bool grey = ((t.colour >> 16) & 0xFF) == ((t.colour >> 8) & 0xFF) && (t.colour & 0xFF) > 0x60 &&
                          (t.colour & 0xFF) < 0xE0;
        if (t.text == U8(u8"连接贵金属行情")) connectGrey = grey;
        if (t.text == U8(u8"断开贵金属行情")) disconnectLive = !grey;
    }
    EXPECT_TRUE(connectGrey) << DrawnJoined(menus.front());
    EXPECT_TRUE(disconnectLive) << DrawnJoined(menus.front());
    Key(keys::Escape);
    ASSERT_TRUE(MenusClosed());

    // 报价 → 贵金属行情: the ranking of the contracts, the first one's K-line and intraday chart.
    ASSERT_TRUE(OpenMenuBar(U8(u8"报价")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属行情")));
    Window view;
    std::string shown;
    // The ranking's rows, the K-line of its first contract with its bars (the moving averages'
    // values come with them) and its intraday chart on the metals' day from 6:00.
    ASSERT_TRUE(WaitFor(
        [&] {
            view = ChildView();
            shown = DrawnJoined(view);
            return shown.find("|CL|") != std::string::npos &&
                   shown.find(U8(u8"(日线)")) != std::string::npos &&
                   shown.find("MA5=") != std::string::npos && shown.find("|6:00|8:00|") != std::string::npos;
        },
        20000))
        << shown.substr(shown.size() > 1500 ? shown.size() - 1500 : 0);
    Png(frame, "precious_metals_ranking");

    // The keyboard search finds a spot contract by its letter code; Enter opens its page.
    Click(view, 300, 300);
    ASSERT_TRUE(Idle());
    Type("TJAG");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    const quotesim::GjsContract silver = quotesim::DefaultGjsContracts().front();
    const std::string silverName = platform::GbkToUtf8(silver.name);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(bar).find(silverName) != std::string::npos; }))
        << DrawnJoined(bar);
    Png(bar, "search_tjag");
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    // Its page: the intraday chart titled with the contract, and its quote board with the
    // contract's quote: the value drawn beside 现价 is a price, no longer 0.000.
    auto lastPrice = [&](const std::vector<DrawnText>& texts) {
        for (const DrawnText& label : texts) {
            if (label.text != U8(u8"现价")) continue;
            const DrawnText* value = nullptr;
            for (const DrawnText& t : texts)
                if (t.y == label.y && t.x > label.x && (!value || t.x < value->x)) value = &t;
            return value ? std::atof(value->text.c_str()) : 0.0;
        }
        return 0.0;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            view = ChildView();
            const std::vector<DrawnText> texts = Drawn(view);
            shown = DrawnJoined(view);
            return shown.find(silverName + "|") != std::string::npos &&
                   shown.find(U8(u8"分时")) != std::string::npos && lastPrice(texts) > 0;
        },
        20000))
        << shown.substr(0, 800);
    Png(frame, "precious_metals_intraday");
    // The tick list's times are the exchange's, whatever the machine's zone: the metals' day
    // starts at 6:00, so no trade of it is earlier.
    std::vector<std::string> times;
    ASSERT_TRUE(WaitFor([&] {
        times.clear();
        for (const DrawnText& t : Drawn(ChildView())) {
            const std::string& x = t.text;
            if (x.size() == 5 && x[2] == ':' && std::isdigit(static_cast<unsigned char>(x[0])) &&
                std::isdigit(static_cast<unsigned char>(x[1])) &&
                std::isdigit(static_cast<unsigned char>(x[3])) &&
                std::isdigit(static_cast<unsigned char>(x[4])))
                times.push_back(x);
        }
        return times.size() >= 3;
    })) << shown.substr(0, 800);
    for (const std::string& t : times) EXPECT_GE(t, std::string("06:00")) << t;
    // F5: the contract's day K-line, its bars around its price (the moving average's value is
    // drawn with them).
    const double last = lastPrice(Drawn(view));
    Key(keys::F5);
    double average = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            view = ChildView();
            shown = DrawnJoined(view);
            const size_t at = shown.find("MA5=");
            average = at == std::string::npos ? 0 : std::atof(shown.c_str() + at + 4);
            return shown.find(U8(u8"(日线)")) != std::string::npos && average > 0;
        },
        20000))
        << shown.substr(0, 800);
    EXPECT_GT(average, last * 0.8) << shown.substr(0, 800);
    EXPECT_LT(average, last * 1.2) << shown.substr(0, 800);
    Png(frame, "precious_metals_kline");
    KillProgram();
}

}  // namespace acceptance
