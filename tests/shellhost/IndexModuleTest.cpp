// The index ticker: its field-value request and the replies against the simulator's quote
// server (exact request bytes, values into the stock table, counters of the two main indices,
// pushes after market steps, the cancel frame, replies that must change nothing), and its
// drawing, names, menu switching and stock changes.
#include "TickerFixture.h"

#include "src/shellhost/IndexModule.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/controls/Menu.h"
#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace shelltest {
namespace {

// Four different colours, so the colour of a drawn text tells which palette entry was chosen for
// it.
constexpr COLORREF kRise = RGB(255, 0, 0);
constexpr COLORREF kFall = RGB(0, 255, 0);
constexpr COLORREF kFlat = RGB(255, 255, 255);
constexpr COLORREF kName = RGB(255, 255, 0);

// Builds the expected request by hand rather than with the module's code: four bytes of id and two
// of count, high byte first, then ten field ids of two bytes, 6 + 20 = 26. Id 1 begins 0, 0, 0, 1,
// 0, 10.
std::string Request26(uint32_t id) {
    const unsigned char head[6] = {static_cast<unsigned char>(id >> 24),
                                   static_cast<unsigned char>(id >> 16),
                                   static_cast<unsigned char>(id >> 8),
                                   static_cast<unsigned char>(id),
                                   0,
                                   10};
    // Read as signed 16-bit numbers these are 2, 62, 63, 6, 1, 3, 4, -3, -5 and -4. Their order
    // also fixes the place of each value in a reply: the last price is value 0 and field -3 is
    // value 7.
    const unsigned char fields[20] = {0, 2, 0, 62, 0,    63,   0,    6,    0,    1,
                                      0, 3, 0, 4,  0xFF, 0xFD, 0xFF, 0xFB, 0xFF, 0xFC};
    return std::string(reinterpret_cast<const char*>(head), 6) +
           std::string(reinterpret_cast<const char*>(fields), 20);
}

// A reply body: stock id, count, then the values (big-endian).
std::string ReplyBody(uint32_t id, uint16_t count, const std::vector<float>& values) {
    // The count is passed apart from the values, so a test can build a body whose count does not
    // agree with what it holds. A proper reply of ten values is 4 + 2 + 40 = 46 bytes.
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        // Goes from the highest byte wanted down to the lowest: put(10, 2) appends 0, then 10.
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(id, 4);
    put(count, 2);
    for (float f : values) {
        uint32_t bits = 0;
        // Copies the float's bit pattern; a conversion would send 3000.0 as the integer 3000
        // instead of its IEEE form.
        std::memcpy(&bits, &f, 4);
        put(bits, 4);
    }
    return out;
}

// Three tickers on one connection to the simulated market. The expected values are read from the
// market itself, not written down, so they follow its steps.
class IndexModuleQuoteTest : public TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        g_MyIndexSH.m_lStockID = 1;
        g_MyIndexSZ.m_lStockID = 1399001;
        // Counters taken from a reply are kept to 0..32767, so a -7 still found later proves that
        // nothing wrote there.
        for (CIndex* index : {&g_MyIndexSH, &g_MyIndexSZ})
            index->m_nRise = index->m_nFall = index->m_nFlat = -7;
        ASSERT_TRUE(Connect());
        for (auto& [module, id] : {std::pair{&sh, 1L}, {&sz, 1399001L}, {&cyb, 1399006L}}) {
            module->SetStockID(id);
            module->init();
        }
    }
    float Market(uint32_t id, int16_t field) {
        // The market is shared with the server, so the value is copied out under the lock and no
        // pointer to the stock leaves this method. The id must be one the market has, since the
        // result of Find is used unchecked. Field 2 gives the last price, any other field the
        // amount.
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock* s = market.Find(id);
        switch (field) {
            case 2:
                return s->last;
            default:
                return static_cast<float>(s->amount);
        }
    }
    quotesim::Market::Breadth Breadth(quotesim::Exchange e) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return market.BreadthOf(e);
    }

    CIndexModule sh, sz, cyb;
};

