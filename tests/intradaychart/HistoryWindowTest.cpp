// The history-intraday window and its tick bar: the 2110 reader, paging, locating, the keys
// the window routes, and the window against the simulator's quote server, whose replies reach
// it only through the sessions' reply-consumer hook.
#include "ChartDrawFixture.h"
#include "TickerFixture.h"

#include "src/intradaychart/HisBarModule.h"
#include "src/intradaychart/SmallHisQuotesDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/SessionLinks.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr LONG kDay = 20240104;

// A 2110 answer body: ticks first .. first + count - 1 of a day of `total`, tick i at 9:30:00 +
// 3 i seconds and price 10 + i / 100.
std::string TicksBody(LONG stock, int total, int first, int count, int countField = -1, LONG date = kDay) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(stock)).U32(static_cast<uint32_t>(date)).F32(10.0f);
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(total)));
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(first)));
    w.U16(static_cast<uint16_t>(countField < 0 ? count : countField));
    std::string body = w.Take();
    quotesim::BodyWriter records(quotesim::ByteOrder::Little);
    for (int i = first; i < first + count; ++i) {
        const int seconds = 9 * 3600 + 30 * 60 + 3 * i;
        records.I32(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
        records.F32(10.0f + static_cast<float>(i) / 100.0f).F32(100.0f * static_cast<float>(i + 1)).U8('B');
        records.U8(0).U8(0).U8(0);
    }
    return body + records.Take();
}

int WantedOf(const quotesim::ReceivedFrame& f) {
    return static_cast<int16_t>((static_cast<unsigned char>(f.frame.body[8]) << 8) |
                                static_cast<unsigned char>(f.frame.body[9]));
}

TEST(DayTicksReader, AcceptsWellFormedAnswersAndRefusesFaultyOnes) {
    intraday::DayTicksReply reply;
    ASSERT_TRUE(intraday::ReadDayTicksReply(TicksBody(600000, 1000, 991, 9), reply));
    EXPECT_EQ(reply.total, 1000);
    EXPECT_EQ(reply.first, 991);
    ASSERT_EQ(reply.ticks.size(), 9u);
    EXPECT_EQ(reply.ticks[0].time, 101933);  // 9:30:00 + 2973 s
    EXPECT_FLOAT_EQ(reply.ticks[8].volume, 100000.0f);
    EXPECT_EQ(reply.ticks[8].side, 'B');
    struct Case {
        const char* what;
        std::string body;
    } faulty[] = {
        {"count beyond body", TicksBody(600000, 1000, 991, 9, 10)},
        {"negative total", TicksBody(600000, -1, 0, 0)},
        {"negative first", TicksBody(600000, 1000, -1, 9)},
        {"oversized total", TicksBody(600000, 32760, 32750, 2)},
        {"head cut short", TicksBody(600000, 10, 0, 0).substr(0, 17)},
    };
    for (const Case& c : faulty) EXPECT_FALSE(intraday::ReadDayTicksReply(c.body, reply)) << c.what;
}

class HistoryWindowTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        view->m_nCharHeight = 14;
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), savedColours);
        charttest::InstallScheme();
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex && s.market == quotesim::Exchange::Shanghai && stock == 0)
                stock = static_cast<LONG>(s.id);
        ASSERT_NE(stock, 0);
    }
    void TearDown() override {
        delete g_MypSmallHisQuotesDlg;
        datalink::SessionHooks hooks = datalink::GetSessionHooks();
        hooks.smallHisQuotes = nullptr;
        datalink::SetSessionHooks(hooks);
        CModule::m_pChildView = nullptr;
        std::copy(std::begin(savedColours), std::end(savedColours), g_MyUiColor);
        TickerFixture::TearDown();
    }
    // A tick bar 150 pixels high on the view, its answers given by the test.
    std::unique_ptr<CHisBarModule> Bar() {
        server.OnMessage(intraday::kDayTicksType, [](quotesim::Session&, const quotesim::Frame&) {});
        auto bar = std::make_unique<CHisBarModule>();
        bar->m_pOwner = view;
        bar->Size(CRect(0, 0, 208, 150));
        bar->SetStockID(stock);
        return bar;
    }
    size_t Requests() const { return Frames(intraday::kDayTicksType).size(); }
    bool WaitRequests(size_t n) {
        return PumpUntil([&] { return Requests() >= n; }, 3000);
    }
    bool Answer(CHisBarModule& bar, const std::string& body) {
        server.Broadcast(intraday::kDayTicksType, bar.m_dwDataID, body);
        if (!WaitReply(bar.m_dwDataID)) return false;
        bar.ProcData(1);
        return true;
    }
    LONG stock = 0;
    DWORD savedColours[64] = {};
};

