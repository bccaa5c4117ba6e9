// The tick list: paging from the first answer, keys and wanted, replies and pushes, the
// precious-metals tick builder and merge, the row painters and the view; a picture of a page.
#include "PanelsFixture.h"

#include "src/quotepanels/BargainModule.h"
#include "src/quotepanels/BargainView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/PacketCodec.h"
#include "src/appstate/SysConfig.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace quotepanels;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::BeF;
using paneltest::Canvas;
using paneltest::TickReply;
using paneltest::Trade;

constexpr LONG kTickListTestShare = 600036;  // A share: 16-bit prices
constexpr LONG kTickListTestFund = 500001;   // float prices

// Little-endian helpers for the precious-metals packets.
std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string LeF(float v) {
    return Le32(std::bit_cast<uint32_t>(v));
}
// A precious-metals tick answer packet: header, then the body with n records.
std::string GjsTickAnswer(int32_t id, int n, int32_t remaining, int32_t firstTime = 1797210000) {
    std::string body = std::string(6, '\0') + Le32(static_cast<uint32_t>(id)) +
                       Le32(static_cast<uint32_t>(n)) + Le32(static_cast<uint32_t>(remaining)) +
                       std::string(1, '\0');
    for (int j = 0; j < n; ++j) {
        body += Le32(static_cast<uint32_t>(firstTime + 30 * j)) + LeF(450.0f + static_cast<float>(j)) +
                LeF(2) + LeF(450.5f + static_cast<float>(j)) + LeF(3);
    }
    return std::string(20, '\0') + body;
}
// The 156 quote bytes of a push from its time field: last 64, total volume 68, buy 76/96,
// sell 116/136.
std::string GjsQuote(int32_t time, float last, float total, float buy, float buyVolume, float sell,
                     float sellVolume) {
    std::string q(156, '\0');
    auto put = [&q](size_t at, const std::string& v) { q.replace(at, 4, v); };
    put(0, Le32(static_cast<uint32_t>(time)));
    put(64, LeF(last));
    put(68, LeF(total));
    put(76, LeF(buy));
    put(96, LeF(buyVolume));
    put(116, LeF(sell));
    put(136, LeF(sellVolume));
    return q;
}

class TickListTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        AddStock(kTickListTestShare, "招商银行", STOCK_SH_A, 10.0f);
        AddStock(kTickListTestFund, "基金金泰", STOCK_SH_FUND, 1.0f);
    }
    // A module on a stock sized to `rowsPerColumn` rows per block.
    void Make(CBargainModule& m, LONG id, int rowsPerColumn) {
        m.SetStockID(id);
        const int header = H() + 8, row = h() + 1;
        m.Size(CRect(0, 0, 800, header + row * (rowsPerColumn + 1)));
        ASSERT_EQ(m.m_nRowsPerColumn, rowsPerColumn);
    }
    bool Reply(CBargainModule& m, const std::string& body) {
        return m.ReadTickReply(body.data(), body.size(), 1);
    }
};

TEST_F(TickListTest, TheFirstAnswerShowsTheNewestWholeColumns) {
    const struct {
        int rows, total, start, n;
        int first, end, wholeRepaints;
    } cases[] = {
        {25, 500, 400, 100, 425, 500, 1},    // 25 x (20 - 4 + 1); every row loaded: painted
        {23, 1000, 900, 100, 920, 1000, 1},  // 23 x (43 - 4 + 1), 80 rows: three blocks and 11 rows
        {23, 1000, 950, 50, 920, 1000, 0},   // rows 920 .. 949 not loaded yet: not painted
        {23, 30, 0, 30, 0, 30, 1},           // fewer trades than a page
    };
    for (const auto& c : cases) {
        CBargainModule m;
        Make(m, kTickListTestFund, c.rows);
        ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 0, c.total, c.start, c.n, false)));
        EXPECT_EQ(m.m_nFirstShown, c.first) << c.total;
        EXPECT_EQ(m.m_nEndShown, c.end) << c.total;
        EXPECT_EQ(m.m_nLoadedFrom, c.start);
        EXPECT_EQ(m.m_nLoadedTo, c.start + c.n);
        EXPECT_EQ(m.m_nWholeRepaints, c.wholeRepaints) << c.total << " " << c.start;
    }
}

