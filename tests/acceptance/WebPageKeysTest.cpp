// The keyboard on a web page's tab: the terminal's keys reach the terminal while the page is the
// current page. At the start, with 个人中心 in front, a typed code opens the search bar and Enter
// the stock's page; Escape closes that page; F6 (the favourites' table) and, back on the web page
// after Escape in the table, Ctrl+Tab each leave the web page, all without the mouse.

#include "tests/acceptance/Harness.h"

#include <string>

namespace acceptance {

class WebPageKeys : public Acceptance {
protected:
    // The current page is a web page: the child view shows a page's content window.
    bool OnWebPage() {
        const Window view = ChildView();
        if (!view) return false;
        for (const Window& c : Children(view))
            if (c.cls == "Internet Explorer_Server" && c.visible) return true;
        return false;
    }
    bool OnQuoteTable() {
        const std::string drawn = DrawnJoined(ChildView());
        return drawn.find(U8(u8"代码")) != std::string::npos && drawn.find(U8(u8"名称")) != std::string::npos;
    }
};

TEST_P(WebPageKeys, TheTerminalsKeysReachItOnAWebPagesTab) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(WaitFor([&] { return OnWebPage(); })) << "the start shows 个人中心";
    ASSERT_TRUE(Idle());
    Png(frame, "web_tab_at_start");

    // A typed code: the search bar, then the stock's page.
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }, 10000))
        << "typed digits did not reach the search bar";
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(ChildView()).find(U8(u8"  分时 ")) != std::string::npos; }))
        << "the stock's page did not open";
    // Escape closes the stock's page: the web page is in front again.
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return OnWebPage(); })) << "Escape did not close the stock's page";
    ASSERT_TRUE(Idle());

    // F6: the favourites' table.
    Key(0x75);
    ASSERT_TRUE(WaitFor([&] { return !OnWebPage() && OnQuoteTable(); })) << "F6 did not leave the web page";
    // Escape in the table: back to the tab before it, the web page.
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return OnWebPage(); }));
    ASSERT_TRUE(Idle());
    Png(frame, "web_tab_after_escape");
    // Ctrl+Tab: the next page.
    KeyDown(keys::Control);
    Key(keys::Tab);
    KeyUp(keys::Control);
    EXPECT_TRUE(WaitFor([&] { return !OnWebPage(); })) << "Ctrl+Tab did not leave the web page";
    ASSERT_TRUE(Idle());
    Png(frame, "web_tab_ctrl_tab");
    KillProgram();
}

INSTANTIATE_TEST_SUITE_P(Displays, WebPageKeys,
                         ::testing::Values(Display::Headless, Display::Gtk, Display::GtkWindowManager),
                         DisplayName);

}  // namespace acceptance
