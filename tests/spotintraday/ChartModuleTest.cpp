// The chart module at slot level: the request bodies on both slots and the earlier-day chain,
// the fill rules of a minute reply, replies that must be dropped whole, the price range, MACD,
// history mode, and the crosshair, keys and tabs.
#include "SpotFixture.h"

#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace spottest;

namespace {

class ChartModuleTest : public SpotFixture {
protected:
    void SetUp() override {
        SpotFixture::SetUp();
        Open(false);
        MakeChart();
        P = g_MyGetStock(kContract)->GetValue(0);
        ASSERT_GT(P, 1.0f);
    }
    const GjsDayData& Day(int i) const { return chart->m_Days[static_cast<size_t>(i)]; }
    float P = 0;  // the contract's reference price
};

TEST_F(ChartModuleTest, RequestsGoOnTwoSlotsAndEarlierDaysComeOneAtATime) {
    chart->RequestData();
    EXPECT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    EXPECT_EQ(Decode(RequestsNow(chart->m_nMinuteID)[0]), (RequestFields{kContract, 0, 0, 0}));
    EXPECT_EQ(RequestsNow(chart->m_nMinuteID)[0].size(), spotintraday::kGjsMinuteRequestSize);
    EXPECT_TRUE(RequestsNow(chart->m_nHistoryID).empty()) << "one day shown: no earlier day asked for";
    for (const quotesim::ReceivedFrame& f : metals.Received())
        if (f.frame.head.type == spotintraday::kGjsMinuteType) {
            EXPECT_EQ(f.frame.head.mark, 0x0443);
            EXPECT_EQ(f.frame.head.mark2, 0x0001);
        }

    chart->SetDayType(2);
    EXPECT_EQ(Requests(chart->m_nMinuteID, 2).size(), 2u);
    ASSERT_EQ(Requests(chart->m_nHistoryID, 1).size(), 1u);
    EXPECT_EQ(Decode(RequestsNow(chart->m_nHistoryID)[0]).index, 0);
    EXPECT_EQ(chart->m_fPosMax, 3 * 1320.0f);

    // Each stored earlier-day reply fills the next record and asks for the next index; the
    // reply after the last shown day is ignored and asks for nothing.
    struct Step {
        int32_t date;
        int storedIn;          // -1: ignored
        size_t requestsAfter;  // history requests sent so far
        int16_t lastIndex;
    };
    const Step steps[] = {
        {20261214, 0, 2, 1},
        {20261211, 1, 3, 2},
        {20261210, 2, 4, 3},
        {20261209, -1, 4, 3},
    };
    for (const Step& s : steps) {
        Reply r;
        r.date = s.date;
        r.base = P;
        r.prices = {P + 1, P - 1};
        Deliver(chart->m_nHistoryID, r);
        const auto sent = Requests(chart->m_nHistoryID, s.requestsAfter);
        ASSERT_EQ(sent.size(), s.requestsAfter) << s.date;
        EXPECT_EQ(Decode(sent.back()).index, s.lastIndex) << s.date;
        if (s.storedIn >= 0) {
            EXPECT_EQ(Day(s.storedIn).date, s.date);
            EXPECT_EQ(Day(s.storedIn).count, 2);
        }
    }
    for (int d = 0; d <= 2; ++d) EXPECT_NE(Day(d).date, 20261209) << d;
    EXPECT_NE(Day(3).date, 20261209);
}

TEST_F(ChartModuleTest, MinuteRepliesFillTheDayByTheRules) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    auto reply = [this](int16_t code, uint8_t continued, int16_t first, std::vector<float> prices,
                        float base = -1) {
        Reply r;
        r.base = base < 0 ? P : base;
        r.code = code;
        r.continued = continued;
        r.first = first;
        r.prices = std::move(prices);
        return r;
    };
    struct Case {
        const char* name;
        std::function<std::vector<Reply>()> replies;
        int kind;
        short count;
        std::vector<std::pair<int, float>> positions;  // offset from P
    };
    const Case cases[] = {
        {"a kind-700 day fills from position 60",
         [&] {
             return std::vector<Reply>{reply(7, 0, 0, {P + 1, P + 2})};
         },
         700,
         62,
         {{0, -P}, {59, -P}, {60, 1}, {61, 2}}},
        {"a kind-600 day fills from position 0",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {P + 1, P + 2})};
         },
         600,
         2,
         {{0, 1}, {1, 2}}},
        {"a zero price takes the previous price of the reply",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {P + 1, 0, P + 3})};
         },
         600,
         3,
         {{1, 1}, {2, 3}}},
        {"a leading zero price takes the received base",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {0, P + 1}, P - 0.5f)};
         },
         600,
         2,
         {{0, -0.5f}, {1, 1}}},
        {"a zero price first takes the minute stored before it",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {P + 1, P + 2, P + 3}), reply(6, 1, 3, {0, P + 5})};
         },
         600,
         5,
         {{0, 1}, {3, 3}, {4, 5}}},
        {"the stored minute before a kind-700 reply sits past the offset",
         [&] {
             return std::vector<Reply>{reply(7, 0, 0, {P + 1, P + 2}), reply(7, 1, 2, {0})};
         },
         700,
         63,
         {{62, 2}}},
        {"continue flag 0 empties the day first",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {P + 1, P + 2, P + 3}), reply(6, 0, 0, {P + 4})};
         },
         600,
         1,
         {{0, 4}, {1, -P}, {2, -P}}},
        {"continue flag 1 adds to the day",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {P + 1, P + 2, P + 3}), reply(6, 1, 3, {P + 4})};
         },
         600,
         4,
         {{0, 1}, {3, 4}}},
        {"a negative first index counts as 0",
         [&] { return std::vector<Reply>{reply(6, 0, -5, {P + 1})}; },
         600,
         1,
         {{0, 1}}},
        {"minutes past the capacity are not stored",
         [&] {
             return std::vector<Reply>{reply(6, 0, 1318, {P + 1, P + 2, P + 3, P + 4})};
         },
         600,
         1320,
         {{1318, 1}, {1319, 2}, {1320, -P}, {1321, -P}}},
        {"a base of 0 in the reply is the contract's reference price",
         [&] {
             return std::vector<Reply>{reply(6, 0, 0, {0, P + 1}, 0)};
         },
         600,
         2,
         {{0, 0}, {1, 1}}},
        {"a reply for another contract is ignored",
         [&] {
             Reply other = reply(6, 0, 0, {P + 1});
             other.stock = kContract + 1;
             return std::vector<Reply>{other};
         },
         700,
         0,
         {{0, -P}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetStockID(0);
        chart->SetStockID(kContract);
        chart->m_Days[0].kind = 700;
        for (const Reply& r : c.replies()) Deliver(chart->m_nMinuteID, r);
        EXPECT_EQ(Day(0).kind, c.kind);
        EXPECT_EQ(Day(0).count, c.count);
        for (const auto& [pos, offset] : c.positions) EXPECT_FLOAT_EQ(Day(0).prices[pos], P + offset) << pos;
        if (c.count > 0) {
            EXPECT_EQ(chart->m_fPosMax, c.kind == 700 ? 1260.0f : 1320.0f);
            EXPECT_FLOAT_EQ(Day(0).base, P);
        }
    }
}

