// The history-minute window against the simulator's precious-metals server: one window for
// the program, a past day's minutes and ticks arriving through the session hook, the stepping
// keys sent to the key owner, paging the tick list, Escape cancelling both requests, and a
// picture of the window.
#include "SpotFixture.h"

#include "src/spotintraday/GjsHistoryMinuteDlg.h"
#include "src/spotintraday/GjsTickWire.h"
#include "src/spotintraday/HisBarModuleGjs.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"

#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace spottest;

namespace {

// The K-line view's part: records the keys it is sent.
class KeyOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> keys;
};

class HistoryDialogTest : public SpotFixture {
protected:
    void SetUp() override {
        SpotFixture::SetUp();
        Open(true);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "kline", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        dialog = g_MyCreateSmallHisQuotesDlgGjs();
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        delete dialog;
        owner.DestroyWindow();
        SpotFixture::TearDown();
    }
    BOOL Key(UINT message, UINT key) {
        MSG msg{};
        msg.hwnd = dialog->m_hWnd;
        msg.message = message;
        msg.wParam = key;
        return dialog->PreTranslateMessage(&msg);
    }
    // Opens the window on a past day as the K-line view does.
    void OpenOn(int32_t date) {
        dialog->SetWindowText("历史分时");
        dialog->CenterWindow();
        dialog->ShowWindow(SW_SHOW);
        dialog->SetReturnWnd(&owner);
        dialog->SetStockID(kContract);
        dialog->ChangeHisDate(date);
    }

    KeyOwner owner;
    CGjsHistoryMinuteDlg* dialog = nullptr;
};

TEST_F(HistoryDialogTest, OneHiddenWindowWithTheChartLeftAndTheTicksRight) {
    EXPECT_EQ(g_MyCreateSmallHisQuotesDlgGjs(), dialog);
    EXPECT_EQ(g_MypGjsHistoryMinuteDlg, dialog);
    EXPECT_FALSE(dialog->IsWindowVisible());
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, CString("历史分时"));
    CRect client;
    dialog->GetClientRect(&client);
    EXPECT_EQ(dialog->m_rcTicks, CRect(client.right - 208, 0, client.right, client.bottom));
    EXPECT_EQ(dialog->m_rcChart, CRect(0, 0, client.right - 208, client.bottom));
    EXPECT_EQ(dialog->m_dwChartID, static_cast<DWORD>(dialog->m_pChart->m_nMinuteID));
    EXPECT_EQ(dialog->m_dwTickID, static_cast<DWORD>(dialog->m_pTicks->m_nRequestID));
    EXPECT_TRUE(dialog->OwnsDataId(dialog->m_dwTickID));
    EXPECT_FALSE(dialog->OwnsDataId(dialog->m_pChart->m_nHistoryID));
}

TEST_F(HistoryDialogTest, APastDaysMinutesAndTicksArriveAndShow) {
    const int32_t date = quotesim::MetalsTradingDay(Today(), 3);
    OpenOn(date);
    COLQuotesModuleG& chart = *dialog->m_pChart;
    CHisBarModuleGjs& ticks = *dialog->m_pTicks;
    ASSERT_TRUE(PumpUntil([&] { return chart.m_Days[0].count > 0 && ticks.m_nTotal > 0; }, 5000));
    const auto prices = DayPrices(date);
    ASSERT_EQ(prices.size(), static_cast<size_t>(quotesim::kMetalsPastDayMinutes));
    EXPECT_EQ(chart.m_Days[0].date, date);
    EXPECT_EQ(chart.m_Days[0].count, quotesim::kMetalsPastDayMinutes);
    EXPECT_FLOAT_EQ(chart.m_Days[0].prices[700], prices[700]);
    EXPECT_EQ(ticks.m_nTotal, quotesim::kMetalsDayTicks);
    EXPECT_EQ(ticks.m_nEndShown, quotesim::kMetalsDayTicks) << "the last page";
    EXPECT_EQ(ticks.m_Ticks[599].time, quotesim::MetalsTickTime(599));
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock& contract = *market.FindMetals(kContract);
        EXPECT_FLOAT_EQ(ticks.m_Ticks[599].price, quotesim::MetalsTickPrice(contract, date, 599));
    }
    // A minute's last tick is at the minute's price: 599 closes minute 180 + 199 (12:19).
    EXPECT_FLOAT_EQ(ticks.m_Ticks[599].price, prices[379]);

    // Up pages the ticks back, asking for more, which arrive and show.
    const short before = ticks.m_nFirstShown;
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_UP));
    EXPECT_EQ(ticks.m_nFirstShown, before - ticks.m_nRowsPerPage);
    ASSERT_TRUE(PumpUntil([&] { return ticks.m_nFirstLoaded <= ticks.m_nFirstShown; }, 5000));

    dialog->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 150));
    dialog->m_pChart->LButtonDblClk(CPoint(300, 150));
    dialog->Invalidate();
    dialog->UpdateWindow();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        dialog->m_hWnd, (testsupport::PictureFolder() / "spot_history_minute.png").string()));
}

TEST_F(HistoryDialogTest, PageKeysStepTheKeyOwnerAndEscapeCancelsBothRequests) {
    OpenOn(quotesim::MetalsTradingDay(Today(), 2));
    struct Case {
        UINT key;
        std::vector<UINT> sent;
    };
    const Case cases[] = {
        {VK_PRIOR, {VK_LEFT, VK_RETURN}},
        {VK_NEXT, {VK_RIGHT, VK_RETURN}},
    };
    for (const Case& c : cases) {
        owner.keys.clear();
        EXPECT_TRUE(Key(WM_KEYUP, c.key));
        EXPECT_EQ(owner.keys, c.sent) << c.key;
    }
    dialog->SetReturnWnd(nullptr);
    owner.keys.clear();
    EXPECT_TRUE(Key(WM_KEYUP, VK_PRIOR)) << "consumed without a key owner";
    EXPECT_TRUE(owner.keys.empty());

    Key(WM_KEYDOWN, VK_ESCAPE);
    for (DWORD id : {dialog->m_dwChartID, dialog->m_dwTickID}) {
        CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(id);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->m_Head.wType, 0) << id;
    }
}

}  // namespace
