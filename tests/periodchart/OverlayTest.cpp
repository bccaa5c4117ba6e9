// The K-line chart's reference stocks in memory: rebuilding in the owner's period and ex-rights
// mode, price ranges, the record search, the commands with their limits and prompts, the
// operations of the main quote page, and the market swap on a change of stock.
#include "PeriodTestSupport.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace periodtest;

namespace {

// Runs a CHisQuotes without a window or server: SetStockID picks the shown stock, Load and Overlay
// feed bars straight into the reply parsers, and the tests read the rebuilt series and the overlay
// list back. The stock table, the ex-rights records and the message box log are global, so SetUp
// and TearDown clear what a test leaves in them. Ex-rights records go in before the overlay is
// added, because its own m_Power list is already filled when AddOverlay returns.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        AddStandardStocks();
        g_MyPowerArray.RemoveAll();
        // Taking the log empties it, so the first Texts() of a test sees that test's boxes and
        // none from before.
        platform::ui::TakeMessageBoxLog();
        chart = std::make_unique<CHisQuotes>();
        chart->m_layout_view_type = 1;
    }
    void TearDown() override {
        // The chart is destroyed first, while the stocks and records it was set up with still
        // exist.
        chart.reset();
        g_MyPowerArray.RemoveAll();
        g_MyRemoveStocks();
    }
    // Ten weekday bars closing at 10 before bar `event` and at `after` from it.
    static std::vector<Bar> Bars(int event = 10, float after = 10.0f) {
        // The default event, 10, lies past the last index 9, so all ten bars close at 10. Bars(4,
        // 5) gives bars 0 to 3 open and close 10, high 11, low 9, and bars 4 to 9 open and close
        // 5, high 6, low 4. The two values built from 1000 + i and 100 + i differ per bar, so bars
        // merged wrongly into a longer period show up in the sums.
        const std::vector<LONG> d = Weekdays(10);
        std::vector<Bar> out;
        for (int i = 0; i < 10; ++i)
            out.push_back(Bar{static_cast<uint32_t>(d[static_cast<size_t>(i)]), i < event ? 10.0f : after,
                              (i < event ? 10.0f : after) + 1, (i < event ? 10.0f : after) - 1,
                              i < event ? 10.0f : after, 1000.0f + static_cast<float>(i),
                              100.0f + static_cast<float>(i), 0});
        return out;
    }
    CHisQuotesRefStocks* Overlay(LONG id, const std::vector<Bar>& bars) {
        // The reply body is parsed in the call itself, so the bars are in when this returns. The
        // lookup result is used unchecked: id must be one the chart accepts as an overlay, and the
        // limit must not be reached. The returned pointer belongs to the chart. EXPECT is used
        // because gtest's ASSERT macros cannot stand in a function that returns a value.
        chart->AddOverlay(id, HIS_REF_USER);
        CHisQuotesRefStocks* r = chart->m_RefStocks.GetRefStocksValue(id);
        const std::string body = PeriodBody(id, 1, 0, static_cast<int16_t>(bars.size()), 0, bars);
        EXPECT_TRUE(r->TakePeriodReply(body.data(), body.size(), 0));
        return r;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const platform::ui::MessageBoxInfo& b : platform::ui::TakeMessageBoxLog()) out.push_back(b.text);
        return out;
    }
    std::unique_ptr<CHisQuotes> chart;
};