TEST_F(IndexModuleQuoteTest, RequestRepliesCountersPushesAndCancel) {
    // This ticker goes first and alone, while both main indices still hold -7; after their own
    // replies the check would prove nothing.
    cyb.RequestData();
    ASSERT_TRUE(WaitReply(cyb.GetDataID()));
    cyb.ProcData(1);
    EXPECT_EQ(g_MyIndexSZ.m_nRise, -7) << "a ticker of another index leaves the counters alone";
    EXPECT_EQ(g_MyIndexSH.m_nRise, -7);
    EXPECT_EQ(g_MyGetStock(1399006)->m_fValue[2], Market(1399006, 2));

    // Both requests are out before either reply is awaited, so each reply has to find its own
    // ticker by data id.
    sh.RequestData();
    sz.RequestData();
    ASSERT_TRUE(WaitReply(sh.GetDataID()));
    ASSERT_TRUE(WaitReply(sz.GetDataID()));
    // The exact request: id, count 10, the ten field ids (26 bytes).
    bool seen = false;
    for (const quotesim::ReceivedFrame& f : Frames(2003)) {
        // The other tickers' requests are among these frames too, with other ids in their bodies.
        if (f.frame.head.dataId != sh.GetDataID()) continue;
        seen = true;
        EXPECT_EQ(f.frame.body, Request26(1));
    }
    // Without this the loop would pass even if no frame carried the ticker's data id.
    EXPECT_TRUE(seen);
    sh.ProcData(1);
    sz.ProcData(1);
    EXPECT_EQ(g_MyGetStock(1)->m_fValue[2], Market(1, 2));
    EXPECT_EQ(g_MyGetStock(1)->m_fValue[6], Market(1, 6));
    EXPECT_EQ(sh.GetField(CIndexModule::kLast)->m_fValue, Market(1, 2));
    const auto shBreadth = Breadth(quotesim::Exchange::Shanghai);
    const auto szBreadth = Breadth(quotesim::Exchange::Shenzhen);
    // The counters are short while the market counts in its own type, so the expected number is
    // narrowed in the same way before comparing.
    EXPECT_EQ(g_MyIndexSH.m_nRise, static_cast<short>(shBreadth.rising));
    EXPECT_EQ(g_MyIndexSH.m_nFall, static_cast<short>(shBreadth.falling));
    EXPECT_EQ(g_MyIndexSH.m_nFlat, static_cast<short>(shBreadth.flat));
    EXPECT_EQ(g_MyIndexSZ.m_nRise, static_cast<short>(szBreadth.rising));
    EXPECT_EQ(g_MyIndexSZ.m_nFall, static_cast<short>(szBreadth.falling));

    // A market step pushes new values to the standing request.
    const float before = Market(1, 2);
    // One step need not move this index, so up to 20 are tried; the assertion after the loop stops
    // the test if the price never changed.
    for (int step = 0; step < 20 && Market(1, 2) == before; ++step) market.Advance();
    ASSERT_NE(Market(1, 2), before);
    ASSERT_TRUE(WaitReply(sh.GetDataID()));
    // Replies to several steps may be queued; take them until the newest arrived.
    ASSERT_TRUE(PumpUntil([&] {
        sh.ProcData(1);
        return sh.GetField(CIndexModule::kLast)->m_fValue == Market(1, 2);
    }));
    EXPECT_EQ(g_MyGetStock(1)->m_fValue[2], Market(1, 2));

    // The cancel frame carries the last request body; the slot goes.
    const size_t cancels = Frames(0).size();
    sh.RemoveData();
    ASSERT_TRUE(PumpUntil([&] { return Frames(0).size() == cancels + 1; }));
    const quotesim::ReceivedFrame cancel = Frames(0).back();
    EXPECT_EQ(cancel.frame.head.dataId, sh.GetDataID());
    EXPECT_EQ(cancel.frame.body, Request26(1));
    // The slot is gone, yet the module keeps its data id, which is what the cancel frame was
    // matched with above.
    EXPECT_EQ(Slot(sh.GetDataID()), nullptr);
    // Of the three subscriptions those of sz and cyb remain. The server drops the third on its own
    // time, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return market.Subscribers().Count() == 2; }));

    // Asked for again right after a cancel, before it left: the request goes out as a request
    // (not as the cancel), the values come and the request stands.
    sh.RequestData();
    ASSERT_TRUE(WaitReply(sh.GetDataID()));
    sh.ProcData(1);
    // No messages are pumped between the removal and the new request below, so the second call
    // meets the first one's unsent work. One more request frame must result.
    const size_t requests = Frames(2003).size();
    sh.RemoveData();
    sh.RequestData();
    ASSERT_TRUE(PumpUntil([&] { return Frames(2003).size() == requests + 1; }));
    ASSERT_TRUE(WaitReply(sh.GetDataID()));
    EXPECT_NE(Slot(sh.GetDataID()), nullptr);
    // Back to three: the removal did not end the subscription after the new request had been made.
    EXPECT_EQ(market.Subscribers().Count(), 3u);
}

