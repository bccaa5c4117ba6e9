// The per-stock fund-flow modules and their side views: the sums of each range, the header
// texts, the day store's coverage rule, the drawing of empty and full sections, and pictures
// against the simulator.
#include "TickerFixture.h"

#include "src/capflow/FundFlowWire.h"
#include "src/capflow/FundSideViews.h"
#include "src/capflow/StockFundModules.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

constexpr LONG kStockShare = 600000;

// A per-stock record: amounts in, out per kind = base x (1, 2, 3, 4, 5, 6), orders base, 2 base.
FundFlowRecord StockRecordOf(float base) {
    FundFlowRecord r;
    const int slots[6] = {3, 4, 5, 6, 9, 10};
    for (int i = 0; i < 6; ++i) r.SetSlot(slots[i], base * static_cast<float>(i + 1));
    r.SetSlot(11, base);
    r.SetSlot(12, 2 * base);
    return r;
}

// A memory context whose drawing is recorded.
struct RecordedDc {
    RecordedDc(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.SetRecorder(recorder);
    }
    ~RecordedDc() {
        dc.SetRecorder(nullptr);
        dc.SelectObject(old);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& c : recorder->CallsOf(platform::DrawKind::Text)) out.push_back(c.text);
        return out;
    }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

class StockFundTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
    }
    bool FetchLeft(int id) {
        if (!WaitReply(static_cast<DWORD>(id))) return false;
        left.ProcData(0);
        return true;
    }
    CStockLeftModule left;
};

TEST_F(StockFundTest, SumsOfEachRange) {
    left.SetStockID(kStockShare);
    for (int p = 0; p < 10; ++p)
        left.m_series.minutes[static_cast<size_t>(p)] = StockRecordOf(10.0f * (p + 1));
    left.m_series.count = 10;
    for (int d = 0; d < 4; ++d) {
        left.m_days[static_cast<size_t>(d)] = StockRecordOf(1);
        left.m_days[static_cast<size_t>(d)].date = 20240102 + d;
    }
    left.m_nDayCount = 4;
    g_MySystemDate = 20240105;
    const struct {
        int showType;
        short begin, end;
        int32_t dateBegin;
        float institutionIn, sells;
    } cases[] = {
        {1, 0, 9, 0, 100, 200},         // from the open: the running totals at the end
        {1, 5, 9, 0, 50, 100},          // less the totals at minute 4
        {1, -1, 9, 0, 0, 0},            // no range
        {1, 3, 300, 0, 70, 140},        // an end past the held records stops at the last one
        {0, -1, -1, 0, 100, 200},       // latest: today's running totals
        {2, 1, 3, 20240103, 3, 6},      // three stored days
        {2, 3, 1, 20240103, 0, 0},      // backwards: nothing
        {2, 0, 3, 20240105, 100, 200},  // starting today: the running totals
    };
    for (const auto& c : cases) {
        left.m_nShowType = c.showType;
        left.m_nBeginIndex = c.begin;
        left.m_nEndIndex = c.end;
        left.m_nDateBegin = c.dateBegin;
        left.ComputeSums();
        EXPECT_FLOAT_EQ(left.m_sums.amounts[0], c.institutionIn)
            << c.showType << " " << c.begin << ".." << c.end;
        EXPECT_FLOAT_EQ(left.m_sums.sells, c.sells) << c.showType << " " << c.begin << ".." << c.end;
    }
    EXPECT_FLOAT_EQ(left.m_sums.Inflow(), 100 * (1 + 3 + 5));
}

TEST_F(StockFundTest, HeaderTexts) {
    left.SetStockID(kStockShare);
    EXPECT_EQ(left.m_nShowType, 0);  // a new stock: its latest state until a chart names a range
    EXPECT_STREQ(left.HeaderText().GetString(), "统计区间:  最新");
    g_MySystemDate = 20240105;
    for (int d = 0; d < 5; ++d) left.m_days[static_cast<size_t>(d)].date = 20240101 + d;
    const struct {
        int showType;
        short begin, end;
        int32_t dateBegin, dateEnd;
        const char* text;
    } cases[] = {
        {1, 0, 120, 0, 0, "统计区间: 09:30 至 11:30(共121个)"},
        {0, -1, -1, 0, 0, "统计区间:  最新"},
        {2, -1, -1, 20240105, 20240105, "统计区间:  最新"},
        {2, -1, -1, 20231201, 20231205, "统计区间:  历史"},
        {2, 2, 2, 20240103, 20240103, "统计区间: 2024/01/03"},
        {2, 1, 4, 20240102, 20240105, "统计区间: 2024/01/02 至 2024/01/05(共4个)"},
    };
    for (const auto& c : cases) {
        left.m_nShowType = c.showType;
        left.m_nBeginIndex = c.begin;
        left.m_nEndIndex = c.end;
        left.m_nDateBegin = c.dateBegin;
        left.m_nDateEnd = c.dateEnd;
        EXPECT_STREQ(left.HeaderText().GetString(), c.text);
    }
}

