#pragma once
// A child view for tests (the terminal's pure operations do nothing; it routes 1224 and 1377 as
// the terminal's does and counts its broadcasts) inside a host window, and helpers that answer
// the modal dialogs a command opens.

#include "ShellhostTest.h"

#include "src/shellhost/ChildView.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

class TestChildView : public CChildView {
public:
    void OnKeyboardChar(int ch) override { typed.push_back(ch); }
    void ClosePanelViewByType(int) override {}
    void ProcData() override {
        ++procData;
        if (onProcData) onProcData();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Records the index under test before and after each result.
    void OnTestResult(int status, int delay, float load) override {
        const int before = m_nTestIndex;
        CChildView::OnTestResult(status, delay, load);
        results.emplace_back(before, m_nTestIndex);
    }

    std::vector<std::pair<int, int>> results;
    // 1377 messages: lParam, and whether the view in wParam had a window then.
    std::vector<std::pair<LPARAM, bool>> registrations;
    int procData = 0;
    int selectServerOk = 0;  // 1224 messages handled
    std::vector<int> typed;  // the keyboard input's characters
    // Runs for every message the view's window procedure gets (before the view handles it).
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    // Runs at every reply broadcast (a module under test takes its replies there).
    std::function<void()> onProcData;
};

class ChildViewFixture : public UiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the view as a child of the host, at rc of the host's client area.
    bool MakeView(const RECT& rc, DWORD style = WS_CHILD | WS_VISIBLE);

    HostWnd host;
    TestChildView* view = nullptr;  // owned; made by SetUp, window by MakeView
};

// Answers the next modal dialog of this thread: runs act on it (to set its controls), then
// presses OK (its OnOK) when ok, else Cancel. Stays armed until a dialog came.
class ModalAnswer {
public:
    ModalAnswer(bool ok, std::function<void(CDialog*)> act = nullptr);
    ~ModalAnswer();
    int Answered() const { return m_answered; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline ModalAnswer* s_current = nullptr;
    bool m_ok;
    std::function<void(CDialog*)> m_act;
    UINT_PTR m_timer = 0;
    int m_answered = 0;
};

// The folder of the test executable, where the views' PNGs go.
std::string PngFolder();

}  // namespace shelltest