// The shown stock and the overlay get identical bars and identical ex-rights records, so the
// chart's own drawn bars are the expected values and no adjusted price has to be worked out by
// hand. Each case runs in three ex-rights modes and two periods.
TEST_F(OverlayTest, OverlaysAdjustLikeTheMainBarsInEveryMode) {
    const std::vector<LONG> d = Weekdays(10);
    // In the first two cases the price drop of the bars sits on the first record's bar: 10 to 5 at
    // bar 4, 10 to 9 at bar 3. The second record of the cash and bonus case, at bar 6, has no drop
    // of its own. The last case puts its record on bar 0 with event 10, so the prices stay flat
    // and no bar precedes the record.
    struct Case {
        const char* what;
        std::vector<std::pair<int, CPowerData>> records;  // (bar of the event, record without stock)
        int event;
        float after;
    } cases[] = {
        {"bonus inside", {{4, Power(0, d[4], 10, 0, 0, 0)}}, 4, 5.0f},
        {"cash and bonus", {{3, Power(0, d[3], 0, 0, 0, 10)}, {6, Power(0, d[6], 10, 0, 0, 0)}}, 3, 9.0f},
        {"on the first bar", {{0, Power(0, d[0], 10, 0, 0, 0)}}, 10, 10.0f},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1, 2}) {
            for (short period : {1, 2}) {
                SCOPED_TRACE(testing::Message() << c.what << " mode " << mode << " period " << period);
                g_MyPowerArray.RemoveAll();
                for (const auto& [bar, r] : c.records) {
                    // Records carry stock 0 in the table and are stamped once for each stock here,
                    // so both series find the same events under their own number.
                    CPowerData mine = r;
                    mine.m_lStockID = kStock;
                    g_MyPowerArray.Add(mine);
                    CPowerData theirs = r;
                    theirs.m_lStockID = 600002;
                    g_MyPowerArray.Add(theirs);
                }
                // A new chart per run leaves no overlay, mode or period behind from the run
                // before.
                chart = std::make_unique<CHisQuotes>();
                chart->m_layout_view_type = 1;
                chart->SetStockID(kStock);
                chart->m_cPowerType = static_cast<BYTE>(mode);
                const std::vector<Bar> bars = Bars(c.event, c.after);
                ASSERT_TRUE(Load(*chart, bars));
                CHisQuotesRefStocks* r = Overlay(600002, bars);
                // The period changes after both series are loaded, so the overlay has to follow
                // its owner by rebuilding from bars it already holds. The pointer r is used again
                // below and relies on the overlay object surviving this call.
                chart->ChangeDataType(period);
                // Both counts must agree before the loop, which indexes the overlay's bars up to
                // the main count and would otherwise read past their end.
                ASSERT_EQ(r->m_nCount, chart->m_nCount);
                ASSERT_EQ(chart->m_RefStocks.RequestDataSize(0), chart->m_nCount);
                const CHisDay* bars2 = chart->m_RefStocks.RequestData(0);
                for (int p = 0; p < chart->m_nCount; ++p) {
                    const CHisDay& a = chart->m_Drawn[static_cast<size_t>(p)];
                    EXPECT_EQ(bars2[p].m_lDate, a.m_lDate) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fOpen, a.m_fOpen) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fHigh, a.m_fHigh) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fLow, a.m_fLow) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fClose, a.m_fClose) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fVolume, a.m_fVolume) << p;
                    EXPECT_FLOAT_EQ(bars2[p].m_fAmount, a.m_fAmount) << p;
                }
            }
        }
    }
}

// The only record is dated d[5], so the first bar has no record on or before it and the search for
// a starting record finds none. The adjustment must then begin with the oldest record: bars 0 to 4
// keep 10 and bars 5 to 9 go from 5 to 10, a flat line. If it gave up instead, the later bars
// would stay at 5.
TEST_F(OverlayTest, BackwardModeStartsAtTheOldestRecordWhenAllAreNewer) {
    const std::vector<LONG> d = Weekdays(10);
    g_MyPowerArray.Add(Power(600002, d[5], 10, 0, 0, 0));
    chart->SetStockID(kStock);
    chart->m_cPowerType = 1;
    ASSERT_TRUE(Load(*chart, Bars(5, 5.0f)));
    CHisQuotesRefStocks* r = Overlay(600002, Bars(5, 5.0f));
    EXPECT_FLOAT_EQ(r->m_Drawn[4].m_fClose, 10.0f);
    EXPECT_FLOAT_EQ(r->m_Drawn[5].m_fClose, 10.0f);  // 5 x 2
    EXPECT_FLOAT_EQ(r->m_Drawn[9].m_fClose, 10.0f);
}