// The status bar's SME board index (中小) trades what the board's shares trade: its amount is
// theirs, not nothing.
TEST_F(IndexModuleQuoteTest, TheSmeBoardIndexShowsItsBoardsAmount) {
    // A fourth ticker that belongs to this test alone; the fixture does not prepare it, so the
    // stock id, init and the request are done here.
    CIndexModule sme;
    sme.SetStockID(1399005);
    sme.init();
    sme.RequestData();
    ASSERT_TRUE(WaitReply(sme.GetDataID()));
    sme.ProcData(1);
    // Makes the two comparisons below mean something: amounts of 0 on both sides would also be
    // equal.
    EXPECT_GT(Market(1399005, 6), 0.0f);
    EXPECT_EQ(g_MyGetStock(1399005)->m_fValue[6], Market(1399005, 6));
    EXPECT_EQ(sme.GetField(CIndexModule::kAmount)->m_fValue, Market(1399005, 6));
    // Cancels the request while the ticker still exists; the connection outlives this local
    // object.
    sme.RemoveData();
}

TEST_F(IndexModuleQuoteTest, ShortForeignAndGarbageRepliesChangeNothing) {
    // One good reply first: it provides the slot to feed and the values that the bad replies must
    // leave alone.
    sh.RequestData();
    ASSERT_TRUE(WaitReply(sh.GetDataID()));
    sh.ProcData(1);
    CCommData* slot = Slot(sh.GetDataID());
    ASSERT_NE(slot, nullptr);
    const float last = g_MyGetStock(1)->m_fValue[2];
    const short rise = g_MyIndexSH.m_nRise;
    // A bad reply that was accepted would show up as 1234.5 in the last price and as 1234 in the
    // rise counter.
    const std::vector<float> ten(10, 1234.5f);
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"five bytes", ReplyBody(1, 10, ten).substr(0, 5)},
        {"another stock", ReplyBody(1399001, 10, ten)},
        {"count 9", ReplyBody(1, 9, std::vector<float>(9, 1234.5f))},
        {"count 10, nine values held", ReplyBody(1, 10, std::vector<float>(9, 1234.5f))},
        {"count 65535", ReplyBody(1, 65535, ten)},
        {"head only", ReplyBody(1, 10, {})},
    };
    for (const auto& c : cases) {
        // The body goes straight into the slot, past the server, which would not send such
        // replies.
        slot->ProcRecv(c.body.data(), static_cast<LONG>(c.body.size()));
        sh.ProcData(1);
        // The receive flag is down after a refused reply as well, so the same body is not looked
        // at again on the next call.
        EXPECT_EQ(slot->m_bRecv, 0) << c.name;
        EXPECT_EQ(g_MyGetStock(1)->m_fValue[2], last) << c.name;
        EXPECT_EQ(sh.GetField(CIndexModule::kLast)->m_fValue, last) << c.name;
        EXPECT_EQ(g_MyIndexSH.m_nRise, rise) << c.name;
    }

    // Counter values are truncated and kept to 0..32767; values that are not finite count 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        short counter;
    } counters[] = {{12.9f, 12}, {-5.0f, 0}, {1e9f, 32767}, {nan, 0}, {inf, 0}, {32767.5f, 32767}};
    for (const auto& c : counters) {
        std::vector<float> values(10, 3000.0f);
        values[7] = c.value;  // field -3
        const std::string body = ReplyBody(1, 10, values);
        slot->ProcRecv(body.data(), static_cast<LONG>(body.size()));
        sh.ProcData(1);
        EXPECT_EQ(g_MyIndexSH.m_nRise, c.counter) << c.value;
    }
    // The other nine values were taken, so an odd counter value does not make the whole reply
    // invalid.
    EXPECT_EQ(g_MyGetStock(1)->m_fValue[2], 3000.0f);
}

// ---- Drawing, names, menu, stock changes (no server) -------------------------------------------

class IndexModuleDrawTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 400, 200}));
        view->CreateFonts();  // as the terminal's view does when it is created
        // The palette is global, so the entries used for the texts are set to known colours before
        // each test.
        g_MyUiColor[3] = kRise;
        g_MyUiColor[4] = kFall;
        g_MyUiColor[5] = kFlat;
        g_MyUiColor[10] = kName;
        g_MyUiColor[16] = RGB(0, 0, 0);
        // The only stock in the table for these tests; its 3000 becomes the previous close of the
        // ticker's fields.
        stockdb::ApplyCodeListRecord(1, "上证指数", 8, 3000.0f);
    }
    void TearDown() override {
        g_MyRemoveStocks();
        ChildViewFixture::TearDown();
    }
    // The text drawn at x = left + offset (UTF-8), with its colour.
    std::vector<std::pair<std::string, COLORREF>> Drawn(CIndexModule& m) {
        // A new canvas for each call, so the result holds the texts of this one drawing, in the
        // order they were drawn.
        RecordedCanvas canvas;
        m.Draw(&canvas.dc, 1);
        std::vector<std::pair<std::string, COLORREF>> out;
        for (const platform::DrawCall& c : canvas.Texts()) out.emplace_back(c.text, c.textColor);
        return out;
    }
    static std::string U(const char* gbk) { return platform::GbkToUtf8(gbk); }
};

