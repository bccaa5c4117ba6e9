// The level-2 panels in headless windows on small books: what each shows, that a push repaints
// only the rows it changed, that the narrow side column holds every number whole, and their
// pictures.
#include "DepthFixture.h"

#include "views/depthpanels/DepthPanels.h"

#include "src/stockdb/Stock.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Paint.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace depthpanels;
using depthtest::BookBody;
using depthtest::SmallBook;

constexpr LONG kShare = 600036;
// Each order is Shenzhen's alone.
constexpr LONG kShenzhenShare = 1000002;

class DepthViewsTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        paneltest::AddStock(kShare, "招商银行", STOCK_SH_A, 10.00f);
        paneltest::AddStock(kShenzhenShare, "万科Ａ", STOCK_SZ_A, 10.00f);
    }
    void TearDown() override {
        if (owner.GetSafeHwnd()) owner.DestroyWindow();
        PanelsFixture::TearDown();
    }
    // A host of the given size and a panel over all of it, its stock set and the loop drained.
    template <class View>
    void Place(View& panel, int width, int height, LONG stock = kShare) {
        ASSERT_TRUE(owner.Make(RECT{0, 0, width, height}));
        ASSERT_TRUE(panel.Create(CRect(0, 0, width, height), &owner, 7));
        panel.SetStockID(stock);
        Drain();
    }
    // What the panel drew in its last paint, by painting it into a recorded canvas.
    template <class Module>
    std::vector<platform::DrawCall> Drawn(Module& m, int width, int height) {
        paneltest::Canvas canvas(width, height);
        m.Draw(&canvas.dc, 1);
        return canvas.Calls(platform::DrawKind::Text);
    }
    static std::vector<std::string> TextsOf(const std::vector<platform::DrawCall>& calls) {
        std::vector<std::string> texts;
        for (const auto& c : calls) texts.push_back(c.text);
        return texts;
    }
    static bool Has(const std::vector<platform::DrawCall>& calls, const std::string& text) {
        return std::any_of(calls.begin(), calls.end(), [&](const auto& c) { return c.text == text; });
    }
    // Every text lies whole inside its cell and inside the panel, and no two texts of a line
    // overlap (their widths measured in the panel's font, placed as they were aligned).
    void ExpectNothingCut(const std::vector<platform::DrawCall>& calls, int width) {
        paneltest::Canvas canvas(10, 10);
        canvas.dc.SelectObject(&view->m_fontSys1);
        struct Span {
            LONG top, left, right;
            std::string text;
        };
        std::vector<Span> spans;
        for (const auto& c : calls) {
            const int extent = canvas.dc.GetTextExtent(CString(platform::Utf8ToGbk(c.text).c_str())).cx;
            EXPECT_LE(extent, c.rect.right - c.rect.left) << c.text << " cut in its cell";
            EXPECT_GE(c.rect.left, 0) << c.text;
            EXPECT_LE(c.rect.right, width) << c.text;
            const LONG left = (c.flags & DT_RIGHT) ? c.rect.right - extent : c.rect.left;
            spans.push_back({c.rect.top, left, left + extent, c.text});
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            for (size_t j = i + 1; j < spans.size(); ++j) {
                const Span &a = spans[i], &b = spans[j];
                if (a.top != b.top) continue;
                EXPECT_TRUE(a.right <= b.left || b.right <= a.left) << a.text << " over " << b.text;
            }
        }
    }
    CRect UpdateRect(CWnd& panel) {
        RECT rc{};
        if (!::GetUpdateRect(panel.m_hWnd, &rc, FALSE)) return {};
        return CRect(rc);
    }
    void SavePng(const char* name) {
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(owner.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    shelltest::HostWnd owner;
};

// ---- The quote board -----------------------------------------------------------------------------

TEST_F(DepthViewsTest, TheBoardShowsTenLevelsEachSideWithOrdersAndTheImbalance) {
    CL2QuoteView board;
    const int r = h() + 3;
    // The main quote page's side column at 1024 x 700: 13/64 of the width, 20 rows + 2 high.
    Place(board, 208, 20 * r + 2);
    board.SetMode(2);
    const DepthBook book = SmallBook(kShare, 10.00f);
    const std::string body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    const auto calls = Drawn(*board.Module(), 208, 20 * r + 2);
    for (const char8_t* label : {u8"卖⑩", u8"卖①", u8"买①", u8"买⑩", u8"委比", u8"委差"})
        EXPECT_TRUE(Has(calls, testsupport::U8(label))) << testsupport::U8(label);
    EXPECT_TRUE(Has(calls, "10.01")) << "ask 1";
    EXPECT_TRUE(Has(calls, "10.10")) << "ask 10";
    EXPECT_TRUE(Has(calls, "9.99")) << "bid 1";
    EXPECT_TRUE(Has(calls, "9.90")) << "bid 10";
    EXPECT_TRUE(Has(calls, "10")) << "ask 1 in lots: 1000 shares";
    EXPECT_TRUE(Has(calls, "12")) << "bid 10 holds 12 orders";
    // Bids 15..24 hundred against asks 10..19: (195 - 145) / 340 lots = +14.71%, 委差 +50 lots.
    EXPECT_TRUE(Has(calls, "+14.71%")) << testing::PrintToString(TextsOf(calls));
    EXPECT_TRUE(Has(calls, "50"));
    ExpectNothingCut(calls, 208);
    // Every level line lies inside the board: the tenth bid's bottom within the height.
    EXPECT_LE(board.Module()->LevelRect(false, 9).bottom, 20 * r + 2);
    SavePng("depth_quote_board_side.png");
}

TEST_F(DepthViewsTest, APushRepaintsOnlyTheLevelsItChanged) {
    CL2QuoteView board;
    Place(board, 240, 420);
    DepthBook book = SmallBook(kShare, 10.00f);
    std::string body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    Drain();
    ASSERT_TRUE(UpdateRect(board).IsRectEmpty());

    // The same book again: nothing to paint.
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    EXPECT_TRUE(UpdateRect(board).IsRectEmpty());

    // The third bid's orders change (the columns keep their width): that line alone.
    book.bids[2].orders = 9;
    body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(UpdateRect(board), board.Module()->LevelRect(false, 2));
    Drain();

    // Its volume changes too: its line, the change mark, and the imbalance line.
    book.bids[2].volume += 200;
    body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    // The book's time is the same: the title line stays.
    EXPECT_EQ(UpdateRect(board).top, board.Module()->TitleRect().bottom);
    EXPECT_EQ(UpdateRect(board).bottom, board.Module()->LevelRect(false, 2).bottom);
    const auto calls = Drawn(*board.Module(), 240, 420);
    EXPECT_TRUE(Has(calls, "+2")) << "200 shares more at 9.97";

    // Another stock's book is not taken.
    DepthBook other = SmallBook(600000, 8.00f);
    body = BookBody(other);
    EXPECT_FALSE(board.Module()->ReadReply(body.data(), body.size(), 1));
    SavePng("depth_quote_board_layout.png");
}

TEST_F(DepthViewsTest, ANarrowBoardDropsTheChangeColumnRatherThanCutANumber) {
    CL2QuoteView board;
    Place(board, 150, 420);
    DepthBook book = SmallBook(kShare, 1888.00f);            // wide prices
    for (auto& level : book.asks) level.volume = 123456700;  // 123万 lots and more
    std::string body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    book.asks[0].volume += 5000000;
    body = BookBody(book);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    const auto calls = Drawn(*board.Module(), 150, 420);
    ExpectNothingCut(calls, 150);
    EXPECT_FALSE(board.Module()->m_bShown[CL2QuoteModule::kChangeColumn]);
    SavePng("depth_quote_board_narrow.png");
}

TEST_F(DepthViewsTest, AReplayClearsTheBoardUntilItEnds) {
    CL2QuoteView board;
    Place(board, 240, 420);
    const std::string body = BookBody(SmallBook(kShare, 10.00f));
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    // The page's replay: no level-2 book belongs to a past time, so the live one goes.
    board.StartReview();
    EXPECT_EQ(board.Module()->m_bReview, 1);
    EXPECT_FALSE(board.Module()->m_bHaveBook);
    auto calls = Drawn(*board.Module(), 240, 420);
    EXPECT_FALSE(Has(calls, "10.01"));
    EXPECT_TRUE(Has(calls, "--"));
    board.EndReview();
    EXPECT_EQ(board.Module()->m_bReview, 0);
    ASSERT_TRUE(board.Module()->ReadReply(body.data(), body.size(), 1));
    calls = Drawn(*board.Module(), 240, 420);
    EXPECT_TRUE(Has(calls, "10.01"));
}

// ---- The queues ----------------------------------------------------------------------------------

TEST_F(DepthViewsTest, TheQueuesShowTheBestLevelsOrdersAsBarsOnOneScale) {
    CL2QueueOrderView queues;
    Place(queues, 208, 300);
    DepthBook book = SmallBook(kShare, 10.00f);
    book.asks[0] = {10.01f, 1000, 4};
    book.askQueue = {100, 500, 300, 100};
    book.bids[0] = {9.99f, 2000, 3};
    book.bidQueue = {1000, 600, 400};
    std::string body = BookBody(book);
    ASSERT_TRUE(queues.Module()->ReadReply(body.data(), body.size(), 1));
    CL2QueueModule& m = *queues.Module();
    const CRect bars = m.BarsRect(false);
    // The largest order of both sides (1000, a bid) fills the height; the ask of 500 half of it.
    EXPECT_EQ(m.BarRect(false, 0).Height(), bars.Height());
    EXPECT_NEAR(m.BarRect(true, 1).Height(), m.BarsRect(true).Height() / 2, 1);
    EXPECT_EQ(m.BarRect(true, 0).Width(), m.BarRect(true, 3).Width());
    EXPECT_LT(m.BarRect(true, 0).left, m.BarRect(true, 1).left) << "the front of the queue on the left";
    const auto calls = Drawn(m, 208, 300);
    EXPECT_TRUE(Has(calls, testsupport::U8(u8"4笔")));
    EXPECT_TRUE(Has(calls, testsupport::U8(u8"20手")));
    ExpectNothingCut(calls, 208);
    SavePng("depth_queues.png");

    // A push that changes only the bid queue repaints only the bid side.
    Drain();
    book.bidQueue = {1000, 500, 500};
    body = BookBody(book);
    ASSERT_TRUE(m.ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(UpdateRect(queues), m.SideRect(false));
}

// ---- Each order ----------------------------------------------------------------------------------

TEST_F(DepthViewsTest, EachOrderListFollowsThePushesAndPagesBack) {
    CL2EachOrderView orders;
    Place(orders, 208, 200, kShenzhenShare);
    CL2EachOrderModule& m = *orders.Module();
    const int page = m.m_Columns.PageSize();
    ASSERT_GT(page, 3);
    std::vector<L2Order> first;
    for (int i = 0; i < page - 2; ++i)
        first.push_back({93000 + i, 10.0f + 0.01f * static_cast<float>(i % 3), 300,
                         static_cast<int8_t>(i % 2 ? -1 : 1), static_cast<uint8_t>(i % 2)});
    std::string body = depthtest::OrdersBody(kShenzhenShare, 0, page + 40, 42, first);
    ASSERT_TRUE(m.ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(m.m_nHeldFrom, 42);
    EXPECT_EQ(m.m_nFirst, 42);
    Drain();
    // One more order: the page was not full, so only its row is painted.
    body = depthtest::OrdersBody(kShenzhenShare, 1, page + 41, 40 + page, {{93500, 10.05f, 90000, 1, 1}});
    ASSERT_TRUE(m.ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(UpdateRect(orders), m.OrderRect(40 + page));
    auto calls = Drawn(m, 208, 200);
    // Orders, whether they traded at once or joined the book, by their side.
    EXPECT_TRUE(Has(calls, testsupport::U8(u8"买入")));
    EXPECT_TRUE(Has(calls, testsupport::U8(u8"卖出")));
    EXPECT_FALSE(Has(calls, testsupport::U8(u8"主买"))) << "a trade's word, not an order's";
    EXPECT_TRUE(Has(calls, "09:35:00"));
    EXPECT_TRUE(Has(calls, "900"));
    ExpectNothingCut(calls, 208);
    SavePng("depth_each_order.png");
    Drain();

    // Two more fill the page past its end: the page moves on with them.
    body = depthtest::OrdersBody(kShenzhenShare, 1, page + 43, 41 + page,
                                 {{93501, 10.04f, 100, -1, 0}, {93502, 10.03f, 100, -1, 1}});
    ASSERT_TRUE(m.ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(m.m_nFirst + page, m.HeldEnd());
    // Up pages back and stays there while orders come; Down comes back to the newest.
    EXPECT_EQ(orders.KeyDown(VK_UP), 1);
    EXPECT_EQ(m.m_nFirst, 42);
    Drain();
    body = depthtest::OrdersBody(kShenzhenShare, 1, page + 44, 43 + page, {{93503, 10.03f, 100, 1, 0}});
    ASSERT_TRUE(m.ReadReply(body.data(), body.size(), 1));
    EXPECT_EQ(m.m_nFirst, 42);
    EXPECT_TRUE(UpdateRect(orders).IsRectEmpty()) << "an order off the page repaints nothing";
    orders.KeyDown(VK_DOWN);
    EXPECT_EQ(m.m_nFirst + page, m.HeldEnd());
}

// A Shanghai share has no each-order feed: the panel says so under its titles (the loopback
// test sees that it asks for nothing); on a Shenzhen share the notice goes.
TEST_F(DepthViewsTest, EachOrderOfAShanghaiShareSaysItIsShenzhensAlone) {
    CL2EachOrderView orders;
    Place(orders, 208, 200);
    CL2EachOrderModule& m = *orders.Module();
    const std::string notice = platform::GbkToUtf8(CL2EachOrderModule::kShenzhenOnlyNotice);
    auto calls = Drawn(m, 208, 200);
    ASSERT_TRUE(Has(calls, notice)) << testing::PrintToString(TextsOf(calls));
    ExpectNothingCut(calls, 208);
    SavePng("depth_each_order_shanghai.png");
    orders.SetStockID(kShenzhenShare);
    EXPECT_FALSE(Has(Drawn(m, 208, 200), notice));
}

}  // namespace
