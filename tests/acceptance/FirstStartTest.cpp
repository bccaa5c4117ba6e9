// A first start on a fresh program folder: the login dialog with the sign-in page; a login the
// quote server refuses shows the server's own text; an accepted one opens the main frame with
// its status bars: the index tickers that follow the pushed quotes, and the information bar whose
// connection button turns on line with the quote session.

#include "tests/acceptance/Harness.h"

namespace acceptance {

namespace {
// The information bar's connection-state button (its child id) and the colour of the lamp on
// its on-line icon.
constexpr int kConnectionStateButton = 4;
constexpr uint32_t kOnlineLampColour = 0x3CC864;
}  // namespace

TEST_P(Acceptance, FirstStartRefusedLoginShowsTheServersText) {
    servers->quote.AddFault("refuse type=1800 times=1");
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(StartProgram());

    // The quote server refuses: its own text is shown in a message box over the login dialog.
    Window refused;
    ASSERT_TRUE(WaitFor([&] { return bool(refused = MessageBox(U8(u8"用户名或密码错误"))); }, 60000));
    EXPECT_TRUE(LoginDialog());
    Png(refused, "refused");
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"用户名或密码错误")); }));
    Window dialog = LoginDialog();
    ASSERT_TRUE(dialog);

    // The person signs in on the page all the same: the login waits for the quote session's code
    // list; when none has come within its time limit (30 s), the program says so and ends when
    // the offer to try again is declined.
    ASSERT_TRUE(SignInOnPage(dialog));
    ASSERT_TRUE(WaitFor([&] { return bool(MessageBox(U8(u8"行情服务器登录失败"))); }, 60000));
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
}

TEST_P(Acceptance, FirstStartLogsInToTheMainFrame) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(StartProgram());
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000));
    EXPECT_FALSE(MainFrame());
    Png(dialog, "login");
    // The person signs in on the page at once, whether or not the quote session has its code
    // list yet: the login waits for it.
    ASSERT_TRUE(SignInOnPage(dialog));
    Window frame;
    ASSERT_TRUE(WaitFor([&] { return bool(frame = MainFrame()); }, 60000));
    EXPECT_FALSE(LoginDialog());
    ASSERT_TRUE(Idle());
    Png(frame, "main");

    // The status bars: the index tickers above, the information bar below with the market radar
    // and the condition alerts.
    const std::vector<Window> bars = StatusBars();
    ASSERT_EQ(bars.size(), 2u);
    const std::string info = DrawnJoined(bars[1]);
    EXPECT_NE(info.find(U8(u8"市场雷达")), std::string::npos) << info;
    EXPECT_NE(info.find(U8(u8"条件预警")), std::string::npos) << info;

    // The connection button at the information bar's right end shows the quote session on line:
    // its icon's lamp (bottom right of the 26-pixel icon) turns green at the next state check.
    Window connection;
    for (const Window& w : Children(bars[1]))
        if (w.parent == bars[1].handle && w.id == kConnectionStateButton) connection = w;
    ASSERT_TRUE(connection);
    ASSERT_EQ(connection.rect.Width(), 26);
    EXPECT_TRUE(WaitFor([&] { return Pixel(connection, 20, 20) == kOnlineLampColour; }, 15000))
        << "lamp colour " << std::hex << Pixel(connection, 20, 20).value_or(0);
    Png(frame, "main_online");

    // The index tickers follow the pushed quotes: the Shanghai ticker (the bar's left quarter)
    // is drawn again with other figures after the market moves.
    const Window& tickers = bars[0];
    const Rect shanghai{0, 0, tickers.rect.Width() / 4, tickers.rect.Height()};
    const std::string before = Digest(tickers, shanghai);
    ASSERT_FALSE(before.empty());
    servers->Advance();
    EXPECT_TRUE(WaitFor([&] { return Digest(tickers, shanghai) != before; }, 5000));
    Png(frame, "main_after_push");
}

}  // namespace acceptance
