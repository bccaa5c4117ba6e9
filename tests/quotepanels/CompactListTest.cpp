// The compact trade list: page size, following the newest trades, paging, locating, the
// big-order colour, replay and bad replies; a picture of the view.
#include "PanelsFixture.h"

#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/SBarView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace quotepanels;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::Canvas;
using paneltest::TickReply;
using paneltest::Trade;

// Feeds the compact trade list hand-built replies, replay records and tick batches, and checks the
// state and drawing they leave. Module tests set a stock and a pane height, send trades in, then
// compare the page (m_nFirst up to but not including m_nLast), the loaded run and the total.
// Trades are numbered from the start of the list, so a reply's start and count say where it joins
// the loaded run. View tests put a CSBarView under a host window, and drive it through painting or
// messages.
constexpr LONG kFund = 500001;       // Shanghai, float prices, three columns
constexpr LONG kShenzhen = 1000001;  // Shenzhen A share: 16-bit prices, four columns

// Each test makes its own module; SetUp only registers the two stocks whose ids the replies carry.
class CompactListTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        AddStock(kFund, "基金金泰", STOCK_SH_FUND, 10.0f);
        AddStock(kShenzhen, "平安银行", STOCK_SZ_A, 10.0f);
    }
    // Height of a pane with `rows` rows.
    int PaneHeight(int rows) const { return rows * (h() + 1) + 2; }
    // The page has exactly `rows` rows only for 10 to 50; outside that range the page size is
    // clamped and expected positions no longer fit.
    void Make(CSBarModule& m, LONG id, int rows) {
        m.SetStockID(id);
        m.Size(CRect(0, 0, 240, PaneHeight(rows)));
    }
    // The length travels with the pointer, so bodies that contain zero bytes or are cut short
    // arrive as built. The result is false for a refused reply.
    static bool Reply(CSBarModule& m, const std::string& body) {
        return m.ReadTickReply(body.data(), body.size(), 1);
    }
};

TEST_F(CompactListTest, APageHoldsTenToFiftyRows) {
    // The heights 40 and 2000 meet the limits of 10 and 50 rows; those between must give exactly
    // the rows they were computed from.
    const struct {
        int height, rows;
    } cases[] = {{40, 10}, {PaneHeight(10), 10}, {PaneHeight(23), 23}, {PaneHeight(50), 50}, {2000, 50}};
    for (const auto& c : cases) {
        CSBarModule m;
        m.SetStockID(kFund);
        m.Size(CRect(0, 0, 240, c.height));
        EXPECT_EQ(m.m_nRowsPerPage, c.rows) << c.height;
        EXPECT_EQ(m.m_nWanted, c.rows) << "before any reply the newest page is asked for";
    }
}

TEST_F(CompactListTest, TheNewestPageFollowsArrivingTradesAndAnOlderPageStays) {
    CSBarModule m;
    Make(m, kFund, 10);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 100, 90, 10, false)));
    EXPECT_EQ(m.m_nFirst, 90);
    EXPECT_EQ(m.m_nLast, 100);
    EXPECT_EQ(m.m_nLoadedFrom, 90);
    EXPECT_EQ(m.m_nLoadedTo, 100);
    // The three trades start at 100, where the loaded run ends, so they are appended. The page
    // showed the newest trades and moves from 90-100 to 93-103.
    ASSERT_TRUE(Reply(m, TickReply(kFund, 1, 103, 100, 3, false)));
    EXPECT_EQ(m.m_nFirst, 93) << "the newest page follows";
    EXPECT_EQ(m.m_nLast, 103);
    // Tick takes the number within the whole list, not within the loaded run: trade 102 has time
    // 93000 + 102.
    EXPECT_EQ(m.Tick(102)->time, 93102);

    // Up: the page before lies outside what is loaded, so more trades are asked for.
    EXPECT_EQ(m.KeyDown(VK_UP), 1);
    EXPECT_EQ(m.m_nFirst, 83);
    // Everything from the first trade on the page to the newest is wanted: 103 - 83 = 20.
    EXPECT_EQ(m.m_nWanted, 20);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 103, 83, 20, false)));
    EXPECT_EQ(m.m_nLoadedFrom, 83);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 1, 106, 103, 3, false)));
    EXPECT_EQ(m.m_nFirst, 83) << "an older page stays";
    EXPECT_EQ(m.m_nTotal, 106);
    // Down twice: the newest page, and no further.
    m.KeyDown(VK_DOWN);
    // The first key moves from 83 to 93; a second full step would reach 103, so it is held at 106
    // - 10 = 96.
    m.KeyDown(VK_DOWN);
    EXPECT_EQ(m.m_nFirst, 96);
    EXPECT_EQ(m.m_nLast, 106);
    EXPECT_EQ(m.m_nWanted, 20) << "paging down never shrinks what is asked for";
    EXPECT_EQ(m.KeyDown(VK_HOME), 0) << "only Up and Down page";
}

