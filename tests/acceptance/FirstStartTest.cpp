// A first start on a fresh program folder: the login dialog with the sign-in page; a login the
// quote server refuses shows the server's own text; an accepted one opens the main frame with
// its status bars: the index tickers that follow the pushed quotes, and the information bar whose
// connection button turns on line with the quote session.

#include "tests/acceptance/Harness.h"
#include "tests/platform_gtk/GtkTestSupport.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace acceptance {

namespace {
// The information bar's connection-state button (its child id) and the colour of the lamp on
// its on-line icon.
constexpr int kConnectionStateButton = 4;
constexpr uint32_t kOnlineLampColour = 0x3CC864;

// The login dialog's skin picture in the program folder.
constexpr const char* kLoginSkin = "definesys/images/custom2/dlglogin_bk.png";

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}
}  // namespace

// The login window is never shown blank: the person's first sight of it (on GTK, the very frame
// the X server shows as it maps the window, before the program could answer the expose) is the
// dialog painted with its skin, the page's place included while the web engine starts.
TEST_P(Acceptance, FirstStartLoginWindowShowsItsSkinFromTheFirstFrame) {
    if (!IsGtk()) GTEST_SKIP() << "the headless display draws a recording page's address, not the page";
    std::optional<gtktest::FirstFrames> frames;
    frames.emplace();
    ASSERT_EQ(frames->Problem(), "");
    // A refused login keeps the dialog up (with the server's text over it) on either display.
    servers->quote.AddFault("refuse type=1800 times=1");
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(StartProgram());
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000));
    const Window content = Child(dialog, "Internet Explorer_Server");
    ASSERT_TRUE(content);

    cairo_surface_t* skin = cairo_image_surface_create_from_png((Folder() / kLoginSkin).c_str());
    ASSERT_EQ(cairo_surface_status(skin), CAIRO_STATUS_SUCCESS);
    const int skinW = cairo_image_surface_get_width(skin), skinH = cairo_image_surface_get_height(skin);
    const int stride = cairo_image_surface_get_stride(skin);
    const unsigned char* data = cairo_image_surface_get_data(skin);
    auto skinPixel = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    };
    // Client points: the red band at the top, the middle, near the bottom right corner.
    const struct { int x, y; } points[] = {{200, 1}, {skinW / 2, skinH / 2}, {skinW - 20, skinH - 20}};
    const int clientX = content.rect.left - dialog.rect.left, clientY = content.rect.top - dialog.rect.top;

    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const uint32_t expected = skinPixel(p.x, p.y);
        const std::optional<uint32_t> drawn = Pixel(dialog, p.x, p.y);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(Near(*drawn, expected)) << std::hex << *drawn << " drawn, " << expected << " in the skin";
    }
    if (frames) {
        const RECT at{dialog.rect.left, dialog.rect.top, dialog.rect.right, dialog.rect.bottom};
        std::optional<gtktest::FirstFrames::Frame> first;
        WaitFor([&] { return bool(first = frames->Of(at)); }, 20000);
        std::string maps;
        for (const auto& f : frames->All())
            maps += " " + std::to_string(f.rect.left) + "," + std::to_string(f.rect.top) + "-" +
                    std::to_string(f.rect.right) + "," + std::to_string(f.rect.bottom);
        ASSERT_TRUE(first) << "the login window was not first mapped at its own place and size (" << at.left
                           << "," << at.top << "-" << at.right << "," << at.bottom << "); maps:" << maps;
        const int width = at.right - at.left;
        EXPECT_TRUE(gtktest::SavePixelsPng(
            first->pixels, width, at.bottom - at.top,
            (testsupport::PictureFolder() / "acceptance_gtk_login_first_frame.png").string()));
        size_t white = 0;
        for (uint32_t pixel : first->pixels) white += (pixel & 0xF0F0F0) == 0xF0F0F0;
        EXPECT_LT(white, first->pixels.size() / 100) << "the first frame is white";
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const uint32_t shown =
                first->pixels[static_cast<size_t>((clientY + p.y) * width + clientX + p.x)];
            EXPECT_TRUE(Near(shown, skinPixel(p.x, p.y)))
                << std::hex << shown << " in the first frame, " << skinPixel(p.x, p.y) << " in the skin";
        }
    }
    cairo_surface_destroy(skin);
    KillProgram();
}

// The login dialog is on the screen before the web engine of its sign-in page starts: the person
// sees the dialog while the engine is loaded and makes its first view (a good part of a second on
// a busy machine), not a screen with nothing of the program until the engine is warm.
TEST_P(Acceptance, FirstStartLoginDialogIsOnTheScreenBeforeTheWebEngineStarts) {
    if (!IsGtk()) GTEST_SKIP() << "the headless display starts no web engine";
    gtktest::FirstFrames frames;
    ASSERT_EQ(frames.Problem(), "");
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(StartProgram());
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000));
    const RECT at{dialog.rect.left, dialog.rect.top, dialog.rect.right, dialog.rect.bottom};
    std::optional<gtktest::FirstFrames::Frame> first;
    ASSERT_TRUE(WaitFor([&] { return bool(first = frames.Of(at)); }, 20000))
        << "the login dialog was not mapped at its own place and size";
    // The program traces, on the monotonic clock, when the engine has made its first view (the
    // engine loaded, its first page view made, which starts its web process).
    double warmAt = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& line : Trace(0)) {
                if (line.find("page view: view made") == std::string::npos) continue;
                const size_t t = line.rfind(" at ");
                if (t != std::string::npos) warmAt = std::strtod(line.c_str() + t + 4, nullptr);
                break;
            }
            return warmAt >= 0;
        },
        20000))
        << "the program did not say when the web engine made its first view";
    const double mappedAt =
        std::chrono::duration<double, std::milli>(first->mapped.time_since_epoch()).count();
    EXPECT_LT(mappedAt, warmAt) << "the login dialog reached the screen " << mappedAt - warmAt
                                << " ms after the web engine made its first view";
    KillProgram();
}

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

    // The title bar starts with the product's title picture, whichever edition the server
    // names (quotesim names one without a picture of its own), and the menu follows it.
    const std::vector<Window> children = Children(frame);
    Window firstMenu, menuBar;
    for (const Window& w : children)
        if (w.visible && w.caption == U8(u8"系统")) firstMenu = w;
    ASSERT_TRUE(firstMenu);
    for (const Window& w : children)
        if (w.handle == firstMenu.parent) menuBar = w;
    ASSERT_TRUE(menuBar);
    const int pictureWidth = firstMenu.rect.left - menuBar.rect.left;
    EXPECT_GE(pictureWidth, 100);
    const Rect corner{menuBar.rect.left - frame.rect.left, menuBar.rect.top - frame.rect.top,
                      firstMenu.rect.left - frame.rect.left, firstMenu.rect.bottom - frame.rect.top};
    // The picture is there when more than 200 of the corner's pixels differ from its most common
    // colour. The screen may show a paint a little after the program made it.
    auto pictureShown = [&] {
        const std::vector<uint32_t> shown = ShownPixels(frame, corner);
        if (shown.size() != static_cast<size_t>(corner.Width() * corner.Height())) return false;
        std::map<uint32_t, int> colours;
        for (uint32_t p : shown) ++colours[p];
        int strip = 0;
        for (const auto& [colour, count] : colours) strip = std::max(strip, count);
        return static_cast<int>(shown.size()) - strip > 200;
    };
    EXPECT_TRUE(WaitFor(pictureShown)) << "the title picture's corner shows one colour";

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
