// The big-order list: replies that replace the list or are ignored, the scroll range, the
// arrows' repeat timers, dragging the thumb, the title and the bar's absence; pictures.
#include "PanelsFixture.h"

#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/SBarView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

#include "support/TestSupport.h"

#include <functional>
#include <string>

namespace {

namespace hl = platform::display::headless;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::BeF;
using paneltest::Canvas;
using testsupport::U8;

constexpr LONG kShare = 600036;
constexpr LONG kDate = 20261214;

// A 2014 reply announcing n records and holding recordsHeld of them (all by default); record i
// is at 09:30:00 plus i seconds, carried into minutes.
std::string BigReply(LONG id, LONG date, int n, int recordsHeld = -1) {
    // The announced count n and the records written are separate so that a body can be cut short:
    // n 5 with 4 held announces one record that is not there.
    std::string s = Be(id, 4) + Be(date, 4) + Be(n, 2);
    const int held = recordsHeld < 0 ? n : recordsHeld;
    for (int i = 0; i < held; ++i) {
        // Record 199 gets the time 93000 + 3 * 100 + 19 = 93319. The other fields vary too: 9.99,
        // 10.00 and 10.01 in turn, 50000 growing by 100 a record, and a side of -1 for odd
        // records.
        s += Be(93000 + (i / 60) * 100 + i % 60, 4) + BeF(10.0f) +
             BeF(10.0f + 0.01f * static_cast<float>(i % 3 - 1)) +
             BeF(50000.0f + 100.0f * static_cast<float>(i)) + Be(i % 2 ? -1 : 1, 1);
    }
    return s;
}

class BigOrderListTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // Replies are taken only for this date, so it has to be set before the first one is read.
        g_MyCurTradeDate = kDate;
        AddStock(kShare, "招商银行", STOCK_SH_A, 10.0f);
    }
    // A pane with `rows` rows below the title.
    int PaneHeight(int rows) const { return (rows + 1) * (h() + 5) + 2; }
    void Make(CStockBigBarModule& m, int rows) {
        m.SetStockID(kShare);
        m.Size(CRect(0, 0, 260, PaneHeight(rows)));
        // Checks that PaneHeight agrees with the module's own layout, because the scroll positions
        // the tests expect count on this number of rows.
        ASSERT_EQ(m.m_nRowsPerPage, rows);
    }
    static bool Reply(CStockBigBarModule& m, const std::string& body) {
        return m.ReadReply(body.data(), body.size(), 1);
    }
};

TEST_F(BigOrderListTest, AReplyReplacesTheListOrIsIgnoredWhole) {
    CStockBigBarModule m;
    Make(m, 10);
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 200)));
    EXPECT_EQ(m.m_nCount, 200);
    // 200 records less the 10 rows in view give a last position of 190, and a new list starts
    // there, with the newest records showing.
    EXPECT_EQ(m.m_nMax, 190);
    EXPECT_EQ(m.m_nPos, 190);
    EXPECT_EQ(m.m_Records[199].time, 93319);
    EXPECT_EQ(m.m_Records[1].side, -1);
    // 200 records were just accepted, so 201 is the first count refused. After each body the count
    // must still be 200, which shows that a bad reply does not clear or shorten the list.
    const struct {
        const char* what;
        std::string body;
    } ignored[] = {
        {"no records", BigReply(kShare, kDate, 0)},
        {"201 records", BigReply(kShare, kDate, 201)},
        {"another date", BigReply(kShare, kDate - 1, 5)},
        {"another stock", BigReply(600000, kDate, 5)},
        {"records cut short", BigReply(kShare, kDate, 5, 4)},
        {"head cut short", Be(kShare, 4) + Be(kDate, 2)},
    };
    for (const auto& c : ignored) {
        EXPECT_FALSE(Reply(m, c.body)) << c.what;
        EXPECT_EQ(m.m_nCount, 200) << c.what;
    }
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 4)));
    EXPECT_EQ(m.m_nCount, 4);
    // Four records fit in ten rows, so the range is 0 and not 4 - 10 = -6.
    EXPECT_EQ(m.m_nMax, 0);
    EXPECT_EQ(m.m_nPos, 0);
}