TEST_F(OverlayTest, PriceRangesIncludeOrExcludeTheEndDate) {
    chart->SetStockID(kStock);
    const std::vector<LONG> d = Weekdays(10);
    std::vector<Bar> bars = Bars();
    // Highs rise and lows fall with the index, so the last bar counted decides both ends of the
    // range, and one bar too many or too few changes both numbers.
    for (int i = 0; i < 10; ++i) {
        bars[static_cast<size_t>(i)].high = 20.0f + static_cast<float>(i);
        bars[static_cast<size_t>(i)].low = 5.0f - static_cast<float>(i) * 0.1f;
    }
    Overlay(600002, bars);
    // GetMinMax widens the values it is given, so they start at the wrong ends: a low above and a
    // high below the prices of the bars.
    float low = 100, high = 0;
    // Without an index the range covers both end dates: bars 2 to 5 give high 20 + 5 = 25 and low
    // 5 - 0.5 = 4.5.
    chart->m_RefStocks.GetMinMax(d[2], d[5], low, high);
    EXPECT_FLOAT_EQ(high, 25.0f);
    EXPECT_FLOAT_EQ(low, 4.5f);
    low = 100, high = 0;
    // With an overlay index in front the end date is left out: bars 2 to 4 give high 24 and low 5
    // - 0.4 = 4.6.
    chart->m_RefStocks.GetMinMax(0, d[2], d[5], low, high);
    EXPECT_FLOAT_EQ(high, 24.0f);
    EXPECT_FLOAT_EQ(low, 4.6f);
    low = 100, high = 0;
    chart->m_RefStocks.GetMinMax(3, d[2], d[5], low, high);  // no such overlay
    EXPECT_FLOAT_EQ(high, 0.0f);
    // A pending overlay counts nowhere.
    chart->m_RefStocks.At(0)->m_bPending = 1;
    EXPECT_EQ(chart->m_RefStocks.IsFixedMode(), 1);
    // The high still holds 0 from the call above, so it needs no new start value; a counted bar
    // would raise it to 20 or more.
    chart->m_RefStocks.GetMinMax(d[0], d[9], low, high);
    EXPECT_FLOAT_EQ(high, 0.0f);
    EXPECT_EQ(chart->m_RefStocks.RequestData(0), nullptr);
    EXPECT_EQ(chart->m_RefStocks.RequestDataSize(0), 0);
}

// The overlay keeps its records newest first although they are added oldest first: index 0 is
// 20230210 and index 4 is 20230105. GetStartCQ returns the newest record dated on or before the
// given day, so 20230129 finds 20230120 at index 2, and a day before the oldest record gives -1.
TEST_F(OverlayTest, RecordSearchByHalving) {
    for (LONG date : {20230105, 20230110, 20230120, 20230130, 20230210})
        g_MyPowerArray.Add(Power(600002, date, 1, 0, 0, 0));
    chart->SetStockID(kStock);
    chart->AddOverlay(600002, HIS_REF_USER);
    CHisQuotesRefStocks* r = chart->m_RefStocks.At(0);
    ASSERT_EQ(r->m_Power.GetSize(), 5);
    struct Case {
        LONG date;
        int index;
    } cases[] = {{20230101, -1}, {20230105, 4}, {20230106, 4}, {20230120, 2},
                 {20230129, 2},  {20230210, 0}, {20231231, 0}};
    for (const Case& c : cases) {
        CPowerData out{};
        EXPECT_EQ(r->GetStartCQ(c.date, out), c.index) << c.date;
        // An index of -1 must not reach m_Power, so the record is compared just for the days that
        // have one.
        if (c.index >= 0) {
            EXPECT_EQ(out.m_lDate, r->m_Power[c.index].m_lDate);
        }
    }
    CPowerData out{};
    // A last argument of 1 steps to the next newer record, one index down, and 0 to the next
    // older, one index up. From index 2 that gives 1 (20230130) and 3; past either end the answer
    // is -1.
    EXPECT_EQ(r->GetNextCQ(2, out, 1), 1);
    EXPECT_EQ(out.m_lDate, 20230130);
    EXPECT_EQ(r->GetNextCQ(2, out, 0), 3);
    EXPECT_EQ(r->GetNextCQ(0, out, 1), -1);
    EXPECT_EQ(r->GetNextCQ(4, out, 0), -1);
}