TEST_F(TickListTest, KeysPageAndOnlyGrowWanted) {
    CBargainModule m;
    Make(m, kTickListTestFund, 23);
    EXPECT_EQ(m.m_nWanted, 92);
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 0, 1000, 908, 92, false)));
    ASSERT_EQ(m.m_nFirstShown, 920);

    // Home: the oldest page, asking for every trade.
    EXPECT_EQ(m.KeyDown(VK_HOME), 1);
    EXPECT_EQ(m.m_nFirstShown, 0);
    EXPECT_EQ(m.m_nWanted, 1000);
    // Page Up on the first page changes nothing.
    const int repaints = m.m_nWholeRepaints;
    EXPECT_EQ(m.KeyDown(VK_PRIOR), 1);
    EXPECT_EQ(m.m_nFirstShown, 0);
    EXPECT_EQ(m.m_nWholeRepaints, repaints);
    // End: back to the last page; wanted stays 1000.
    EXPECT_EQ(m.KeyDown(VK_END), 1);
    EXPECT_EQ(m.m_nFirstShown, 920);
    EXPECT_EQ(m.m_nEndShown, 1000);
    EXPECT_EQ(m.m_nWanted, 1000);
    // Down past the end stays; the menu commands and the wheel page as the keys do.
    EXPECT_EQ(m.OnCmdMsg(ID_BARGAIN_PAGE_UP), 1);
    EXPECT_EQ(m.m_nFirstShown, 828);
    m.WheelScroll(-120);
    EXPECT_EQ(m.m_nFirstShown, 920);
    m.WheelScroll(120);
    EXPECT_EQ(m.m_nFirstShown, 828);
    EXPECT_EQ(m.OnCmdMsg(ID_BARGAIN_FIRST_PAGE), 1);
    EXPECT_EQ(m.m_nFirstShown, 0);
    EXPECT_EQ(m.OnCmdMsg(12345), 0);
    EXPECT_EQ(m.KeyDown('A'), 0) << "other keys go to the base";
}

TEST_F(TickListTest, PricesArriveAsHundredthsForASharesAndFloatsOtherwise) {
    CBargainModule share, fund;
    Make(share, kTickListTestShare, 23);
    Make(fund, kTickListTestFund, 23);
    auto trade = [](int) { return Trade{93001, 12.34f, 500, -1, 7}; };
    ASSERT_TRUE(Reply(share, TickReply(kTickListTestShare, 0, 1, 0, 1, true, trade)));
    ASSERT_TRUE(Reply(fund, TickReply(kTickListTestFund, 0, 1, 0, 1, false, trade)));
    for (CBargainModule* m : {&share, &fund}) {
        const tagBargainTick* t = m->Tick(0);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->price, 12.34f);
        EXPECT_EQ(t->time, 93001);
        EXPECT_EQ(t->volume, 500);
        EXPECT_EQ(t->side, -1);
        EXPECT_EQ(t->count, 7);
    }
    // The A share's records read as floats would not fit: each reader reads its own width.
    CBargainModule wrong;
    Make(wrong, kTickListTestFund, 23);
    EXPECT_FALSE(Reply(wrong, TickReply(kTickListTestFund, 0, 1, 0, 1, true, trade)));
    EXPECT_EQ(wrong.m_nTotal, -1) << "a short reply changes nothing";
}

TEST_F(TickListTest, BadRepliesChangeNothing) {
    CBargainModule m;
    Make(m, kTickListTestFund, 23);
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 0, 100, 0, 100, false)));
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", TickReply(kTickListTestShare, 0, 200, 100, 100, false)},
        {"negative total", TickReply(kTickListTestFund, 0, -5, 0, 0, false)},
        {"records cut short", TickReply(kTickListTestFund, 1, 200, 100, 100, false).substr(0, 500)},
        {"count beyond the body",
         TickReply(kTickListTestFund, 1, 200, 100, 2, false).substr(0, 11) + Be(30000, 2)},
        {"head cut short", std::string("\0\x07", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Reply(m, c.body)) << c.what;
        EXPECT_EQ(m.m_nTotal, 100) << c.what;
        EXPECT_EQ(m.m_nLoadedTo, 100) << c.what;
    }
}