TEST_F(BigOrderListTest, TheArrowsRepeatOnTheOwnersTimersUntilTheEnd) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 260, PaneHeight(10)}));
    CStockBigBarModule m;
    m.m_pOwner = &host;
    Make(m, 10);
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 200)));

    m.LButtonDown(m.m_rcUp.CenterPoint());
    EXPECT_EQ(m.m_nPos, 189);
    // The press itself made the first step, so 189 ticks reach 0; the other 11 check that the
    // position does not go below it.
    for (int i = 0; i < 200; ++i) m.OnTimer(1);
    EXPECT_EQ(m.m_nPos, 0);
    EXPECT_FALSE(::KillTimer(host.m_hWnd, 1)) << "the timer stopped itself at 0";

    m.LButtonDown(m.m_rcDown.CenterPoint());
    EXPECT_EQ(m.m_nPos, 1);
    m.OnTimer(2);
    EXPECT_EQ(m.m_nPos, 2);
    m.LButtonUp(m.m_rcDown.CenterPoint());
    EXPECT_FALSE(::KillTimer(host.m_hWnd, 2)) << "releasing the button stops it";

    // The thumb drags in proportion over the track, clamped at both ends.
    m.LButtonDown(m.m_rcThumb.CenterPoint());
    ASSERT_EQ(m.m_bDragging, 1);
    const int trackTop = m.m_rcBar.top + m.m_rcUp.Height();
    // The position is offset * 190 / track in whole numbers: with a track of 101 the middle is 50
    // * 190 / 101 = 94. A pointer 50 above the track gives 0.
    const struct {
        int y, pos;
    } drags[] = {{trackTop + m.m_nTrack / 2, m.m_nTrack / 2 * 190 / m.m_nTrack},
                 {trackTop + m.m_nTrack, 190},
                 {trackTop - 50, 0}};
    for (const auto& d : drags) {
        m.MouseMove(CPoint(m.m_rcBar.left + 5, d.y));
        EXPECT_EQ(m.m_nPos, d.pos) << d.y;
    }
    // The release at 0, 0 lies outside the bar and must still end the drag.
    m.LButtonUp(CPoint(0, 0));
    m.MouseMove(CPoint(m.m_rcBar.left + 5, trackTop + m.m_nTrack));
    EXPECT_EQ(m.m_nPos, 0) << "no drag after the button is up";
    // The module lives on after the host's window is destroyed, so it lets go of its owner first.
    m.m_pOwner = nullptr;
    host.DestroyWindow();
}

TEST_F(BigOrderListTest, TheBarAppearsOnlyWhenTheRecordsOverflow) {
    CStockBigBarModule m;
    Make(m, 10);
    // Ten records just fill the rows; the eleventh brings the bar, whose two polygons are counted,
    // and moves the right edge of the "B" text from 257 to 238.
    const struct {
        int records;
        bool bar;
        int volumeRight;
    } cases[] = {{10, false, 260 - 3}, {11, true, 260 - 22}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, c.records)));
        Canvas canvas(260, PaneHeight(10));
        m.Draw(&canvas.dc, 1);
        const auto polygons = canvas.Calls(platform::DrawKind::Polygon);
        EXPECT_EQ(polygons.size(), c.bar ? 2u : 0u) << c.records;
        const auto* mark = canvas.FindText("B");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->rect.right, c.volumeRight) << c.records;
    }
}

TEST_F(BigOrderListTest, TheTitleLosesItsDateAfterAStockChange) {
    AddStock(600000, "浦发银行", STOCK_SH_A, 8.0f);
    CStockBigBarModule m;
    Make(m, 10);
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 3)));
    Canvas canvas(260, PaneHeight(10));
    m.Draw(&canvas.dc, 1);
    EXPECT_NE(canvas.FindText(U8(u8"个股大单(2026/12/14)")), nullptr);
    m.SetStockID(600000);
    EXPECT_EQ(m.m_nCount, 0);
    // Without this the texts of the first Draw would still be recorded beside those of the second.
    canvas.Clear();
    m.Draw(&canvas.dc, 1);
    EXPECT_NE(canvas.FindText(U8(u8"个股大单")), nullptr);
}

