#pragma once
// What the login dialogs share beyond their settings: the fastest-server search over their
// server list and the seam to the speed-test dialog.
//
// FastestSearch tests the servers of a list one after the other with the dialog's speed
// tester (the results come back through the bridge, on the user-interface thread), stores each
// result in its server, waits 50 ms before the next test and, after the last one, hands a copy
// of the list sorted by LessNode (stable: equal scores keep their order) to its owner. A
// search that is stopped ignores the results still on their way.

#include "src/datalink/ServerNode.h"

#include "platform/core/WinDef.h"

#include <functional>
#include <memory>
#include <vector>

class CTestServer;
class CWnd;

namespace datalink {

// Message the speed-test dialog sends its parent for the server the user takes (wParam: the
// ServerNode).
constexpr UINT WM_SERVER_CHOSEN = 18172;
constexpr int kNextTestPauseMs = 50;

class FastestSearch {
public:
    FastestSearch(std::vector<ServerNode>& servers, CTestServer& tester);
    ~FastestSearch();
    FastestSearch(const FastestSearch&) = delete;
    FastestSearch& operator=(const FastestSearch&) = delete;

    // Tests the first server (nothing when the list is empty); a running search starts over.
    void Start();
    // One server's result.
    void OnResult(int delay, float load);
    void Stop();
    bool Running() const { return m_bRunning; }
    // Index of the server under test; the list's size once the search is over.
    int Index() const { return m_nIndex; }

    // Called with the ranked copy after the last result.
    std::function<void(const std::vector<ServerNode>& ranked)> onDone;

private:
    void TestCurrent();
    void CancelPause();
    static void CALLBACK PauseOver(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

    std::vector<ServerNode>& m_servers;
    CTestServer& m_tester;
    int m_nIndex = 0;
    bool m_bRunning = false;
    UINT_PTR m_nPauseTimer = 0;
};

// Whether a ranked server can be used (it answered and is not full).
bool IsUsableServer(const ServerNode& node);

// The speed-test dialog as the login dialogs use it: it works on their server list (it may
// append servers) and sends WM_SERVER_CHOSEN to its parent for the server the user takes.
class SpeedTestDialog {
public:
    virtual ~SpeedTestDialog() = default;
    // Network choice: caption "选择网络", no retest button.
    virtual void SetNetworkChoice(bool on) = 0;
    virtual INT_PTR DoModal() = 0;
};
using SpeedTestDialogFactory = std::unique_ptr<SpeedTestDialog> (*)(std::vector<ServerNode>& servers,
                                                                    CWnd* parent);
// Installed by the library that has the dialog; without one the speed-test commands show
// nothing and go straight on to the login.
void SetSpeedTestDialogFactory(SpeedTestDialogFactory factory);
SpeedTestDialogFactory GetSpeedTestDialogFactory();

}  // namespace datalink
