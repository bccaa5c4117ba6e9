// The level-2 tick view (the trade tape) in a headless window: every trade to the second with
// its side, the columns the width holds, the page at the newest end (only new rows repainted
// while it fills, the whole tape once it moves on, nothing for a page moved back), and its
// pictures at the side column's width and at a wide one.
#include "PanelsFixture.h"

#include "views/depthpanels/L2TickView.h"

#include "src/stockdb/Stock.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Paint.h"

#include "support/TestSupport.h"

#include <cstdio>

namespace {

namespace hl = platform::display::headless;

constexpr LONG kTapeShare = 600036;

class TickViewTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        paneltest::AddStock(kTapeShare, "招商银行", STOCK_SH_A, 10.00f);
    }
    void TearDown() override {
        if (ticks.GetSafeHwnd()) ticks.DestroyWindow();
        if (owner.GetSafeHwnd()) owner.DestroyWindow();
        PanelsFixture::TearDown();
    }
    void Place(int width, int height) {
        ASSERT_TRUE(owner.Make(RECT{0, 0, width, height}));
        ASSERT_TRUE(ticks.Create(CRect(0, 0, width, height), &owner, 7));
        ticks.SetStockID(kTapeShare);
        Drain();
    }
    CTradeTapeModule& Tape() { return *ticks.Module(); }
    bool Feed(int push, int total, int start, int n) {
        const std::string body = paneltest::TickReply(kTapeShare, push, total, start, n, true, Trade);
        return Tape().ReadTickReply(body.data(), body.size(), 1);
    }
    static paneltest::Trade Trade(int i) {
        // A rise, two trades at its price, a fall, ... three seconds apart.
        const int8_t sides[] = {1, 0, 0, -1};
        const int second = 3 * i;
        return {93000 + second / 60 * 100 + second % 60, 10.0f + 0.01f * static_cast<float>(i % 4),
                static_cast<float>(i % 9 == 0 ? 120000 : 300 + 100 * (i % 7)), sides[i % 4], 1};
    }
    CRect UpdateRect() {
        RECT rc{};
        if (!::GetUpdateRect(ticks.m_hWnd, &rc, FALSE)) return {};
        return CRect(rc);
    }
    void Picture(const char* name) {
        ticks.Invalidate(FALSE);
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(owner.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    shelltest::HostWnd owner;
    CL2TickView ticks;
};

TEST_F(TickViewTest, EveryTradeToTheSecondWithItsSide) {
    Place(208, 300);
    ASSERT_EQ(Tape().m_Columns.columns, 1) << "the side column holds one column";
    const int page = Tape().m_Columns.PageSize();
    ASSERT_GT(page, 5);
    ASSERT_TRUE(Feed(0, 30, 30 - page, page));
    EXPECT_EQ(Tape().m_nFirst, 30 - page);
    EXPECT_EQ(Tape().m_nEnd, 30);
    paneltest::Canvas canvas(208, 300);
    Tape().Draw(&canvas.dc, 1);
    const paneltest::Trade newest = Trade(29);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", newest.time / 10000, newest.time / 100 % 100,
                  newest.time % 100);
    const platform::DrawCall* t = canvas.FindText(time);
    ASSERT_NE(t, nullptr) << "the newest trade's time to the second";
    EXPECT_EQ(t->rect.top, Tape().TradeRect(29).top) << "the newest trade on the last row";
    // Trade 29 is at an unchanged price after a rise: shown bought.
    std::string side;
    int sells = 0;
    for (const platform::DrawCall& c : canvas.Calls(platform::DrawKind::Text)) {
        if ((c.text == "B" || c.text == "S") && c.rect.top == t->rect.top) side = c.text;
        sells += c.text == "S";
    }
    EXPECT_EQ(side, "B");
    EXPECT_GT(sells, 0);
    EXPECT_TRUE(canvas.FindText("10.01")) << "prices with two decimals";
    EXPECT_TRUE(canvas.FindText("1200")) << "120000 shares in lots";
    EXPECT_TRUE(canvas.FindText(testsupport::U8(u8"现手")));
    Picture("level2_ticks_side.png");
}

TEST_F(TickViewTest, APushRepaintsOnlyItsRowsWhileThePageFillsThenMovesOn) {
    Place(208, 300);
    const int page = Tape().m_Columns.PageSize();
    ASSERT_TRUE(Feed(0, page - 3, 0, page - 3));
    Drain();
    ASSERT_TRUE(UpdateRect().IsRectEmpty());
    // Two new trades: the page is not full yet, so only their rows are painted.
    ASSERT_TRUE(Feed(1, page - 1, page - 3, 2));
    CRect rows = Tape().TradeRect(page - 3);
    const CRect second = Tape().TradeRect(page - 2);
    rows.UnionRect(&rows, &second);
    EXPECT_EQ(UpdateRect(), rows);
    Drain();
    // Three more pass the page's end: the page moves to the newest trades, all repainted.
    ASSERT_TRUE(Feed(1, page + 2, page - 1, 3));
    EXPECT_EQ(Tape().m_nEnd, page + 2);
    EXPECT_EQ(Tape().m_nFirst, 2);
    EXPECT_EQ(UpdateRect(), CRect(0, 0, 208, 300));
    Drain();
    // Up pages back (the held trades cover it); a push then repaints nothing.
    EXPECT_EQ(ticks.KeyDown(VK_UP), 1);
    EXPECT_EQ(Tape().m_nFirst, 0);
    Drain();
    ASSERT_TRUE(Feed(1, page + 3, page + 2, 1));
    EXPECT_EQ(Tape().m_nFirst, 0);
    EXPECT_TRUE(UpdateRect().IsRectEmpty());
    // Down comes back to the newest trades.
    ticks.KeyDown(VK_DOWN);
    EXPECT_EQ(Tape().m_nEnd, page + 3);
}

TEST_F(TickViewTest, AWideTapeFillsColumnsLeftToRight) {
    Place(1000, 300);
    const int columns = Tape().m_Columns.columns;
    ASSERT_GE(columns, 4);
    const int rows = Tape().m_Columns.rows;
    const int total = columns * rows + 7;
    ASSERT_TRUE(Feed(0, total, 0, total));
    EXPECT_EQ(Tape().m_nEnd, total);
    // The oldest trade of the page top left, the newest bottom right.
    EXPECT_EQ(Tape().TradeRect(Tape().m_nFirst), Tape().m_Columns.ItemRect(0));
    EXPECT_EQ(Tape().TradeRect(total - 1), Tape().m_Columns.ItemRect(columns * rows - 1));
    EXPECT_LE(Tape().TradeRect(total - 1).right, 1000);
    Picture("level2_ticks_wide.png");
}

}  // namespace
