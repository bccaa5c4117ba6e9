// The precious-metals panels on small records: the change against the previous settlement, the
// board's figures with the contract's decimals and the quote's exchange time whatever the
// machine's zone, a push that repaints only the figures it changed, the narrow strip's board
// (six lines in six cells and 22 pixels) and its picture; the trades are tested against the
// simulator (MetalsLoopbackTest).
#include "PanelsFixture.h"

#include "views/auxfeed/AuxfeedPanels.h"

#include "src/appstate/GlobalState.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/stockdb/Stock.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace {

namespace hl = platform::display::headless;
using quotepanels::GjsQuoteRecord;

constexpr LONG kGold = 4395001;
constexpr uint32_t kStandardTime = 0x800;

TEST(MetalsChangeTest, TheChangeIsMeasuredAgainstThePreviousSettlement) {
    struct Case {
        const char* name;
        float last, prevSettle;
        bool valid;
        float change, percent;
    } cases[] = {
        {"a rise", 452.5f, 450.0f, true, 2.5f, 0.5555556f},
        {"a fall", 2025.0f, 2050.0f, true, -25.0f, -1.2195122f},
        {"unchanged", 450.0f, 450.0f, true, 0.0f, 0.0f},
        {"no trade yet", 0.0f, 450.0f, false, 0, 0},
        {"no settlement before", 452.5f, 0.0f, false, 0, 0},
        {"not a number", std::nanf(""), 450.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auxfeed::MetalsChange m = auxfeed::ChangeOf(c.last, c.prevSettle);
        EXPECT_EQ(m.valid, c.valid) << c.name;
        if (!c.valid) continue;
        EXPECT_FLOAT_EQ(m.change, c.change) << c.name;
        EXPECT_NEAR(m.percent, c.percent, 1e-5) << c.name;
    }
}

class MetalsPanelsTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        paneltest::AddStock(kGold, "黄金9999", kStandardTime, 450.0f);
    }
    void TearDown() override {
        if (owner.GetSafeHwnd()) owner.DestroyWindow();
        PanelsFixture::TearDown();
    }
    // A quote of the contract: 2024-01-05 10:05:12 in Shanghai.
    static GjsQuoteRecord Record() {
        GjsQuoteRecord r;
        r.stockId = kGold;
        r.time = 1704420312;
        r.prevClose = 450.0f;
        r.lastVolume = 3;
        r.openInterest = 86420;
        r.settle = 451.25f;
        r.open = 449.0f;
        r.high = 455.5f;
        r.low = 447.75f;
        r.last = 452.5f;
        r.totalVolume = 12840;
        for (int i = 0; i < 5; ++i) {
            r.askPrice[i] = 452.6f + 0.1f * static_cast<float>(i);
            r.askVolume[i] = static_cast<float>(4 + i);
            r.bidPrice[i] = 452.4f - 0.1f * static_cast<float>(i);
            r.bidVolume[i] = static_cast<float>(6 + i);
        }
        return r;
    }
    // The packet as the session's slot holds it: header, the 24-byte head, the record.
    static std::string Packet(const GjsQuoteRecord& r) {
        return std::string(quotepanels::kGjsRecordPacketOffset, '\0') + quotepanels::GjsQuoteRecordBytes(r);
    }
    template <class View>
    void Place(View& panel, int width, int height) {
        ASSERT_TRUE(owner.Make(RECT{0, 0, width, height}));
        ASSERT_TRUE(panel.Create(CRect(0, 0, width, height), &owner, 7));
        panel.SetStockID(kGold);
        Drain();
    }
    static bool InUpdate(CWnd& w, const CRect& rc) {
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(w.m_hWnd, rgn, FALSE);
        const CPoint centre = rc.CenterPoint();
        const bool in = ::PtInRegion(rgn, centre.x, centre.y) != FALSE;
        ::DeleteObject(rgn);
        return in;
    }

    shelltest::HostWnd owner;
};

