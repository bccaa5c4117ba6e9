// The commodity ranking list: request 804 bytes, reply decoding and application, the flash and
// its fade, tabs, sorting, opening the main quote page, and failures of the server.
#include "RankingFixture.h"

#include "src/blocksets/Group.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/Index.h"
#include "tools/quotesim/Frame.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/Msg.h"
#include "platform/user/MessageLoop.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace hl = platform::display::headless;
using namespace ranktest;
using pricegrid::kFlash1;
using pricegrid::kFlash2;
using pricegrid::kFlash3;

// Puts two bytes together low byte first: 0x24 then 0x03 give 0x0324, which is 804. The casts to
// uint8_t keep a byte of 0x80 or more from being sign-extended into the high half. Nothing checks
// the range, so b must hold at least at + 2 bytes.
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// ---- request and reply bytes --------------------------------------------------------------------

TEST(RankDataTest, RequestBytesAreLittleEndianAndZeroFilled) {
    // The arguments land in 16-bit places: 4 (market) at offset 0, 7 (first place) at 6, 15
    // (count) at 8, 11 (sort) at 10, with the direction 1 at 12. Offset 2 carries 0x0324, the
    // request number 804, which the caller does not pass.
    const std::string b = pricegrid::EncodeRankRequest({4, 7, 15, 11, 1});
    const unsigned char expected[21] = {4, 0, 0x24, 0x03, 0, 0, 7, 0, 15, 0, 11,
                                        0, 1, 0,    0,    0, 0, 0, 0, 0,  0};
    // An ASSERT, because memcmp below reads 21 bytes and may not run over a shorter string.
    ASSERT_EQ(b.size(), 21u);
    EXPECT_EQ(0, std::memcmp(b.data(), expected, 21));
}

// Decoding is all or nothing: the result is an optional that stays empty when head, count and body
// size disagree, so a caller does not get a partly read list.
TEST(RankDataTest, ReplyRecordsMustLieInsideTheBody) {
    Rec r{3400001, "ABCDEFGHIJKL", "0123456789abcdef", 78.f};
    r.last = 80.f;
    r.oi = 1234.f;
    // Market 3, first place 5 and total 40 are three different numbers, so head fields read from
    // each other's offsets would show.
    const std::string good = ReplyBody(3, 5, 40, {r, r});
    auto reply = pricegrid::DecodeRankReply(good.data(), good.size());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->market, 3);
    EXPECT_EQ(reply->first, 5);
    EXPECT_EQ(reply->total, 40);
    ASSERT_EQ(reply->records.size(), 2u);
    // Code and name fill their fields without a terminator and are cut there.
    EXPECT_EQ(reply->records[0].code, "ABCDEFGHIJKL");
    EXPECT_EQ(reply->records[0].name, "0123456789abcdef");
    // A field that ends inside a double-byte character keeps only whole characters.
    Rec cut{3400001, "ABCDEFGHIJK\xC3", "美原油连续合约A\xC3", 78.f};
    // In GBK the seven Chinese characters take 14 bytes, the A is the 15th and 0xC3, the first
    // half of a character, the 16th. The cut therefore falls on the last byte of the field, and
    // the decoder has to drop that byte alone.
    const std::string cutBody = ReplyBody(3, 0, 1, {cut});
    const auto cutReply = pricegrid::DecodeRankReply(cutBody.data(), cutBody.size());
    ASSERT_TRUE(cutReply);
    EXPECT_EQ(cutReply->records[0].code, "ABCDEFGHIJK");
    EXPECT_EQ(cutReply->records[0].name, "美原油连续合约A");
    EXPECT_FLOAT_EQ(reply->records[1].Field(pricegrid::rankfield::kLast), 80.f);
    EXPECT_FLOAT_EQ(reply->records[1].Field(pricegrid::rankfield::kOpenInterest), 1234.f);

    // A body one byte short of its records, a head cut short, a count far beyond the body.
    EXPECT_FALSE(pricegrid::DecodeRankReply(good.data(), good.size() - 1));
    EXPECT_FALSE(pricegrid::DecodeRankReply(good.data(), 23));
    std::string lying = good;
    // Just the count is altered and the size passed in stays true, so the refusal has to come from
    // comparing the two.
    lying[8] = static_cast<char>(0xFF);
    lying[9] = static_cast<char>(0xFF);
    EXPECT_FALSE(pricegrid::DecodeRankReply(lying.data(), lying.size()));
}

// ---- applying replies -------------------------------------------------------------------------