TEST_F(IndexModuleDrawTest, DrawsNameValueChangePercentAndAmountByTheTable) {
    CIndexModule m;
    m.SetStockID(1);
    m.init();
    m.Size(CRect(0, 0, 300, 24));
    // As after a reply: the previous close from the table, the values from the server.
    auto set = [&m](float last, float change, float percent, float amount) {
        m.GetField(CIndexModule::kLast)->m_fPreClose = 3000.0f;
        m.GetField(CIndexModule::kLast)->m_fValue = last;
        m.GetField(CIndexModule::kChange)->m_fValue = change;
        m.GetField(CIndexModule::kPercent)->m_fValue = percent;
        m.GetField(CIndexModule::kAmount)->m_fValue = amount;
    };
    using Texts = std::vector<std::pair<std::string, COLORREF>>;
    // A last price up to 0.001 counts as no trade and shows the previous close; 0.0011 is drawn as
    // it is and, being below 3000, in the falling colour. Amounts are scaled by size: 234567890 /
    // 100000000 gives 2.35 and 23456 / 10000 gives 2.35, each with its own unit.
    const struct {
        const char* name;
        float last, change, percent, amount;
        Texts texts;
    } cases[] = {
        {"no trade yet: the previous close, flat",
         0.001f,
         0,
         0,
         0,
         {{U("上综"), kName}, {"3000.00", kFlat}, {"0.00%", kName}, {"0.00%", kName}, {"0.00", kName}}},
        {"0.0011 is a value",
         0.0011f,
         0,
         0,
         0,
         {{U("上综"), kName}, {"0.00", kFall}, {"0.00%", kName}, {"0.00%", kName}, {"0.00", kName}}},
        {"rising, hundred millions",
         3010.5f,
         10.5f,
         0.35f,
         234567890.0f,
         {{U("上综"), kName}, {"3010.50", kRise}, {"+10.50", kRise}, {"0.35%", kRise}, {U("2.35亿"), kFlat}}},
        {"falling, ten thousands",
         2990.0f,
         -10.0f,
         -0.33f,
         23456.0f,
         {{U("上综"), kName},
          {"2990.00", kFall},
          {"-10.00", kFall},
          {"-0.33%", kFall},
          {U("2.35万"), kFlat}}},
        {"small amount: no unit",
         3000.0f,
         0,
         0,
         0.5f,
         {{U("上综"), kName}, {"3000.00", kFlat}, {"0.00%", kName}, {"0.00%", kName}, {"0.51", kFlat}}},
    };
    for (const auto& c : cases) {
        set(c.last, c.change, c.percent, c.amount);
        EXPECT_EQ(Drawn(m), c.texts) << c.name;
    }
    // Without the stock in the table nothing stands for a missing value.
    g_MyRemoveStocks();
    set(0, 0, 0, 0);
    // Four texts instead of five, although set still wrote 3000 into m_fPreClose: the fallback for
    // the last price needs the stock in the table, not just that member.
    EXPECT_EQ(Drawn(m).size(), 4u);
    // A hidden module draws nothing.
    m.m_bHide = 1;
    EXPECT_TRUE(Drawn(m).empty());
}

TEST_F(IndexModuleDrawTest, TheNameEndsWhereTheFirstFieldBeginsByTheCharacterWidth) {
    const int w = view->m_nCharWidth;
    ASSERT_GT(w, 0);
    CIndexModule m;
    m.SetStockID(1399001);
    m.init();
    m.Size(CRect(10, 2, 290, 26));
    EXPECT_EQ(m.m_rect, CRect(10, 2, 290, 26));
    // The first field begins three and a half characters after the module's left edge and is seven
    // wide. At a character width of 8 that is 10 + 28 = 38 to 38 + 56 = 94.
    EXPECT_EQ(m.GetField(0)->m_rect, CRect(10 + 7 * w / 2, 2, 10 + 7 * w / 2 + 7 * w, 26));
    RecordedCanvas canvas;
    m.Draw(&canvas.dc, 1);
    const auto texts = canvas.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, U("深成"));
    // Four pixels in from the module's left edge at 10.
    EXPECT_EQ(texts[0].rect.left, 14);
    EXPECT_EQ(texts[0].fontHeight, -12) << "the child view's 12-pixel bold face";
    EXPECT_EQ(texts[0].fontWeight, 700);
}

