// The test control channel: off without MKTDESK_CONTROL; a private socket for one client; every
// command checked (unknown commands, windows that do not exist, points, keys, paths, lines too
// long); queries of windows, texts and pixels; queued input that takes effect by the idle wait.
#include "UiTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/display/ControlChannel.h"
#include "platform/user/Paint.h"
#include "tests/support/TestSupport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

std::string Hex(HWND hwnd) {
    return ChannelClient::Handle(hwnd);
}

class ControlChannelTest : public UiTest {};

// One test: a program has one channel for its whole life.
TEST_F(ControlChannelTest, ServesOneClientAndChecksEveryCommand) {
    // Off without the variable.
    unsetenv("MKTDESK_CONTROL");
    ASSERT_FALSE(platform::display::InstallControlChannel());

    const std::string path = (testsupport::MakeTempDir("control") / "socket").string();
    setenv("MKTDESK_CONTROL", path.c_str(), 1);
    ASSERT_TRUE(platform::display::InstallControlChannel());
    unsetenv("MKTDESK_CONTROL");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const HWND top = CreateTop(RECT{100, 100, 400, 300}, WS_POPUP | WS_VISIBLE, "你好");
    const HWND edit = CreateChild(top, RECT{10, 10, 200, 40}, 7, WS_CHILD | WS_VISIBLE, "Edit");
    ::SetWindowText(edit, "");
    ::SetFocus(edit);
    Drain();
    const std::string t = Hex(top);
    const std::string e = Hex(edit);

    struct Case {
        std::string command;
        std::string status;  // the status line expected (prefix when it ends with '*')
    };
    const std::vector<Case> cases = {
        {"ping", "ok"},
        {"frobnicate", "error unknown command"},
        {"", "error unknown command"},
        {"text", "error no such window"},
        {"text 0", "error no such window"},
        {"text zz", "error no such window"},
        {"text 7fffffff", "error no such window"},
        {"text " + t, "ok 你好"},
        {"find " + t + " Edit 7", "ok " + e},
        {"find " + t + " * 7", "ok " + e},
        {"find " + t + " Edit 8", "error not found"},
        {"find " + t + " Edit x", "error bad class or id"},
        {"pixel " + t + " 1", "error bad point"},
        {"pixel " + t + " 1 99999999", "error bad point"},
        {"pixel " + t + " 5000 5", "error outside the window"},
        {"pixel " + t + " 5 5", "ok *"},
        {"digest " + t + " 0 0 10 10", "ok *"},
        {"digest " + t + " 0 0 5000 5000", "error area too large"},
        {"png " + t + " relative.png", "error bad path"},
        {"png " + t + " /tmp/a.bmp", "error bad path"},
        {"png " + t + " /tmp/../etc/x.png", "error bad path"},
        {"png " + t + " /tmp/a\x01.png", "error bad path"},
        {"key 0", "error bad key"},
        {"key 300", "error bad key"},
        {"keydown x", "error bad key"},
        {"click " + t + " 1", "error bad point"},
        {"wheel " + t + " 1 1 999999", "error bad wheel delta"},
        {"pagepost " + t + " {}", "error no page there"},
        {"idle x", "error bad time"},
        {"idle 9999999", "error bad time"},
        {std::string(9000, 'x'), "error line too long"},
        {"record 0", "error no such window"},
        // Typed input is queued; after the idle wait the edit box holds it, and the recording
        // holds what the edit box drew for it.
        {"record " + t, "ok"},
        {"type ab", "ok"},
        {"idle 2000", "ok"},
        {"text " + e, "ok ab"},
        {"drawn " + t, "ok"},
        {"recorded", "ok"},
        // The recording ended with the answer.
        {"recorded", "ok"},
        {"windows", "ok"},
        {"close " + t, "ok"},
    };

    std::atomic<bool> done{false};
    std::vector<std::vector<std::string>> answers;
    bool connected = false;
    bool nameGone = false;
    bool secondRefused = false;
    std::thread client([&] {
        ChannelClient c;
        connected = c.Connect(path);
        if (connected) {
            // The first answer proves the connection was accepted; then the name is gone.
            answers.push_back(c.Ask(cases[0].command));
            nameGone = !std::filesystem::exists(path);
            ChannelClient second;
            secondRefused = !second.Connect(path);
            for (size_t i = 1; i < cases.size(); ++i) answers.push_back(c.Ask(cases[i].command));
        }
        done = true;
    });
    hl::PumpUntil([&] { return done.load(); }, 20000);
    client.join();
    ASSERT_TRUE(connected);
    EXPECT_TRUE(nameGone);
    EXPECT_TRUE(secondRefused);
    ASSERT_EQ(answers.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& status = answers[i].back();
        const std::string& want = cases[i].status;
        if (!want.empty() && want.back() == '*')
            EXPECT_EQ(status.rfind(want.substr(0, want.size() - 1), 0), 0u) << cases[i].command.substr(0, 60);
        else
            EXPECT_EQ(status, platform::GbkToUtf8(want)) << cases[i].command.substr(0, 60);
    }
    // The edit box's drawing is named by the edit box; the second "recorded" has nothing.
    size_t recorded = 0;
    while (recorded < cases.size() && cases[recorded].command != "recorded") ++recorded;
    ASSERT_LT(recorded + 1, cases.size());
    bool editDrew = false;
    for (const std::string& line : answers[recorded]) {
        if (line.rfind("call\t", 0) != 0) continue;
        editDrew = editDrew || line.rfind("call\t" + e + "\t", 0) == 0;
        // call, window, kind, bounds, text, colour (RRGGBB), segments (the straight lines of a
        // line or polyline, 0 for any other call).
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        ASSERT_EQ(fields.size(), 7u) << line;
        EXPECT_EQ(fields[5].size(), 6u) << line;
        EXPECT_EQ(fields[5].find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
        if (fields[2] != "Line" && fields[2] != "Polyline") {
            EXPECT_EQ(fields[6], "0") << line;
        }
    }
    EXPECT_TRUE(editDrew);
    EXPECT_EQ(answers[recorded + 1].size(), 1u);
    // Drawing is given in the top-level window's coordinates, where the person sees it: the
    // edit box's text and calls lie within the box at (10, 10)-(200, 40), not at its own origin.
    auto inEdit = [](long x, long y) { return x >= 10 && x < 200 && y >= 10 && y < 40; };
    bool textSeen = false;
    for (const std::string& line : answers[recorded - 1]) {
        long x = -1, y = -1;
        char text[16] = {};
        if (std::sscanf(line.c_str(), "text\t%ld\t%ld\t%*x\t%15s", &x, &y, text) != 3) continue;
        if (std::string(text) != "ab") continue;
        textSeen = true;
        EXPECT_TRUE(inEdit(x, y)) << line;
    }
    EXPECT_TRUE(textSeen);
    for (const std::string& line : answers[recorded]) {
        long l = 0, tp = 0, r = 0, b = 0;
        if (std::sscanf(line.c_str(), ("call\t" + e + "\t%*s\t%ld,%ld,%ld,%ld").c_str(), &l, &tp, &r, &b) !=
            4)
            continue;
        EXPECT_TRUE(inEdit(l, tp) && r <= 200 && b <= 40) << line;
    }
    // The window list names the top-level window with its caption in UTF-8.
    const auto& list = answers[cases.size() - 2];
    bool listed = false;
    for (const std::string& line : list)
        listed = listed || (line.rfind("window\t" + t + "\t", 0) == 0 &&
                            line.find("\t" + platform::GbkToUtf8("你好")) != std::string::npos);
    EXPECT_TRUE(listed);
}

}  // namespace
