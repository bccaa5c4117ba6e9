// The stock selection manager as a person uses it: chosen from the features menu, its window
// "选股管理" lists the hot-topic model's picks of the trading day (downloaded from the data
// server on first use) with the message of how many were picked; a double-click on a row opens
// that stock's page behind it, and the window stays above the main window; chosen again from the
// menu, the same window shows.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/PoolDatabases.h"

#include <set>
#include <string>

namespace acceptance {

TEST_P(Acceptance, SelectionManagerListsAModelsPicksAndOpensOne) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);

    auto openManager = [&] {
        return OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"选股管理器")) && MenusClosed();
    };
    ASSERT_TRUE(openManager());
    Window manager;
    ASSERT_TRUE(WaitFor([&] { return bool(manager = TopLevel(U8(u8"选股管理"))) && manager.visible; }));
    // The model's file arrives and is listed: the count message and the rows.
    std::string drawn;
    ASSERT_TRUE(WaitFor(
        [&] {
            drawn = DrawnJoined(manager);
            return drawn.find(U8(u8"热点股票池为你选出")) != std::string::npos &&
                   drawn.find(U8(u8"热点股票池为你选出0只")) == std::string::npos &&
                   drawn.find(U8(u8"入选时间")) != std::string::npos;
        },
        20000))
        << drawn.substr(0, 600);
    Png(manager, "selection_manager");

    // A double-click on the first row opens the page of one of the model's picks in the child
    // view (live values may reorder the rows at any moment).
    std::set<std::string> codes;
    for (const quotesim::PoolPick& pick : quotesim::PoolPicks(servers->market, 0, 20240105))
        codes.insert(pick.obCode.substr(1));
    int rowY = -1;
    for (const DrawnText& t : Drawn(manager))
        if (codes.count(t.text) && (rowY < 0 || t.y < rowY)) rowY = t.y;
    ASSERT_GE(rowY, 0) << drawn.substr(0, 600);
    DoubleClick(manager, 120, rowY + 6);
    std::string opened;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string shown = DrawnJoined(view);
            for (const std::string& code : codes)
                if (shown.find(code + "|") != std::string::npos) opened = code;
            return !opened.empty();
        },
        15000))
        << DrawnJoined(view).substr(0, 400);
    // The window belongs to the main window: it stays above it while the stock's page opens.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShownOnTop(TopLevel(U8(u8"选股管理"))));
    Png(MainFrame(), "selection_manager_after_double_click");

    // Chosen again: the same window.
    ASSERT_TRUE(openManager());
    ASSERT_TRUE(WaitFor([&] { return TopLevel(U8(u8"选股管理")).handle == manager.handle; }));
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