TEST_F(HistoryWindowTest, RowsFollowTheTextHeight) {
    auto bar = Bar();
    EXPECT_EQ(bar->m_nRowHeight, 15);
    EXPECT_EQ(bar->m_nRows, 9);  // 148 / 15
    bar->Size(CRect(0, 0, 208, 10));
    EXPECT_EQ(bar->m_nRows, 1);
}

TEST_F(HistoryWindowTest, TheFirstReplyShowsTheLastPageAndScrollingAsksForMore) {
    auto bar = Bar();
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    EXPECT_EQ(Frames(intraday::kDayTicksType)[0].frame.body.size(), 10u);
    EXPECT_EQ(WantedOf(Frames(intraday::kDayTicksType)[0]), 9);
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 1000, 991, 9)));
    EXPECT_EQ(bar->m_nTotal, 1000);
    EXPECT_EQ(bar->m_nFirst, 991);
    EXPECT_EQ(bar->m_nEnd, 1000);
    EXPECT_EQ(bar->m_nCapacity, 1050);
    EXPECT_EQ(bar->m_Ticks[995].time, 101945);

    // One page up: 982 .. 990, asking for the last 18.
    bar->KeyDown(VK_UP);
    EXPECT_EQ(bar->m_nFirst, 982);
    EXPECT_EQ(bar->m_nEnd, 991);
    ASSERT_TRUE(WaitRequests(2));
    EXPECT_EQ(WantedOf(Frames(intraday::kDayTicksType)[1]), 18);
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 1000, 982, 18)));
    EXPECT_EQ(bar->m_nLowest, 982);
    // Down and up again within what has arrived: no request.
    bar->KeyDown(VK_DOWN);
    bar->KeyDown(VK_UP);
    EXPECT_EQ(bar->m_nFirst, 982);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Requests(), 2u);
    // Home asks for the whole day.
    bar->KeyDown(VK_HOME);
    EXPECT_EQ(bar->m_nFirst, 0);
    ASSERT_TRUE(WaitRequests(3));
    EXPECT_EQ(WantedOf(Frames(intraday::kDayTicksType)[2]), 1000);
    // Any other key goes to the last page.
    bar->KeyDown(VK_END);
    EXPECT_EQ(bar->m_nFirst, 991);
}

TEST_F(HistoryWindowTest, ASameDayOrStockSendsNothingAndANewDayStartsAgain) {
    auto bar = Bar();
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 1000, 991, 9)));
    bar->ChangeHisDate(kDay);
    bar->SetStockID(stock);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(bar->m_nTotal, 1000);
    bar->ChangeHisDate(20240103);
    EXPECT_EQ(bar->m_nTotal, -1);
    EXPECT_EQ(bar->m_nCapacity, 0);
    ASSERT_TRUE(WaitRequests(2));
    EXPECT_EQ(WantedOf(Frames(intraday::kDayTicksType)[1]), 9);
}

TEST_F(HistoryWindowTest, LocatingATimeScrollsItToTheTopRow) {
    auto bar = Bar();
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 1000, 0, 1000)));
    // Tick 600 is at 10:00:00; 10:30:00 is after the last trade (10:19:57).
    bar->LocateTicks(1000);
    EXPECT_EQ(bar->m_nFirst, 600);
    EXPECT_EQ(bar->m_nEnd, 609);
    EXPECT_EQ(bar->m_lLocateTime, 0);
    bar->LocateTicks(1030);
    EXPECT_EQ(bar->m_nFirst, 991);
    EXPECT_EQ(bar->m_nEnd, 1000);
    bar->LocateTicks(1019);
    EXPECT_EQ(bar->m_nFirst, 980);
    // A trade near the end keeps the last page full.
    bar->m_lLocateTime = 101950;
    bar->LocateDraw();
    EXPECT_EQ(bar->m_nFirst, 991);
    EXPECT_EQ(bar->m_nEnd, 1000);
}

TEST_F(HistoryWindowTest, ALocateTimeBeforeWhatArrivedPagesTowardsTheMorning) {
    auto bar = Bar();
    bar->LocateTicks(930);  // no day yet: the time waits for the reply
    EXPECT_EQ(bar->m_lLocateTime, 93000);
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 30, 21, 9)));
    // 9:30:00 is tick 0, before the lowest arrived (21): one page up and a request for more.
    EXPECT_EQ(bar->m_nFirst, 12);
    ASSERT_TRUE(WaitRequests(2));
    EXPECT_EQ(WantedOf(Frames(intraday::kDayTicksType)[1]), 18);
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 30, 12, 18)));
    ASSERT_TRUE(WaitRequests(3));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 30, 0, 30)));
    EXPECT_EQ(bar->m_nFirst, 0);
    EXPECT_EQ(bar->m_lLocateTime, 0);
}