TEST_F(TickListTest, PushesAreFollowedOnlyFromTheNewestPage) {
    CBargainModule m;
    Make(m, kTickListTestFund, 23);
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 0, 1000, 900, 100, false)));
    ASSERT_EQ(m.m_nEndShown, 1000);
    const int whole = m.m_nWholeRepaints;
    // The page (80 rows) is not full: it grows, and only the new rows are painted.
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 1, 1010, 1000, 10, false)));
    EXPECT_EQ(m.m_nFirstShown, 920);
    EXPECT_EQ(m.m_nEndShown, 1010);
    EXPECT_EQ(m.m_nRowRepaints, 1);
    EXPECT_EQ(m.m_nWholeRepaints, whole);
    // Past a full page: the page moves to the newest trades and is painted whole.
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 1, 1020, 1010, 10, false)));
    EXPECT_EQ(m.m_nFirstShown, 943);
    EXPECT_EQ(m.m_nEndShown, 1020);
    EXPECT_EQ(m.m_nWholeRepaints, whole + 1);
    // Paged back: pushes extend the total only.
    m.KeyDown(VK_HOME);
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 1, 1030, 1020, 10, false)));
    EXPECT_EQ(m.m_nTotal, 1030);
    EXPECT_EQ(m.m_nFirstShown, 0);
    EXPECT_EQ(m.m_nEndShown, 92);
}

// ---- Precious metals ---------------------------------------------------------------------------

TEST_F(TickListTest, TheBuilderPlacesAnswersBackwardsAndIgnoresARepeat) {
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    CTickBuilder b;
    int remaining = -1;
    EXPECT_EQ(b.GetRemaining(remaining), 1);
    EXPECT_EQ(remaining, 0) << "before any answer: ask with 0";

    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    std::string newest = GjsTickAnswer(4395001, 3, 5);
    ASSERT_EQ(b.FromTickReply(newest.data(), newest.size(), batch, ticks), 1);
    EXPECT_EQ(batch.total, 16);  // (5 + 3) records, a buy and a sell tick each
    EXPECT_EQ(batch.first, 10);
    EXPECT_EQ(batch.count, 6);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_EQ(ticks[0].side, 1);
    EXPECT_EQ(ticks[1].side, -1);
    EXPECT_EQ(ticks[0].time, 90000) << "09:00:00 in Shanghai";
    EXPECT_FLOAT_EQ(ticks[1].price, 450.5f);
    EXPECT_EQ(b.GetRemaining(remaining), 1);
    EXPECT_EQ(remaining, 5);

    EXPECT_EQ(b.FromTickReply(newest.data(), newest.size(), batch, ticks), 0) << "the same answer again";

    std::string older = GjsTickAnswer(4395001, 5, 0, 1797210000 - 150);
    ASSERT_EQ(b.FromTickReply(older.data(), older.size(), batch, ticks), 1);
    EXPECT_EQ(batch.first, 0);
    EXPECT_EQ(batch.count, 10);
    EXPECT_EQ(b.GetRemaining(remaining), 0);

    // Counts the body does not hold make nothing.
    CTickBuilder fresh;
    std::string cut = GjsTickAnswer(4395001, 3, 5);
    cut.resize(cut.size() - 1);
    EXPECT_EQ(fresh.FromTickReply(cut.data(), cut.size(), batch, ticks), 0);
    std::string huge = GjsTickAnswer(4395001, 1, 0x7FFFFFF0);
    EXPECT_EQ(fresh.FromTickReply(huge.data(), huge.size(), batch, ticks), 0) << "over the list's cap";
    EXPECT_EQ(fresh.m_nReceived, 0);
}

TEST_F(TickListTest, AMetalsIndexMakesOneTickPerRecordAndPushesItsVolumeGrowth) {
    AddStock(4395009, "黄金指数", STOCK_GJS, 450.0f);
    CBargainModule m;
    Make(m, 4395009, 23);
    EXPECT_EQ(m.m_bGjs, 1);
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    std::string answer = GjsTickAnswer(4395009, 4, 0);
    ASSERT_EQ(m.m_Builder.FromTickReply(answer.data(), answer.size(), batch, ticks), 1);
    EXPECT_EQ(batch.count, 4);
    m.MergeTicks(1, batch, ticks);
    EXPECT_EQ(m.m_nTotal, 4);
    EXPECT_EQ(m.m_nLoadedTo, 4);

    // The first push only remembers the index's volume; the next one makes a tick of the growth.
    std::string q1 = GjsQuote(1797210200, 451, 1000, 451.1f, 0, 450.9f, 0);
    ASSERT_EQ(m.m_Builder.FromQuote(4395009, q1.data(), q1.size(), batch, ticks), 1);
    EXPECT_EQ(batch.count, 0);
    std::string q2 = GjsQuote(1797210230, 452, 1250, 452.1f, 0, 451.9f, 0);
    ASSERT_EQ(m.m_Builder.FromQuote(4395009, q2.data(), q2.size(), batch, ticks), 1);
    ASSERT_EQ(batch.count, 1);
    EXPECT_EQ(batch.first, 4);
    EXPECT_EQ(ticks[0].volume, 250);
    EXPECT_EQ(ticks[0].price, 452);
    m.MergeTicks(1, batch, ticks);
    EXPECT_EQ(m.m_nTotal, 5);
    // An older or volume-less push makes no batch.
    EXPECT_EQ(m.m_Builder.FromQuote(4395009, q2.data(), q2.size(), batch, ticks), 0);

    // A batch for another contract starts over.
    batch.stockId = 4395001;
    m.MergeTicks(1, batch, ticks);
    EXPECT_EQ(m.m_nTotal, -1);
}

