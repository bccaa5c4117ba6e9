/*
 * Gives the connection tests a message loop they can run by condition, windows for the sockets'
 * messages, and a known global state. SessionEnvironment ties these together: its constructor
 * clears the records, installs hooks that lead to the fake view and the record lists, and sets the
 * login and proxy globals; its destructor takes the pointers and hooks away again. Results of the
 * sessions arrive through the windows, so a test has to call Pump or PumpFor on the thread that
 * made them before it looks at any.
 */
#include "SessionTestSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/Md5.h"
#include "src/datalink/ClientSocket.h"
#include "src/stockdb/StockTable.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <chrono>
#include <cstring>

namespace linktest {

// Static, so the hooks can write to them without capturing an environment.
std::vector<std::string> SessionEnvironment::messageBoxes;
std::vector<std::string> SessionEnvironment::barMessages;

bool Pump(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the time, so one that already holds succeeds whatever the
    // timeout. It is called repeatedly and must bear that. The loop runs in short slices to keep
    // the deadline in view.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::ui::PumpUntil(done, 10);
    }
    return true;
}

void PumpFor(int ms) {
    // A condition that never holds makes Pump use up the full time.
    Pump([] { return false; }, ms);
}

namespace {

LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A true return means the message was one of the sockets' own, with its answer in result;
    // others get the default handling.
    if (CClientSocket::HandleNotifyMessage(msg, wParam, lParam, &result)) return result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(const char* className, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);  // a second registration of the same class fails harmlessly
    return CreateWindowEx(0, className, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

NotifyWindow::NotifyWindow() : m_hwnd(MakeWindow("LinkTestNotify", &NotifyProc)) {}

NotifyWindow::~NotifyWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

FakeChildView::FakeChildView() : m_hwnd(MakeWindow("LinkTestChildView", &FakeChildView::Proc)) {
    // Set after the window exists, so messages sent during creation find no object and are not
    // recorded.
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

FakeChildView::~FakeChildView() {
    // Cleared first, so the messages DestroyWindow sends no longer reach this object.
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
}

LRESULT CALLBACK FakeChildView::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeChildView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && msg == WM_COMMAND)
        self->posted.push_back(static_cast<UINT>(LOWORD(wParam)));
    else if (self && msg >= WM_USER && msg < WM_APP)
        self->posted.push_back(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

SessionEnvironment::SessionEnvironment() {
    messageBoxes.clear();
    barMessages.clear();
    datalink::SessionHooks hooks;
    hooks.childView = [](CChildView* v) -> datalink::ChildViewLink* {
        // Undoes the cast of AsChildView; the pointer is a FakeChildView and must not be used as a
        // real CChildView.
        return reinterpret_cast<FakeChildView*>(v);
    };
    hooks.messageBox = [](const CString& text) { messageBoxes.emplace_back(text.GetString()); };
    hooks.infoBarMessage = [](CMyScrollInfoBar*, const CString& text) {
        barMessages.emplace_back(text.GetString());
    };
    datalink::SetSessionHooks(hooks);
    CClientSocket::m_pChildView = view.AsChildView();
    g_MyChildView = view.AsChildView();
    // Any non-null pointer: the information bar is reached only through the hook above.
    g_MyScrollInfoStatus = reinterpret_cast<CMyScrollInfoBar*>(this);

    g_MyProxyType = 0;
    g_MyProxyAddr[0] = '\0';
    g_MyProxyPort = 0;
    g_MyProxyUserName[0] = '\0';
    g_MyProxyUserPw[0] = '\0';
    g_UseGJSHQ = 0;
    g_MySysVerType = 700;
    g_MyAgentID = 0;
    std::snprintf(g_MyHQUserCode, sizeof g_MyHQUserCode, "%s", "trader01");
    // Zeroed first because the copy below brings the digits without a terminator.
    std::memset(g_MyEncodePassword, 0, sizeof g_MyEncodePassword);
    const std::string digest = PasswordDigest("secret");
    std::memcpy(g_MyEncodePassword, digest.data(), digest.size());
    std::snprintf(g_MyMainSvrMacAddr, sizeof g_MyMainSvrMacAddr, "%s", "00-11-22-33-44-55");
    g_MyCurTradeDate = 0;
    g_MyRemoveStocks();
}

SessionEnvironment::~SessionEnvironment() {
    // The body runs before the members are destroyed, so the global pointers are gone before the
    // view is.
    CClientSocket::m_pChildView = nullptr;
    g_MyChildView = nullptr;
    g_MyScrollInfoStatus = nullptr;
    datalink::SetSessionHooks({});
    g_MyRemoveStocks();
}

std::string PasswordDigest(const char* password) {
    CMd5A md5;
    return md5.MDString(password);
}

}  // namespace linktest
