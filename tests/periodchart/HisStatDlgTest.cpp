// The interval statistics: the figures of a stretch of bars, the spin buttons' limits and the
// dialog's picture.
#include "PeriodTestSupport.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisStatDlg.h"

#include "src/stockdb/StockRecords.h"

#include "platform/controls/Spin.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace periodtest;
namespace hl = platform::display::headless;

namespace {

std::string S(const CString& gbk) {
    return gbk.GetString();
}

// The options travel in by value: the caller's limit, period or finance figures are kept while the
// bars, count and range are filled in here. start and end are both inclusive bar indexes, so 0, 0
// means one bar. The input only points into the caller's vector, which must outlive the call.
periodchart::IntervalStats Stats(const std::vector<CHisDay>& bars, int start, int end,
                                 periodchart::IntervalInput in = {}) {
    in.bars = bars.data();
    in.count = static_cast<int>(bars.size());
    in.start = start;
    in.end = end;
    periodchart::IntervalStats out;
    EXPECT_TRUE(periodchart::ComputeIntervalStats(in, out));
    return out;
}

TEST(IntervalStatsTest, OneBarCountsAgainstItsOwnOpen) {
    // There is no bar before this one, so its open of 10 is the base and not its previous close of
    // 9.5: the change is 10.5 - 10 = 0.50, or 5.00 %, and the amplitude (10.8 - 9.9) / 10 = 9.00
    // %. Taken from 9.5 the change would read 1.00.
    const std::vector<CHisDay> bars = {FullBar(20230103, 10, 10.8f, 9.9f, 10.5f, 9.5f)};
    const auto st = Stats(bars, 0, 0);
    EXPECT_EQ(S(st.fields[0]), "2023-01-03");
    EXPECT_EQ(S(st.fields[2]), "10.00");
    EXPECT_EQ(S(st.fields[9]), "0.50 / 5.00％");
    EXPECT_EQ(S(st.fields[10]), "9.00％");
    const std::vector<std::string> counts = {"总数：1",   "阳线：1",   "阴线：0",       "平线：0",
                                             "涨停数：0", "跌停数：0", "涨幅过4%数：0", "均振副：0.00"};
    for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(S(st.counts[k]), counts[k]) << k;
    // Outside the bars nothing is computed.
    periodchart::IntervalInput in;
    in.bars = bars.data();
    in.count = 1;
    // With one bar the last valid index is 0, so an end of 1 lies just past the data.
    in.end = 1;
    periodchart::IntervalStats out;
    EXPECT_FALSE(periodchart::ComputeIntervalStats(in, out));
}

TEST(IntervalStatsTest, LimitAndOverFourPercentThresholds) {
    struct Case {
        const char* what;
        bool five;
        float close;  // against a previous close of 10
        int up, down, over4;
    };
    // The ratio is the second bar's close over 10. The limit counts need a ratio strictly beyond
    // their threshold, while exactly 1.04 already counts as over 4 %. The counts are not
    // exclusive: 10.495 under the 5 % rule is both a limit-up and an over-4 % bar.
    const Case cases[] = {
        {"5 %: 1.049 is not above", true, 10.49f, 0, 0, 1},
        {"5 %: above 1.049", true, 10.495f, 1, 0, 1},
        {"5 %: below 0.96", true, 9.59f, 0, 1, 0},
        {"5 %: 0.961 is not below", true, 9.61f, 0, 0, 0},
        {"10 %: 1.099 is not above", false, 10.99f, 0, 0, 1},
        {"10 %: above 1.099", false, 11.0f, 1, 0, 1},
        {"10 %: below 0.91", false, 9.09f, 0, 1, 0},
        {"10 %: 0.911 is not below", false, 9.11f, 0, 0, 0},
        {"exactly 1.04 is over 4 %", false, 10.4f, 0, 0, 1},
        {"1.039 is not", false, 10.39f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first bar closes unchanged at 10 and adds to none of the three counts, so what is
        // counted comes from the second bar alone.
        const std::vector<CHisDay> bars = {FullBar(20230103, 10, 10, 10, 10, 10),
                                           FullBar(20230104, 10, 11, 9, c.close, 10)};
        periodchart::IntervalInput in;
        // This flag selects the pair 1.049 / 0.96 in place of 1.099 / 0.91; the over-4 % threshold
        // is the same for both.
        in.fivePercentLimit = c.five;
        const auto st = Stats(bars, 0, 1, in);
        EXPECT_EQ(S(st.counts[4]), "涨停数：" + std::to_string(c.up));
        EXPECT_EQ(S(st.counts[5]), "跌停数：" + std::to_string(c.down));
        EXPECT_EQ(S(st.counts[6]), "涨幅过4%数：" + std::to_string(c.over4));
    }
}

TEST(IntervalStatsTest, SumsUnitsAndTurnover) {
    // Base = the close before the start (bar 0); bar 2 is flat against bar 1.
    std::vector<CHisDay> bars = {FullBar(20230103, 9, 9, 9, 9, 9),
                                 FullBar(20230104, 10, 11, 9.5f, 10, 9, 100000, 100000000, 0),
                                 FullBar(20230105, 10, 10.5f, 9, 10, 10, 200000, 23456789, 500)};
    auto st = Stats(bars, 1, 2);
    // The extremes span the whole interval: the high of 11 is bar 1's, the low of 9 is bar 2's.
    EXPECT_EQ(S(st.fields[3]), "11.00");
    EXPECT_EQ(S(st.fields[4]), "9.00");
    // Volume is summed and divided by 100 for hands: (100000 + 200000) / 100 = 3000.
    EXPECT_EQ(S(st.fields[6]), "3000手");
    // The amounts add up to 123456789, which is past a hundred million and so is shown in 亿 with
    // two decimals.
    EXPECT_EQ(S(st.fields[7]), "1.23亿");
    EXPECT_EQ(S(st.fields[8]), "411.52");  // amount / volume
    // The last close of 10 against the base of 9: 1 / 9 = 11.11 %. The amplitude below uses the
    // same base: (11 - 9) / 9 = 22.22 %.
    EXPECT_EQ(S(st.fields[9]), "1.00 / 11.11％");
    EXPECT_EQ(S(st.fields[10]), "22.22％");
    EXPECT_EQ(S(st.fields[11]), "6.00％");  // 300000 / (500 x 100)
    EXPECT_EQ(S(st.counts[1]), "阳线：1");
    EXPECT_EQ(S(st.counts[3]), "平线：1");
    EXPECT_EQ(S(st.counts[7]), "均振副：7.50");  // (10.5 - 9) / 10: one of the two bars summed
    // Ten thousands; turnover from the finance data, or none at all.
    bars[2] = FullBar(20230105, 10, 10.5f, 9, 10, 10, 200000, 12345678, 0);
    periodchart::IntervalInput in;
    in.financeShares = 1000;
    st = Stats(bars, 2, 2, in);
    EXPECT_EQ(S(st.fields[7]), "1234.6万");
    EXPECT_EQ(S(st.fields[11]), "2.00％");  // 200000 / (1000 x 100)
    // With neither share figure there is nothing to divide by, and the field stays empty instead
    // of showing a zero.
    EXPECT_EQ(S(Stats(bars, 2, 2).fields[11]), "");
    // Hand units: the volume itself; a bond's / 10.
    in = {};
    in.handUnit = true;
    EXPECT_EQ(S(Stats(bars, 2, 2, in).fields[6]), "200000手");
    in = {};
    in.bond = true;
    EXPECT_EQ(S(Stats(bars, 2, 2, in).fields[6]), "20000手");
    // Minute bars show month, day and time.
    in = {};
    in.period = 7;
    // The key reads yymmddhhmm. 2303151030 is above 2147483647, the largest signed 32-bit value,
    // so it is written unsigned and cast; the date text is right only if the key is read back as
    // unsigned.
    bars[2].m_lDate = static_cast<LONG>(2303151030u);
    EXPECT_EQ(S(Stats(bars, 2, 2, in).fields[1]), "03-15 10:30");
}

TEST(IntervalStatsTest, NoBaseNoChangeNorAmplitude) {
    // Open and previous close are both 0, which leaves no base to divide by. Change and amplitude
    // must then be empty, while a price that needs no base is still shown.
    const std::vector<CHisDay> bars = {FullBar(20230103, 0, 10, 9, 10, 0)};
    const auto st = Stats(bars, 0, 0);
    EXPECT_EQ(S(st.fields[9]), "");
    EXPECT_EQ(S(st.fields[10]), "");
    EXPECT_EQ(S(st.fields[5]), "10.00");
}

class HisStatDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        AddStandardStocks();
        chart = std::make_unique<CHisQuotes>();
        chart->m_lStockID = kStock;
        chart->m_nPeriod = 1;
        // The bars are put straight into the drawn series, so no request or reply is involved.
        // m_nCount must agree with the number of bars, as it bounds the end of the interval.
        chart->m_Drawn = {FullBar(20230103, 10, 10.2f, 9.8f, 10.1f, 10),
                          FullBar(20230104, 10.1f, 10.6f, 10, 10.5f, 10.1f),
                          FullBar(20230105, 10.5f, 11.6f, 10.4f, 11.55f, 10.5f),
                          FullBar(20230106, 11.5f, 11.5f, 11, 11.2f, 11.55f)};
        chart->m_nCount = 4;
    }
    void TearDown() override {
        chart.reset();
        g_MyRemoveStocks();
        hl::DestroyThreadWindows();
    }
    // Delivers the notification an up-down control sends its parent when an arrow is clicked.
    // SendMessage returns only after the dialog has handled it, so the local structure lives long
    // enough and the new interval can be checked at once.
    void Spin(CHisStatDlg& dialog, UINT id, int delta) {
        NMUPDOWN n{};
        n.hdr.hwndFrom = ::GetDlgItem(dialog.GetSafeHwnd(), static_cast<int>(id));
        n.hdr.idFrom = id;
        n.hdr.code = UDN_DELTAPOS;
        n.iDelta = delta;
        dialog.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
    }
    std::string Field(CHisStatDlg& dialog, UINT id) {
        CString text;
        dialog.GetDlgItemText(static_cast<int>(id), text);
        return text.GetString();
    }
    std::unique_ptr<CHisQuotes> chart;
};

