// The back-end contract as the headless display serves it: inbound host events (close
// requests, window-manager moves, activation, the pointer leaving), text the host's input
// method makes, the notices a back end gets (caret, clipboard, move/size hand-over) and loop
// sources with descriptors and time-outs.
#include "UiTestSupport.h"

#include "platform/controls/MessageBox.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/FdWatch.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

using namespace uitest;
namespace hl = platform::display::headless;
namespace ui = platform::ui;

namespace {

class HostEventsTest : public UiTest {};

// Records the notices a back end gets, answering everything else as the headless one.
class RecordingDisplay final : public ui::Display {
public:
    const char* Name() const override { return "recording"; }
    RECT DesktopRect() const override { return RECT{0, 0, 1920, 1080}; }
    RECT WorkArea() const override { return RECT{0, 0, 1920, 1040}; }
    std::vector<ui::MonitorArea> Monitors() const override {
        if (!twoMonitors) return Display::Monitors();
        return {ui::MonitorArea{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                ui::MonitorArea{RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1000}}};
    }
    void TopLevelChanged(HWND, const RECT& r, bool) override { changes.push_back(r); }
    bool BeginHostMoveSize(HWND top, int edge) override {
        moveSize.emplace_back(top, edge);
        return takeMoveSize;
    }
    void CaretMoved(HWND owner, const RECT& r) override { carets.emplace_back(owner, r); }
    void ClipboardChanged() override { ++clipboard; }
    void ChildChanged(HWND child) override { children.push_back(child); }
    void BroughtToForeground(HWND top) override { foreground.push_back(top); }

    std::vector<RECT> changes;
    std::vector<std::pair<HWND, int>> moveSize;
    std::vector<std::pair<HWND, RECT>> carets;
    std::vector<HWND> children;
    std::vector<HWND> foreground;
    int clipboard = 0;
    bool takeMoveSize = true;
    bool twoMonitors = false;
};

// Swaps the recording display in for one test.
class Recording {
public:
    Recording() {
        auto d = std::make_unique<RecordingDisplay>();
        display = d.get();
        m_old = ui::InstallDisplay(std::move(d));
    }
    ~Recording() { ui::InstallDisplay(std::move(m_old)); }
    RecordingDisplay* display;

private:
    std::unique_ptr<ui::Display> m_old;
};

TEST_F(HostEventsTest, CloseRequestGoesThroughSysCommandToClose) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    // The window refuses the first close: a host close request never destroys by itself.
    int closes = 0;
    Log::Get().SetHandler(top, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CLOSE && ++closes == 1) return 0;
        return std::nullopt;
    });
    Log::Get().Watch({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    ui::HostCloseRequest(top);
    Drain();
    ASSERT_TRUE(IsWindow(top));
    EXPECT_EQ(Log::Get().Messages(top), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_EQ(Log::Get().Entries()[0].wParam & 0xFFF0, SC_CLOSE);
    ui::HostCloseRequest(top);
    Drain();
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(HostEventsTest, WindowManagerMoveIsAppliedWithoutEcho) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    Drain();
    Recording rec;
    Log::Get().Watch({WM_MOVE, WM_SIZE, WM_WINDOWPOSCHANGED});
    ui::HostMovedSized(top, RECT{160, 140, 500, 380});
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.right - r.left, 340);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_EQ(Log::Get().Count(top, WM_MOVE), 1);
    EXPECT_EQ(Log::Get().Count(top, WM_SIZE), 1);
    // The back end hears of it (to keep its books) while the platform knows it applies a host
    // change, so it does not ask the host to move the window again.
    ASSERT_EQ(rec.display->changes.size(), 1u);
    // The same rectangle again changes nothing.
    ui::HostMovedSized(top, r);
    EXPECT_EQ(Log::Get().Count(top, WM_MOVE), 1);
    EXPECT_FALSE(ui::ApplyingHostChange());
}

TEST_F(HostEventsTest, ActivationFromTheHost) {
    HWND a = CreateTop(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "a");
    HWND b = CreateTop(RECT{500, 100, 800, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "b");
    Drain();
    ASSERT_EQ(GetActiveWindow(), b);
    Log::Get().Watch({WM_ACTIVATE, WM_ACTIVATEAPP});
    // Another program took the activation.
    ui::HostActivated(b, false);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ASSERT_EQ(Log::Get().Messages(b), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP}));
    EXPECT_EQ(LOWORD(Log::Get().Entries()[0].wParam), WA_INACTIVE);
    EXPECT_EQ(Log::Get().Entries()[1].wParam, static_cast<WPARAM>(FALSE));
    // A stale deactivation of a window that is not active changes nothing.
    ui::HostActivated(a, false);
    EXPECT_EQ(Log::Get().Count(a, WM_ACTIVATE), 0);
    // The user clicks window a on the desktop.
    Log::Get().Watch({WM_ACTIVATE, WM_ACTIVATEAPP});
    ui::HostActivated(a, true);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(Log::Get().Count(a, WM_ACTIVATEAPP), 1);
}