TEST_F(CompactListTest, KeysWithoutTradesAreTakenAndChangeNothing) {
    CSBarModule m;
    Make(m, kFund, 10);
    EXPECT_EQ(m.KeyDown(VK_UP), 1);
    EXPECT_EQ(m.m_nFirst, 0);
    // A total of -1 marks a list that has had no reply yet, and paging must leave that mark alone.
    EXPECT_EQ(m.m_nTotal, -1);
}

TEST_F(CompactListTest, LocatingAnEarlierTimePagesUpUntilItIsLoaded) {
    // Trade i at 09:30:00 + i minutes (hhmmss).
    auto minuteTrade = [](int i) {
        return Trade{93000 + (i / 30) * 10000 + (i % 30) * 100, 10.0f, 100, 1, 1};
    };
    CSBarModule m;
    Make(m, kFund, 10);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 30, 20, 10, false, minuteTrade)));
    // The argument is hhmm. The oldest loaded trade, 20, is at 09:50, later than 09:35, so the
    // list pages up and keeps the time as 93500 for the next reply to continue the search.
    m.LocateBargins(935);  // trade 5
    EXPECT_EQ(m.m_nFirst, 10) << "paged up to ask for older trades";
    EXPECT_EQ(m.m_lLocateTime, 93500);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 30, 10, 20, false, minuteTrade)));
    // Trade 10 is at 09:40.
    EXPECT_EQ(m.m_nFirst, 0) << "still later than 09:35: up again";
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 30, 0, 30, false, minuteTrade)));
    EXPECT_EQ(m.m_nFirst, 5);
    EXPECT_EQ(m.m_nLast, 15);
    // Zero means no search is pending; a time left here would make later replies move the page
    // again.
    EXPECT_EQ(m.m_lLocateTime, 0);

    // A loaded time near the end is pulled back to a full page; a time after every trade
    // shows the newest page.
    m.LocateBargins(955);
    // 09:55 is trade 25, but a page from there would end at 35 of 30 trades, so it starts at 30 -
    // 10 = 20.
    EXPECT_EQ(m.m_nFirst, 20);
    EXPECT_EQ(m.m_nLast, 30);
    // Leaves the newest page first, so that the return to 20 is seen to come from the locate call.
    m.KeyDown(VK_UP);
    m.LocateBargins(1500);
    EXPECT_EQ(m.m_nFirst, 20);
    EXPECT_EQ(m.m_lLocateTime, 0);
}

TEST_F(CompactListTest, FiveHundredLotsTakeTheBigOrderColour) {
    // Both volumes print as 499 lots, 499.96 and 499.90 with the fraction cut, yet only the first
    // is coloured as a big order. The colour is therefore not decided on the printed number.
    const struct {
        float volume;
        COLORREF colour;
    } cases[] = {{49996, RGB(255, 0, 255)}, {49990, RGB(255, 255, 0)}};
    for (const auto& c : cases) {
        // Static, so the lambda can read it without a capture; assigned separately because a
        // static's initialiser runs only once.
        static float volume;
        volume = c.volume;
        CSBarModule m;
        Make(m, kFund, 10);
        ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 1, 0, 1, false, [](int) {
                              return Trade{93000, 10.0f, volume, 1, 1};
                          })));
        Canvas canvas(240, PaneHeight(10));
        m.Draw(&canvas.dc, 1);
        const auto* lots = canvas.FindText("499");
        ASSERT_NE(lots, nullptr) << c.volume;
        EXPECT_EQ(lots->textColor, c.colour) << c.volume;
    }
}

TEST_F(CompactListTest, AShenzhenRowHasFourColumnsWithDeals) {
    CSBarModule m;
    Make(m, kShenzhen, 10);
    ASSERT_TRUE(Reply(m, TickReply(kShenzhen, 0, 2, 0, 2, true, [](int i) {
                          // The stock was added at 10.0, so 10.25 takes the rising colour and 9.90
                          // the falling one.
                          return Trade{93000 + i, i ? 9.9f : 10.25f, 300, static_cast<int8_t>(i ? -1 : 1),
                                       static_cast<int16_t>(i ? -1 : 7)};
                      })));
    Canvas canvas(240, PaneHeight(10));
    m.Draw(&canvas.dc, 1);
    const auto* rise = canvas.FindText("10.25");
    const auto* fall = canvas.FindText("9.90");
    ASSERT_NE(rise, nullptr);
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(rise->textColor, g_MyUiColor[3]);
    EXPECT_EQ(fall->textColor, g_MyUiColor[4]);
    const auto* deals = canvas.FindText("7");
    ASSERT_NE(deals, nullptr);
    // Deals are the last column, ending three pixels inside the pane's width.
    EXPECT_EQ(deals->rect.right, 240 - 1 - 2);
    EXPECT_GT(fall->rect.top, rise->rect.top) << "older trades above newer ones";
    EXPECT_NE(canvas.FindText("-"), nullptr) << "negative deals";
}

