// The main quote page's replay clock: the replay dialog's commands, the one-second timer and the
// entry into and exit from replay data.
#include "src/quoteviews/MainHQMoudle.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

// Writes the clamped time back to m_nReplayTime, so calling this also corrects the clock. The
// chart's last record sets a limit only while replay is active on the intraday chart; in other
// states, or without a chart, 0 is passed as "no last record".
int CMainHQMoudle::ClampedReplayTime() {
    quoteviews::IMainHQChart* chart = m_nChartMode == 0 && m_bReplayActive ? Chart() : nullptr;
    m_nReplayTime = quoteviews::ClampReplayTime(m_nReplayTime, chart ? chart->LastReplayTime() : 0);
    return m_nReplayTime;
}

void CMainHQMoudle::SendToDialog(UINT message, int time) {
    // The dialog may be gone while the page still holds its pointer.
    if (HasWindow(m_pPlayDlg)) m_pPlayDlg->SendMessage(message, 0, time);
}

// Clamps once and sends the one result in both messages, so the dialog's time and slider cannot
// disagree.
void CMainHQMoudle::ReportReplayTime() {
    const int time = ClampedReplayTime();
    SendToDialog(kMsgReplayTime, time);
    SendToDialog(kMsgReplaySlider, time);
}

// Hands the current time to the intraday chart and to the panels of the quote type in use; parts
// not created are skipped. It neither clamps nor looks at m_bReplayActive, so a jump made before
// the start still reaches them.
void CMainHQMoudle::PushReplayTime() {
    if (m_nChartMode == 0) {
        if (quoteviews::IMainHQChart* chart = Chart()) {
            if (CModule* module = chart->Module()) module->Review(m_nReplayTime);
        }
    }
    if (g_MyHQType == 1) {
        for (CPanelView* part : {m_pL1Board.get(), m_pL1Side.get(), m_pFinance.get()})
            if (part) part->Review(m_nReplayTime);
    } else {
        for (CPanelView* part : {m_pQueue.get(), m_pL2Board.get(), m_pL2Side.get()})
            if (part) part->Review(m_nReplayTime);
    }
}

void CMainHQMoudle::StopReplayTimer() {
    if (!m_bReplayTimer) return;
    // The window may already be destroyed; the flag is cleared all the same, so a later call
    // returns at once.
    if (::IsWindow(m_hWnd)) KillTimer(kReplayTimer);
    m_bReplayTimer = 0;
}

void CMainHQMoudle::StartReplayTimer() {
    m_bReplayMode = 1;
    // Setting a timer whose id is already running replaces it, so a second start restarts the
    // period and does not add a timer.
    if (::IsWindow(m_hWnd)) SetTimer(kReplayTimer, kReplayPeriodMs, nullptr);
    m_bReplayTimer = 1;
    m_bReplayActive = 1;
    if (m_nChartMode == 0) {
        if (quoteviews::IMainHQChart* chart = Chart()) {
            if (CModule* module = chart->Module()) module->StartReview();
        }
    }
    if (g_MyHQType == 1) {
        for (CPanelView* part : {m_pQueue.get(), m_pL1Board.get(), m_pL1Side.get(), m_pFinance.get()})
            if (part) part->StartReview();
    } else {
        for (CPanelView* part : {m_pQueue.get(), m_pL2Board.get(), m_pL2Side.get()})
            if (part) part->StartReview();
    }
}

void CMainHQMoudle::EndReplay() {
    StopReplayTimer();
    // The timer is stopped even when no replay is active, but the parts are told to end only once:
    // a second call returns here.
    if (!m_bReplayActive) return;
    m_bReplayActive = 0;
    if (m_nChartMode == 0) {
        if (quoteviews::IMainHQChart* chart = Chart()) {
            if (CModule* module = chart->Module()) {
                module->Review(m_nReplayTime);
                module->EndReview();
            }
        }
    }
    // Both panel sets are ended whatever g_MyHQType is now, so a panel started under the other
    // value does not stay in review.
    for (CPanelView* part : {m_pL1Board.get(), m_pL1Side.get(), m_pFinance.get(), m_pQueue.get(),
                             m_pL2Side.get(), m_pL2Board.get()}) {
        if (part) {
            part->Review(m_nReplayTime);
            part->EndReview();
        }
    }
}

void CMainHQMoudle::ResetReplay(bool keepTime) {
    // Must come before the time is reset: EndReplay sends m_nReplayTime to the parts, and they
    // should get the time reached, not the opening time.
    EndReplay();
    m_nReviewPosSetting = CINIOperater(ConfigPath()).GetInt("HQ", "Review_Pos", 1);
    m_nQuickStep = quoteviews::ReplayQuickStep(m_nReviewPosSetting);
    m_nReplayStep = 1;
    m_bReplayMode = 0;
    m_bReplayActive = 0;
    StopReplayTimer();
    if (!keepTime) m_nReplayTime = quoteviews::kReplayOpen;
}

void CMainHQMoudle::FocusPage() {
    if (::IsWindow(m_hWnd)) SetFocus();
}