TEST_F(ChartModuleTest, MalformedRepliesAreDroppedWholeAndChangeNothing) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    Reply good;
    good.base = P;
    good.prices = {P + 1, P + 2, P - 1};
    Deliver(chart->m_nMinuteID, good);
    ASSERT_EQ(Day(0).count, 3);
    const std::vector<float> before(Day(0).prices.get(), Day(0).prices.get() + 8);
    const float max = chart->m_fMax, min = chart->m_fMin;

    Reply bigger = good;
    bigger.continued = 1;
    bigger.first = 3;
    bigger.prices = {P + 9, P + 9};
    const std::string body = ReplyBody(bigger);
    Reply claims = bigger;
    claims.extraCount = 3;
    Reply negative = bigger;
    negative.extraCount = -3;  // the count reads as -1
    const std::pair<const char*, std::string> frames[] = {
        {"a body cut inside the head", InSlot(body.substr(0, 20))},
        {"a body cut inside the prices", InSlot(body.substr(0, body.size() - 2))},
        {"a header claiming more than arrived", InSlot(body, static_cast<int64_t>(body.size()) + 40)},
        {"a count beyond the body", InSlot(ReplyBody(claims))},
        {"a negative count", InSlot(ReplyBody(negative))},
        {"a frame shorter than its header", InSlot(body).substr(0, 12)},
        {"an empty frame", std::string()},
    };
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        Deliver(chart->m_nMinuteID, frame);
        EXPECT_EQ(Day(0).count, 3);
        EXPECT_EQ(std::vector<float>(Day(0).prices.get(), Day(0).prices.get() + 8), before);
        EXPECT_EQ(chart->m_fMax, max);
        EXPECT_EQ(chart->m_fMin, min);
        EXPECT_EQ(view->m_GJSDataSocket.GetCommDataByID(static_cast<DWORD>(chart->m_nMinuteID))->m_bRecv, 0)
            << "the reply is consumed";
    }
    // The same body whole is taken.
    Deliver(chart->m_nMinuteID, InSlot(body));
    EXPECT_EQ(Day(0).count, 5);
}