TEST_F(CompactListTest, BadRepliesChangeNothing) {
    CSBarModule m;
    Make(m, kFund, 10);
    ASSERT_TRUE(Reply(m, TickReply(kFund, 0, 50, 40, 10, false)));
    // The count case keeps the first 11 bytes of a good head and puts 30000 in the two count bytes
    // with no records behind them. The last case passes its length because a leading zero would
    // otherwise end the string.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", TickReply(kShenzhen, 0, 60, 50, 10, true)},
        {"negative total", TickReply(kFund, 0, -5, 0, 0, false)},
        {"records cut short", TickReply(kFund, 1, 60, 50, 10, false).substr(0, 60)},
        {"count beyond the body", TickReply(kFund, 1, 60, 50, 1, false).substr(0, 11) + Be(30000, 2)},
        {"head cut short", std::string("\0\x07", 2)},
    };
    // One module takes all the bodies in turn, so each must leave the state of the good reply:
    // total 50, page from 40.
    for (const auto& c : cases) {
        EXPECT_FALSE(Reply(m, c.body)) << c.what;
        EXPECT_EQ(m.m_nTotal, 50) << c.what;
        EXPECT_EQ(m.m_nLoadedTo, 50) << c.what;
        EXPECT_EQ(m.m_nFirst, 40) << c.what;
    }
}

// Builds a 208-byte record in the machine's own byte order: time at 0, price at 4, volume at 16,
// deals at 24, side at 108, the rest zero. Volume and deals are running totals, which the list
// turns into per-trade values by subtraction.
std::string ReplayRecord(int32_t time, float last, float volume, float deals, int8_t side) {
    std::string r(208, '\0');
    std::memcpy(r.data(), &time, 4);
    std::memcpy(r.data() + 4, &last, 4);
    std::memcpy(r.data() + 16, &volume, 4);
    std::memcpy(r.data() + 24, &deals, 4);
    r[108] = static_cast<char>(side);
    return r;
}

TEST_F(CompactListTest, ReplayShowsTheLatestPageOfReplayedTrades) {
    CReviewData holder;
    holder.m_head[0] = 20261214;
    for (int i = 0; i < 20; ++i)
        holder.Add(ReplayRecord(93000 + i, 10.0f, 1000.0f * static_cast<float>(i + 1) + static_cast<float>(i),
                                3.0f * static_cast<float>(i + 1), static_cast<int8_t>(i % 2 ? -1 : 1))
                       .data());
    CSBarModule m;
    Make(m, kFund, 12);
    m.m_bReview = 1;
    // The module only points at the holder, a local of this test, so the pointer is cleared again
    // at the end.
    m.m_pReviewData = &holder;
    // Records 0 to 15 are due by this time, the last one included: sixteen trades for a page of
    // twelve.
    m.Review(93015);
    ASSERT_EQ(m.m_nTotal, 12);
    EXPECT_EQ(m.m_nFirst, 0);
    EXPECT_EQ(m.m_nLast, 12);
    EXPECT_EQ(m.Tick(0)->time, 93004) << "the oldest four dropped";
    EXPECT_EQ(m.Tick(11)->time, 93015);
    // Record 15 has 16015 and record 14 has 15014; deals likewise give 48 - 45 = 3.
    EXPECT_FLOAT_EQ(m.Tick(11)->volume, 1001.0f) << "this record's volume less the one before";
    EXPECT_EQ(m.Tick(11)->count, 3);
    EXPECT_EQ(m.Tick(11)->side, -1);
    // Earlier than the step before: from the start again, the first record's own volume.
    m.Review(93001);
    ASSERT_EQ(m.m_nTotal, 2);
    EXPECT_FLOAT_EQ(m.Tick(0)->volume, 1000.0f);
    m.m_pReviewData = nullptr;
    m.m_bReview = 0;
}