TEST_F(StockFundTest, DayRangesRequestOnlyWhatTheStoreLacks) {
    left.SetStockID(kStockShare);
    left.SetShowType(2);
    left.SetDateBeginEnd(20231229, 20240105, 5);
    ASSERT_TRUE(FetchLeft(left.m_nDayRequestId));
    EXPECT_EQ(Frames(capflow::kDailyType).back().frame.body,
              capflow::EncodeDailyRequest(kStockShare, 1, 20231229));
    ASSERT_EQ(left.m_nDayCount, 6);  // 2023-12-29 .. 2024-01-05, weekdays
    EXPECT_EQ(left.m_nBeginIndex, 0);
    EXPECT_EQ(left.m_nEndIndex, 5);
    const size_t sent = Frames(capflow::kDailyType).size();

    left.SetDateBeginEnd(20240102, 20240104, 3);  // inside: no request
    EXPECT_EQ(left.m_nBeginIndex, 2);
    EXPECT_EQ(left.m_nEndIndex, 4);
    left.SetDateBeginEnd(20231201, 20240105, 30);  // outside and larger: a new store, a request
    EXPECT_EQ(left.m_nDayCount, 0);
    EXPECT_EQ(left.m_nBeginIndex, -1);
    EXPECT_EQ(left.m_days.size(), 240u);
    EXPECT_STREQ(left.HeaderText().GetString(), "统计区间:  历史");
    EXPECT_TRUE(PumpUntil([&] { return Frames(capflow::kDailyType).size() == sent + 1; }, 5000));
    left.SetDateBeginEnd(20230101, 20240105, 1000);  // at most 640 days are kept
    EXPECT_EQ(left.m_days.size(), 640u);

    // A reply for another begin date changes nothing.
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(left.m_nDayRequestId), 5000));
    left.m_nSentBegin = 20220101;
    left.ProcData(0);
    EXPECT_EQ(left.m_nDayCount, 0);
    left.RemoveData(1);
}

TEST_F(StockFundTest, TheFirstDailyRequestAsksForTheTradingDayAndKeepsItsReply) {
    left.SetStockID(kStockShare);
    left.RequestDailySeries();
    EXPECT_EQ(left.m_nSentBegin, g_MyCurTradeDate);
    ASSERT_TRUE(FetchLeft(left.m_nDayRequestId));
    EXPECT_EQ(Frames(capflow::kDailyType).back().frame.body,
              capflow::EncodeDailyRequest(kStockShare, 1, g_MyCurTradeDate));
    EXPECT_EQ(left.m_nDayCount, 1);  // today's record

    // In a minute range the reply keeps the chart's positions.
    left.SetStockID(kStockShare + 3);
    left.SetStockID(kStockShare);
    left.SetShowType(1);
    left.SetDateBeginEnd(0, 60, 61);
    left.RequestDailySeries();
    ASSERT_TRUE(FetchLeft(left.m_nDayRequestId));
    EXPECT_EQ(left.m_nDayCount, 1);
    EXPECT_EQ(left.m_nBeginIndex, 0);
    EXPECT_EQ(left.m_nEndIndex, 60);
    left.RemoveData(1);
}

TEST_F(StockFundTest, SeriesRepliesOfShareAndIndex) {
    left.SetStockID(kStockShare);
    left.RequestStockSeries();
    ASSERT_TRUE(FetchLeft(left.m_series.requestId));
    EXPECT_EQ(Frames(capflow::kSeriesType).back().frame.body,
              capflow::EncodeSeriesRequest(kStockShare, 13, 0));
    ASSERT_GT(left.m_series.count, 0);
    const FundFlowRecord& last = left.m_series.minutes[static_cast<size_t>(left.m_series.count - 1)];
    EXPECT_GT(last.Slot(3), 0);
    EXPECT_GT(last.Slot(11), 0);

    // An index's series stores no values.
    CStockRightModule right;
    right.SetStockID(1);
    right.RequestData();
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(right.m_series.requestId)));
    right.ProcData(0);
    EXPECT_GT(right.m_series.count, 0);
    EXPECT_FLOAT_EQ(right.m_series.minutes[0].Slot(3), 0);
    left.RemoveData(1);
    right.RemoveData(1);
    EXPECT_TRUE(
        PumpUntil([&] { return Slot(static_cast<DWORD>(right.m_series.requestId)) == nullptr; }, 5000));
}

// A stock opened from another page shows its day so far, as soon as its series is in, before
// any chart names a range (the pointer need not move over a chart first).
TEST_F(StockFundTest, ANewStockShowsItsDaySoFarUntilAChartNamesARange) {
    left.SetStockID(kStockShare);
    left.RequestStockSeries();
    ASSERT_TRUE(FetchLeft(left.m_series.requestId));
    ASSERT_GT(left.m_series.count, 0);
    left.ComputeSums();
    const FundFlowRecord& last = left.m_series.minutes[static_cast<size_t>(left.m_series.count - 1)];
    EXPECT_GT(left.m_sums.Inflow(), 0.0f);
    EXPECT_FLOAT_EQ(left.m_sums.amounts[0], last.Slot(3));
    EXPECT_FLOAT_EQ(left.m_sums.buys, last.Slot(11));
    EXPECT_STREQ(left.HeaderText().GetString(), "统计区间:  最新");
    left.RemoveData(1);
}