TEST_F(HistoryWindowTest, MalformedAnswersLeaveTheBarAsItWas) {
    auto bar = Bar();
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 1000, 991, 9)));
    const std::vector<intraday::DayTick> before = bar->m_Ticks;
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"count beyond body", TicksBody(stock, 1000, 982, 9, 12)},
        {"negative total", TicksBody(stock, -5, 982, 9)},
        {"negative first", TicksBody(stock, 1200, -3, 9)},
        {"oversized total", TicksBody(stock, 32760, 982, 9)},
        {"another stock", TicksBody(stock + 1, 1200, 982, 9)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Answer(*bar, c.body)) << c.what;
        EXPECT_EQ(bar->m_nTotal, 1000) << c.what;
        EXPECT_EQ(bar->m_nFirst, 991) << c.what;
        EXPECT_EQ(bar->m_nLowest, 991) << c.what;
        EXPECT_EQ(bar->m_nLoadedEnd, 1000) << c.what;
        EXPECT_EQ(bar->m_nCapacity, 1050) << c.what;
        EXPECT_EQ(0, std::memcmp(bar->m_Ticks.data(), before.data(), before.size() * sizeof before[0]))
            << c.what;
    }
}

TEST_F(HistoryWindowTest, AGrowingDayFollowsTheLastTradeOnlyWhenItWasShown) {
    auto bar = Bar();
    bar->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 100, 91, 9)));
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 120, 111, 9)));
    EXPECT_EQ(bar->m_nFirst, 111);
    EXPECT_EQ(bar->m_nEnd, 120);
    bar->KeyDown(VK_UP);
    ASSERT_TRUE(Answer(*bar, TicksBody(stock, 130, 121, 9)));
    EXPECT_EQ(bar->m_nFirst, 102);  // not at the end: stays
    EXPECT_EQ(bar->m_nTotal, 130);
}

// ---- the window ------------------------------------------------------------------------------

// A window that records the keys it is sent.
class KeyRecorder : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> keys;
};

TEST_F(HistoryWindowTest, TheWindowIsMadeOnceWithTheChartAndTheTickBarSideBySide) {
    CSmallHisQuotesDlg* window = g_MyCreateSmallHisQuotesDlg();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_MyCreateSmallHisQuotesDlg(), window);
    EXPECT_EQ(g_MypSmallHisQuotesDlg, window);
    ASSERT_TRUE(::IsWindow(window->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(window->m_hWnd));
    EXPECT_EQ(window->GetParent(), nullptr);
    CString caption;
    window->GetWindowText(caption);
    EXPECT_EQ(caption, "历史分时");
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(window->m_rcChart, CRect(0, 0, client.right - 208, client.bottom));
    EXPECT_EQ(window->m_rcTicks, CRect(client.right - 208, 0, client.right, client.bottom));
    EXPECT_EQ(window->m_pTicks->m_rect, window->m_rcTicks);
    EXPECT_EQ(window->m_pChart->m_rect, window->m_rcChart);
    EXPECT_EQ(window->m_pChart->m_nHostMode, COLQuotes::kHostHistoryWindow);
    EXPECT_EQ(window->m_dwChartID, window->m_pChart->m_dwLiveID);
    EXPECT_EQ(window->m_dwTickID, window->m_pTicks->m_dwDataID);
    EXPECT_EQ(COLQuotes::s_pTickWindow, window);
    window->SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOMOVE | SWP_NOZORDER);
    window->GetClientRect(&client);
    EXPECT_EQ(window->m_rcTicks.left, client.right - 208);
}

