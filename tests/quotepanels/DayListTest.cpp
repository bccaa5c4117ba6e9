// The daily-bar list: paging and following the newest bars, cell texts, float shares from the
// ex-rights list, bad replies, and the view; a picture of a page.
#include "PanelsFixture.h"

#include "src/quotepanels/DayModule.h"
#include "src/quotepanels/DayView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::BeF;
using paneltest::Canvas;
using testsupport::U8;

// Checks the daily-bar list by turning bars into reply bodies, feeding them to ReadReply and
// comparing the page, loaded run, cell texts and drawn text. DayReply calls a plain function for
// each bar number and writes prices as 16-bit hundredths for the share or as floats for the fund.
// A reply is taken only when its stock and kind match the module's, so both are set before
// replying. Bars are numbered from the oldest, and a reply's start places it within the whole
// list.
constexpr LONG kDayListTestShare = 600036;  // A share: 16-bit prices
constexpr LONG kDayListTestFund = 500001;   // float prices
constexpr LONG kIndex = 1;

// Fields stand in the order in which DayReply writes them, and the tests fill them by position.
// For minute kinds the date holds a packed time instead, such as 1401051030 or 12141029.
struct Bar {
    int32_t date;
    float open, high, low, close, amount, volume;
};
// Bar i: a trading day from 2024-01-01 on (dates need not be real for paging), prices near 10.
Bar DefaultBar(int i) {
    const float close = 10.0f + 0.01f * static_cast<float>(i % 7);
    // Each month gets 28 bars, so bar 30 is dated 20240203. The longest list here, 300 bars, stays
    // within twelve months.
    return Bar{20240101 + (i / 28) * 100 + i % 28, 10.0f, close + 0.05f, 9.9f, close, 1.5e7f, 1.2e6f};
}

// The 13-byte head holds id, kind, a zero byte, total, start and count; the records follow. Total,
// start and count have two bytes each. The bar function receives the number within the whole list,
// from start on, and must be a plain function or a lambda without captures.
std::string DayReply(LONG id, int kind, int total, int start, int n, bool shortPrices,
                     Bar (*bar)(int) = DefaultBar) {
    std::string s = Be(id, 4) + Be(kind, 2) + Be(0, 1) + Be(total, 2) + Be(start, 2) + Be(n, 2);
    for (int i = start; i < start + n; ++i) {
        const Bar b = bar(i);
        s += Be(b.date, 4);
        // Short prices are hundredths, with a half added so the cast rounds: 327.67 becomes 32767,
        // the most a signed 16-bit value holds.
        for (float p : {b.open, b.high, b.low, b.close})
            s += shortPrices ? Be(static_cast<int16_t>(p * 100 + 0.5f), 2) : BeF(p);
        s += BeF(b.amount) + BeF(b.volume);
    }
    return s;
}

class DayListTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        AddStock(kDayListTestShare, "招商银行", STOCK_SH_A, 10.0f);
        AddStock(kDayListTestFund, "基金金泰", STOCK_SH_FUND, 1.0f);
        AddStock(kIndex, "上证指数", STOCK_SH_INDEX, 3000.0f);
    }
    // Allows one row height more than the bars need. A failed ASSERT here leaves only this helper;
    // the calling test goes on.
    void Make(CDayModule& m, LONG id, int rows) {
        m.SetStockID(id);
        m.Size(CRect(0, 0, 880, H() + 8 + (h() + 1) * (rows + 1)));
        ASSERT_EQ(m.m_nRowsPerPage, rows);
    }
    static bool Reply(CDayModule& m, const std::string& body) {
        return m.ReadReply(body.data(), body.size(), 1);
    }
};