TEST_F(HostEventsTest, PointerLeavingTheProgramEndsLeaveTracking) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    Drain();
    hl::MoveToClient(top, POINT{20, 20});
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, top, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    Log::Get().Watch({WM_MOUSELEAVE});
    ui::InputMouseLeave();
    Drain();
    EXPECT_EQ(Log::Get().Count(top, WM_MOUSELEAVE), 1);
    ui::InputMouseLeave();  // nothing tracked any more
    Drain();
    EXPECT_EQ(Log::Get().Count(top, WM_MOUSELEAVE), 1);
}

// Runs the loop as an application does, TranslateMessage included, and collects WM_CHAR bytes.
std::string TranslatedChars(HWND hwnd) {
    std::string bytes;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        if (msg.message == WM_CHAR && msg.hwnd == hwnd) bytes += static_cast<char>(msg.wParam);
        DispatchMessage(&msg);
    }
    return bytes;
}

TEST_F(HostEventsTest, InputMethodTextIsNotDoubledByTranslateMessage) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    Drain();
    SetFocus(top);
    // A key the host's input method turned into text: the key, then its text, once.
    ui::InputKey('A', true, ui::KeyText::ByHost);
    ui::InputTextUtf8("a", 1);
    ui::InputKey('A', false);
    EXPECT_EQ(TranslatedChars(top), "a");
    // The same key without an input method: TranslateMessage makes the character.
    ui::InputKey('A', true);
    ui::InputKey('A', false);
    EXPECT_EQ(TranslatedChars(top), "a");
    // A key the input method is composing with: VK_PROCESSKEY, no character.
    ui::InputKey(VK_PROCESSKEY, true, ui::KeyText::ByHost);
    ui::InputTextUtf8("\xE4\xB8\xAD\xE6\x96\x87", 6);  // 中文 in UTF-8
    EXPECT_EQ(TranslatedChars(top), "\xD6\xD0\xCE\xC4");
}

TEST(HostText, ConvertedToGbkCharacterByCharacter) {
    struct Case {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"abc", "abc"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},  // 中文
        {"a\xF0\x9F\x98\x80"
         "b",
         "ab"},                    // an emoji GBK lacks is dropped
        {"?", "?"},                // a real question mark stays
        {"\xE2\x82\xAC", "\x80"},  // the euro sign is one GBK byte
        {"x\xE4\xB8", "x"},        // a cut character is dropped whole
    };
    for (const Case& c : cases) {
        std::string got = ui::HostTextToGbk(c.utf8, std::strlen(c.utf8));
        EXPECT_EQ(got, c.gbk) << c.utf8;
    }
    // The cap counts input bytes; a character cut by it is dropped, never half delivered.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "\xE4\xB8\xAD";
    std::string gbk = ui::HostTextToGbk(many.data(), many.size());
    EXPECT_EQ(gbk.size(), ui::kMaxHostTextBytes / 3 * 2);
    EXPECT_EQ(gbk.size() % 2, 0u);
}

TEST_F(HostEventsTest, BackEndNoticesForCaretClipboardChildrenAndMoveSize) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    HWND child = CreateChild(top, RECT{10, 10, 110, 40}, 5);
    Drain();
    Recording rec;
    ASSERT_TRUE(CreateCaret(child, nullptr, 2, 14));
    ASSERT_TRUE(SetCaretPos(7, 3));
    ASSERT_FALSE(rec.display->carets.empty());
    EXPECT_EQ(rec.display->carets.back().first, child);
    EXPECT_EQ(rec.display->carets.back().second.left, 7);
    EXPECT_EQ(rec.display->carets.back().second.bottom, 17);
    DestroyCaret();

    ASSERT_TRUE(ui::SetClipboardText("abc"));
    EXPECT_EQ(rec.display->clipboard, 1);
    // Opening and closing without a change tells nothing.
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    EXPECT_EQ(rec.display->clipboard, 1);

    SetWindowPos(child, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(std::count(rec.display->children.begin(), rec.display->children.end(), child), 1);

    // A caption drag is offered to the back end; when it takes it, no platform loop runs.
    RECT before{};
    GetWindowRect(top, &before);
    hl::MouseDown(POINT{before.left + 60, before.top + 8});
    Drain();
    hl::MouseMove(POINT{before.left + 160, before.top + 58});
    hl::MouseUp(POINT{before.left + 160, before.top + 58});
    Drain();
    ASSERT_EQ(rec.display->moveSize.size(), 1u);
    EXPECT_EQ(rec.display->moveSize[0], std::make_pair(top, 0));
    RECT after{};
    GetWindowRect(top, &after);
    EXPECT_EQ(after.left, before.left);
}

