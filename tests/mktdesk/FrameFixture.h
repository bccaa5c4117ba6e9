#pragma once
// A real main frame on the headless display with a child view that records what the frame asks
// of it, fakes of the exit prompt and of the process operations, and the loop pump.

#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MyChildView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frametest {

// Everything the fakes saw, in order.
extern std::vector<std::string> g_log;

// Forgets the notices of user files an earlier test of the process left waiting (a page that
// could not write its group, a damaged file read on purpose). A frame shows whatever waits in a
// message box of its own as soon as it is made, and nobody answers that box in a test that did
// not expect it: the test would wait on it for ever.
void DropUserFileNotices();

// What a child view needs before it is made: the headless display, the skin images, the program
// folder without config_custom.ini and with the shipped view-type settings, no user-file notice
// waiting, the terminal's resources and DuiLib's skins.
void PrepareChildViewProgram();

// The terminal's child view with the login replaced (the sessions report to the frame and the
// heartbeat is started) and its page switches and keys recorded.
class RecordingChildView : public CMyChildView {
public:
    int ActivePanelView(PanelView_Type type, int n) override;
    void KeyDown(UINT nChar) override;
    void Char(UINT nChar) override;
    void InitLogin() override;
    void ChildViewsRequestData() override;
    // The custom-layout commands (40001-40008) and the layout list (2001 on): enabled, and
    // recorded when chosen.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

class FakePrompt : public mktdesk::ExitPrompt {
public:
    explicit FakePrompt(int result) : m_result(result) {}
    int DoModal(CWnd*) override {
        g_log.push_back("prompt");
        return m_result;
    }
    void Close() override { g_log.push_back("prompt closed"); }

private:
    int m_result;
};

class FrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the frame (1280 x 800, shown unless told otherwise). promptResult 0: no prompt.
    void MakeFrame(int promptResult = 1, bool show = true);
    // Runs the loop until done() or the time is up.
    static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000);
    static void PumpPending();
    static int Count(const std::string& entry);

    // When set, the exit prompt the frame makes (instead of a FakePrompt).
    std::function<std::unique_ptr<mktdesk::ExitPrompt>()> promptFactory;
    // The floating windows the frame gets (none when unset).
    std::function<CWnd*(CWnd* frame, CPoint position)> valueBarFactory;
    std::function<CWnd*(CWnd* frame)> drawToolBarFactory;
    std::function<CWnd*(CWnd* frame, UINT id)> scrollInfoBarFactory;
    std::function<mktdesk::InfoBar*(CWnd* frame)> infoBarFactory;  // none when unset
    // The child view the frame makes (a RecordingChildView when unset).
    std::function<CChildView*()> childViewFactory;
    // How long a finished web login waits for the code list.
    int codeListWaitMs = 30000;
    CMainFrame* frame = nullptr;  // deletes itself when its window is destroyed
    HWND hwnd = nullptr;

private:
    int m_savedEdition = 0;  // tests may set the edition; the next test gets it back
};

}  // namespace frametest