// A jump pauses playback, since the timer is stopped, but leaves m_bReplayActive as it was.
void CMainHQMoudle::JumpReplayTo(int time) {
    m_nReplayTime = time;
    StopReplayTimer();
    PushReplayTime();
    ReportReplayTime();
}

// Returns 1 for the playback commands 2035 to 2042, and 0 for reset, go to time, set step, close
// and unknown messages.
LRESULT CMainHQMoudle::OnReplayCommand(UINT message, LPARAM lParam) {
    // Times are HHMMSS numbers, so seconds cannot simply be added: one second after 93059 is
    // 93100, not 93060.
    auto advance = [this](int seconds) {
        m_nReplayTime = quoteviews::AdvanceReplayTime(m_nReplayTime, seconds);
    };
    switch (message) {
        case 2035:  // start
            StopReplayTimer();
            StartReplayTimer();
            FocusPage();
            ReportReplayTime();
            m_nLastReplayCmd = 2035;
            return 1;
        case 2036:  // back
            m_nLastReplayCmd = 2036;
            // Only the first use starts the replay. If playback is already running the timer goes
            // on, but with 2036 as last command its ticks report the time without advancing it.
            if (!m_bReplayMode) StartReplayTimer();
            // Taking abs first keeps repeated presses going back: a step of 5 becomes -5 and stays
            // -5, where plain negation would alternate.
            m_nReplayStep = -std::abs(m_nReplayStep);
            advance(m_nReplayStep);
            PushReplayTime();
            FocusPage();
            ReportReplayTime();
            return 1;
        case 2037:  // quick back
        case 2038:  // quick forward
            StopReplayTimer();
            FocusPage();
            m_nQuickStep = quoteviews::ReplayQuickStep(m_nReviewPosSetting);
            m_nReplayStep = m_nQuickStep;
            advance(message == 2037 ? -m_nReplayStep : m_nReplayStep);
            // Reporting first stores the clamped time, so the parts are then reviewed at the time
            // the dialog shows.
            ReportReplayTime();
            PushReplayTime();
            m_nLastReplayCmd = static_cast<int>(message);
            return 1;
        case 2039:  // stop
            m_nLastReplayCmd = 2039;
            StopReplayTimer();
            FocusPage();
            return 1;
        case 2040:  // home
            FocusPage();
            m_nLastReplayCmd = 2040;
            JumpReplayTo(quoteviews::kReplayOpen);
            return 1;
        case 2041:  // end of day
            FocusPage();
            JumpReplayTo(quoteviews::kReplayClose);
            return 1;
        case 2042:  // one step forward
            m_nReplayStep = std::abs(m_nReplayStep);
            m_nLastReplayCmd = 2042;
            StopReplayTimer();
            advance(m_nReplayStep);
            PushReplayTime();
            ReportReplayTime();
            return 1;
        case 2043:  // reset
            ResetReplay(false);
            return 0;
        case 2044:  // go to time
            JumpReplayTo(static_cast<int>(lParam));
            FocusPage();
            return 0;
        case 3055:  // set step
            // Only stores the step; the time does not move until the next step command or playback
            // tick uses it.
            m_nReplayStep = static_cast<int>(lParam);
            FocusPage();
            return 0;
        case 3058:  // close
            // Keeps the time reached, unlike command 2043, which goes back to the opening time.
            ResetReplay(true);
            if (::IsWindow(m_hWnd)) KillTimer(kReplayTimer);
            return 0;
        default:
            return 0;
    }
}

void CMainHQMoudle::OnReplayTimer() {
    // Sent on each tick, before the checks below, so the dialog's time is refreshed even when the
    // clock does not advance.
    SendToDialog(kMsgReplayTime, ClampedReplayTime());
    if (!m_bReplayActive) return;
    if (m_nLastReplayCmd != 2035 && m_nLastReplayCmd != 2038 && m_nLastReplayCmd != 2042) return;
    // Playback runs forward only: a step of -5 left by the back command becomes 5 here.
    m_nReplayStep = std::abs(m_nReplayStep);
    m_nReplayTime = quoteviews::AdvanceReplayTime(m_nReplayTime, m_nReplayStep);
    ReportReplayTime();
    PushReplayTime();
}

void CMainHQMoudle::StartReview() {
    // A hidden page only gets the flag and the zero time; its chart and panels keep their data.
    if (!m_bHide) {
        if (quoteviews::IMainHQChart* chart = Chart()) {
            if (CModule* module = chart->Module()) {
                if (::IsWindow(m_hWnd)) {
                    CClientDC dc(this);
                    dc.SetBkMode(TRANSPARENT);
                    module->Draw(&dc, 1);
                }
                chart->EnterReplayData(m_lStockID);
            }
        }
        RemoveData(1);
        for (CPanelView* part : {m_pL1Board.get(), m_pL1Side.get(), m_pFinance.get()})
            if (part) part->RemoveData(1);
    }
    m_bReplayActive = 1;
    m_nReplayTime = 0;
}

// Does not test m_bHide, so a page hidden since StartReview still leaves the replay data. The
// chart must leave it before RequestData asks for the page's data again.
void CMainHQMoudle::EndReview() {
    m_bReplayActive = 0;
    if (quoteviews::IMainHQChart* chart = Chart()) chart->LeaveReplayData();
    RequestData();
}