class ApplyTest : public UiFixture {
protected:
    // The contracts are registered before the view exists because applying a reply looks each
    // record's id up and stops at one it does not know. A test here that uses another id has to
    // add it first, unless it wants that stop.
    void SetUp() override {
        UiFixture::SetUp();
        AddContract(3400001, "美原油连续", 78.f);
        AddContract(3400002, "美黄金连续", 2000.f);
        AddContract(3400003, "美白银连续", 23.f);
        view = std::make_unique<TimedGridView>(900001);
        ASSERT_TRUE(view->Create(CRect(0, 0, 1000, 400), &host, 11));
        Drain();
    }
    // The view is a child of the fixture's host window, so it goes before the base class takes its
    // own objects down.
    void TearDown() override {
        view.reset();
        UiFixture::TearDown();
    }
    // Row 0 holds the titles, so place n of the ranking, counted from 0, is row n + 1. A row or
    // column out of range throws from at() and fails the test instead of reading stray memory.
    const cell_item_s& Cell(int row, int col) { return view->list.rows.at(row).at(col); }
    // Sends the records through the real encoding and decoding before the list sees them, so
    // fields are cut and laid out as in a server reply. The optional is dereferenced unchecked:
    // recs must encode to a valid body. Returns what the list's apply returns, false when a
    // contract is unknown.
    bool Apply(uint16_t first, uint16_t total, const std::vector<Rec>& recs) {
        pricegrid::RankReply reply;
        const std::string body = ReplyBody(3, first, total, recs);
        reply = *pricegrid::DecodeRankReply(body.data(), body.size());
        return view->list.apply(reply);
    }
    // A crude oil record around a previous settlement of 78: the open equals it, the high of 81 is
    // above and the low of 77 below, which gives one price for each of the three colours. A settle
    // of 0 stands for no settlement yet and shows as "--".
    static Rec Oil(float last, float oi = 5000.f) {
        Rec r{3400001, "CL", "美原油连续", 78.f};
        r.curVol = 3, r.oi = oi, r.settle = 0, r.open = 78.f, r.high = 81.f, r.low = 77.f, r.last = last;
        r.total = 900, r.amount = 123456.789f, r.bid = last - 0.01f, r.bidVol = 12, r.ask = last + 0.01f,
        r.askVol = 9;
        return r;
    }
    std::unique_ptr<TimedGridView> view;
};