TEST_F(OverlayTest, OneMinuteAnswersOfAnOverlay) {
    chart->SetStockID(kStock);
    // The period is set before the overlay is added, so the overlay starts out in one-minute mode.
    chart->m_nPeriod = periodchart::kPeriod1Min;
    chart->AddOverlay(600002, HIS_REF_USER);
    CHisQuotesRefStocks* r = chart->m_RefStocks.At(0);
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    // The body is big-endian: stock, day, a flag byte, two spare bytes and the record count, then
    // 28 bytes per record. The keys simply count up from 2401010000 and run past minute 59; they
    // serve to tell the records apart by position.
    w.U32(600002).U32(20240105).U8(0).U16(0).U16(4000);
    for (uint32_t i = 0; i < 4000; ++i) {
        w.U32(2401010000u + i);
        for (int k = 0; k < 4; ++k) w.F32(10);
        w.F32(1).F32(1);
    }
    const std::string body = w.Take();
    ASSERT_TRUE(r->TakeOneMinuteReply(body.data(), body.size()));
    EXPECT_EQ(r->m_nLoadFirst, 0);
    EXPECT_EQ(r->m_nLoadEnd, periodchart::kOneMinuteNewest);
    // The records are laid out so that the newest ends just before kOneMinuteNewest, here key
    // 2401013999. That is above 2147483647, the largest signed 32-bit number, so the stored date
    // is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(r->m_Source[periodchart::kOneMinuteNewest - 1].m_lDate),
              2401010000u + 3999);
    // An answer for an earlier day with a count of 0 is still accepted, and the overlay is not
    // left waiting after it.
    quotesim::BodyWriter empty(quotesim::ByteOrder::Big);
    empty.U32(600002).U32(20240104).U8(0).U16(0).U16(0);
    const std::string none = empty.Take();
    ASSERT_TRUE(r->TakeOneMinuteReply(none.data(), none.size()));
    EXPECT_EQ(r->m_bPending, 0);
}