TEST_F(IndexModuleDrawTest, ShortNamesByStockId) {
    const struct {
        LONG id;
        const char* name;
    } cases[] = {{1, "上综"},       {10, "上180"},     {1399001, "深成"}, {1399300, "沪深"}, {300, "沪深"},
                 {1399101, "中小"}, {1399106, "深综"}, {1399006, "创业"}, {600000, ""}};
    for (const auto& c : cases) {
        EXPECT_STREQ(CIndexModule::ShortName(c.id), c.name) << c.id;
        CIndexModule m;
        m.SetStockID(c.id);
        m.init();
        m.Size(CRect(0, 0, 300, 24));
        EXPECT_EQ(Drawn(m).front().first, U(c.name)) << c.id;
    }
}

TEST_F(IndexModuleDrawTest, TheMenuCommandSwitchesBetweenPartners) {
    CIndexModule m;
    m.SetStockID(1);
    m.init();
    // Fills a new menu each time, so an item from an earlier call cannot remain. The result is
    // empty when the module adds no item.
    auto itemText = [&m]() {
        CMenu menu;
        menu.CreatePopupMenu();
        m.AddMenu(&menu, CPoint(0, 0));
        CString text;
        if (menu.GetMenuItemCount() == 1) {
            EXPECT_EQ(menu.GetMenuItemID(0), CIndexModule::kSwitchCommand);
            menu.GetMenuString(0, text, MF_BYPOSITION);
        }
        return std::string(static_cast<LPCTSTR>(text));
    };
    EXPECT_EQ(itemText(), "切换为上180指数");
    // The command changes the stock id itself, so the next menu offers the way back: 1 to 10, then
    // 10 to 1.
    EXPECT_EQ(m.OnCmdMsg(CIndexModule::kSwitchCommand), 1);
    EXPECT_EQ(m.GetStockID(), 10);
    EXPECT_EQ(itemText(), "切换为上证指数");
    m.OnCmdMsg(CIndexModule::kSwitchCommand);
    EXPECT_EQ(m.GetStockID(), 1);
    EXPECT_EQ(itemText(), "切换为上180指数");
    EXPECT_EQ(m.OnCmdMsg(33000), 1) << "every command counts as handled";
    EXPECT_EQ(m.GetStockID(), 1);

    // The second pair, 1399001 and 1399106, switches in the same manner.
    m.SetStockID(1399001);
    EXPECT_EQ(itemText(), "切换为深证综指");
    m.OnCmdMsg(CIndexModule::kSwitchCommand);
    EXPECT_EQ(m.GetStockID(), 1399106);
    EXPECT_EQ(itemText(), "切换为深证成指");
    m.SetStockID(1399006);
    EXPECT_EQ(itemText(), "") << "no partner, no item";
    m.OnCmdMsg(CIndexModule::kSwitchCommand);
    EXPECT_EQ(m.GetStockID(), 1399006);
}

TEST_F(IndexModuleDrawTest, SetStockIdWithTheSameIdKeepsTheValues) {
    CIndexModule m;
    // Here init comes before the stock id, the reverse of the other tests; SetStockID alone must
    // then fill in the previous close.
    m.init();
    m.SetStockID(1);
    for (int i = 0; i < CIndexModule::kFieldCount; ++i) {
        EXPECT_EQ(m.GetField(i)->m_fPreClose, 3000.0f);
        EXPECT_EQ(m.GetField(i)->m_bStatusBar, 1);
        EXPECT_EQ(m.GetField(i)->m_nFieldID, CIndexModule::kFieldIds[i]);
        // Every field gets a different value, 5 to 5 + i, so field 3 holding 8 below shows that
        // its own value was kept.
        m.GetField(i)->m_fValue = 5.0f + static_cast<float>(i);
    }
    m.SetStockID(1);
    EXPECT_EQ(m.GetField(3)->m_fValue, 8.0f);
    // A new id clears the values, and with no such stock in the table the previous close falls to
    // 0 too, instead of keeping the 3000 of the old stock.
    m.SetStockID(10);  // not in the table
    for (int i = 0; i < CIndexModule::kFieldCount; ++i) {
        EXPECT_EQ(m.GetField(i)->m_fValue, 0.0f);
        EXPECT_EQ(m.GetField(i)->m_fPreClose, 0.0f);
    }
}

}  // namespace
}  // namespace shelltest