TEST_F(CompactListTest, TheViewPaintsAPage) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 240, 300}));
    auto* v = new CSBarView;
    v->SetStockID(kShenzhen);
    ASSERT_TRUE(v->Create(CRect(0, 0, 240, 300), &host, 7));
    CSBarModule& m = *v->Module();
    ASSERT_TRUE(
        Reply(m, TickReply(kShenzhen, 0, 200, 200 - m.m_nRowsPerPage, m.m_nRowsPerPage, true, [](int i) {
                  // Twenty trades to the minute, three seconds apart. Trade 198 is a multiple of
                  // 11 and among the last ten, so the page holds at least one volume of 80000.
                  return Trade{93000 + (i / 20) * 100 + i % 20 * 3,
                               10.0f + 0.01f * static_cast<float>((i * 7) % 9 - 4),
                               static_cast<float>(i % 11 == 0 ? 80000 : 100 * (1 + i % 17)),
                               static_cast<int8_t>(i % 3 - 1), static_cast<int16_t>(i % 5)};
              })));
    v->Invalidate();
    // Invalidate only marks the view for painting; the picture has to wait until the pending paint
    // has run.
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "compact_list.png").string()));
    // The test owns the view: its window goes before the object, and both before the host.
    v->DestroyWindow();
    delete v;
    host.DestroyWindow();
}

TEST_F(CompactListTest, ADoubleClickInsideOpensTheTickPageOnTheStock) {
    const struct {
        CPoint point;
        // Calls expected on the child view, then calls expected on the page it has current.
        std::vector<std::string> pages, page;
    } cases[] = {
        {{20, 30}, {"ActivePanelView(6,0)"}, {"SetStockID(1000001)"}},
        {{250, 30}, {}, {}},  // outside the client area (possible while the mouse is captured)
    };
    for (const auto& c : cases) {
        shelltest::HostWnd pageHost;
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 240, 300}));
        auto* v = new CSBarView;
        v->SetStockID(kShenzhen);
        ASSERT_TRUE(v->Create(CRect(0, 0, 240, 300), &pageHost, 7));
        {
            paneltest::PageRecordingChildView pages;
            paneltest::RecordingPage page;
            pages.m_pCurView = &page;
            v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.point.x, c.point.y));
            EXPECT_EQ(pages.calls, c.pages) << c.point.x;
            EXPECT_EQ(page.calls, c.page) << c.point.x;
            // The page is declared after the recorder and so destroyed before it; clearing the
            // pointer keeps the recorder from holding a dead page.
            pages.m_pCurView = nullptr;
        }
        // This pointer is static and outlives the loop round, so it goes back to the fixture's
        // view once the recorder is gone.
        CModule::m_pChildView = view;
        v->DestroyWindow();
        delete v;
        pageHost.DestroyWindow();
    }
}

TEST_F(CompactListTest, PreciousMetalsTicksApplyOnlyForTheStockAndInFull) {
    constexpr LONG kGold = 4395001;
    AddStock(kGold, "黄金9999", 0, 452.3f);
    CSBarModule m;
    Make(m, kGold, 10);
    ASSERT_EQ(m.m_bGjs, 1);
    // Tick times are 93000 plus the trade number, so a tick's time tells which slot it landed in.
    auto ticks = [](int n, int from) {
        std::vector<tagBargainTick> out;
        for (int i = 0; i < n; ++i) out.push_back(tagBargainTick{93000 + from + i, 452.0f, 3, 1, 1});
        return out;
    };
    // The newest answer first, then an older one before it, then a push after the end.
    m.ApplyTicks(1, TickBatch{kGold, 30, 20, 10}, ticks(10, 20));
    EXPECT_EQ(m.m_nTotal, 30);
    EXPECT_EQ(m.m_nFirst, 20);
    EXPECT_EQ(m.m_nLoadedFrom, 20);
    // Trades 10 to 19 end where the loaded run begins and are put in front of it; the total is
    // unchanged.
    m.ApplyTicks(1, TickBatch{kGold, 30, 10, 10}, ticks(10, 10));
    EXPECT_EQ(m.m_nLoadedFrom, 10);
    EXPECT_EQ(m.Tick(10)->time, 93010);
    m.ApplyTicks(1, TickBatch{kGold, 32, 30, 2}, ticks(2, 30));
    EXPECT_EQ(m.m_nTotal, 32);
    EXPECT_EQ(m.m_nLast, 32) << "the newest page follows";
    // A batch whose count is not the ticks delivered changes nothing; one for another contract
    // starts the list again.
    m.ApplyTicks(1, TickBatch{kGold, 40, 32, 5}, ticks(3, 32));
    EXPECT_EQ(m.m_nTotal, 32);
    m.ApplyTicks(1, TickBatch{kGold + 1, 40, 0, 2}, ticks(2, 0));
    // The other contract's own two ticks are not taken: the list is back to its state before any
    // reply.
    EXPECT_EQ(m.m_nTotal, -1);
    EXPECT_EQ(m.m_nLoadedTo, 0);
}

}  // namespace