TEST_F(OverlayTest, CommandsAddWithinTheLimitAndAskAboutTheAxis) {
    // Answers are handed out front to back, one per box, and an empty list answers IDOK. The list
    // is declared before the responder, which holds a reference to it.
    std::vector<int> answers;
    platform::ui::ScopedMessageBoxResponder responder([&](const platform::ui::MessageBoxInfo&) {
        const int a = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    });
    chart->SetStockID(kStock);
    answers = {IDYES};
    EXPECT_EQ(chart->OnCmdMsg(30014), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"是否换成百分比坐标？"});
    EXPECT_EQ(chart->m_nAxisType, 1);
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 1);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(0), 1);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockType(0), HIS_REF_MARKET_INDEX);

    // The choose dialog, scripted: empty, the shown stock, a duplicate are skipped; the limit stops it.
    chart->m_fnChooseStocks = [] {
        return std::vector<CStock*>{nullptr,
                                    g_MyGetStock(kStock),
                                    g_MyGetStock(600002),
                                    g_MyGetStock(600002),
                                    g_MyGetStock(600003),
                                    g_MyGetStock(600004)};
    };
    EXPECT_EQ(chart->OnCmdMsg(30015), 0);
    EXPECT_TRUE(Texts().empty());  // the axis is a percentage axis already
    // The index overlay and 600002 and 600003 make three, so 600004 is not added.
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 3);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(1), 600002);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(2), 600003);

    struct Case {
        UINT command;
        int result;
        const char* text;
    } full[] = {{30015, 1, "最大只能叠加 3 只股票!"}, {33067, 0, "最多只能叠加 3 只股票!"}};
    for (const Case& c : full) {
        EXPECT_EQ(chart->OnCmdMsg(c.command), c.result) << c.command;
        // The boxes are taken whole, not through Texts(), since the caption and the icon are
        // checked too. The two commands word the limit differently and also return different
        // results.
        const auto boxes = platform::ui::TakeMessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "提示");
        EXPECT_NE(boxes[0].type & MB_ICONEXCLAMATION, 0u);
    }
    EXPECT_EQ(chart->m_bRefIndust, 1);  // stays on
    // The switch stayed on without an overlay behind it, so it is cleared by hand before the next
    // steps.
    chart->m_bRefIndust = 0;
    // Off: the index overlay goes; others remain, so no offer of the normal axis.
    EXPECT_EQ(chart->OnCmdMsg(30014), 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 2);
    EXPECT_TRUE(Texts().empty());
    // On again with the limit reached by user overlays: the box, the flag stays on.
    chart->RefStocks_Add(600005);
    // 600002, 600003 and 600005 already fill the three places, so the index cannot join them.
    EXPECT_EQ(chart->OnCmdMsg(30014), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"最大只能叠加 3 只股票!"});
    EXPECT_EQ(chart->m_bRefGrial, 1);
    // Removing the user overlays leaves none: the offer of the normal axis, answered yes.
    answers = {IDYES};
    EXPECT_EQ(chart->OnCmdMsg(30016), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"是否换成普通坐标？"});
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);
    EXPECT_EQ(chart->m_nAxisType, 0);
}

TEST_F(OverlayTest, IndexAndIndustryCommandsOnSpecialStocks) {
    platform::ui::ScopedMessageBoxResponder no([](const platform::ui::MessageBoxInfo&) { return IDNO; });
    chart->SetStockID(1);  // the index itself
    EXPECT_EQ(chart->OnCmdMsg(30014), 0);
    // The switch is kept although the index cannot be laid over itself. Moving on to 600002 below
    // stays in the same market, so the switch adds no overlay there.
    EXPECT_EQ(chart->m_bRefGrial, 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);
    EXPECT_TRUE(Texts().empty());
    // A stock without an industry: the prompt, but no overlay.
    chart->SetStockID(600002);
    EXPECT_EQ(chart->OnCmdMsg(33067), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"是否换成百分比坐标？"});
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);
    // The command toggles: without this call the next one would switch the industry off instead of
    // on.
    chart->OnCmdMsg(33067);  // off
    // With an industry: a kind-1 overlay of it.
    chart->SetStockID(kStock);
    EXPECT_EQ(chart->OnCmdMsg(33067), 1);
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 1);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(0), kIndustry);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockType(0), HIS_REF_INDUSTRY);
    EXPECT_EQ(chart->OnCmdMsg(33067), 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);
}