TEST_F(DayListTest, EndHomeAndTheNewestPageFollowingNewBars) {
    CDayModule m;
    Make(m, kDayListTestFund, 10);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 95, 0, 95, false)));
    EXPECT_EQ(m.m_nFirst, 85);
    EXPECT_EQ(m.m_nLast, 95);
    // The keys act on one module in sequence, so each page follows from the one before. Paging
    // stops at both ends, and Up moves a whole page, from 85 to 75.
    const struct {
        UINT key;
        int first, last;
    } keys[] = {
        {VK_HOME, 0, 10}, {VK_PRIOR, 0, 10}, {VK_NEXT, 10, 20},
        {VK_END, 85, 95}, {VK_NEXT, 85, 95}, {VK_UP, 75, 85},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(m.KeyDown(k.key), 1) << k.key;
        EXPECT_EQ(m.m_nFirst, k.first) << k.key;
        EXPECT_EQ(m.m_nLast, k.last) << k.key;
    }
    EXPECT_EQ(m.KeyDown('A'), 0);
    // On an older page a new bar only grows the total; on the newest page the page follows.
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 96, 95, 1, false)));
    // The page at 75 to 85 is not the newest, so bar 95 leaves it in place.
    EXPECT_EQ(m.m_nLast, 85);
    m.KeyDown(VK_END);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 97, 96, 1, false)));
    // End had moved to 86-96; the new bar shifts that by one.
    EXPECT_EQ(m.m_nFirst, 87);
    EXPECT_EQ(m.m_nLast, 97);
}

TEST_F(DayListTest, PagingPastTheLoadedBarsAsksForMore) {
    CDayModule m;
    Make(m, kDayListTestFund, 10);
    EXPECT_EQ(m.m_nWanted, 160) << "the first request asks for 160 bars";
    // Loads bars 140 to 299, which leaves the older 140 for the Home key to ask for.
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 300, 140, 160, false)));
    m.KeyDown(VK_HOME);
    EXPECT_EQ(m.m_nWanted, 300) << "every bar from the first on the page to the newest";
    // The key only raises the wanted count; the loaded run changes when the reply arrives.
    EXPECT_EQ(m.m_nLoadedFrom, 140);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 300, 0, 300, false)));
    EXPECT_EQ(m.m_nLoadedFrom, 0);
    // While the run began at 140, that bar had none before it to take a previous close from. The
    // longer reply brings bar 139, which closes at 10.06.
    EXPECT_FLOAT_EQ(m.m_Bars[140].m_fPreClose, m.m_Bars[139].m_fClose) << "the old run's first bar is mended";
}

TEST_F(DayListTest, CellTexts) {
    // DayReply takes a plain function pointer, so the lambda cannot capture the case; it reads
    // this static, set anew for each one.
    static Bar bar;
    // Volumes are in shares and shown in lots of 100: 50000 is 500 lots, or 0.05万, while 5000
    // prints as plain 50. Bar 0 has no bar before it, so its open serves as previous close: 10.5
    // against 10 is 5.00, and the span 11 - 9.5 over 10 is 15.00. An open of 0 gives 0.00 instead
    // of a division.
    const struct {
        const char* what;
        LONG id;
        short kind;
        Bar b;
        // Index into the row's cells: 0 date, 4 closing price, 5 change, 6 amplitude, 7 volume, 8
        // amount, 9 turnover.
        int column;
        const char* text;
    } cases[] = {
        {"largest A-share price",
         kDayListTestShare,
         1,
         {20240105, 327.67f, 327.67f, 327.67f, 327.67f, 1e4f, 100},
         4,
         "327.67"},
        {"date and weekday", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 0, 0}, 0, "2024-01-05,五"},
        {"minute form", kDayListTestFund, 6, {1401051030, 10, 10, 10, 10, 0, 0}, 0, "140105/10:30"},
        {"volume in 万 lots", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 0, 50000}, 7, "0.05万"},
        {"volume in lots", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 0, 5000}, 7, "50"},
        {"volume in 亿 lots", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 0, 3e12f}, 7, "300.00亿"},
        {"amount", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 2.5e8f, 0}, 8, "2.50亿"},
        {"bar 0 against its own open", kDayListTestFund, 1, {20240105, 10, 11, 9.5f, 10.5f, 0, 0}, 5, "5.00"},
        {"amplitude", kDayListTestFund, 1, {20240105, 10, 11, 9.5f, 10.5f, 0, 0}, 6, "15.00"},
        {"no previous close", kDayListTestFund, 1, {20240105, 0, 11, 9.5f, 10.5f, 0, 0}, 6, "0.00"},
        {"an index has no turnover", kIndex, 1, {20240105, 10, 10, 10, 10, 0, 100}, 9, ""},
        {"no float shares", kDayListTestFund, 1, {20240105, 10, 10, 10, 10, 0, 100}, 9, "0.00"},
    };
    for (const auto& c : cases) {
        bar = c.b;
        CDayModule m;
        Make(m, c.id, 10);
        // Must precede the reply, which is refused if its kind differs; it also selects the date
        // form of column 0.
        m.m_nDataType = c.kind;
        ASSERT_TRUE(
            Reply(m, DayReply(c.id, c.kind, 1, 0, 1, c.id == kDayListTestShare, [](int) { return bar; })))
            << c.what;
        // The second argument is the float shares for the row; with 0 the turnover is 0.00 without
        // a per cent sign.
        EXPECT_EQ(std::string(m.RowTexts(0, 0).cells[c.column].GetString()), c.text) << c.what;
    }
}

