// The K-line panel view on the child view against the simulator's quote server: after a stock
// switch the view draws the new stock's bars in the turn of the loop that takes their reply (or
// the paint that turn leaves due), not on a timer or a later reply, whatever became of the
// previous stock's request.
#include "TickerFixture.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/periodchart/PeriodWire.h"
#include "src/periodchart/RequestWait.h"

#include "src/panelbase/Module.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Window.h"

#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

// What the previous stock's request meets at the server.
struct SwitchCase {
    const char* what;  // the first stock's bars shown, its request unanswered, its reply late
    const char* rule;  // a fault for the first period-data request; "" for none
    bool awaitFirst;   // the first stock's bars are drawn before the switch
};

class KLineSwitchTest : public shelltest::TickerFixture, public testing::WithParamInterface<SwitchCase> {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        m_savedTimeout = periodchart::RequestWait::s_dwTimeout;
        // An unanswered request must not be what the switch waits for.
        periodchart::RequestWait::s_dwTimeout = 600000;
        ::MoveWindow(view->m_hWnd, 0, 0, 800, 520, TRUE);
        kline = std::make_unique<CHisQuotesView>();
        ASSERT_TRUE(kline->Create(CRect(0, 0, 800, 520), view, 100));
        view->onProcData = [this] { TakeReplies(); };
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks()) {
            if (s.isIndex) continue;
            if (s.market == quotesim::Exchange::Shanghai && first == 0) first = static_cast<LONG>(s.id);
            if (s.market == quotesim::Exchange::Shenzhen && second == 0) second = static_cast<LONG>(s.id);
        }
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        if (kline && kline->m_hWnd) platform::ui::RecordWindowDrawing(kline->m_hWnd, nullptr);
        kline.reset();
        periodchart::RequestWait::s_dwTimeout = m_savedTimeout;
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }

    CHisQuotes& Chart() const { return *kline->GetChart(); }
    // The chart holds bars of `id` to show.
    bool Shows(LONG id) const {
        return Chart().m_lStockID == id && Chart().m_nDrawEnd > Chart().m_nDrawFirst;
    }
    void Show(LONG id) {
        kline->SetStockID(id);
        kline->RequestData();
    }

    // The replies of one turn of the loop, as the child view hands them to its pages. The turn
    // that brings the watched stock's bars notes what the view drew by its end.
    void TakeReplies() {
        const bool before = watched != 0 && Shows(watched);
        kline->ProcData(1);
        if (watched == 0 || before || !Shows(watched) || taken) return;
        taken = true;
        // A paint the turn left due counts (it comes before anything else the loop does); a
        // timer or a later reply does not.
        kline->UpdateWindow();
        wickColumns = WickColumns(*recorder);
    }
    // The columns holding a vertical line: a candle draws its wicks as vertical lines at the
    // bar's centre.
    static int WickColumns(const platform::DcRecorder& drawn) {
        std::set<int> xs;
        for (const platform::DrawCall& c : drawn.Segments())
            if (c.points.size() == 2 && c.points[0].x == c.points[1].x && c.points[0].y != c.points[1].y)
                xs.insert(c.points[0].x);
        return static_cast<int>(xs.size());
    }

    std::unique_ptr<CHisQuotesView> kline;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
    LONG first = 0;
    LONG second = 0;
    LONG watched = 0;
    bool taken = false;
    int wickColumns = 0;  // drawn from the switch to the end of the turn that took the new bars

private:
    DWORD m_savedTimeout = 0;
};

TEST_P(KLineSwitchTest, TheNewStocksBarsAreDrawnWithTheirReply) {
    const SwitchCase& c = GetParam();
    if (*c.rule) {
        ASSERT_TRUE(server.AddFault(c.rule));
    }
    Show(first);
    if (c.awaitFirst) {
        ASSERT_TRUE(PumpUntil([&] { return Shows(first); }, 20000));
    } else {
        // The first request has reached the server; its answer is held back or never comes.
        ASSERT_TRUE(PumpUntil([&] { return !Frames(periodchart::kPeriodDataType).empty(); }, 20000));
    }

    // From the switch on: what the view draws, and the turn that brings the new bars.
    platform::ui::RecordWindowDrawing(kline->m_hWnd, recorder);
    watched = second;
    Show(second);
    ASSERT_TRUE(PumpUntil([&] { return taken; }, 20000)) << c.what;
    platform::ui::RecordWindowDrawing(kline->m_hWnd, nullptr);
    // By the end of that turn the view had drawn the candles a fresh paint of it draws now.
    const std::shared_ptr<platform::DcRecorder> fresh = platform::ui::RecordRepaint(kline->m_hWnd);
    ASSERT_TRUE(fresh);
    const int candles = WickColumns(*fresh);
    EXPECT_GT(candles, 20);
    EXPECT_GE(wickColumns, candles) << c.what;
    EXPECT_EQ(Chart().m_lStockID, second);
}

const SwitchCase kSwitchCases[] = {
    {"AfterBarsShown", "", true},
    {"FirstUnanswered", "ignore type=2012 times=1", false},
    {"FirstLate", "delay 300 type=2012 times=1", false},
};

std::string SwitchCaseName(const testing::TestParamInfo<SwitchCase>& info) {
    return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(Switches, KLineSwitchTest, testing::ValuesIn(kSwitchCases), SwitchCaseName);

}  // namespace
