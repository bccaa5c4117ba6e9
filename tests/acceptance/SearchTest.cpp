// Keyboard search: typed digits open the search bar over the quote table; Escape closes it and
// leaves the table, Enter takes its choice (the stock's page), from where the exit prompt ends
// the program.

#include "tests/acceptance/Harness.h"

namespace acceptance {

TEST_P(Acceptance, KeyboardSearch) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    // The quote table's tab (the first), then a click into the table.
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    // Digits open the search bar; Escape closes it and the table stays with the page it showed.
    GridPage before;
    ASSERT_TRUE(TablePageShown(view, &before)) << DescribePage(before);
    Type("600");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    ASSERT_TRUE(Idle());
    const GridPage after = ReadGridPage(Drawn(view));
    EXPECT_EQ(after.titles, before.titles);
    EXPECT_EQ(after.Codes(), before.Codes()) << DescribePage(before) << "\n" << DescribePage(after);

    // Enter takes the bar's choice: the stock's page.
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    Png(bar, "search_600000");
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    // The page is open once its quote board writes the code (a text of its own).
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600000|") != std::string::npos; }))
        << DrawnJoined(view).substr(0, 400);
    Png(frame, "opened_600000");
    // The stock's page lets the loop come to rest, and the exit prompt ends the program from
    // there: "退出" answered, status 0.
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