TEST_F(HisStatDlgTest, SpinsMoveTheIntervalWithinItsLimits) {
    CHisStatDlg dialog;
    dialog.m_pHisQuotes = chart.get();
    // The interval and caption are set before Create, because the texts are read right after it
    // with no further call to fill them.
    dialog.m_nStart = 0;
    dialog.m_nEnd = 1;
    dialog.m_strCaption = "股票 区间统计(前复权)";
    ASSERT_TRUE(dialog.Create(periodchart::IDD_HIS_STAT));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(std::string(caption.GetString()), "股票 区间统计(前复权)");
    EXPECT_EQ(Field(dialog, 1284), "2023-01-03");
    EXPECT_EQ(Field(dialog, 4287), "2023-01-04");
    EXPECT_EQ(Field(dialog, 1285), "总数：2");
    struct Step {
        UINT spin;
        int delta;
        short start, end;
    };
    // Each row starts from the interval the row before it left, so the order matters. The rule is
    // 0 <= start <= end <= 3; a click that would break it leaves both ends as they were.
    const Step steps[] = {
        {periodchart::IDC_STAT_START_SPIN, -1, 0, 1},  // the start is at the first bar
        {periodchart::IDC_STAT_START_SPIN, 1, 1, 1},
        {periodchart::IDC_STAT_START_SPIN, 1, 1, 1},  // at the end
        {periodchart::IDC_STAT_END_SPIN, -1, 1, 1},   // the end is at the start
        {periodchart::IDC_STAT_END_SPIN, 1, 1, 2},
        {periodchart::IDC_STAT_END_SPIN, 1, 1, 3},
        {periodchart::IDC_STAT_END_SPIN, 1, 1, 3},  // the last bar
        {periodchart::IDC_STAT_START_SPIN, -1, 0, 3},
    };
    for (const Step& s : steps) {
        Spin(dialog, s.spin, s.delta);
        EXPECT_EQ(dialog.m_nStart, s.start);
        EXPECT_EQ(dialog.m_nEnd, s.end);
    }
    EXPECT_EQ(Field(dialog, 4287), "2023-01-06");
    EXPECT_EQ(Field(dialog, 1285), "总数：4");
    // Bar 1 gains only 10.5 / 10.1 = 1.04, whereas bar 2 reaches 1.10 and passes the 1.099
    // threshold.
    EXPECT_EQ(Field(dialog, 1290), "涨停数：1");  // 11.55 over 10.5
    dialog.ShowWindow(SW_SHOW);
    // Pending messages are handled first, so that the dialog has had its chance to paint before
    // the picture is taken.
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "kline_interval_statistics.png").string()));
    dialog.DestroyWindow();
}

}  // namespace
