// The progress dialog with a real worker thread, and the mark-text dialog.
#include "src/blocksets/MarketDefAddTextDlg.h"
#include "src/blocksets/ScheduleDlg.h"

#include "src/blocksets/Group.h"

#include "platform/controls/Progress.h"
#include "platform/core/Sync.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace hl = uitest::hl;

// A worker that reports, then waits for the test to let it finish.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    // Guarded by lock. It lets the worker wait on a condition and not on the bare wake-up, so the
    // worker still passes if Open runs before it starts waiting.
    bool open = false;
    // Both flags are written on the worker thread and read by the test once DoModal has returned.
    std::atomic<bool> cancelSeen{false};
    std::atomic<bool> finished{false};

    // Sets the flag under the lock, so the change cannot slip in between the worker's check of
    // open and its going to sleep.
    void Open() {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
};
// The worker is a plain function whose single argument is already taken by the progress object, so
// the gate reaches it through this global. A test must set it before DoModal starts the worker.
Gate* g_gate = nullptr;

UINT GatedWorker(LPVOID argument) {
    // A cast from LPVOID checks nothing: the caller has to pass exactly a CSortProgress pointer.
    auto* progress = static_cast<CSortProgress*>(argument);
    progress->SetProgressRange(10);
    progress->SetProgressText("计算指标值", "正在处理 600000 浦发银行");
    // The position goes last. The test's first step waits for 3, so the range and both texts have
    // been reported by the time it reads them.
    progress->SetProgressPos(3);
    {
        // The inner scope gives the lock back before the worker goes on to report its end.
        std::unique_lock<std::mutex> guard(g_gate->lock);
        g_gate->changed.wait(guard, [] { return g_gate->open; });
    }
    // A timeout of 0 only polls the event: WAIT_OBJECT_0 means that cancelling was signalled while
    // the worker was held at the gate.
    g_gate->cancelSeen = ::WaitForSingleObject(progress->GetCancelEvent(), 0) == WAIT_OBJECT_0;
    g_gate->finished = true;
    // Called after both flags are stored, because the dialog may end from here on and the test
    // then reads them.
    progress->SortFinished();
    return 0;
}

class DialogsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500),
                         nullptr, 0);
        // Message boxes are answered with IDOK at once, so no test stops on one, and their texts
        // are kept in order for comparison.
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            m_boxes.push_back(info.text);
            return IDOK;
        });
    }
    void TearDown() override {
        m_owner.DestroyWindow();
        // The stock table is global, so stocks added by one test are taken out before the next.
        g_MyRemoveStocks();
        uitest::UiTest::TearDown();
    }
    CWnd m_owner;
    std::vector<std::string> m_boxes;
};

