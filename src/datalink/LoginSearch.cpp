/*
 * Tests a server list one entry at a time and ranks it at the end. TestCurrent starts a test,
 * OnResult stores its outcome and sets a thread timer, and PauseOver moves on to the next test.
 * Because such a timer has no window or user data, Pauses maps its id back to the search. The file
 * also keeps the factory for the speed-test dialog.
 */
#include "src/datalink/LoginSearch.h"

#include "src/datalink/TestServer.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <map>

namespace datalink {

namespace {

// The searches waiting for their next test, by thread timer.
std::map<UINT_PTR, FastestSearch*>& Pauses() {
    static std::map<UINT_PTR, FastestSearch*> pauses;
    return pauses;
}

SpeedTestDialogFactory g_speedTestFactory = nullptr;

}  // namespace

bool IsUsableServer(const ServerNode& node) {
    // A delay of -1 or a load of exactly 100 rules a server out; 30 ms at load 99.5 passes.
    return node.nDelay != -1 && node.fLoad != 100.0f;
}

FastestSearch::FastestSearch(std::vector<ServerNode>& servers, CTestServer& tester)
    : m_servers(servers), m_tester(tester) {}

FastestSearch::~FastestSearch() {
    CancelPause();
}

void FastestSearch::Start() {
    CancelPause();
    m_nIndex = 0;
    m_bRunning = !m_servers.empty();
    if (m_bRunning) TestCurrent();
}

void FastestSearch::Stop() {
    CancelPause();
    m_bRunning = false;
}

void FastestSearch::TestCurrent() {
    const ServerNode& node = m_servers[static_cast<size_t>(m_nIndex)];
    m_tester.TestServer(node.szIp, static_cast<short>(node.nPort), static_cast<short>(node.nSvrNo & 0xFFFF));
}

void FastestSearch::OnResult(int delay, float load) {
    // During a pause m_nIndex already names the next server, so a duplicate result would be stored
    // in the wrong entry.
    if (!m_bRunning || m_nPauseTimer || m_nIndex < 0 || m_nIndex >= static_cast<int>(m_servers.size()))
        return;
    ServerNode& node = m_servers[static_cast<size_t>(m_nIndex)];
    node.nDelay = delay;
    node.fLoad = load;
    ++m_nIndex;
    if (m_nIndex < static_cast<int>(m_servers.size())) {
        m_nPauseTimer = ::SetTimer(nullptr, 0, kNextTestPauseMs, &FastestSearch::PauseOver);
        if (m_nPauseTimer) Pauses()[m_nPauseTimer] = this;
        return;
    }
    // Cleared before onDone, so the callback may call Start again.
    m_bRunning = false;
    // Sorting a copy keeps m_servers in its own order.
    std::vector<ServerNode> ranked = m_servers;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](ServerNode a, ServerNode b) { return LessNode(a, b) != 0; });
    if (onDone) onDone(ranked);
}

void FastestSearch::CancelPause() {
    if (!m_nPauseTimer) return;
    ::KillTimer(nullptr, m_nPauseTimer);
    Pauses().erase(m_nPauseTimer);
    m_nPauseTimer = 0;
}

void CALLBACK FastestSearch::PauseOver(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // A timer message already queued when the pause was cancelled finds no entry here, so it
    // cannot reach a destroyed search.
    auto it = Pauses().find(id);
    if (it == Pauses().end()) return;
    FastestSearch* search = it->second;
    Pauses().erase(it);
    search->m_nPauseTimer = 0;
    if (search->m_bRunning && search->m_nIndex < static_cast<int>(search->m_servers.size()))
        search->TestCurrent();
}

void SetSpeedTestDialogFactory(SpeedTestDialogFactory factory) {
    g_speedTestFactory = factory;
}

SpeedTestDialogFactory GetSpeedTestDialogFactory() {
    return g_speedTestFactory;
}

}  // namespace datalink