TEST_F(OverlayTest, OperationsOfTheMainQuotePage) {
    platform::ui::ScopedMessageBoxResponder no([](const platform::ui::MessageBoxInfo&) { return IDNO; });
    chart->SetStockID(kStock);
    // All cases run on one chart, so their order counts: the second 600002 is refused as a
    // duplicate, and 600005 because three overlays are already there.
    struct Case {
        LONG id;
        int added;
    } cases[] = {{kStock, 0}, {777777, 0}, {0, 0},      {600002, 1},
                 {600002, 0}, {600003, 1}, {600004, 1}, {600005, 0}};
    for (const Case& c : cases) EXPECT_EQ(chart->RefStocks_Add(c.id), c.added) << c.id;
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 3);
    // The result is yes or no, not a position: 0 means that the stock is not an overlay, as for
    // the shown stock here. RefStocks_Remove, by contrast, answers 0 for a removal that worked.
    EXPECT_EQ(chart->RefStocks_Find(600003), 1);
    EXPECT_EQ(chart->RefStocks_Find(kStock), 0);
    EXPECT_EQ(chart->RefStocks_Remove(600003), 0);
    EXPECT_EQ(chart->RefStocks_Find(600003), 0);
    chart->AddOverlay(kIndustry, HIS_REF_INDUSTRY);
    // Just the user's overlays go; the industry overlay added above stays.
    EXPECT_EQ(chart->RefStocks_RemoveAll(), 1);
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 1);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(0), kIndustry);
    EXPECT_EQ(chart->m_RefStocks.GetRefName(0), g_MyGetStock(kIndustry)->GetName());
    // An index without an overlay gives an empty name, stock 0 and the user kind, so the kind
    // alone does not tell whether the overlay exists.
    EXPECT_EQ(chart->m_RefStocks.GetRefName(5), CString());
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(5), 0);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockType(5), HIS_REF_USER);
    // Three colours repeat, so index 3 gets the first again. The colour depends on the index
    // alone: a single overlay exists here.
    const COLORREF colours[] = {RGB(192, 192, 192), RGB(128, 128, 0), RGB(128, 0, 128), RGB(192, 192, 192)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chart->m_RefStocks.GetRefColor(i), colours[i]);
    // After a ratio of 0 the getter answers 1, the same value an index without an overlay gets.
    chart->m_RefStocks.SetAxisRatio(0, 0);
    EXPECT_FLOAT_EQ(chart->m_RefStocks.GetAxisRatio(0), 1.0f);
    chart->m_RefStocks.SetAxisRatio(0, 2.5f);
    EXPECT_FLOAT_EQ(chart->m_RefStocks.GetAxisRatio(0), 2.5f);
    EXPECT_FLOAT_EQ(chart->m_RefStocks.GetAxisRatio(9), 1.0f);
}

// When the new stock belongs to another market, an index overlay is taken out and the new market's
// index goes to the end of the list: {1, 600003} becomes {600003, 1399001}. The ids are compared
// in list order, so the position is checked as well.
TEST_F(OverlayTest, AChangeOfMarketSwapsTheIndexOverlay) {
    struct Case {
        const char* what;
        bool indexOverlay;
        int grial;
        LONG to;
        std::vector<LONG> expect;
    } cases[] = {
        {"swapped, user overlays kept", true, 0, kStockSz, {600003, 1399001}},
        {"no index overlay, switch off: nothing", false, 0, kStockSz, {600003}},
        {"no index overlay, switch on: added", false, 1, kStockSz, {600003, 1399001}},
        {"never onto the shown stock", true, 0, 1399001, {600003}},
        {"same market: nothing moves", true, 0, 600002, {1, 600003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart = std::make_unique<CHisQuotes>();
        chart->m_layout_view_type = 1;
        chart->SetStockID(kStock);
        // Added directly, not through command 30014, so the switch can stay 0: an index overlay
        // that is present is swapped even with the switch off.
        if (c.indexOverlay) chart->AddOverlay(1, HIS_REF_MARKET_INDEX);
        chart->AddOverlay(600003, HIS_REF_USER);
        // The switch is set before the change of stock, because SetStockID is what acts on it.
        chart->m_bRefGrial = c.grial;
        chart->SetStockID(c.to);
        std::vector<LONG> ids;
        for (int i = 0; i < chart->m_RefStocks.GetSize(); ++i)
            ids.push_back(chart->m_RefStocks.GetRefStockID(i));
        EXPECT_EQ(ids, c.expect);
    }
}

}  // namespace
