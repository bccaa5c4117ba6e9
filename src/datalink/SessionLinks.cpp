#include "src/datalink/SessionLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/QuoteLink.h"

#include "platform/afx/MessageBox.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace datalink {
namespace {

SessionHooks& Hooks() {
    static SessionHooks hooks;
    return hooks;
}

std::mutex& SessionsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<stockdb::QuoteSocket*>& Sessions() {
    static std::vector<stockdb::QuoteSocket*> sessions;
    return sessions;
}

stockdb::QuoteSocket* QuoteSessionOfView(CChildView*) {
    std::lock_guard<std::mutex> lock(SessionsMutex());
    return Sessions().empty() ? nullptr : Sessions().back();
}

}  // namespace

void SetSessionHooks(const SessionHooks& hooks) {
    Hooks() = hooks;
}

const SessionHooks& GetSessionHooks() {
    return Hooks();
}

ChildViewLink* ChildViewOf(CChildView* view) {
    const SessionHooks& hooks = Hooks();
    return view && hooks.childView ? hooks.childView(view) : nullptr;
}

LoginBridge* OpenLoginBridge(CChildView* view) {
    ChildViewLink* link = ChildViewOf(view);
    LoginBridge* bridge = link ? link->GetLoginBridge() : nullptr;
    return bridge && bridge->IsDialogOpen() ? bridge : nullptr;
}

void ShowMessageBox(const CString& text) {
    if (Hooks().messageBox) {
        Hooks().messageBox(text);
        return;
    }
    // Owned by the window in use (the login dialog while it runs), so that the box stays above it
    // and the dialog waits for the answer.
    ::MessageBox(platform::ui::BoxOwner(), text, "", MB_OK);
}

void RegisterQuoteSession(stockdb::QuoteSocket* session) {
    if (!session) return;
    {
        std::lock_guard<std::mutex> lock(SessionsMutex());
        Sessions().push_back(session);
    }
    stockdb::SetQuoteSocketOfView(&QuoteSessionOfView);
}

void UnregisterQuoteSession(stockdb::QuoteSocket* session) {
    std::lock_guard<std::mutex> lock(SessionsMutex());
    auto& sessions = Sessions();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
}

void HandReplyToConsumer(CChildView* childView, DWORD dataId, const ReplyConsumers& consumers) {
    const SessionHooks& hooks = Hooks();
    if (g_MypSmallHisQuotesDlg && hooks.smallHisQuotes &&
        hooks.smallHisQuotes(g_MypSmallHisQuotesDlg, dataId))
        return;
    if (g_MypGjsHistoryMinuteDlg && hooks.gjsHistoryMinute &&
        hooks.gjsHistoryMinute(g_MypGjsHistoryMinuteDlg, dataId))
        return;
    if (consumers.radars) {
        if (g_MypRadar && hooks.radar && hooks.radar(g_MypRadar, dataId)) return;
        if (g_MypUserRadar && hooks.userRadar && hooks.userRadar(g_MypUserRadar, dataId)) return;
    }
    if (ChildViewLink* view = ChildViewOf(childView)) view->ProcData();
    if (consumers.condStocks && hooks.condStocks) {
        // A copy: an engine's reply handling may run a dialog that adds or removes engines.
        const std::vector<CCondStocks*> engines = *consumers.condStocks;
        for (CCondStocks* engine : engines) {
            const std::vector<CCondStocks*>& live = *consumers.condStocks;
            if (std::find(live.begin(), live.end(), engine) != live.end()) hooks.condStocks(engine);
        }
    }
}

}  // namespace datalink
