// Pictures of whole charts for a person to look at (written beside the test program), from
// days shaped like the simulator's: a stock with the fund-flow sub-chart and the cursor, three
// days of an index, a precious-metals day, and a call auction under five overlays.
#include "ChartDrawFixture.h"

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include <cmath>

namespace charttest {
namespace {

class ChartPicturesTest : public ChartDrawTest {
protected:
    // The child view draws the dotted grid lines.
    shelltest::TestChildView view;
};

TEST_F(ChartPicturesTest, OneDayStockWithFundFlowAndCursor) {
    auto chart = Chart(kShare, CRect(0, 0, 960, 640), 4);
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 960, 640));
    Feed(*chart, 200, [](int i) { return DayMinute(i); });
    chart->m_bCursorShown = 1;
    chart->m_CheckPos = 120;
    chart->m_nCursorY = chart->Pos2Y(120);
    Canvas canvas(960, 640);
    chart->Draw(&canvas.dc, 1);
    EXPECT_TRUE(canvas.WritePng("intraday_stock_fundflow.png"));
}

// Redraw draws the chart on a picture the chart keeps from one redraw to the next and copies it
// to the window: whatever it drew there before, at whatever size, the window then shows what a
// fresh paint of the chart shows.
TEST_F(ChartPicturesTest, ARedrawShowsTheWholeChartWhateverItDrewBefore) {
    class Window : public CWnd {
    protected:
        BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    } window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "intraday", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
    platform::display::headless::PumpPending();
    auto chart = Chart(kShare, CRect(0, 0, 700, 500), 4);
    chart->m_pOwner = &window;
    const struct {
        CRect area;
        int minutes;
        short type;
    } steps[] = {
        {CRect(30, 20, 530, 380), 120, 1},
        {CRect(0, 0, 700, 500), 160, 4},    // larger, another sub-chart
        {CRect(0, 0, 700, 500), 200, 4},    // the same size: more minutes
        {CRect(30, 20, 530, 380), 240, 1},  // smaller again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.minutes);
        chart->set_DataType(step.type);
        chart->Size(step.area);
        Feed(*chart, step.minutes, [](int i) { return DayMinute(i); });
        chart->Redraw();
        Canvas fresh(700, 500);
        fresh.dc.SetBkMode(TRANSPARENT);
        chart->Draw(&fresh.dc, 1);
        CDC* dc = window.GetDC();
        ASSERT_NE(dc, nullptr);
        int differ = 0;
        for (int y = step.area.top; y < step.area.bottom; ++y)
            for (int x = step.area.left; x < step.area.right; ++x)
                differ += dc->GetPixel(x, y) != fresh.Pixel(x, y);
        window.ReleaseDC(dc);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(ChartPicturesTest, ThreeDayIndex) {
    auto chart = Chart(kIndex, CRect(0, 0, 960, 560), 0, 3);
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 960, 560));
    // Past days of their own shape: the same volumes, the price curve shifted.
    auto shifted = [](int shift, float close) {
        return [=](int i) {
            Minute m = DayMinute(i, close);
            m.fPrice = DayMinute(i + shift, close).fPrice;
            return m;
        };
    };
    AddPastDay(*chart, 20240104, 240, shifted(240, 3000.0f));
    AddPastDay(*chart, 20240103, 240, shifted(480, 2990.0f));
    Feed(*chart, 150, [](int i) { return DayMinute(i, 3000.0f); });
    Canvas canvas(960, 560);
    chart->Draw(&canvas.dc, 1);
    EXPECT_TRUE(canvas.WritePng("intraday_index_3days.png"));
}

TEST_F(ChartPicturesTest, MetalsDay) {
    auto chart = Chart(kMetals, CRect(0, 0, 960, 560));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 960, 560));
    Feed(*chart, 900, [](int i) { return DayMinute(i / 4, 380.0f); });
    Canvas canvas(960, 560);
    chart->Draw(&canvas.dc, 1);
    EXPECT_TRUE(canvas.WritePng("intraday_metals_day.png"));
}

TEST_F(ChartPicturesTest, CallAuctionWithFiveOverlays) {
    const LONG overlays[] = {kOverlay, 600002, 600003, 600004, 600005};
    for (LONG id : overlays)
        if (id != kOverlay) AddStock(id, 0x2, 10.0f);
    auto chart = Chart(kShare, CRect(0, 0, 960, 560));
    chart->m_bSettingsOwner = 1;
    chart->m_nBidChart = 1;
    chart->Size(CRect(0, 0, 960, 560));
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(chart->RefStocks_Add(overlays[k]), 1);
        COLQuotesRefStocks* ref = chart->m_RefStocks.GetRefStocksByIndex(k);
        ref->m_bNewRequest = 0;
        ref->m_fDay[0] = 10.0f;
        ref->m_nReceived = 180;
        for (int i = 0; i < 180; ++i) ref->m_pMinutes[i] = DayMinute(i * (k + 2) / 2 + 30 * k, 10.0f);
        ref->m_fDay[2] = 10.3f;
        ref->m_fDay[3] = 9.7f;
    }
    chart->m_nBidCount = 10;
    chart->m_fBid[0] = 10.12f;
    chart->m_fBid[1] = 9.95f;
    for (int i = 0; i < 10; ++i) {
        chart->m_Bid[i].fPrice = 10.0f + 0.012f * static_cast<float>(i % 5);
        chart->m_Bid[i].fVolume = 30000.0f * static_cast<float>(i + 1);
    }
    Feed(*chart, 180, [](int i) { return DayMinute(i); });
    Canvas canvas(960, 560);
    chart->Draw(&canvas.dc, 1);
    EXPECT_TRUE(canvas.WritePng("intraday_call_auction_overlays.png"));
}

}  // namespace
}  // namespace charttest