TEST_F(DayListTest, TurnoverTakesTheFloatSharesInForceOnEachDay) {
    CDayModule m;
    Make(m, kDayListTestFund, 10);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 10, 0, 10, false,
                                  [](int i) { return Bar{20240101 + i, 10, 10, 10, 10, 0, 2e6f}; })));
    // Two entries: 1000 from 3 January and 4000 from 7 January. Rows are dated from 1 January, so
    // these days are rows 2 and 6.
    for (const auto& [date, shares] : {std::pair{20240103, 1000.0f}, {20240107, 4000.0f}}) {
        CPowerData p{};
        p.m_lStockID = kDayListTestFund;
        p.m_lDate = date;
        p.m_fFloatShares = shares;
        m.m_Power.Add(p);
    }
    // Row 0 is older than both entries, and the whole range then gets zeros, rows 2 to 9 included.
    const std::vector<float> got = m.FloatShares(0, 10);
    EXPECT_EQ(got, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "nothing on or before the first row";
    const std::vector<float> later = m.FloatShares(2, 10);
    // The result starts at the first row asked for, so element 0 is row 2. Rows 2 to 5 use the
    // first entry, rows 6 to 9 the second.
    EXPECT_EQ(later, (std::vector<float>{1000, 1000, 1000, 1000, 4000, 4000, 4000, 4000}));
    // Float shares count in ten thousands: 2000000 / (1000 * 10000) is 20 per cent.
    EXPECT_EQ(std::string(m.RowTexts(2, later[0]).cells[9].GetString()), "20.00%");
    m.m_nDataType = 6;
    EXPECT_EQ(m.FloatShares(2, 4), (std::vector<float>{0, 0})) << "minute bars take none";
}

TEST_F(DayListTest, OneBarShowsTheFrameButNoRows) {
    CDayModule m;
    Make(m, kDayListTestFund, 10);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 1, 0, 1, false)));
    Canvas canvas(880, 300);
    m.Draw(&canvas.dc, 1);
    EXPECT_NE(canvas.FindText(U8(u8"时间")), nullptr);
    EXPECT_NE(canvas.FindText(U8(u8"第1页/共1页")), nullptr);
    // Bar 0 opens and closes at 10.00, so this text would appear if its row were drawn.
    EXPECT_EQ(canvas.FindText("10.00"), nullptr);
}