TEST_F(ChartModuleTest, ThePriceRangeIsSymmetricAroundTheBaseAndOnlyGrows) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    struct Step {
        int16_t first;
        std::vector<float> prices;  // offsets from P
        float half;                 // expected max - P and P - min
    };
    const Step steps[] = {
        // Position 0, the day's opening slot, takes no part in the range.
        {0, {5.0f, 1.0f, -0.5f}, 1.0f},
        {3, {0.5f}, 1.0f},
        {4, {-3.0f}, 3.0f},
        {5, {2.0f}, 3.0f},
    };
    for (const Step& s : steps) {
        Reply r;
        r.base = P;
        r.continued = s.first > 0 ? 1 : 0;
        r.first = s.first;
        for (float o : s.prices) r.prices.push_back(P + o);
        Deliver(chart->m_nMinuteID, r);
        EXPECT_NEAR(chart->m_fMax, P + s.half, 1e-3) << s.first;
        EXPECT_NEAR(chart->m_fMin, P - s.half, 1e-3) << s.first;
    }
    // A new contract starts again from 1 and 0.
    chart->SetStockID(kContract + 1);
    EXPECT_EQ(chart->m_fMax, 1.0f);
    EXPECT_EQ(chart->m_fMin, 0.0f);
    EXPECT_EQ(Day(0).count, 0);
}

// An earlier day widens the range with its prices from position 1 on, directly and then around
// its base; its opening slot at position 0 is left out as the current day's is.
TEST_F(ChartModuleTest, AnEarlierDayWidensTheRangeFromItsSecondPosition) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    Reply today;
    today.base = P;
    today.prices = {P, P + 1, P - 1};
    Deliver(chart->m_nMinuteID, today);
    ASSERT_NEAR(chart->m_fMax, P + 1, 1e-3);
    chart->SetDayType(1);  // the range starts again from 1 and 0
    ASSERT_EQ(Requests(chart->m_nHistoryID, 1).size(), 1u);
    ASSERT_EQ(Requests(chart->m_nMinuteID, 2).size(), 2u);
    Deliver(chart->m_nMinuteID, today);
    ASSERT_NEAR(chart->m_fMin, P - 1, 1e-3);
    Reply refill = today;  // the first earlier-day request refills day 0
    Deliver(chart->m_nHistoryID, refill);
    ASSERT_EQ(Requests(chart->m_nHistoryID, 2).size(), 2u);
    Reply earlier;
    earlier.date = 20261211;
    earlier.base = P;
    earlier.prices = {P + 8, P + 2, P - 0.5f};
    Deliver(chart->m_nHistoryID, earlier);
    ASSERT_EQ(Day(1).date, 20261211);
    EXPECT_NEAR(chart->m_fMax, P + 2, 1e-3);
    EXPECT_NEAR(chart->m_fMin, P - 2, 1e-3);
}