TEST_F(TickListTest, AContractPushMakesABuyAndASellTick) {
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    CTickBuilder b;
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    std::string answer = GjsTickAnswer(4395001, 2, 0);
    ASSERT_EQ(b.FromTickReply(answer.data(), answer.size(), batch, ticks), 1);
    std::string q = GjsQuote(1797210600, 451, 300, 451.2f, 4, 450.8f, 6);
    ASSERT_EQ(b.FromQuote(4395001, q.data(), q.size(), batch, ticks), 1);
    ASSERT_EQ(batch.count, 2);
    EXPECT_EQ(batch.first, 4);
    EXPECT_EQ(batch.total, 6);
    EXPECT_EQ(ticks[0].side, 1);
    EXPECT_FLOAT_EQ(ticks[0].price, 451.2f);
    EXPECT_EQ(ticks[1].side, -1);
    EXPECT_EQ(ticks[1].volume, 6);
    EXPECT_EQ(ticks[0].time, 91000);
}

TEST_F(TickListTest, PushedVolumesThatAreNoCountAreRefused) {
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    // The smallest push that reached an undefined conversion: a 140-byte record, zero but for
    // the time 1, a total of 1.0 and a buy volume of about 1e30.
    std::string smallest(140, '\0');
    smallest.replace(0, 4, std::string("\x01\x00\x00\x00", 4));
    smallest.replace(68, 4, std::string("\x00\x00\x80\x3f", 4));
    smallest.replace(96, 4, std::string("\xca\xf2\x49\x71", 4));
    CTickBuilder b;
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    ASSERT_EQ(b.FromQuote(4395001, smallest.data(), smallest.size(), batch, ticks), 1);
    EXPECT_EQ(batch.count, 0);  // the total grew, but no side traded a whole count

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float total, buyVolume, sellVolume;
        int taken;
        int ticks;
    };
    const Case cases[] = {
        {"a total that is no number", nan, 4, 6, 0, 0},
        {"an infinite total", inf, 4, 6, 0, 0},
        {"a total beyond a count", 1e10f, 4, 6, 0, 0},
        {"a buy volume beyond a count", 500, 1e10f, 6, 1, 1},
        {"volumes that are no numbers", 600, nan, -inf, 1, 0},
        {"a good push after them", 700, 4, 6, 1, 2},
    };
    int32_t time = 1797210600;
    for (const Case& c : cases) {
        const std::string q = GjsQuote(++time, 451, c.total, 451.2f, c.buyVolume, 450.8f, c.sellVolume);
        EXPECT_EQ(b.FromQuote(4395001, q.data(), q.size(), batch, ticks), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(batch.count, c.ticks) << c.name;
        }
    }
    // A refused total leaves the last good one: 1.0 from the smallest push, then 500, 600, 700.
    const std::string same = GjsQuote(++time, 451, 700, 451.2f, 4, 450.8f, 6);
    EXPECT_EQ(b.FromQuote(4395001, same.data(), same.size(), batch, ticks), 0);
}

// ---- Drawing -----------------------------------------------------------------------------------

// The texts drawn in one colour.
int TextsIn(const Canvas& canvas, COLORREF colour) {
    int n = 0;
    for (const auto& call : canvas.Calls(platform::DrawKind::Text)) n += call.textColor == colour;
    return n;
}

TEST_F(TickListTest, BigOrdersAsATable) {
    AddStock(120001, "国债0001", STOCK_SH_BOND, 100.0f);  // volumes already in lots
    AddStock(2000700, "腾讯控股", STOCK_HK, 300.0f);
    const struct {
        LONG id;
        float volume;
        bool big;
    } cases[] = {
        {120001, 499.96f, true},            // 500.01 lots
        {120001, 499.9f, false},            // 499.95
        {kTickListTestShare, 50000, true},  // 500 lots of 100 shares
        {kTickListTestShare, 49990, false},
        {2000700, 100000, false},  // never for Hong Kong
    };
    for (const auto& c : cases) {
        CBargainModule m;
        Make(m, c.id, 10);
        const float volume = c.volume;
        tagBargainTick t{93000, 10.0f, volume, 1, 1};
        TickBatch batch{static_cast<int32_t>(c.id), 1, 0, 1};
        m.MergeTicks(0, batch, {t});
        Canvas canvas(800, 220);
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(TextsIn(canvas, g_MyUiColor[28]) > 0, c.big) << c.id << " " << c.volume;
    }
}

