// Keyboard search: typed digits open the search bar over the quote table; Escape closes it and
// leaves the table, Enter takes its choice (the stock's page), from where the exit prompt ends
// the program.

#include "tests/acceptance/Harness.h"

namespace acceptance {

namespace {

// The main window's tab bar and its child view (the pages).
constexpr int kTabBarId = 1000;
constexpr int kChildViewId = 1;

}  // namespace

TEST_P(Acceptance, KeyboardSearch) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window tabs = Child(frame, "*", kTabBarId);
    ASSERT_TRUE(tabs);
    // The quote table's tab (the first), then a click into the table.
    Click(tabs, 69, 10);
    ASSERT_TRUE(Idle());
    Window view;
    for (const Window& c : Children(frame))
        if (c.id == kChildViewId && c.visible && c.parent == frame.handle) view = c;
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    auto searchBar = [&] {
        for (const Window& w : Windows())
            if (w.visible && w.cls == "#32770" && w.handle != frame.handle) return w;
        return Window{};
    };

    // Digits open the search bar; Escape closes it and the table stays.
    const std::string table = DrawnJoined(view);
    Type("600");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = searchBar()); }));
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !searchBar(); }));
    EXPECT_EQ(DrawnJoined(view).find("600000"), std::string::npos);

    // Enter takes the bar's choice: the stock's page.
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(bar = searchBar()); }));
    Png(bar, "search_600000");
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !searchBar(); }));
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600000 ") != std::string::npos; }))
        << DrawnJoined(view).substr(0, 400);
    Png(frame, "opened_600000");
    // The stock's page lets the loop come to rest, and the exit prompt ends the program from
    // there: "退出" answered, status 0.
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