TEST_F(HistoryWindowTest, RepliesReachOnlyTheWindowThroughTheSessionHook) {
    CSmallHisQuotesDlg* window = g_MyCreateSmallHisQuotesDlg();
    window->SetWindowPos(nullptr, 0, 0, 900, 460, SWP_NOMOVE | SWP_NOZORDER);
    window->SetWindowText("浦发银行 600000 20240104");
    window->ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 100);
    const int broadcasts = view->procData;
    window->SetStockID(stock);
    window->ChangeHisDate(kDay);
    ASSERT_TRUE(PumpUntil(
        [&] { return window->m_pTicks->m_nLoadedEnd > 0 && window->m_pChart->m_nReceived > 0; }, 3000));
    EXPECT_EQ(view->procData, broadcasts);
    // The trades and the minutes are those of the simulator's day.
    quotesim::SimStock sim;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        sim = *market.Find(static_cast<uint32_t>(stock));
    }
    const std::vector<quotesim::SimDayTick> ticks = quotesim::DayTicks(sim, kDay);
    CHisBarModule& bar = *window->m_pTicks;
    ASSERT_EQ(bar.m_nTotal, static_cast<int>(ticks.size()));
    EXPECT_EQ(bar.m_nFirst, bar.m_nTotal - bar.m_nRows);
    for (int i = bar.m_nFirst; i < bar.m_nEnd; ++i) {
        EXPECT_EQ(bar.m_Ticks[static_cast<size_t>(i)].time, ticks[static_cast<size_t>(i)].time);
        EXPECT_FLOAT_EQ(bar.m_Ticks[static_cast<size_t>(i)].price, ticks[static_cast<size_t>(i)].price);
    }
    const quotesim::SimMinuteDay day = quotesim::MinuteDayOf(sim, static_cast<uint32_t>(kDay));
    EXPECT_FLOAT_EQ(bar.m_fRefPrice, day.prevClose);
    EXPECT_NEAR(ticks.back().price, day.minutes.back().price, 0.001);
    EXPECT_EQ(window->m_pChart->m_nReceived, 240);
    // Another data id is not the window's: the hook leaves it to the broadcast.
    EXPECT_FALSE(datalink::GetSessionHooks().smallHisQuotes(window, window->m_dwTickID + 100000));

    // Locate the cursor's minute: 10:30 is in the top row.
    window->LocateTicks(1030);
    ASSERT_TRUE(PumpUntil([&] { return bar.m_lLocateTime == 0; }, 5000));
    EXPECT_GE(bar.m_Ticks[static_cast<size_t>(bar.m_nFirst)].time, 103000);
    EXPECT_LT(bar.m_Ticks[static_cast<size_t>(bar.m_nFirst - 1)].time, 103000);
    window->UpdateWindow();
    window->RedrawWindow();
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        window->m_hWnd, shelltest::PngFolder() + "/history_intraday_window.png"));
}

TEST_F(HistoryWindowTest, PagingKeysGoToTheReturnWindowWhileItExists) {
    CSmallHisQuotesDlg* window = g_MyCreateSmallHisQuotesDlg();
    auto opener = std::make_unique<KeyRecorder>();
    ASSERT_TRUE(opener->CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    window->SetReturnWnd(opener.get());
    MSG up{window->m_hWnd, WM_KEYUP, VK_PRIOR, 0, 0, {}};
    MSG down{window->m_hWnd, WM_KEYUP, VK_NEXT, 0, 0, {}};
    EXPECT_TRUE(window->PreTranslateMessage(&up));
    EXPECT_TRUE(window->PreTranslateMessage(&down));
    EXPECT_EQ(opener->keys, (std::vector<UINT>{VK_LEFT, VK_RETURN, VK_RIGHT, VK_RETURN}));
    // Once the opener is gone nothing is sent and the window forgets it.
    opener->DestroyWindow();
    EXPECT_TRUE(window->PreTranslateMessage(&up));
    EXPECT_EQ(window->GetReturnWnd(), nullptr);
}

TEST_F(HistoryWindowTest, EscapeOrEnterOutsideCursorModeCancelsBothRequests) {
    CSmallHisQuotesDlg* window = g_MyCreateSmallHisQuotesDlg();
    server.OnMessage(intraday::kDayTicksType, [](quotesim::Session&, const quotesim::Frame&) {});
    window->SetStockID(stock);
    window->ChangeHisDate(kDay);
    ASSERT_TRUE(WaitRequests(1));
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        const size_t before = Frames(0).size();
        MSG msg{window->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
        window->PreTranslateMessage(&msg);
        ASSERT_TRUE(PumpUntil([&] { return Frames(0).size() >= before + 2; }, 3000)) << key;
        std::vector<DWORD> cancelled;
        for (size_t i = before; i < Frames(0).size(); ++i)
            cancelled.push_back(Frames(0)[i].frame.head.dataId);
        EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), window->m_dwTickID), cancelled.end()) << key;
        EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), window->m_dwChartID), cancelled.end()) << key;
        window->ChangeHisDate(key == VK_ESCAPE ? 20240103 : kDay);  // requests again
    }
    // In cursor mode the key is the chart's: it leaves the mode and nothing is cancelled.
    window->m_pChart->m_bCursorShown = 1;
    const size_t before = Frames(0).size();
    MSG esc{window->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(window->PreTranslateMessage(&esc));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Frames(0).size(), before);
    // Up and Down scroll the tick bar.
    MSG upKey{window->m_hWnd, WM_KEYDOWN, VK_UP, 0, 0, {}};
    EXPECT_TRUE(window->PreTranslateMessage(&upKey));
}

}  // namespace