// A precious-metals contract's trades come in lots with prices of three decimals, as its quote
// board shows them: a trade of 6 lots reads 6, not the hundredth of it a share would, and its
// price keeps three decimals.
TEST_F(TickListTest, AContractsTradesShowTheirLotsAndThreeDecimals) {
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    AddStock(3400001, "美原油连续", 0x6000800, 78.25f);
    const struct {
        LONG id;
        float price;
        const char* shown;
    } cases[] = {{4395001, 452.12f, "452.120"}, {3400001, 80.25f, "80.250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CBargainModule m;
        Make(m, c.id, 10);
        tagBargainTick t{93000, c.price, 6, 1, 1};
        TickBatch batch{static_cast<int32_t>(c.id), 1, 0, 1};
        m.MergeTicks(0, batch, {t});
        Canvas canvas(800, 220);
        m.Draw(&canvas.dc, 1);
        const std::vector<std::string> texts = canvas.Texts();
        EXPECT_NE(canvas.FindText(c.shown), nullptr) << testing::PrintToString(texts);
        bool lots = false;
        for (const std::string& text : texts) lots |= text.rfind("6", 0) == 0;
        EXPECT_TRUE(lots) << testing::PrintToString(texts);
    }
}

TEST_F(TickListTest, TheAmountPainterShowsTheSideAndTheAmount) {
    g_MySysConfig.isRepaceVolMoney = 1;
    CBargainModule m;
    Make(m, kTickListTestFund, 10);
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestFund, 0, 1, 0, 1, false, [](int) {
                          return Trade{93000, 10.0f, 1000, -1, 1};
                      })));
    Canvas canvas(800, 220);
    m.Draw(&canvas.dc, 1);
    const auto* side = canvas.FindText("S");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->textColor, g_MyUiColor[4]);
    // The amount 10000 beside it, in the same colour (pushed rows use the same painter).
    const std::string expected = g_MyformatAmount(10000).GetString();
    bool found = false;
    for (const auto& call : canvas.Calls(platform::DrawKind::Text))
        found |=
            call.textColor == g_MyUiColor[4] && call.rect.right == side->rect.left && call.text == expected;
    EXPECT_TRUE(found) << expected;
}

TEST_F(TickListTest, TheViewTakesOnlyItsOwnShortcutAndPaintsAPage) {
    shelltest::HostWnd pageHost;
    ASSERT_TRUE(pageHost.Make(RECT{0, 0, 800, 420}));
    auto* v = new CBargainView;
    v->SetStockID(kTickListTestShare);
    ASSERT_TRUE(v->Create(CRect(0, 0, 800, 420), &pageHost, 6));
    EXPECT_EQ(v->Input("01"), 1);
    EXPECT_EQ(v->Input("02"), 0);
    CBargainModule& m = *v->Module();
    const int total = 4 * m.m_nRowsPerColumn + 30;
    ASSERT_TRUE(Reply(m, TickReply(kTickListTestShare, 0, total, 0, total, true, [](int i) {
                          return Trade{93000 + (i / 20) * 100 + i % 20 * 3,
                                       10.0f + 0.01f * static_cast<float>((i * 7) % 9 - 4),
                                       static_cast<float>(i % 11 == 0 ? 80000 : 100 * (1 + i % 17)),
                                       static_cast<int8_t>(i % 3 - 1), static_cast<int16_t>(i % 5)};
                      })));
    v->Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / "tick_list_page.png").string()));
    v->DestroyWindow();
    delete v;
    pageHost.DestroyWindow();
}

TEST_F(TickListTest, ADoubleClickOpensTheMainQuotePage) {
    shelltest::HostWnd pageHost;
    ASSERT_TRUE(pageHost.Make(RECT{0, 0, 400, 300}));
    auto* v = new CBargainView;
    ASSERT_TRUE(v->Create(CRect(0, 0, 400, 300), &pageHost, 6));
    {
        paneltest::PageRecordingChildView pages;  // the modules' child view while it lives
        v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(pages.calls, (std::vector<std::string>{"RemovePanelView(0)", "ActivePanelView(3,1)"}));
    }
    CModule::m_pChildView = view;
    v->DestroyWindow();
    delete v;
    pageHost.DestroyWindow();
}

}  // namespace
