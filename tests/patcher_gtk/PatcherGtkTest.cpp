// The interactive run as real windows: the server dialog, the server chosen and "确定" pressed
// through the X server, the chain up to the last question, with screenshots of the screen; No
// to it ends the run.
#include "platform_gtk/GtkTestSupport.h"
#include "src/patcher/PatcherResources.h"
#include "src/patcher/UpdateDialogs.h"
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/DialogDriver.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/controls/ComboBox.h"

#include "platform/user/SysMetrics.h"

#include <X11/keysym.h>
#include <cairo.h>

namespace {

using namespace patcher;

// Writes the whole screen as PNG.
void Screenshot(const char* name) {
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    std::vector<uint32_t> pixels;
    if (!gtktest::ScreenPixels(screen, &pixels)) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, screen.right, screen.bottom,
        screen.right * 4);
    cairo_surface_write_to_png(surface, (testsupport::PictureFolder() / name).string().c_str());
    cairo_surface_destroy(surface);
}

POINT CentreOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class PatcherOnXvfb : public gtktest::GtkTest {};

TEST_F(PatcherOnXvfb, InteractiveRunAsRealWindows) {
    testsupport::InstallSkinImages();
    patchertest::ProgramFolder folder;
    quotesim::HttpServer http;
    http.Start();
    quotesim::UpdateServerConfig config;
    config.servers = {{"loopback", ""}, {"second", ""}};
    config.signingSeedHex = patchertest::TestSeed();
    config.updateFiles = "[INFO_TIP]\r\ntext=新版本\\r\\n修正\r\n[1.1]\r\n1=data/a.dat\r\n";
    config.files = {{"data/a.dat", "data B"}};
    quotesim::InstallUpdateServer(http, config);
    folder.WriteUpdateIni("1.0", http.BaseUrl() + config.listPath);
    folder.WriteKeys(patchertest::TestPublicKey());
    folder.Write("data/a.dat", "data A");
    CUpdateWork engine(folder.Windows().c_str());
    SetEngine(&engine);
    patchertest::ShellRecorder shell;

    // Only the last question is answered for the person, after a screenshot of the chain.
    patchertest::BoxAnswers boxes;
    boxes.Answer("是否立刻启动主程序", IDNO);
    bool installShown = false;
    boxes.OnBox([&](const patchertest::BoxRecord& box) {
        if (box.text.find("是否立刻启动主程序") == std::string::npos) return;
        HWND install = patchertest::DialogWindow(IDD_UPDATE_FILES);
        installShown = install && gtktest::Viewable(install);
        Screenshot("patcher_xvfb_last_question.png");
    });

    patchertest::DialogScript script;
    script.Then(
        "server dialog on the screen",
        [] {
            HWND dialog = patchertest::ShownDialog(IDD_CHECK_SERVER);
            return dialog && gtktest::Viewable(dialog) && patchertest::IsEnabledItem(IDD_CHECK_SERVER, IDOK);
        },
        [] {
            Screenshot("patcher_xvfb_server.png");
            gtktest::FakeClick(CentreOf(patchertest::Item(IDD_CHECK_SERVER, IDC_SERVER_LIST)));
        });
    script.Then(
        "drop-down list open",
        [] {
            return ::SendMessage(patchertest::Item(IDD_CHECK_SERVER, IDC_SERVER_LIST), CB_GETDROPPEDSTATE, 0,
                                 0) != 0;
        },
        [] {
            Screenshot("patcher_xvfb_drop.png");
            // The second server, chosen with the keyboard in the open list.
            gtktest::FakeKeyPress(XK_Down);
            gtktest::PumpFor(50);
            gtktest::FakeKeyPress(XK_Return);
        });
    script.Then(
        "second server chosen",
        [] {
            return ::SendMessage(patchertest::Item(IDD_CHECK_SERVER, IDC_SERVER_LIST), CB_GETCURSEL, 0, 0) ==
                   1;
        },
        [] { gtktest::FakeClick(CentreOf(patchertest::Item(IDD_CHECK_SERVER, IDOK))); });
    // Answered No, the update is over: every dialog of the chain goes by itself.
    ASSERT_TRUE(script.Run([] {
        CCheckServerDialog dialog;
        dialog.DoModal();
    })) << script.Failure();

    EXPECT_TRUE(boxes.Shown("是否立刻启动主程序"));
    EXPECT_TRUE(installShown);
    EXPECT_EQ(patchertest::DialogWindow(IDD_PATCHER_DIALOG), nullptr);
    EXPECT_EQ(folder.Read("data/a.dat"), "data B");
    EXPECT_TRUE(shell.Programs().empty());  // the person said No
    engine.SetCallBackFuncAddr(nullptr, nullptr);
    engine.Reset();
    EXPECT_TRUE(JoinWorkers(5000));
    SetEngine(nullptr);
}

}  // namespace