// SetForegroundWindow asks the back end to bring the window in front of other programs' windows
// too (an activation alone does not), and so does a message box with MB_SETFOREGROUND for itself.
TEST_F(HostEventsTest, ForegroundRequestsReachTheBackEnd) {
    HWND top = CreateTop(RECT{100, 100, 400, 300});
    HWND other = CreateTop(RECT{500, 100, 800, 300});
    HWND child = CreateChild(top, RECT{10, 10, 110, 40}, 5);
    Drain();
    Recording rec;
    SetActiveWindow(other);
    EXPECT_TRUE(rec.display->foreground.empty());
    SetForegroundWindow(child);  // its top-level window comes in front
    EXPECT_EQ(rec.display->foreground, std::vector<HWND>{top});

    for (const UINT type : {UINT(MB_OK | MB_SETFOREGROUND), UINT(MB_OK)}) {
        rec.display->foreground.clear();
        HWND box = nullptr;
        // The box answered once it is up: the active window then is the box.
        static HWND* s_box = nullptr;
        s_box = &box;
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            HWND active = GetActiveWindow();
            if (active && IsWindowVisible(active) && GetDlgItem(active, IDOK)) {
                *s_box = active;
                PostMessage(active, WM_COMMAND, IDOK, 0);
            }
        });
        EXPECT_EQ(::MessageBox(top, "text", "caption", type), IDOK);
        KillTimer(nullptr, timer);
        ASSERT_NE(box, nullptr);
        if (type & MB_SETFOREGROUND)
            EXPECT_EQ(rec.display->foreground, std::vector<HWND>{box});
        else
            EXPECT_TRUE(rec.display->foreground.empty());
    }
}

TEST_F(HostEventsTest, MonitorsOfTheDisplay) {
    Recording rec;
    rec.display->twoMonitors = true;
    struct Case {
        RECT rect;
        DWORD flags;
        int monitor;  // index, -1: none
    } cases[] = {
        {{10, 10, 11, 11}, MONITOR_DEFAULTTONULL, 0},
        {{2000, 10, 2001, 11}, MONITOR_DEFAULTTONULL, 1},
        {{1800, 100, 2300, 300}, MONITOR_DEFAULTTONULL, 1},  // mostly on the second
        {{1700, 100, 2000, 300}, MONITOR_DEFAULTTONULL, 0},  // mostly on the first
        {{2000, 1100, 2001, 1101}, MONITOR_DEFAULTTONULL, -1},
        {{2000, 1100, 2001, 1101}, MONITOR_DEFAULTTOPRIMARY, 0},
        {{2000, 1100, 2001, 1101}, MONITOR_DEFAULTTONEAREST, 1},
        {{-50, 500, -40, 510}, MONITOR_DEFAULTTONEAREST, 0},
    };
    for (const Case& c : cases) {
        HMONITOR m = MonitorFromRect(&c.rect, c.flags);
        if (c.monitor < 0) {
            EXPECT_EQ(m, nullptr) << c.rect.left;
            continue;
        }
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfo(m, &info)) << c.rect.left;
        EXPECT_EQ(info.rcMonitor.left, c.monitor == 0 ? 0 : 1920) << c.rect.left;
        EXPECT_EQ(info.dwFlags, c.monitor == 0 ? MONITORINFOF_PRIMARY : 0u) << c.rect.left;
        EXPECT_EQ(info.rcWork.bottom, c.monitor == 0 ? 1040 : 1000) << c.rect.left;
    }
    HWND top = CreateTop(RECT{2100, 100, 2500, 400});
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcWork.right, 3200);
    EXPECT_EQ(MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL),
              MonitorFromWindow(top, MONITOR_DEFAULTTONULL));
    // The screen metrics are the primary monitor's; the work area of SPI_GETWORKAREA too.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);
    EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(7)), &info));
}

// A loop source that wants a pipe and a time-out, as GLib's main context does.
class PipeSource final : public platform::LoopSource {
public:
    explicit PipeSource(int fd, int timeoutMs) : m_fd(fd), m_timeout(timeoutMs) {}
    int Prepare(std::vector<pollfd>& fds) override {
        ++prepared;
        fds.push_back(pollfd{m_fd, POLLIN, 0});
        return m_timeout;
    }
    void Dispatch(std::span<pollfd> fds) override {
        ++dispatched;
        EXPECT_EQ(fds.size(), 1u);
        if (!fds.empty() && (fds[0].revents & POLLIN)) {
            char c;
            if (::read(m_fd, &c, 1) == 1) got += c;
        }
    }
    int prepared = 0;
    int dispatched = 0;
    std::string got;

private:
    int m_fd;
    int m_timeout;
};

TEST_F(HostEventsTest, LoopSourceIsServedByEveryWaitAndItsTimeoutWakesTheLoop) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    PipeSource source(p[0], 30);
    platform::AddLoopSource(&source);
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    EXPECT_TRUE(hl::PumpUntil([&] { return source.got == "x"; }, 1000));
    // Nothing to read: the source's time-out alone brings it back, without a busy loop.
    int before = source.dispatched;
    uint64_t start = ui::MonotonicMs();
    EXPECT_TRUE(hl::PumpUntil([&] { return source.dispatched >= before + 3; }, 1000));
    EXPECT_GE(ui::MonotonicMs() - start, 60u);
    EXPECT_LE(source.dispatched - before, 10);
    EXPECT_EQ(source.prepared, source.dispatched);
    platform::RemoveLoopSource(&source);
    ::close(p[0]);
    ::close(p[1]);
}

}  // namespace