// Holds the worker at the gate, cancels, and checks that the dialog stays up until the worker has
// finished.
TEST_F(DialogsTest, CancelWaitsForTheWorker) {
    Gate gate;
    g_gate = &gate;
    CScheduleDlg dialog(&m_owner);
    dialog.m_pfnWorker = &GatedWorker;
    // Filled by the steps while the dialog is open, since its controls can no longer be asked
    // after DoModal returns.
    LRESULT range = 0;
    LRESULT position = 0;
    CString caption;
    CString status;
    bool openAfterCancel = false;
    uitest::Until steps({
        [&] {
            HWND bar = ::GetDlgItem(dialog.GetSafeHwnd(), 1016);
            // No bar yet means the dialog is not built; the step answers false and is tried again
            // until the worker's 3 arrives.
            return bar && ::SendMessage(bar, PBM_GETPOS, 0, 0) == 3;
        },
        [&] {
            HWND bar = ::GetDlgItem(dialog.GetSafeHwnd(), 1016);
            range = ::SendMessage(bar, PBM_GETRANGE, FALSE, 0);
            position = ::SendMessage(bar, PBM_GETPOS, 0, 0);
            dialog.GetWindowText(caption);
            dialog.GetDlgItemText(1001, status);
            EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), uitest::PngPath("progress_dialog")));
            // The user cancels: the dialog only tells the worker.
            hl::PressKey(VK_ESCAPE);
            return true;
        },
        [&] {
            // Escape has been handled and the worker is still held here, so a visible window shows
            // that cancelling alone does not close it. Opening the gate must come after this
            // reading.
            openAfterCancel = ::IsWindowVisible(dialog.GetSafeHwnd()) != FALSE;
            gate.Open();
            return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(range, 10);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(caption, "计算指标值");
    EXPECT_EQ(status, "正在处理 600000 浦发银行");
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(gate.cancelSeen);
    EXPECT_TRUE(gate.finished);
    // No worker is left running and the finished event is signalled when DoModal returns, so the
    // local gate can go.
    EXPECT_EQ(dialog.m_nRunning.load(), 0);
    EXPECT_EQ(::WaitForSingleObject(dialog.m_hFinished, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    g_gate = nullptr;
}

TEST_F(DialogsTest, TheGroupSortRunsOnTheDialog) {
    grouptest::AddStock(600000, "浦发银行");
    grouptest::AddStock(600016, "民生银行");
    grouptest::AddStock(601988, "中国银行");
    CGroup group;
    group.m_strIndName = "MACD-DIF";
    for (LONG id : {600000, 600016, 601988}) group.m_arrStock.Add(g_MyGetStock(id));
    group.m_cSortDir = -1;  // descending: equal values come out in reverse order
    CScheduleDlg dialog(&m_owner);
    dialog.m_pfnWorker = &CGroup::SortProc;
    dialog.m_pParam = &group;
    // IDCANCEL is also the result of a sort that ran to its end, so the order of the stocks is
    // what tells success.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(group.m_arrStock.GetSize(), 3);
    EXPECT_EQ(group.m_arrStock[0]->GetID(), 601988);
    EXPECT_EQ(group.m_arrStock[2]->GetID(), 600000);
    // Without a worker the dialog ends at once.
    CScheduleDlg idle(&m_owner);
    EXPECT_EQ(idle.DoModal(), IDCANCEL);
}

TEST_F(DialogsTest, MarkTextLimitsAndAnExistingMark) {
    CMarketDefAddTextDlg dialog(&m_owner);
    dialog.SetText("旧标记");
    CString caption;
    CString button;
    CString shown;
    const std::string longest(510, 'x');
    // Posts the click and does not send it, so the step returns before the dialog handles the
    // button and perhaps opens a message box.
    auto press = [&](UINT id) {
        dialog.PostMessage(
            WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog.GetSafeHwnd(), static_cast<int>(id))));
    };
    uitest::Steps steps({
        [&] {
            dialog.GetWindowText(caption);
            dialog.GetDlgItemText(IDOK, button);
            dialog.GetDlgItemText(9003, shown);
            dialog.SetDlgItemText(9003, "");
            press(3);
        },
        [&] {
            // 511 bytes, one more than the longest text accepted: refused with the second message,
            // and the dialog stays open.
            dialog.SetDlgItemText(9003, (longest + "y").c_str());
            press(3);
        },
        [&] {
            // Exactly 510 bytes pass, and this press ends the dialog with IDOK.
            dialog.SetDlgItemText(9003, longest.c_str());
            press(3);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "修改标记文本");
    EXPECT_EQ(button, "修改标记");
    EXPECT_EQ(shown, "旧标记");
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"标记文字不能为空!",
                                                 "标记文字不能大长，请您进行简要的描述后，再进行此操作!"}));
    EXPECT_EQ(dialog.GetText().GetLength(), 510);

    // Button 1 clears the mark.
    CMarketDefAddTextDlg clear(&m_owner);
    clear.SetText("标记");
    uitest::Steps clearSteps({[&] {
        clear.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(clear.GetSafeHwnd(), IDOK)));
    }});
    EXPECT_EQ(clear.DoModal(), IDOK);
    EXPECT_EQ(clear.GetText(), "");

    // A new mark: the plain caption, button 1 hidden; Cancel leaves the buffer.
    CMarketDefAddTextDlg fresh(&m_owner);
    // Starts as true, so the check below fails if the step did not run.
    bool deleteVisible = true;
    uitest::Steps freshSteps({[&] {
        fresh.GetWindowText(caption);
        deleteVisible = ::IsWindowVisible(::GetDlgItem(fresh.GetSafeHwnd(), IDOK)) != FALSE;
        fresh.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    EXPECT_EQ(fresh.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "标记文字");
    EXPECT_FALSE(deleteVisible);
}

// SetText and GetText work on the buffer alone; no window is created here.
TEST_F(DialogsTest, MarkTextIsCopiedWithBounds) {
    CMarketDefAddTextDlg dialog;
    std::string text(600, 'a');
    dialog.SetText(text.c_str());
    EXPECT_EQ(dialog.GetText().GetLength(), CMarketDefAddTextDlg::kBufferSize - 1);
    // Never half a character at the end.
    std::string gbk(509, 'a');
    gbk += "银行";
    dialog.SetText(gbk.c_str());
    // 509 letters and two double-byte characters make 513 bytes. The first character ends at byte
    // 511 and stays, the second goes.
    EXPECT_EQ(dialog.GetText().GetLength(), 511);
    gbk = std::string(510, 'a') + "银";
    dialog.SetText(gbk.c_str());
    // 510 letters and one character make 512 bytes. Only half of the character would fit in 511,
    // so it is dropped whole.
    EXPECT_EQ(dialog.GetText().GetLength(), 510);
    dialog.SetText(nullptr);
    EXPECT_EQ(dialog.GetText(), "");
}

}  // namespace