TEST_F(ChartModuleTest, MacdFollowsTheExponentialAveragesOfTheMinutes) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    for (int16_t code : {6, 7}) {
        SCOPED_TRACE(code);
        Reply r;
        r.base = P;
        r.code = code;
        for (int i = 0; i < 40; ++i)
            r.prices.push_back(i == 12 ? 0.0f : P + std::sin(i * 0.4f) * 2 + i * 0.05f);
        Deliver(chart->m_nMinuteID, r);
        const int s = code == 7 ? 60 : 0;
        // The reference: averages over the stored minutes from the base.
        double fast = P, slow = P, dea = 0;
        double hi = 0, lo = 0;
        EXPECT_EQ(Day(0).dif[s], 0.0);
        for (int i = s + 1; i < Day(0).count; ++i) {
            const double p = Day(0).prices[i];
            fast += (p - fast) * 2.0 / 13.0;
            slow += (p - slow) * 2.0 / 27.0;
            const double dif = fast - slow;
            dea = dea * 0.8 + dif * 0.2;
            const double macd = (dif - dea) * 2;
            EXPECT_NEAR(Day(0).dif[i], dif, 1e-4) << i;
            EXPECT_NEAR(Day(0).dea[i], dea, 1e-4) << i;
            EXPECT_NEAR(Day(0).macd[i], macd, 1e-4) << i;
            hi = std::max({hi, dif, dea, macd});
            lo = std::min({lo, dif, dea, macd});
        }
        EXPECT_NEAR(chart->m_fMacdMax, hi, 1e-4);
        EXPECT_NEAR(chart->m_fMacdMin, lo, 1e-4);
        EXPECT_GT(hi, 0.01);
        EXPECT_LT(lo, -0.01);
    }
}

TEST_F(ChartModuleTest, HistoryModeAsksForTheDateAndKeepsTheReceivedBase) {
    chart->ChangeHisDate(20261203);
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    EXPECT_EQ(Decode(RequestsNow(chart->m_nMinuteID)[0]), (RequestFields{kContract, 0, 20261203, 0}));
    EXPECT_EQ(chart->m_bHistory, 1);

    Reply other;
    other.date = 20261204;
    other.base = P + 5;
    other.prices = {P + 6};
    Deliver(chart->m_nMinuteID, other);
    EXPECT_EQ(Day(0).count, 0) << "a reply for another date is ignored";

    Reply r = other;
    r.date = 20261203;
    r.code = 7;
    r.prices = {P + 6, 0, P + 4};
    Deliver(chart->m_nMinuteID, r);
    EXPECT_EQ(Day(0).date, 20261203);
    EXPECT_EQ(Day(0).count, 3) << "a past day is stored from position 0";
    EXPECT_FLOAT_EQ(Day(0).prices[1], P + 6);
    EXPECT_FLOAT_EQ(Day(0).base, P + 5);
    EXPECT_NEAR(chart->m_fMax, P + 6, 1e-3);
    EXPECT_NEAR(chart->m_fMin, P + 4, 1e-3);
}

