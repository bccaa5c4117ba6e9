/*
 * Gives window tests a shared message log, test window classes and a socket client. Messages to a
 * test window go through one procedure, which logs them, offers them to the window's own handler
 * and otherwise passes them to DefWindowProc. The log is one mutex-guarded object for the process,
 * so fixture set-up and tear-down both clear it.
 */
#include "UiTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

namespace uitest {

Log& Log::Get() {
    static Log log;
    return log;
}

// Handlers survive a clear; the emptied watch list makes every message count again.
void Log::Clear() {
    std::lock_guard guard(m_mutex);
    m_entries.clear();
    m_watch.clear();
}

void Log::Watch(std::vector<UINT> messages) {
    std::lock_guard guard(m_mutex);
    m_entries.clear();
    m_watch = std::move(messages);
}

void Log::Add(const Logged& entry) {
    std::lock_guard guard(m_mutex);
    if (!m_watch.empty() && std::find(m_watch.begin(), m_watch.end(), entry.message) == m_watch.end()) return;
    m_entries.push_back(entry);
}

std::vector<Logged> Log::Entries() {
    std::lock_guard guard(m_mutex);
    return m_entries;
}

std::vector<UINT> Log::Messages(HWND hwnd) {
    std::lock_guard guard(m_mutex);
    std::vector<UINT> out;
    for (const Logged& e : m_entries) {
        if (!hwnd || e.hwnd == hwnd) out.push_back(e.message);
    }
    return out;
}

int Log::Count(HWND hwnd, UINT message) {
    std::lock_guard guard(m_mutex);
    int n = 0;
    for (const Logged& e : m_entries) {
        if ((!hwnd || e.hwnd == hwnd) && e.message == message) ++n;
    }
    return n;
}

void Log::SetHandler(HWND hwnd, Handler handler) {
    std::lock_guard guard(m_mutex);
    // A null handler leaves an empty entry in the map, which HandlerFor returns like a missing
    // one.
    m_handlers[hwnd] = std::move(handler);
}

Handler Log::HandlerFor(HWND hwnd) {
    std::lock_guard guard(m_mutex);
    auto it = m_handlers.find(hwnd);
    // Returns a copy so the handler runs with the non-recursive mutex released; it can then use
    // the log or send messages that re-enter TestProc.
    return it == m_handlers.end() ? Handler{} : it->second;
}

namespace {

LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log::Get().Add(Logged{hwnd, msg, wParam, lParam});
    if (Handler h = Log::Get().HandlerFor(hwnd)) {
        if (auto r = h(hwnd, msg, wParam, lParam)) return *r;
    }
    // The handle may be reused after this last message, and a new window must not inherit the old
    // handler.
    if (msg == WM_NCDESTROY) Log::Get().SetHandler(hwnd, nullptr);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

const char* TestClass(bool doubleClicks) {
    // The static initialiser runs once, so later calls only pick a name.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = TestProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "UiTestWnd";
        RegisterClass(&wc);
        wc.style = 0;
        wc.lpszClassName = "UiTestWndNoDbl";
        RegisterClass(&wc);
        return true;
    }();
    (void)registered;
    return doubleClicks ? "UiTestWnd" : "UiTestWndNoDbl";
}

HWND CreateTop(const RECT& rect, DWORD style, const char* title, DWORD exStyle) {
    // Turns edges into a size: 50,50,350,350 becomes 300 x 300 at 50,50.
    return CreateWindowEx(exStyle, TestClass(), title, style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

HWND CreateChild(HWND parent, const RECT& rect, int id, DWORD style, const char* className) {
    // For a child window the menu argument carries the control id.
    return CreateWindowEx(0, className ? className : TestClass(), "child", style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

void UiTest::SetUp() {
    platform::display::InstallHeadless();
    TestClass();
    Log::Get().Clear();
    // The pointer starts in a corner where no test puts a window.
    platform::ui::InputMouseMove(POINT{1900, 1060});
}

void DestroyThreadWindows() {
    platform::display::headless::DestroyThreadWindows();
}

void UiTest::TearDown() {
    // Destroying comes first because it can queue and log messages; the loop below discards
    // leftovers undispatched, and the log is cleared last.
    DestroyThreadWindows();
    Drain();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    Log::Get().Clear();
}

void UiTest::PumpFor(const std::function<bool()>& pred, int timeoutMs) {
    // A timeout is a fatal failure, but it returns only from this function, so the calling test
    // runs on.
    ASSERT_TRUE(platform::display::headless::PumpUntil(pred, timeoutMs)) << "condition not reached in time";
}

bool ChannelClient::Connect(const std::string& path) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

std::vector<std::string> ChannelClient::Ask(const std::string& line, int timeoutMs) {
    const std::string out = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
    if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return {""};
    std::vector<std::string> lines;
    std::string current;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // The timeout restarts for each byte. On silence or error, lines already collected are
        // dropped.
        if (poll(&p, 1, timeoutMs) <= 0) return {""};
        char c = 0;
        // Reading single bytes leaves anything after the status line in the socket for the next
        // call.
        if (recv(fd, &c, 1, 0) != 1) return {""};
        if (c != '\n') {
            current.push_back(c);
            continue;
        }
        lines.push_back(current);
        // Only the prefix counts: "a", then "ok 1" returns both lines.
        if (current.rfind("ok", 0) == 0 || current.rfind("error", 0) == 0) return lines;
        current.clear();
    }
}

ChannelClient::~ChannelClient() {
    if (fd >= 0) close(fd);
}

std::string ChannelClient::Handle(HWND hwnd) {
    char text[32];
    // Hexadecimal without a 0x prefix; a null handle gives "0".
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

}  // namespace uitest