TEST_F(ApplyTest, TextsAndColoursFollowThePreviousSettlement) {
    Rec gold{3400002, "GC", "美黄金连续", 0.f};  // no previous settlement
    gold.last = 2010.f, gold.settle = 2001.f, gold.open = 0.f;
    Rec silver{3400003, "SI", "美白银连续", 23.f};
    silver.last = 22.5f, silver.open = 23.f, silver.settle = 22.7f;
    // Worked for the oil row: 80 - 78 = 2.000 in column 5 and 2 / 78 = 2.564 percent in column 4.
    // Silver gives (22.5 - 23) / 23 = -2.174 percent. Gold has a previous settlement of 0, so no
    // percentage can be formed and the cell shows 0.000 in the rising colour.
    ASSERT_TRUE(Apply(0, 3, {Oil(80.f), gold, silver}));
    struct Case {
        int row, col;
        const char* text;
        COLORREF colour;
    } cases[] = {
        {1, 0, "1", pricegrid::kGrey},
        {1, 1, "CL", pricegrid::kGrey},
        {1, 2, "美原油连续", 0xA6FDF5},
        {1, 3, "80.000", pricegrid::kUpColor},
        {1, 4, "2.564", pricegrid::kUpColor},
        {1, 5, "2.000", pricegrid::kUpColor},
        {1, 8, "12", pricegrid::kUpColor},
        {1, 9, "9", pricegrid::kDownColor},
        {1, 12, "5000", pricegrid::kGrey},
        {1, 13, "--", pricegrid::kGrey},
        {1, 15, "123456.79", 0xFFFF00},
        {1, 16, "78.000", pricegrid::kGrey},
        {1, 18, "77.000", pricegrid::kDownColor},
        {1, 19, "--", pricegrid::kGrey},
        {2, 4, "0.000", pricegrid::kUpColor},
        {2, 19, "2001.000", pricegrid::kUpColor},
        {3, 3, "22.500", pricegrid::kDownColor},
        {3, 4, "-2.174", pricegrid::kDownColor},
        {3, 16, "23.000", pricegrid::kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(Cell(c.row, c.col).text, c.text);
        EXPECT_EQ(Cell(c.row, c.col).text_color, c.colour);
    }
    // The contract id is kept on the cells themselves, here in a column well away from the code;
    // the double-click test reads it from a clicked cell in the same way.
    EXPECT_EQ(Cell(2, 7).stock_id, 3400002);
}

TEST_F(ApplyTest, ChangesFlashAndFadeInThreeSteps) {
    ASSERT_TRUE(Apply(0, 2, {Oil(80.f)}));
    EXPECT_EQ(Cell(1, 3).bk_color, 0u);  // a contract new in its row does not flash

    // The same contract in the same row, so the new values are compared with the old: last goes
    // from 80 to 80.5 and open interest from 5000 to 5001. Cells whose value stayed the same keep
    // a background of 0.
    ASSERT_TRUE(Apply(0, 2, {Oil(80.5f, 5001.f)}));
    EXPECT_EQ(Cell(1, 3).bk_color, kFlash1);   // last
    EXPECT_EQ(Cell(1, 12).bk_color, kFlash1);  // open interest
    EXPECT_EQ(Cell(1, 13).bk_color, kFlash1);  // 日增 follows the open interest
    EXPECT_EQ(Cell(1, 14).bk_color, 0u);       // previous settlement unchanged
    EXPECT_EQ(Cell(1, 1).bk_color, 0u);        // code and name never flash

    const COLORREF steps[] = {kFlash2, kFlash3, 0};
    for (size_t i = 0; i < 3; ++i) {
        // One call moves a lit cell one step on and reports whether anything is still lit. The
        // third call reaches 0 and returns false, the sign that no further step is needed.
        const bool lit = view->list.fade_step();
        EXPECT_EQ(Cell(1, 3).bk_color, steps[i]) << i;
        EXPECT_EQ(lit, i < 2);
    }
}

TEST_F(ApplyTest, MovedContractsDoNotFlashAndALastPriceOfZeroClearsTheRow) {
    Rec gold{3400002, "GC", "美黄金连续", 2000.f};
    gold.last = 2010.f;
    ASSERT_TRUE(Apply(0, 2, {Oil(80.f), gold}));
    // The two contracts swap rows. The figures in both rows differ greatly from before, but they
    // belong to another contract, so a flash would announce a price move that did not happen.
    ASSERT_TRUE(Apply(0, 2, {gold, Oil(81.f)}));
    for (int c = 3; c < pricegrid::kRankColumns; ++c) {
        EXPECT_EQ(Cell(1, c).bk_color, 0u) << c;
        EXPECT_EQ(Cell(2, c).bk_color, 0u) << c;
    }
    // The order is now the same as in the reply before, so oil in row 2 is compared with its own
    // 81 and flashes at 82. That also gives the next reply a lit cell to put out.
    ASSERT_TRUE(Apply(0, 2, {gold, Oil(82.f)}));
    EXPECT_EQ(Cell(2, 3).bk_color, kFlash1);
    // A last price of 0 does change the cell, yet the flash lit by the previous reply has to go
    // and no new one may start.
    ASSERT_TRUE(Apply(0, 2, {gold, Oil(0.f)}));
    for (int c = 3; c < pricegrid::kRankColumns; ++c) EXPECT_EQ(Cell(2, c).bk_color, 0u) << c;
}

TEST_F(ApplyTest, AnUnknownContractStopsTheReplyAndRowsFollowTheTotal) {
    ASSERT_TRUE(Apply(0, 0, {}));
    EXPECT_EQ(view->list.rows.size(), 1u);  // a total of 0 leaves room for a later one
    Rec stranger{3499999, "XX", "unknown", 1.f};
    stranger.last = 2.f;
    Rec gold{3400002, "GC", "美黄金连续", 2000.f};
    // The total of 5 sizes the list to six rows with the titles before the records are read. Oil
    // is then written to row 1, the unknown id ends the loop, and gold never reaches row 3. What
    // was applied before the stop stays, although the result is false.
    EXPECT_FALSE(Apply(0, 5, {Oil(80.f), stranger, gold}));
    ASSERT_EQ(view->list.rows.size(), 6u);
    EXPECT_EQ(Cell(1, 1).text, "CL");
    EXPECT_EQ(Cell(3, 1).text, "--");
    // Places without a record still carry their number, so the list has its full length before the
    // data arrives.
    EXPECT_EQ(Cell(5, 0).text, "5");
    // Records beyond the rows are ignored; a smaller total drops rows.
    ASSERT_TRUE(Apply(1, 2, {gold, Oil(80.f)}));
    // First place 1 puts gold in row 2. Oil would go to row 3, but a total of 2 leaves rows 0 to
    // 2, so it is passed over, and this still counts as success.
    EXPECT_EQ(view->list.rows.size(), 3u);
    EXPECT_EQ(Cell(2, 1).text, "GC");
    // The count includes the title row: two contracts make 3.
    EXPECT_EQ(view->list.get_total_row(), 3);
}

// ---- against the simulator ---------------------------------------------------------------------

// While the precious-metals session is not connected the ranking says so, and how to connect,
// under its titles; once it is connected the notice goes.
TEST_F(ApplyTest, TheRankingSaysWhenTheMetalsSessionIsNotConnected) {
    // Draws the list into a memory DC with a recorder attached and returns the texts drawn. The
    // "|" after each text keeps a search from matching across two neighbouring calls. The old
    // bitmap is selected back because bmp is destroyed before dc, and a bitmap should not be
    // deleted while a DC holds it.
    auto drawnTexts = [&] {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        bmp.CreateBitmap(1000, 400, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        view->list.on_draw(&dc, CRect(0, 20, 1000, 400));
        dc.SetRecorder(nullptr);
        dc.SelectObject(old);
        std::string all;
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
            all += call.text + "|";
        return all;
    };
    ASSERT_EQ(child->m_GJSDataSocket.m_bConnected, 0);
    const std::string notConnected = drawnTexts();
    // The recorder keeps its texts in UTF-8 while the notices are GBK strings, so they are
    // converted before the search.
    EXPECT_NE(notConnected.find(platform::GbkToUtf8(pricegrid::kNotConnected)), std::string::npos)
        << notConnected;
    EXPECT_NE(notConnected.find(platform::GbkToUtf8(pricegrid::kHowToConnect)), std::string::npos)
        << notConnected;
    EXPECT_NE(notConnected.find(platform::GbkToUtf8("代码")), std::string::npos) << "the titles stay";
    view->Invalidate();
    Drain();
    hl::SaveWindowPng(host.m_hWnd, PngFolder() + "/ranking_not_connected.png");

    // Only the flag is set, no connection is made: the notice depends on this field. It is put
    // back to 0 straight after drawing, so that the rest of the test and the teardown find the
    // session as it was.
    child->m_GJSDataSocket.m_bConnected = 1;
    const std::string connected = drawnTexts();
    child->m_GJSDataSocket.m_bConnected = 0;
    EXPECT_EQ(connected.find(platform::GbkToUtf8(pricegrid::kNotConnected)), std::string::npos) << connected;
}

// The day's amount of a busy contract (eleven digits before the point) fits its column whole in
// the font it is drawn with, with its neighbours' texts beside it.
TEST_F(ApplyTest, ALargeAmountFitsItsColumn) {
    Rec oil = Oil(80.f);
    oil.amount = 98765432000.f;
    ASSERT_TRUE(Apply(0, 1, {oil}));
    // The text is taken from the cell and not written out here, because a float of this size moves
    // in steps of 8192 and does not hold 98765432000 exactly. Eleven digits, the point and two
    // decimals make the 14 characters asked for below.
    const std::string amount = Cell(1, 15).text;
    ASSERT_GE(amount.size(), 14u) << amount;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(2400, 400, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    // Column 15 is the amount. The list is scrolled to it and drawn 2400 wide, so that the column
    // is not cut by the right edge, in which case its text would not be drawn.
    view->list.set_pos_h(15);
    view->list.on_draw(&dc, CRect(0, 20, 2400, 400));
    dc.SetRecorder(nullptr);
    bool drawn = false;
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
        if (call.text != amount) continue;
        drawn = true;
        // Rebuilds the font from what the recorder noted for this very call, so the width is
        // measured with the height, weight and face used in drawing. The face name goes back to
        // GBK for LOGFONT, and snprintf keeps it within the field with its terminator.
        LOGFONT lf{};
        lf.lfHeight = call.fontHeight;
        lf.lfWeight = call.fontWeight;
        const std::string face = platform::Utf8ToGbk(call.fontFace);
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* oldFont = dc.SelectObject(&font);
        EXPECT_LE(dc.GetTextExtent(CString(amount.c_str())).cx, call.rect.right - call.rect.left) << amount;
        // The font is local to this pass of the loop and has to leave the DC before it is
        // destroyed.
        dc.SelectObject(oldFont);
    }
    dc.SelectObject(old);
    // Without this flag the test would pass when the amount was not drawn at all, since the loop
    // would then compare nothing.
    EXPECT_TRUE(drawn) << amount;
    view->Invalidate();
    Drain();
    hl::SaveWindowPng(host.m_hWnd, PngFolder() + "/ranking_large_amount.png");
}

// A column the list's right edge cuts shows none of its texts: a right-aligned price would leave
// its leading digits there, to be read as a figure of their own.
TEST_F(ApplyTest, AColumnCutByTheRightEdgeShowsNoPartOfItsTexts) {
    Rec gold{3400002, "GC", "美黄金连续", 2045.1f};
    gold.last = 2021.54f, gold.settle = 2045.1f, gold.open = 2017.76f;
    ASSERT_TRUE(Apply(0, 2, {Oil(80.f), gold}));
    const CRect list = view->list.get_rect();
    // Preconditions: the last column in view must begin inside the list and end outside it. If
    // column widths or the window size change so that no column is cut, the test stops here
    // instead of passing without having tried anything.
    ASSERT_LT(view->list.cell_rect(1, view->list.get_end_col()).left, list.right);
    ASSERT_GT(view->list.cell_rect(1, view->list.get_end_col()).right, list.right) << "no column is cut";
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(1000, 400, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    view->list.on_draw(&dc, list);
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
    int texts = 0;
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
        EXPECT_LE(call.rect.right, list.right) << call.text;
        ++texts;
    }
    // Guards against an empty drawing, for which the loop above would hold trivially.
    EXPECT_GT(texts, 20);
}

class ListServerTest : public ServerFixture {
protected:
    // Creates a view with a number of its own and waits until the list is filled by the simulator.
    // The size is tested before the cells because Cell throws on a row that does not exist yet.
    // Row 15 is the last of the fifteen in view, so once it has a code the screen is taken as
    // loaded.
    void MakeView() {
        view = std::make_unique<TimedGridView>(910000 + ++s_next);
        ASSERT_TRUE(view->Create(CRect(0, 0, 1000, 400), &host, 11));
        ASSERT_TRUE(PumpUntil([&] {
            return view->list.rows.size() > 20 && !Cell(15, 1).text.empty() && Cell(15, 1).text != "--";
        }));
    }
    void TearDown() override {
        view.reset();
        ServerFixture::TearDown();
    }
    const cell_item_s& Cell(int row, int col) { return view->list.rows.at(row).at(col); }
    // A copy of one column's texts, title included, for comparing the list before and after an
    // event.
    std::vector<std::string> Column(int col) {
        std::vector<std::string> out;
        for (const auto& row : view->list.rows) out.push_back(row.at(col).text);
        return out;
    }
    // A reply put into the view's slot as the connection would, then message 2135.
    void Inject(const std::string& body) {
        CCommData* slot = child->m_GJSDataSocket.GetCommDataByID(static_cast<DWORD>(view->data_id()));
        ASSERT_NE(slot, nullptr);
        quotesim::FrameHeader head;
        head.type = 2004;
        head.dataId = static_cast<uint32_t>(view->data_id());
        const std::string frame = quotesim::EncodeFrame(head, body, quotesim::ByteOrder::Little);
        // The slot receives a complete frame with the view's own data id. SendMessage returns only
        // after the view has handled the message, so callers can check the list at once, without
        // pumping.
        slot->ProcRecv(frame.data(), static_cast<LONG>(frame.size()));
        ::SendMessage(view->m_hWnd, CGJSDataSocket::kMsgReply, 0, 0);
    }
    // Returns the number of requests really seen, also when the wait ran out, so the caller has to
    // compare it with n.
    size_t WaitRequests(size_t n) {
        PumpUntil([&] { return RankRequests().size() >= n; });
        return RankRequests().size();
    }
    struct Req {
        uint16_t market, first, count, sort1;
        uint8_t ascending;
    };
    // Offsets as in the request encoding: offset 2, the request number, is left out and checked
    // separately. The body must have at least 13 bytes.
    static Req Decode(const quotesim::Frame& f) {
        return {Le16(f.body, 0), Le16(f.body, 6), Le16(f.body, 8), Le16(f.body, 10),
                static_cast<uint8_t>(f.body[12])};
    }
    std::unique_ptr<TimedGridView> view;
    static inline int s_next = 0;
};

TEST_F(ListServerTest, RequestsCarryTheVisiblePlacesSortAndMarket) {
    MakeView();
    auto reqs = RankRequests();
    ASSERT_EQ(reqs.size(), 1u);
    const quotesim::Frame& first = reqs[0];
    EXPECT_EQ(first.order, quotesim::ByteOrder::Little);
    EXPECT_EQ(first.head.mark, 0x0111);
    EXPECT_EQ(first.head.mark2, 0x4000);
    EXPECT_EQ(first.head.dataId, static_cast<uint32_t>(view->data_id()));
    EXPECT_EQ(first.head.length, 21u);
    EXPECT_EQ(first.body.size(), 21u);
    EXPECT_EQ(Le16(first.body, 2), 804);
    struct Expect {
        const char* step;
        std::function<void()> act;
        Req req;
    };
    // The list is 380 high: timer 111 asks for places 0 .. 19; 15 rows are in view.
    const Req initial = Decode(first);
    EXPECT_EQ(initial.market, 3);
    EXPECT_EQ(initial.first, 0);
    EXPECT_EQ(initial.count, 19);
    EXPECT_EQ(initial.sort1, 1);
    EXPECT_EQ(initial.ascending, 0);
    EXPECT_EQ(data_id_to_hwnd.at(view->data_id()), view->m_hWnd);
    // Both end rows are in view, hence the + 1. The steps below expect this number as their count.
    const int visible = view->list.get_end_row() - view->list.get_start_row() + 1;
    EXPECT_EQ(visible, 15);

    // The steps build on each other and cannot be reordered: a line down moves the first place
    // from 0 to 1, activation asks again from 1, one wheel notch of -120 adds three lines to make
    // 4, and the down key's request starts at 0 again.
    const Expect steps[] = {
        {"RequestData (222)", [&] { view->RequestData(); }, {3, 0, 15, 1, 0}},
        {"scroll (444)", [&] { ::SendMessage(view->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0); }, {3, 1, 15, 1, 0}},
        {"activation (444)",
         [&] { ::SendMessage(view->m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0); },
         {3, 1, 15, 1, 0}},
        {"wheel (444)", [&] { view->MouseWheel(0, -120, CPoint(50, 50)); }, {3, 4, 15, 1, 0}},
        {"down key (444)", [&] { ::SendMessage(view->m_hWnd, WM_KEYDOWN, VK_DOWN, 0); }, {3, 0, 15, 1, 0}},
    };
    for (const Expect& s : steps) {
        SCOPED_TRACE(s.step);
        const size_t before = RankRequests().size();
        s.act();
        // Asks for exactly one more request, so a step that has sent two by then fails as well.
        ASSERT_EQ(WaitRequests(before + 1), before + 1);
        const Req r = Decode(RankRequests().back());
        EXPECT_EQ(r.market, s.req.market);
        EXPECT_EQ(r.first, s.req.first);
        EXPECT_EQ(r.count, s.req.count);
        EXPECT_EQ(r.sort1, s.req.sort1);
        EXPECT_EQ(r.ascending, s.req.ascending);
    }
    // The request bytes do not tell which timer led to them; the log of fired timers shows that
    // both took part.
    EXPECT_NE(std::find(view->fired.begin(), view->fired.end(), grid_view::kTimerNeedData),
              view->fired.end());
    EXPECT_NE(std::find(view->fired.begin(), view->fired.end(), grid_view::kTimerNeedData2),
              view->fired.end());
}

TEST_F(ListServerTest, AMarketStepFlashesCellsThatFadeAway) {
    MakeView();
    const auto fadeBefore = std::count(view->fired.begin(), view->fired.end(), grid_view::kTimerFade);
    (void)fadeBefore;
    auto anyLit = [&] {
        for (const auto& row : view->list.rows)
            for (const auto& cell : row)
                if (cell.bk_color == kFlash1) return true;
        return false;
    };
    market.Advance();
    ASSERT_TRUE(PumpUntil(anyLit));
    const std::string png = PngFolder() + "/ranking_list_flash.png";
    hl::SaveWindowPng(host.m_hWnd, png);
    // The fade visits the rows and columns in view; the others keep their flash until shown.
    auto allDark = [&] {
        // Columns 0 to 2 count as in view at any horizontal position. Of the others, those
        // scrolled off to the left are skipped, as the fade does not reach them.
        const grid_ctrl& l = view->list;
        for (int r = l.get_start_row(); r <= l.get_end_row(); ++r)
            for (int c = 0; c <= l.get_end_col(); ++c)
                if ((c < 3 || c >= l.get_start_col()) && l.rows[r][c].bk_color != 0) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(allDark, 3000));
    // Once nothing is lit the fade timer is gone.
    const auto fades = std::count(view->fired.begin(), view->fired.end(), grid_view::kTimerFade);
    // The condition is never true, so this simply runs the message loop for 900 ms. A fade timer
    // still alive would add to the count in that time.
    hl::PumpUntil([] { return false; }, 900);
    EXPECT_EQ(std::count(view->fired.begin(), view->fired.end(), grid_view::kTimerFade), fades);
}

TEST_F(ListServerTest, BrokenRepliesLeaveTheListIntact) {
    MakeView();
    const auto codes = Column(1);
    const auto lasts = Column(3);
    Rec oil{3400001, "CL", "x", 1.f};
    oil.last = 5.f;
    std::string body = ReplyBody(3, 0, 27, {oil, oil});
    // Records announced beyond the body, a body shorter than the head, another market's reply.
    Inject(body.substr(0, body.size() - 1));
    Inject(body.substr(0, 20));
    // This body is well formed and would be applied if it were for market 3; the market number
    // alone has to turn it away.
    Inject(ReplyBody(4, 0, 27, {oil}));
    EXPECT_EQ(Column(1), codes);
    EXPECT_EQ(Column(3), lasts);

    // The server's own failures: each closes or stalls the connection.
    for (const char* fault : {"truncate 30 type=2004 times=1", "garbage 64 type=2004 times=1",
                              "oversize 106497 type=2004 times=1", "split 7 type=2004 times=1"}) {
        SCOPED_TRACE(fault);
        // The fault is armed before the request because it acts on the reply of type 2004, and
        // times=1 lets it hit once.
        ASSERT_TRUE(server.AddFault(fault));
        view->RequestData();
        hl::PumpUntil([] { return false; }, 1100);
        EXPECT_EQ(Column(1), codes);
        server.ClearFaults();
        // A fault may have cost the connection. It is restored here, after the faults are cleared,
        // so that the next one meets a working session.
        if (!child->m_GJSDataSocket.m_bConnected) {
            child->m_GJSDataSocket.ConnectSvr();
            ASSERT_TRUE(PumpUntil([&] { return child->m_GJSDataSocket.m_bConnected == 1; }, 5000));
        }
    }
}

TEST_F(ListServerTest, ATabSwitchClearsTheRowsAndDropsTheOldMarket) {
    MakeView();
    const size_t before = RankRequests().size();
    const CRect tab1 = view->tabs.get_tab(1)->rect;
    hl::ClickClient(view->m_hWnd, tab1.CenterPoint());
    Drain();
    EXPECT_EQ(view->tabs.current, 1);
    // The old rows are gone before the new market has answered; only the titles stay, so no
    // figures of market 3 appear under the tab of market 4.
    EXPECT_EQ(view->list.rows.size(), 1u);
    ASSERT_GT(WaitRequests(before + 1), before);
    // Looks at the first request after the click, by its index, and not at the latest one: already
    // that one must name the new market.
    EXPECT_EQ(Decode(RankRequests()[before]).market, 4);
    // 30 rows are the titles and 29 contracts. The rows can exist before their records do, so the
    // wait also covers the first code.
    ASSERT_TRUE(PumpUntil([&] { return view->list.rows.size() == 30 && Cell(1, 1).text != "--"; }));
    // Market 4, code descending: the spot contracts (TJ...) before COMEX's.
    EXPECT_EQ(Cell(1, 1).text, "TJWGOO");
    // A late reply of the old market changes nothing.
    const auto codes = Column(1);
    Rec oil{3400001, "CL", "x", 1.f};
    oil.last = 5.f;
    Inject(ReplyBody(3, 0, 27, {oil}));
    EXPECT_EQ(Column(1), codes);
}

// Every tab switch announces the connection's lead contract (美原油连续) again to the list's
// host, whichever market the new tab ranks: a pack's charts show it until a contract is chosen.
TEST_F(ListServerTest, ATabSwitchAnnouncesTheLeadContractAgain) {
    MakeView();
    std::vector<int> announced;
    // Registered after MakeView, so that announcements made while the first list was loading are
    // not in the vector.
    view->RegCbSelStock([&](int id) { announced.push_back(id); });
    hl::ClickClient(view->m_hWnd, view->tabs.get_tab(1)->rect.CenterPoint());
    Drain();
    ASSERT_EQ(view->tabs.current, 1);
    ASSERT_TRUE(PumpUntil([&] { return !announced.empty(); }, 5000));
    // Comparing the whole vector also catches a second announcement, not just a wrong id.
    EXPECT_EQ(announced, std::vector<int>{head_id});
    EXPECT_EQ(head_id, 3400001);
}

TEST_F(ListServerTest, TitleClicksSortAndColumnZeroNever) {
    MakeView();
    // Tells whether a click on a title led to a new request. For column 0 none is expected, so
    // that call lasts until the wait in WaitRequests runs out.
    auto clickTitle = [&](int col) {
        const size_t before = RankRequests().size();
        hl::ClickClient(view->m_hWnd, view->list.cell_rect(0, col).CenterPoint());
        return WaitRequests(before + 1) > before;
    };
    EXPECT_FALSE(clickTitle(0));
    EXPECT_EQ(view->list.sort_col, 1);
    ASSERT_TRUE(clickTitle(3));
    EXPECT_EQ(view->list.sort_col, 3);
    // A newly chosen column starts ascending, and a second click on the same title turns the
    // direction round.
    EXPECT_EQ(view->list.ascending, 1);
    Req r = Decode(RankRequests().back());
    // The request carries a sort number of the protocol and not the column: column 3 is sent as
    // 11, while column 1 happens to be 1.
    EXPECT_EQ(r.sort1, 11);
    EXPECT_EQ(r.ascending, 1);
    // The rows follow the server's next reply: last prices in view rise, then fall.
    auto ordered = [&](bool ascending) {
        const grid_ctrl& l = view->list;
        // Compares neighbours, so it ends one row before the last in view. Equal prices pass in
        // both directions. The texts must be numbers, since stod throws on "--".
        for (int r = l.get_start_row(); r < l.get_end_row(); ++r) {
            const double a = std::stod(l.rows[r][3].text), b = std::stod(l.rows[r + 1][3].text);
            if (ascending ? a > b : a < b) return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return ordered(true); }));
    ASSERT_TRUE(clickTitle(3));
    EXPECT_EQ(view->list.ascending, 0);
    r = Decode(RankRequests().back());
    EXPECT_EQ(r.ascending, 0);
    ASSERT_TRUE(PumpUntil([&] { return ordered(false); }));
}

// Static, because the two page hooks below are lambdas without captures and have no other place to
// write to. The log outlives a test and has to be cleared before use.
struct PageLog {
    static inline std::vector<std::string> calls;
};

TEST_F(ListServerTest, DoubleClickAndEnterOpenTheMainQuotePageOnce) {
    pricegrid::SetMainQuotePageCalls({
        [](CPanelView*, CGroup& g) {
            PageLog::calls.push_back("SetGroup(" + std::string(g.GroupName().GetString()) + "," +
                                     std::to_string(g.m_nSortID) + ")");
        },
        [](CPanelView*) { PageLog::calls.push_back("Request_QueryValueByFields"); },
    });
    MakeView();
    FakeMainPage page;
    // The page is a local object, so this pointer has to be taken back before the test ends, which
    // the last part does.
    child->page = &page;
    const CPoint cell = view->list.cell_rect(2, 3).CenterPoint();
    const int id = Cell(2, 3).stock_id;
    struct Way {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"double-click", [&] { hl::DoubleClick(hl::ClientToScreenPt(view->m_hWnd, cell)); }},
        {"Enter",
         [&] {
             // Enter acts on the selected row, so the cell is clicked first and the view given the
             // focus before the key is pressed.
             hl::ClickClient(view->m_hWnd, cell);
             ::SetFocus(view->m_hWnd);
             hl::PressKey(VK_RETURN);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        PageLog::calls.clear();
        page.calls.clear();
        child->activations.clear();
        // Set to a value the code under test should not leave, so that the 2 below proves that
        // this pass wrote it and not the one before.
        magic_seq = -1;
        w.act();
        Drain();
        // The whole list is compared: a double-click is made of two clicks, and yet the view may
        // be switched only once.
        ASSERT_EQ(child->activations, (std::vector<std::pair<int, int>>{{3, 0}}));
        EXPECT_EQ(magic_seq, 2);
        EXPECT_EQ(magic_sort_id, 1);
        EXPECT_EQ(magic_ascend, 0);
        // The order counts in both logs: the group is set before its values are requested, and the
        // contract before the page asks for data.
        EXPECT_EQ(PageLog::calls,
                  (std::vector<std::string>{"SetGroup(Harbel银行贵金属,0)", "Request_QueryValueByFields"}));
        EXPECT_EQ(page.calls,
                  (std::vector<std::string>{"SetStockID(" + std::to_string(id) + ")", "RequestData"}));
    }
    // Without a current page afterwards only the view switches.
    child->page = nullptr;
    child->m_pCurView = nullptr;
    PageLog::calls.clear();
    hl::DoubleClick(hl::ClientToScreenPt(view->m_hWnd, cell));
    Drain();
    EXPECT_TRUE(PageLog::calls.empty());
}

TEST_F(ListServerTest, RemoveDataCancelsWithTheLastBodyAndTheWindowLeavesTheMap) {
    MakeView();
    // Copied now, because the cancel sent below becomes the newest frame and must repeat this body
    // byte for byte.
    const std::string last = RankRequests().back().body;
    ASSERT_EQ(market.Subscribers().Count(), 1u);
    view->RemoveData(0);
    ASSERT_TRUE(PumpUntil([&] { return market.Subscribers().Count() == 0; }));
    const auto received = server.Received();
    // Refers into the local copy of the received frames, which therefore has to stay in scope. A
    // cancel is a frame of type 0 with the data id of the request it ends.
    const quotesim::Frame& cancel = received.back().frame;
    EXPECT_EQ(cancel.head.type, 0);
    EXPECT_EQ(cancel.head.dataId, static_cast<uint32_t>(view->data_id()));
    EXPECT_EQ(cancel.body, last);

    // Read while the window still exists, to look up the map entry after it is destroyed. An entry
    // left behind would lead later replies to a dead window handle.
    const int id = view->data_id();
    view->DestroyWindow();
    EXPECT_EQ(data_id_to_hwnd.count(id), 0u);
}

}  // namespace