TEST_F(MetalsPanelsTest, TheBoardShowsTheContractsFiguresInExchangeTime) {
    // The machine on UTC: the quote's time is still Shanghai's.
    const char* saved = std::getenv("TZ");
    const std::string zone = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();

    CL1QuoteViewG board;
    const int c = h();
    Place(board, 236, 6 * c + 22);  // the metals strip's board at the side column's width
    const std::string packet = Packet(Record());
    ASSERT_TRUE(board.Module()->ReadPacket(packet.data(), packet.size(), 1));
    paneltest::Canvas canvas(236, 6 * c + 22);
    board.Module()->Draw(&canvas.dc, 1);
    struct Want {
        const char8_t* text;
        COLORREF colour;
    } wants[] = {
        {u8"452.50", g_MyUiColor[3]},    {u8"+2.50", g_MyUiColor[3]},  {u8"+0.56%", g_MyUiColor[3]},
        {u8"452.40", g_MyUiColor[3]},    {u8"452.60", g_MyUiColor[3]}, {u8"449.00", g_MyUiColor[4]},
        {u8"455.50", g_MyUiColor[3]},    {u8"447.75", g_MyUiColor[4]}, {u8"450.00", g_MyUiColor[5]},
        {u8"451.25", g_MyUiColor[3]},    {u8"12840", g_MyUiColor[8]},  {u8"86420", g_MyUiColor[8]},
        {u8"10:05:12", g_MyUiColor[10]},
    };
    for (const Want& w : wants) {
        const platform::DrawCall* call = canvas.FindText(testsupport::U8(w.text));
        ASSERT_NE(call, nullptr) << testsupport::U8(w.text);
        EXPECT_EQ(call->textColor, w.colour) << testsupport::U8(w.text);
        // Whole inside its cell and the board.
        canvas.dc.SelectObject(&view->m_fontSys1);
        EXPECT_LE(canvas.dc.GetTextExtent(CString(platform::Utf8ToGbk(call->text).c_str())).cx,
                  call->rect.right - call->rect.left)
            << testsupport::U8(w.text);
        EXPECT_LE(call->rect.bottom, 6 * c + 22) << testsupport::U8(w.text);
    }
    for (const char8_t* label : {u8"最新", u8"涨跌", u8"买价", u8"卖价", u8"今开", u8"涨幅", u8"最高",
                                 u8"昨结", u8"最低", u8"结算", u8"总量", u8"持仓"})
        EXPECT_NE(canvas.FindText(testsupport::U8(label)), nullptr) << testsupport::U8(label);
    EXPECT_LE(board.Module()->FigureRect(11).bottom, 6 * c + 22) << "the sixth line inside the strip's board";
    board.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(owner.m_hWnd, (testsupport::PictureFolder() / "metals_board.png").string()));

    if (saved)
        setenv("TZ", zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(MetalsPanelsTest, APushRepaintsOnlyTheFiguresItChanged) {
    CL1QuoteViewG board;
    Place(board, 240, 140);
    CGjsBoardModule& m = *board.Module();
    GjsQuoteRecord r = Record();
    std::string packet = Packet(r);
    ASSERT_TRUE(m.ReadPacket(packet.data(), packet.size(), 1));
    Drain();
    // The same quote: nothing.
    ASSERT_TRUE(m.ReadPacket(packet.data(), packet.size(), 1));
    RECT any{};
    EXPECT_FALSE(::GetUpdateRect(board.m_hWnd, &any, FALSE));
    // A new last price a second later: the last, the change, the percentage and the time.
    r.last = 453.0f;
    r.time += 1;
    packet = Packet(r);
    ASSERT_TRUE(m.ReadPacket(packet.data(), packet.size(), 1));
    for (int figure : {0, 1, 5}) EXPECT_TRUE(InUpdate(board, m.FigureRect(figure))) << figure;
    EXPECT_TRUE(InUpdate(board, m.TimeRect()));
    for (int figure : {2, 3, 4, 6, 7, 8, 9, 10, 11})
        EXPECT_FALSE(InUpdate(board, m.FigureRect(figure))) << figure;
    // Another contract's record is not taken; a cut one neither.
    r.stockId = 4395002;
    packet = Packet(r);
    EXPECT_FALSE(m.ReadPacket(packet.data(), packet.size(), 1));
    EXPECT_FALSE(m.ReadPacket(packet.data(), 60, 1));
}

}  // namespace
