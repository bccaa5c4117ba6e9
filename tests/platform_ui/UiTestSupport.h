#pragma once
// Fixtures for the window-layer tests: the headless display, a plain window class whose
// procedure logs messages and can be given per-window behaviour, and clean-up of every
// window a test leaves behind.

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace uitest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages of interest are logged for every window of the class "UiTestWnd"; a handler set
// for a window answers first (nullopt: fall through to DefWindowProc).
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Log {
public:
    static Log& Get();
    void Clear();
    void Watch(std::vector<UINT> messages);  // starts a fresh log of these (empty: every message)
    void Add(const Logged& entry);
    std::vector<Logged> Entries();
    std::vector<UINT> Messages(HWND hwnd = nullptr);  // of one window, or all
    int Count(HWND hwnd, UINT message);

    void SetHandler(HWND hwnd, Handler handler);
    Handler HandlerFor(HWND hwnd);

private:
    std::mutex m_mutex;
    std::vector<UINT> m_watch;
    std::vector<Logged> m_entries;
    std::map<HWND, Handler> m_handlers;
};

// The class "UiTestWnd" (CS_DBLCLKS) and "UiTestWndNoDbl" (no double clicks).
const char* TestClass(bool doubleClicks = true);

HWND CreateTop(const RECT& rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, const char* title = "top",
               DWORD exStyle = 0);
HWND CreateChild(HWND parent, const RECT& rect, int id, DWORD style = WS_CHILD | WS_VISIBLE,
                 const char* className = nullptr);

// A client of the test control channel (MKTDESK_CONTROL), used from a thread of its own while
// the windows' thread pumps: sends each line and keeps every answer line up to the status line.
struct ChannelClient {
    int fd = -1;
    bool Connect(const std::string& path);
    // The answer's lines; the last is the status line ("" when the channel went silent for
    // timeoutMs).
    std::vector<std::string> Ask(const std::string& line, int timeoutMs = 5000);
    ~ChannelClient();
    // A window as the channel names it (hexadecimal).
    static std::string Handle(HWND hwnd);
};

// Destroys every window the calling thread still has (after releasing the capture).
void DestroyThreadWindows();

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the loop until pred holds (2 s limit); fails the test when it never does.
    static void PumpFor(const std::function<bool()>& pred, int timeoutMs = 2000);
    static void Drain() { platform::display::headless::PumpPending(500); }
};

}  // namespace uitest