TEST_F(StockFundTest, EmptySectionsDrawShortBarsAndNames) {
    left.SetStockID(kStockShare);
    left.m_nShowType = 0;
    RecordedDc canvas(300, 700);
    left.Paint(&canvas.dc, CRect(0, 0, 300, 700));
    // Six 2-pixel bars of the classified section, each labelled 0.
    int shortBars = 0;
    for (const auto& c : canvas.recorder->CallsOf(platform::DrawKind::FillRect))
        if (c.rect.right - c.rect.left == 2 && c.rect.bottom - c.rect.top == 30) ++shortBars;
    EXPECT_EQ(shortBars, 6);
    const auto texts = canvas.Texts();
    // The six bar labels, net amount and turnover, the two bar amounts and the two order counts.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0"), 6 + 2 + 2 + 2);

    // The right module with one record: its classified section shows it, its total section
    // still zeros; with none only the category names.
    CStockRightModule right;
    RecordedDc empty(300, 600);
    right.Paint(&empty.dc, CRect(0, 0, 300, 600));
    const auto names = empty.Texts();
    EXPECT_EQ(std::count(names.begin(), names.end(), platform::GbkToUtf8("流入")), 0);
    EXPECT_NE(std::find(names.begin(), names.end(), platform::GbkToUtf8("机构")), names.end());
    right.m_series.minutes[0] = StockRecordOf(100000);
    right.m_series.count = 1;
    RecordedDc one(300, 600);
    right.Paint(&one.dc, CRect(0, 0, 300, 600));
    const auto texts1 = one.Texts();
    EXPECT_NE(std::find(texts1.begin(), texts1.end(), platform::GbkToUtf8("60.0万")), texts1.end());
    EXPECT_EQ(std::count(texts1.begin(), texts1.end(), platform::GbkToUtf8("流入")), 0);  // totals need two
}

TEST_F(StockFundTest, ALargeNegativeValueSuppressesTheClassifiedBars) {
    left.SetStockID(kStockShare);
    left.m_nShowType = 0;
    const float amounts[6] = {10, -1000, 20, 30, 40, 50};
    left.m_series.minutes[0] = FundFlowRecord{};
    const int slots[6] = {3, 4, 5, 6, 9, 10};
    for (int i = 0; i < 6; ++i) left.m_series.minutes[0].SetSlot(slots[i], amounts[i]);
    left.m_series.count = 1;
    left.ComputeSums();
    RecordedDc after(300, 700);
    left.DrawClassified(&after.dc, CRect(3, 25, 297, 362));
    for (const auto& c : after.recorder->CallsOf(platform::DrawKind::FillRect))
        EXPECT_NE(c.rect.bottom - c.rect.top, 30) << "a bar was drawn";
    // The same values with the negative one small: six bars.
    left.m_series.minutes[0].SetSlot(4, -1);
    left.ComputeSums();
    RecordedDc drawn(300, 700);
    left.DrawClassified(&drawn.dc, CRect(3, 25, 297, 362));
    int bars = 0;
    for (const auto& c : drawn.recorder->CallsOf(platform::DrawKind::FillRect))
        if (c.rect.bottom - c.rect.top == 30) ++bars;
    EXPECT_EQ(bars, 6);
}

TEST_F(StockFundTest, PicturesAgainstTheSimulator) {
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(0, 230, 0);
    g_MyUiColor[5] = RGB(230, 230, 230);
    g_MyUiColor[8] = RGB(230, 230, 0);
    g_MyUiColor[9] = RGB(192, 192, 192);
    g_MyUiColor[10] = RGB(192, 192, 192);
    g_MyUiColor[58] = RGB(120, 20, 20);
    g_MyUiColor[59] = RGB(230, 60, 60);
    g_MyUiColor[60] = RGB(20, 100, 20);
    g_MyUiColor[61] = RGB(60, 210, 60);
    shelltest::HostWnd page;
    ASSERT_TRUE(page.Make(RECT{0, 0, 560, 700}));
    CFundLeftView leftView;
    CFundRightView rightView;
    ASSERT_TRUE(leftView.Create(CRect(0, 0, 280, 700), &page, 2002));
    ASSERT_TRUE(rightView.Create(CRect(280, 0, 560, 700), &page, 2003));
    leftView.MoveWindow(0, 0, 280, 700);
    rightView.MoveWindow(280, 0, 280, 700);
    leftView.SetStockID(kStockShare);
    rightView.SetStockID(kStockShare);
    leftView.SetShowType(1);
    leftView.SetDateBeginEnd(0, 60, 61);
    leftView.RequestData();
    rightView.RequestData();
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(leftView.GetModule()->m_series.requestId)));
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(rightView.GetModule()->m_series.requestId)));
    leftView.ProcData(0);
    rightView.ProcData(0);
    ASSERT_GT(leftView.GetModule()->m_series.count, 0);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(page.m_hWnd, (testsupport::PictureFolder() / "stock_fund_flow.png").string()));
    leftView.RemoveData(1);
    rightView.RemoveData(1);
}

}  // namespace