TEST_F(DayListTest, BadRepliesChangeNothing) {
    CDayModule m;
    Make(m, kDayListTestFund, 10);
    ASSERT_TRUE(Reply(m, DayReply(kDayListTestFund, 1, 50, 0, 50, false)));
    // The first two bodies are well formed and differ only in whom or what they are for. The cut
    // one promises ten bars but ends after 100 bytes, and the last has 6 of the 13 head bytes.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", DayReply(kDayListTestShare, 1, 60, 0, 60, true)},
        {"another kind", DayReply(kDayListTestFund, 2, 60, 0, 60, false)},
        {"negative total", DayReply(kDayListTestFund, 1, -3, 0, 0, false)},
        {"records cut short", DayReply(kDayListTestFund, 1, 60, 50, 10, false).substr(0, 100)},
        {"head cut short", Be(kDayListTestFund, 4) + Be(1, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Reply(m, c.body)) << c.what;
        EXPECT_EQ(m.m_nTotal, 50) << c.what;
        // The newest page is showing, so an accepted total of 60 would have moved this end as
        // well.
        EXPECT_EQ(m.m_nLast, 50) << c.what;
    }
}

TEST_F(DayListTest, TheViewTakesItsShortcutAndPaintsAPage) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 880, 420}));
    auto* v = new CDayView;
    ASSERT_TRUE(v->Create(CRect(0, 0, 880, 420), &host, 8));
    v->SetStockID(kDayListTestShare);
    EXPECT_EQ(v->Input("01"), 1);
    EXPECT_EQ(v->Input("02"), 0);
    v->SetDataType(2);
    EXPECT_EQ(v->Module()->m_nDataType, 2);
    // Set back by hand because the reply below carries kind 1 and would be refused while the
    // module reads kind 2.
    v->Module()->m_nDataType = 1;
    ASSERT_TRUE(Reply(*v->Module(), DayReply(kDayListTestShare, 1, 200, 40, 160, true, [](int i) {
        // Closes swing between 8.50 and 11.50 from bar to bar, so the picture has both rises and
        // falls.
        const float close = 10.0f + 0.3f * static_cast<float>((i * 7) % 11 - 5);
        return Bar{20240101 + (i / 28) * 100 + i % 28 + 1,
                   close - 0.1f,
                   close + 0.2f,
                   close - 0.25f,
                   close,
                   static_cast<float>(1e6 * (1 + i % 13)),
                   static_cast<float>(5e4 * (1 + i % 9))};
    })));
    v->Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "daily_list.png").string()));
    v->DestroyWindow();
    delete v;
    host.DestroyWindow();
}

TEST_F(DayListTest, TheViewsMinuteBarsShowTheirTimeAndADoubleClickOpensTheMainQuotePage) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 880, 420}));
    auto* v = new CDayView;
    ASSERT_TRUE(v->Create(CRect(0, 0, 880, 420), &host, 8));
    v->SetStockID(kDayListTestFund);  // the request asks for day bars
    v->SetDataType(6);                // until the next request the list reads another kind
    // Thirty bars run from 10:00 to 10:29 on 14 December, so adding the bar number stays within
    // the hour.
    auto minute = [](int i) { return Bar{12141000 + i, 1.0f, 1.02f, 0.99f, 1.01f, 5e5f, 4e4f}; };
    EXPECT_FALSE(Reply(*v->Module(), DayReply(kDayListTestFund, 1, 30, 0, 30, false, minute)))
        << "day bars no longer";
    ASSERT_TRUE(Reply(*v->Module(), DayReply(kDayListTestFund, 6, 30, 0, 30, false, minute)));
    Canvas canvas(880, 420);
    v->Module()->Draw(&canvas.dc, 1);
    // This is bar 29, the newest, and so the last row of the page shown after the reply.
    EXPECT_NE(canvas.FindText("1214/10:29"), nullptr) << "month and day, hour and minute";
    EXPECT_EQ(canvas.FindText("2024-01-01,一"), nullptr);
    {
        paneltest::PageRecordingChildView pages;
        // SendMessage returns only after the view has handled the click, so the recorded calls can
        // be compared at once.
        v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 200));
        EXPECT_EQ(pages.calls, (std::vector<std::string>{"ActivePanelView(3,1)"}));
    }
    // The static pointer goes back to the fixture's view, since the recorder ended with the block
    // above.
    CModule::m_pChildView = view;
    v->DestroyWindow();
    delete v;
    host.DestroyWindow();
}

}  // namespace