TEST_F(ChartModuleTest, CrosshairAndArrowKeysMapBetweenPixelsAndMinutes) {
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nMinuteID, 1).size(), 1u);
    Reply r;
    r.base = P;
    for (int i = 0; i < 100; ++i) r.prices.push_back(P + static_cast<float>(i % 10) * 0.1f - 0.45f);
    Deliver(chart->m_nMinuteID, r);
    const CRect pane = chart->m_rcPrice;
    ASSERT_EQ(pane, CRect(70, 23, 730, 437));
    const float span = chart->m_fMax - chart->m_fMin;
    struct Move {
        CPoint at;
        int x, y;
        float pos, value;
    };
    const Move moves[] = {
        {{70, 23}, 70, 23, 0, chart->m_fMax},
        {{400, 230}, 400, 230, 330.0f * 1320 / 660, chart->m_fMax - 207.0f * span / 414},
        {{729, 436}, 729, 436, 659.0f * 1320 / 660, chart->m_fMax - 413.0f * span / 414},
        {{20, 200}, -1, 200, 0, chart->m_fMax - 177.0f * span / 414},
        {{400, 460}, 400, -1, 330.0f * 1320 / 660, chart->m_fMin},
    };
    for (const Move& m : moves) {
        chart->OnMouseMove(m.at);
        EXPECT_EQ(chart->m_nMouseX, m.x) << m.at.x << "," << m.at.y;
        EXPECT_EQ(chart->m_nMouseY, m.y) << m.at.x << "," << m.at.y;
        EXPECT_NEAR(chart->m_fCursorPos, m.pos, 1e-2) << m.at.x << "," << m.at.y;
        EXPECT_NEAR(chart->m_fCursorValue, m.value, 1e-3) << m.at.x << "," << m.at.y;
    }

    chart->OnMouseMove(CPoint(70, 100));
    EXPECT_EQ(chart->KeyDown(VK_LEFT), 1);
    EXPECT_EQ(chart->m_fCursorPos, 0.0f) << "not below the first minute";
    EXPECT_EQ(chart->KeyDown(VK_RIGHT), 1);
    EXPECT_EQ(chart->m_fCursorPos, 1.0f);
    EXPECT_FLOAT_EQ(chart->m_fCursorValue, Day(0).prices[1]);
    EXPECT_EQ(chart->m_nMouseX, 70 + 660 / 1320);
    EXPECT_EQ(chart->m_nMouseY, 23 + static_cast<int>((chart->m_fMax - Day(0).prices[1]) * 414 / span));
    EXPECT_EQ(chart->KeyDown('A'), 0);
    chart->m_fCursorPos = 1319.5f;
    chart->KeyDown(VK_RIGHT);
    EXPECT_EQ(chart->m_fCursorPos, 1320.0f) << "not past the last position";
}

TEST_F(ChartModuleTest, TheMacdTabTakesAThirdOfTheHeightAndDoubleClicksToggleTheInfoBox) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 800, 480);
    CBitmap* old = dc.SelectObject(&bmp);
    chart->Draw(&dc, 1);
    ASSERT_FALSE(chart->m_Tabs[1].rect.IsRectEmpty());
    EXPECT_EQ(chart->m_rcPrice.bottom, 480 - 43);
    EXPECT_TRUE(chart->m_rcSub.IsRectEmpty());

    chart->LButtonUp(chart->m_Tabs[1].rect.CenterPoint());
    EXPECT_EQ(chart->m_nTab, 1);
    const int h = (480 - 66) / 3;
    EXPECT_EQ(chart->m_rcPrice.bottom, 480 - 43 - h);
    EXPECT_EQ(chart->m_rcSub, CRect(70, 480 - 43 - h, 730, 480 - 43));
    chart->LButtonUp(CPoint(5, 5));
    EXPECT_EQ(chart->m_nTab, 1) << "a click beside the tabs changes nothing";
    chart->LButtonUp(chart->m_Tabs[0].rect.CenterPoint());
    EXPECT_EQ(chart->m_nTab, 0);

    EXPECT_EQ(chart->m_bInfoBox, 0);
    chart->LButtonDblClk(CPoint(100, 100));
    EXPECT_EQ(chart->m_bInfoBox, 1);
    chart->LButtonDblClk(CPoint(100, 100));
    EXPECT_EQ(chart->m_bInfoBox, 0);
    dc.SelectObject(old);
}

TEST_F(ChartModuleTest, RemoveDataCancelsBothSlots) {
    chart->SetDayType(1);
    chart->RequestData();
    ASSERT_EQ(Requests(chart->m_nHistoryID, 1).size(), 1u);
    chart->RemoveData(1);
    for (int id : {chart->m_nMinuteID, chart->m_nHistoryID}) {
        CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(static_cast<DWORD>(id));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->m_Head.wType, 0);
    }
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const quotesim::ReceivedFrame& f : metals.Received())
                if (f.frame.head.type == 0 &&
                    f.frame.head.dataId == static_cast<uint32_t>(chart->m_nHistoryID))
                    return true;
            return false;
        },
        3000));
}

}  // namespace