TEST_F(BigOrderListTest, AShortPaneHasNoThumbToDrag) {
    CStockBigBarModule m;
    m.SetStockID(kShare);
    m.Size(CRect(0, 0, 260, h() + 2 + 30));
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 50)));
    // The pane leaves 30 pixels under the title, too few for a track between the arrows. A drag
    // position is divided by the track, so a press there must not start a drag.
    EXPECT_LE(m.m_nTrack, 0);
    EXPECT_TRUE(m.m_rcThumb.IsRectEmpty());
    m.LButtonDown(CPoint(m.m_rcBar.left + 5, m.m_rcBar.top + m.m_rcBar.Height() / 2));
    EXPECT_EQ(m.m_bDragging, 0);
    Canvas canvas(260, h() + 32);
    m.Draw(&canvas.dc, 1);  // draws the arrows without a thumb
}

// The keys and the wheel scroll the list, whether they reach the view's window (it has the
// keyboard) or come through the panel protocol (a layout passes its active pane's keys and
// wheel turns): Home shows the oldest rows at the top, End the newest at the bottom.
TEST_F(BigOrderListTest, KeysAndTheWheelScrollTheList) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 260, PaneHeight(10)}));
    auto* v = new CStockBigBarView;
    v->SetStockID(kShare);
    ASSERT_TRUE(v->Create(CRect(0, 0, 260, PaneHeight(10)), &host, 8));
    CStockBigBarModule& m = *v->Module();
    ASSERT_EQ(m.m_nRowsPerPage, 10);
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 60)));
    ASSERT_EQ(m.m_nPos, 50);
    const auto key = [&](UINT vk) { v->SendMessage(WM_KEYDOWN, vk, 0); };
    const auto wheel = [&](short delta) { v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); };
    // The steps run in order on one view, each from the position the one before left. A page is 10
    // rows and a notch 3: one notch from 50 gives 47, and two back would give 53 but stop at 50.
    const struct {
        const char* what;
        std::function<void()> input;
        int pos;
    } steps[] = {
        {"Home", [&] { key(VK_HOME); }, 0},
        {"Down", [&] { key(VK_DOWN); }, 1},
        {"Page Down", [&] { key(VK_NEXT); }, 11},
        {"Page Up", [&] { key(VK_PRIOR); }, 1},
        {"Up", [&] { key(VK_UP); }, 0},
        {"Up at the top", [&] { key(VK_UP); }, 0},
        {"End", [&] { key(VK_END); }, 50},
        {"wheel away", [&] { wheel(WHEEL_DELTA); }, 47},
        {"wheel back two notches", [&] { wheel(-2 * WHEEL_DELTA); }, 50},
        {"protocol Home", [&] { EXPECT_EQ(v->KeyDown(VK_HOME), 1); }, 0},
        {"protocol wheel", [&] { v->MouseWheel(0, -WHEEL_DELTA, CPoint(5, 5)); }, 3},
    };
    for (const auto& step : steps) {
        step.input();
        EXPECT_EQ(m.m_nPos, step.pos) << step.what;
    }
    EXPECT_EQ(v->KeyDown('A'), 0) << "other keys are not the list's";
    v->DestroyWindow();
    // The view was made with new and destroying its window does not delete it, so the test does
    // that once the window is gone.
    delete v;
    host.DestroyWindow();
}

TEST_F(BigOrderListTest, TheViewPaintsTheListWithItsThumb) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 260, 300}));
    auto* v = new CStockBigBarView;
    v->SetStockID(kShare);
    ASSERT_TRUE(v->Create(CRect(0, 0, 260, 300), &host, 8));
    CStockBigBarModule& m = *v->Module();
    ASSERT_TRUE(Reply(m, BigReply(kShare, kDate, 60)));
    m.ScrollTo(20);
    // The scroll position is set on the module directly, so the view is invalidated and pumped to
    // have the new rows painted before the picture is taken.
    v->Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "big_order_list.png").string()));
    v->DestroyWindow();
    delete v;
    host.DestroyWindow();
}

}  // namespace
