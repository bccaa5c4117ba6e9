#pragma once
// Shared pieces of the quote-connection tests: a notify window that services the sockets'
// blocking messages, fakes of the child view and the login bridge, a loop pump, and a reset of
// the global state the sessions read.

#include "src/datalink/SessionLinks.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <string>
#include <vector>

class CChildView;
class CDataSocket;
class CGJSDataSocket;

namespace linktest {

constexpr int kWaitMs = 5000;

// Runs the thread's loop until done() or the time is up; true when done() held.
bool Pump(const std::function<bool()>& done, int timeoutMs = kWaitMs);
// Runs the loop for a while (to see that nothing more happens).
void PumpFor(int ms);

// A window of this thread that services messages 2589..2593 with
// CClientSocket::HandleNotifyMessage, as the main frame does.
class NotifyWindow {
public:
    NotifyWindow();
    ~NotifyWindow();
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

class FakeBridge : public datalink::LoginBridge {
public:
    bool open = true;
    std::vector<std::string> progress;  // setProgressState texts, in order
    std::vector<std::string> prompts;   // set_promt_str texts
    int enables = 0;                    // InitEnableState calls

    bool IsDialogOpen() override { return open; }
    void setProgressState(CString text) override { progress.emplace_back(text.GetString()); }
    void set_promt_str(const char* text) override { prompts.emplace_back(text ? text : ""); }
    void InitEnableState() override { ++enables; }
};

// A child view with a window of its own (for the timers and posted messages).
class FakeChildView : public datalink::ChildViewLink {
public:
    FakeChildView();
    ~FakeChildView();

    FakeBridge bridge;
    bool hasBridge = true;
    int requestData = 0;  // ChildViewsRequestData calls
    int procData = 0;     // ProcData calls
    std::string serverText;
    CGJSDataSocket* metals = nullptr;
    CDataSocket* quotes = nullptr;  // the quote session the view hands out
    std::vector<UINT> posted;       // messages posted to the view's window (WM_COMMAND as its id)

    datalink::LoginBridge* GetLoginBridge() override { return hasBridge ? &bridge : nullptr; }
    HWND GetViewWindow() override { return m_hwnd; }
    void ChildViewsRequestData() override { ++requestData; }
    std::function<void()> onProcData;  // runs on every ProcData, as a page reads its slots
    void ProcData() override {
        ++procData;
        if (onProcData) onProcData();
    }
    void SetServerText(const CString& text) override { serverText = text.GetString(); }
    CGJSDataSocket* GetGJSDataSocket() override { return metals; }
    CDataSocket* GetDataSocket() override { return quotes; }

    CChildView* AsChildView() { return reinterpret_cast<CChildView*>(this); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
};

// Installs the fake as the child view of the sessions (CClientSocket::m_pChildView,
// g_MyChildView) with hooks that record message boxes and information-bar texts, and resets the
// login, proxy and server globals to a direct connection. Undone by the destructor.
class SessionEnvironment {
public:
    SessionEnvironment();
    ~SessionEnvironment();

    FakeChildView view;
    NotifyWindow notify;
    static std::vector<std::string> messageBoxes;
    static std::vector<std::string> barMessages;
};

// The hexadecimal MD5 digest the login dialog stores for a password.
std::string PasswordDigest(const char* password);

}  // namespace linktest
