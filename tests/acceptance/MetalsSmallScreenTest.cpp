// The precious-metals pages on a 1024 x 768 screen, as a person reaches them: 系统 → 连接贵金属行情,
// 报价 → 贵金属行情 (the commodity ranking with the chosen contract's K-line and intraday chart),
// the 纽约COMEX tab and a gold contract chosen in it, then its own page by a double click. The
// K-line beside the ranking still names its contract, and the contract's page shows its quote.

#include "tests/acceptance/Harness.h"

#include <string>
#include <vector>

namespace acceptance {

TEST_P(Acceptance, MetalsPagesOnASmallScreen) {
    if (IsGtk()) GTEST_SKIP() << "the screen's size is the headless display's";
    extraEnvironment.push_back("MKTDESK_HEADLESS_DESKTOP=1024x768");
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    // Maximised, as on a 1024-pixel screen (its frame edges beyond the screen, as Windows has them).
    ASSERT_LE(frame.rect.Width(), 1024 + 8);
    const size_t mark = TraceMark();
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"连接贵金属行情")));
    ASSERT_TRUE(WaitFor([&] { return TraceHas("connected to the precious-metals server", mark); }, 15000));
    ASSERT_TRUE(Idle());

    ASSERT_TRUE(OpenMenuBar(U8(u8"报价")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属行情")));
    Window view;
    std::string shown;
    // The K-line's title begins with the name of the contract it shows, the lead contract.
    auto titled = [&](const std::string& name) {
        return WaitFor(
            [&] {
                view = ChildView();
                shown = DrawnJoined(view);
                return (shown.find("|" + name + "(") != std::string::npos ||
                        shown.find("|" + name + "  |") != std::string::npos) &&
                       shown.find("|MA5=") != std::string::npos;
            },
            20000);
    };
    ASSERT_TRUE(titled(U8(u8"美原油连续"))) << shown.substr(0, 1500);
    Png(frame, "metals_ranking_1024");

    // The 纽约COMEX tab, and a gold contract in it: the K-line follows the choice.
    int x = 0, y = 0;
    auto pointOf = [&](const std::string& text) {
        for (const DrawnText& t : Drawn(view))
            if (t.text == text && ClientPointOf(view, t, x, y)) return true;
        return false;
    };
    ASSERT_TRUE(pointOf(U8(u8"纽约COMEX")));
    Click(view, x + 5, y + 5);
    ASSERT_TRUE(WaitFor([&] { return pointOf("GC2512"); }, 20000));
    Click(view, x + 5, y + 5);
    ASSERT_TRUE(titled(U8(u8"美黄金2512"))) << shown.substr(0, 1500);
    Png(frame, "metals_comex_gold_1024");

    // Its page: the quote board of the contract beside its chart.
    DoubleClick(view, x + 5, y + 5);
    ASSERT_TRUE(WaitFor(
        [&] {
            view = ChildView();
            shown = DrawnJoined(view);
            return shown.find(U8(u8"委比%")) != std::string::npos &&
                   shown.find("|2059.") != std::string::npos;
        },
        20000))
        << shown.substr(0, 1500);
    Png(frame, "metals_contract_page_1024");
    KillProgram();
}

// F10 on a contract chosen in the commodity ranking: the company-information page names the
// contract and says it has no company text, instead of showing another security's.
TEST_P(Acceptance, CompanyInformationOfAMetalsContractNamesTheContract) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const size_t mark = TraceMark();
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"连接贵金属行情")));
    ASSERT_TRUE(WaitFor([&] { return TraceHas("connected to the precious-metals server", mark); }, 15000));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(OpenMenuBar(U8(u8"报价")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属行情")));
    Window view;
    int x = 0, y = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            view = ChildView();
            for (const DrawnText& t : Drawn(view))
                if (t.text == U8(u8"美黄金连续") && ClientPointOf(view, t, x, y)) return true;
            return false;
        },
        20000));
    Click(view, x + 5, y + 5);
    ASSERT_TRUE(Idle());
    Key(keys::F10);
    std::string shown;
    ASSERT_TRUE(WaitFor([&] {
        shown = DrawnJoined(view = ChildView());
        return shown.find(U8(u8"美黄金连续(GC)是贵金属合约，没有个股资料。")) != std::string::npos;
    })) << shown.substr(0, 800);
    EXPECT_EQ(shown.find(U8(u8"上证指数")), std::string::npos) << shown.substr(0, 800);
    Png(frame, "metals_f10");

    // Back to the ranking, its 纽约COMEX tab and a gold contract's own page on this screen.
    ASSERT_TRUE(OpenMenuBar(U8(u8"报价")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属行情")));
    auto pointOf = [&](const std::string& text) {
        for (const DrawnText& t : Drawn(view = ChildView()))
            if (t.text == text && ClientPointOf(view, t, x, y)) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return pointOf(U8(u8"纽约COMEX")); }));
    Click(view, x + 5, y + 5);
    ASSERT_TRUE(WaitFor([&] { return pointOf("GC2512"); }, 20000));
    DoubleClick(view, x + 5, y + 5);
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = DrawnJoined(view = ChildView());
            return shown.find(U8(u8"委比%")) != std::string::npos &&
                   shown.find("|2059.") != std::string::npos;
        },
        20000))
        << shown.substr(0, 1500);
    Png(frame, "metals_contract_page_1920");
    KillProgram();
}

}  // namespace acceptance
