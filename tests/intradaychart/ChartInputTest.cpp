// The chart's interactive half: the key table and the cursor mode, the corner icons driving a
// fake main quote page, double clicks, the drawing tools reached through the chart's mouse,
// the command table, interval statistics through the menu and a fake dialog, the replay steps
// over 208-byte records, and the regression channel.
#include "ChartDrawFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/intradaychart/PaneDraw.h"
#include "src/widgets/AxeTip.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"

#include "tests/support/TestSupport.h"
#include "ChildViewFixture.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/LayoutView.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace charttest {
namespace {

namespace hl = platform::display::headless;

// The charts here stand directly on a custom layout page, a host with axis tips and linkage.
class Host : public CLayoutView {
public:
    bool Make() {
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr) != FALSE;
    }
};

// The main quote page as the chart sees it.
struct FakePage : IOLQuotesPage {
    void LocateBargins(LONG t) override { calls.push_back("locate " + std::to_string(t)); }
    void UseVerticalLargeChart() override { calls.push_back("vertical large"); }
    int Input(CString text) override {
        calls.push_back(std::string("input ") + text.GetString());
        return 1;
    }
    int get_flag_of_large_char() override { return large; }
    void set_flag_of_large_char(int f) override { large = f; }
    int get_flag_of_mid_char() override { return middle; }
    void set_flag_of_mid_char(int f) override { middle = f; }
    void set_flag_of_large_char_vert(int f) override { calls.push_back("vert " + std::to_string(f)); }
    void ResizeToClient() override { calls.push_back("resize"); }
    void RequestData() override { calls.push_back("request"); }
    void SendLastSize() override { calls.push_back("size"); }
    int large = 0, middle = 0;
    std::vector<std::string> calls;
};

class ChartInputTest : public ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        ASSERT_TRUE(m_host.Make());
        std::filesystem::remove_all(testsupport::ProgramFolder() / "defineuser" / "drawtool");
    }
    void TearDown() override {
        COLQuotes::s_pStatDialog = nullptr;
        COLQuotes::s_pChooseStocks = nullptr;
        m_host.DestroyWindow();
        hl::PumpPending();
        ChartDrawTest::TearDown();
    }
    // A one-stock chart of `days` days with n minutes today, hosted by the window.
    std::unique_ptr<COLQuotes> Hosted(int n, int days = 1, LONG id = kShare) {
        auto chart = Chart(id, CRect(0, 0, 800, 600), 0, days);
        chart->m_pOwner = &m_host;
        chart->m_bSettingsOwner = 1;
        Feed(*chart, n, [](int i) { return DayMinute(i); });
        return chart;
    }
    static void Ctrl(bool down) {
        if (down)
            hl::KeyDown(VK_CONTROL);
        else
            hl::KeyUp(VK_CONTROL);
        hl::PumpPending();
    }
    Host m_host;
};

TEST_F(ChartInputTest, CursorKeys) {
    struct Case {
        const char* what;
        int days;
        int start;  // -1: not in cursor mode
        UINT key;
        bool ctrl;
        int answer;
        int pos;  // afterwards; -1 and cursor mode off
    };
    // 100 minutes received today; a day has 240 positions.
    const Case cases[] = {
        {"Right enters on today's first minute", 1, -1, VK_RIGHT, false, 1, 0},
        {"Right in three days enters on today's first minute", 3, -1, VK_RIGHT, false, 1, 480},
        {"Left enters on the last minute", 1, -1, VK_LEFT, false, 1, 99},
        {"Space enters on the last minute", 3, -1, VK_SPACE, false, 1, 579},
        {"Home", 1, 50, VK_HOME, false, 1, 0},
        {"End", 1, 50, VK_END, false, 1, 99},
        {"Left steps back", 1, 50, VK_LEFT, false, 1, 49},
        {"Ctrl+Left at 4 stops at 0", 1, 4, VK_LEFT, true, 1, 0},
        {"Left at 0 stays", 1, 0, VK_LEFT, false, 1, 0},
        {"Right at the last minute stays", 1, 99, VK_RIGHT, false, 1, 99},
        {"Ctrl+Right three before the end stops at it", 1, 96, VK_RIGHT, true, 1, 99},
        {"Ctrl+Right steps five", 1, 10, VK_RIGHT, true, 1, 15},
        {"Esc leaves", 1, 50, VK_ESCAPE, false, 1, -1},
        {"Space leaves", 1, 50, VK_SPACE, false, 1, -1},
        {"Esc outside cursor mode is not taken", 1, -1, VK_ESCAPE, false, 0, -1},
        {"Home outside cursor mode is not taken", 1, -1, VK_HOME, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = Hosted(100, c.days);
        if (c.start >= 0) {
            chart->m_bCursorShown = 1;
            chart->m_CheckPos = c.start;
        }
        Ctrl(c.ctrl);
        EXPECT_EQ(chart->KeyDown(c.key), c.answer);
        Ctrl(false);
        EXPECT_EQ(chart->m_CheckPos, c.pos);
        EXPECT_EQ(chart->m_bCursorShown, c.pos >= 0 ? 1 : 0);
        if (c.pos >= 0 && c.start >= 0 && c.pos != c.start) {
            EXPECT_EQ(chart->m_nCursorY, chart->Pos2Y(static_cast<short>(c.pos)));  // the price row
        }
    }
}

TEST_F(ChartInputTest, EnterDaysDeleteAndOverlayKeys) {
    FakePage page;
    auto chart = Hosted(100);
    chart->m_pPage = &page;
    // Enter outside cursor mode switches the page to the period chart.
    EXPECT_EQ(chart->KeyDown(VK_RETURN), 0);
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_EQ(page.calls[0], "input 05");

    // Ctrl+Down adds a day, Ctrl+Up takes it away; without Ctrl nothing happens.
    Ctrl(true);
    EXPECT_EQ(chart->KeyDown(VK_DOWN), 0);
    EXPECT_EQ(chart->m_nDays, 2);
    chart->m_bHisOutstanding = 0;
    EXPECT_EQ(chart->KeyDown(VK_UP), 0);
    EXPECT_EQ(chart->m_nDays, 1);
    EXPECT_EQ(chart->KeyDown(VK_UP), 0);  // 0 days is ignored
    EXPECT_EQ(chart->m_nDays, 1);
    Ctrl(false);
    chart->KeyDown(VK_DOWN);
    EXPECT_EQ(chart->m_nDays, 1);

    // Ctrl+G removes the chosen overlays: command 30016's answer.
    ASSERT_EQ(chart->RefStocks_Add(kOverlay), 1);
    Ctrl(true);
    EXPECT_EQ(chart->KeyDown('G'), 1);
    Ctrl(false);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);

    // Delete removes the selected drawing and stores the rest.
    chart->OnCmdMsg(30302);
    const CRect pane = chart->m_PChart.m_rect;
    const CPoint a(pane.left + 20, pane.top + 30), b(pane.left + 200, pane.top + 120);
    chart->LButtonDown(a);
    chart->MouseMove(b);
    chart->LButtonUp(b);
    ASSERT_EQ(chart->Tools().size(), 1u);
    ASSERT_NE(chart->m_pSelTool, nullptr);
    EXPECT_EQ(chart->KeyDown(VK_DELETE), 0);
    EXPECT_EQ(chart->m_pSelTool, nullptr);
    chart->LoadTool();
    EXPECT_TRUE(chart->Tools().empty());
}

// Alt and a digit choose the number of days, as the menu's 多日分时图 names them: Alt+1 to Alt+9
// that many, Alt+0 ten; a digit alone or with Ctrl does not.
TEST_F(ChartInputTest, AltAndADigitChooseTheDays) {
    const struct {
        UINT key;
        bool alt, ctrl;
        int days;  // shown afterwards, from 1 day
        int answer;
    } cases[] = {
        {'3', true, false, 3, 1}, {'9', true, false, 9, 1},  {'0', true, false, 10, 1},
        {'1', true, false, 1, 1}, {'3', false, false, 1, 0}, {'3', true, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<char>(c.key) << (c.alt ? " alt" : "") << (c.ctrl ? " ctrl" : ""));
        auto chart = Hosted(100);
        if (c.alt) hl::KeyDown(VK_MENU);
        Ctrl(c.ctrl);
        EXPECT_EQ(chart->KeyDown(c.key), c.answer);
        Ctrl(false);
        if (c.alt) hl::KeyUp(VK_MENU);
        hl::PumpPending();
        EXPECT_EQ(chart->m_nDays, c.days);
        EXPECT_EQ(chart->m_nDrawPos, c.days * chart->m_nDayPos);
        EXPECT_EQ(g_MyMultiDaysType, static_cast<LONG>(30199 + c.days));
    }
}

TEST_F(ChartInputTest, SegmentDrawnThroughTheChartComesBackAfterAStockChange) {
    auto chart = Hosted(100);
    chart->OnCmdMsg(30302);
    const CRect pane = chart->m_PChart.m_rect;
    const CPoint a(pane.left + 40, pane.top + 50), b(pane.left + 240, pane.top + 150);
    chart->LButtonDown(a);
    chart->MouseMove(b);
    chart->LButtonUp(b);
    ASSERT_EQ(chart->Tools().size(), 1u);
    const sketchpad::ToolPoint first = chart->Tools()[0]->m_points[0];
    EXPECT_EQ(first.time, chart->X2Time(a.x));
    chart->SetStockID(kOverlay);
    EXPECT_TRUE(chart->Tools().empty());
    chart->SetStockID(kShare);
    ASSERT_EQ(chart->Tools().size(), 1u);
    EXPECT_EQ(chart->Tools()[0]->m_points[0].time, first.time);
    // Without a current tool (the drawing tool bar off) a press starts no drawing and takes the
    // selection away; a press on a drawing still selects it, and Delete removes it.
    chart->OnCmdMsg(30302);
    chart->LButtonDown(a);
    chart->MouseMove(b);
    chart->LButtonUp(b);
    ASSERT_EQ(chart->Tools().size(), 2u);
    const CBoxTool* drawn = chart->Tools()[1].get();
    chart->m_nToolCmd = 0;
    const CPoint onLine((a.x + b.x) / 2, (a.y + b.y) / 2), beside(onLine.x, onLine.y + 40);
    chart->LButtonDown(beside);
    chart->LButtonUp(beside);
    EXPECT_EQ(chart->m_bDrawing, 0);
    EXPECT_EQ(chart->m_pSelTool, nullptr);
    EXPECT_EQ(chart->Tools().size(), 2u);
    chart->LButtonDown(onLine);
    chart->LButtonUp(onLine);
    EXPECT_EQ(chart->m_pSelTool, drawn);
    chart->KeyDown(VK_DELETE);
    ASSERT_EQ(chart->Tools().size(), 1u);
    EXPECT_NE(chart->Tools()[0].get(), drawn);
}

TEST_F(ChartInputTest, CornerIconsDriveThePage) {
    FakePage page;
    auto chart = Hosted(100);
    chart->m_pPage = &page;
    chart->LButtonUp(chart->get_arrow_left_down().CenterPoint());
    EXPECT_EQ(page.large, 2);
    EXPECT_EQ(chart->m_bLargeChart, 2);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"resize", "request"}));
    page.calls.clear();
    chart->m_bMiddleChart = 0;
    chart->LButtonUp(chart->get_arrow_left_down_double().CenterPoint());
    EXPECT_EQ(page.middle, 1);
    EXPECT_EQ(chart->m_bMiddleChart, 1);
    EXPECT_EQ(chart->m_bLargeChart, 0);
    page.calls.clear();
    chart->LButtonUp(chart->get_arrow_down_up().CenterPoint());
    EXPECT_EQ(chart->m_bLargeChartVert, 1);
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls[0], "vert 1");
    // A chart that does not own the settings leaves the page alone.
    page.calls.clear();
    chart->m_bSettingsOwner = 0;
    chart->LButtonUp(chart->get_arrow_left_down().CenterPoint());
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(ChartInputTest, DoubleClicks) {
    FakePage page;
    auto chart = Hosted(100);
    chart->m_pPage = &page;
    const CRect pane = chart->m_PChart.m_rect;
    const CPoint at(chart->Pos2X(30), pane.top + 40);
    chart->LButtonDblClk(at);
    EXPECT_EQ(chart->m_bCursorShown, 1);
    EXPECT_EQ(chart->m_CheckPos, chart->X2Pos(at.x));
    EXPECT_EQ(chart->m_nCursorY, at.y);
    // The cursor's own minute again: cursor mode ends.
    chart->LButtonDblClk(at);
    EXPECT_EQ(chart->m_bCursorShown, 0);
    EXPECT_EQ(chart->m_CheckPos, -1);
    // The value strip right of the price pane switches the page to the period chart.
    chart->LButtonDblClk(CPoint(pane.right + 2, pane.top + 10));
    EXPECT_EQ(page.calls, std::vector<std::string>{"input 05"});
    EXPECT_EQ(chart->m_bCursorShown, 0);
}

TEST_F(ChartInputTest, OverlayAndAxisCommands) {
    int boxCount = 0;
    platform::ui::ScopedMessageBoxResponder boxes(
        platform::ui::MessageBoxResponder([&](const platform::ui::MessageBoxInfo&) {
            ++boxCount;
            return 1;
        }));
    // The composite index cannot overlay itself.
    auto index = Hosted(100, 1, kIndex);
    EXPECT_EQ(index->OnCmdMsg(30014), 0);
    EXPECT_EQ(index->m_RefStocks.GetSize(), 0);

    auto chart = Hosted(100);
    EXPECT_EQ(chart->OnCmdMsg(30014), 1);
    EXPECT_EQ(chart->m_RefStocks.Find(1), 1);
    EXPECT_EQ(chart->OnCmdMsg(30014), 1);  // off again
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);

    // 30015 with the chooser scripted: its own stock and stocks already there are skipped.
    COLQuotes::s_pChooseStocks = [](CWnd*) { return std::vector<LONG>{kShare, kOverlay, kOverlay, kBond}; };
    EXPECT_EQ(chart->OnCmdMsg(30015), 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 2);
    // At the limit the chooser's later stocks are refused.
    ASSERT_EQ(chart->RefStocks_Add(kFund), 1);
    ASSERT_EQ(chart->RefStocks_Add(1399001), 1);
    COLQuotes::s_pChooseStocks = [](CWnd*) { return std::vector<LONG>{kHongKong}; };
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 4);
    AddStock(600002, 0x2, 5.0f);
    COLQuotes::s_pChooseStocks = [](CWnd*) { return std::vector<LONG>{600002, kHongKong}; };
    EXPECT_EQ(chart->OnCmdMsg(30015), 0);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 5);
    EXPECT_EQ(boxCount, 0);
    EXPECT_EQ(chart->OnCmdMsg(30015), 1);  // at the limit: the message, no chooser
    EXPECT_EQ(boxCount, 1);
    EXPECT_EQ(chart->OnCmdMsg(30016), 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);

    const struct {
        UINT id;
        int COLQuotes::*member;
        int after;
    } toggles[] = {{30502, &COLQuotes::m_nBasePriceType, 1},
                   {33055, &COLQuotes::m_nAxisType, 1},
                   {33056, &COLQuotes::m_nBidChart, 1}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(chart->OnCmdMsg(t.id), 1);
        EXPECT_EQ((*chart).*t.member, t.after);
        EXPECT_EQ(chart->OnCmdMsg(t.id), 1);
        EXPECT_EQ((*chart).*t.member, 0);
    }
    EXPECT_EQ(chart->OnCmdMsg(30207), 1);
    EXPECT_EQ(chart->m_nDays, 8);
    EXPECT_EQ(g_MyMultiDaysType, 30207);
    EXPECT_EQ(chart->OnCmdMsg(12345), 1);  // unknown ids are taken
    EXPECT_EQ(chart->OnCmdMsg(30304), 1);
    EXPECT_EQ(chart->m_nToolCmd, 30304u);
    chart->m_layout_view_type = 1;  // in a custom layout the tools stay as they are
    EXPECT_EQ(chart->OnCmdMsg(30302), 1);
    EXPECT_EQ(chart->m_nToolCmd, 30304u);
}

struct FakeStat : IOLQuotesStatDialog {
    void ShowModal(const Request& r) override { requests.push_back(r); }
    std::vector<Request> requests;
};

TEST_F(ChartInputTest, IntervalStatisticsClampAndSwap) {
    FakeStat stat;
    COLQuotes::s_pStatDialog = &stat;
    auto chart = Hosted(100);
    std::vector<std::vector<UINT>> menus;
    platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& menu) {
        std::vector<UINT> ids;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
        menus.push_back(ids);
        return 111u;
    });
    struct Case {
        int left, right;  // positions
        int first, last;
    };
    const Case cases[] = {
        {10, 40, 10, 40}, {40, 10, 10, 40}, {-5, 150, 0, 99}, {150, 20, 20, 99}, {100, 100, 0, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
        stat.requests.clear();
        // An x the chart maps to position p (left of the chart area for a negative one).
        auto xOf = [&](int p) {
            for (int x = chart->m_rcDraw.left - 40; x < chart->m_rcDraw.right; ++x)
                if (chart->X2Pos(x) == p) return x;
            return chart->m_rcDraw.right;
        };
        CRect rc(xOf(c.left), 10, xOf(c.right), 50);
        chart->ShowStat(rc);
        ASSERT_EQ(stat.requests.size(), 1u);
        EXPECT_EQ(stat.requests[0].first, c.first);
        EXPECT_EQ(stat.requests[0].last, c.last);
        EXPECT_EQ(stat.requests[0].minutes.size(), 100u);
        EXPECT_EQ(stat.requests[0].stockId, kShare);
        EXPECT_EQ(chart->m_nStatLink, 0);
    }
    // A share has both entries; the funds entry needs kind bit 2 or 0x2000.
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus[0], (std::vector<UINT>{111, 112}));
    menus.clear();
    auto fund = Hosted(100, 1, kFund);
    CRect rc(100, 10, 200, 50);
    fund->ShowStat(rc);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], std::vector<UINT>{111});
    // Several days: no statistics.
    menus.clear();
    auto days = Hosted(100, 2);
    days->ShowStat(rc);
    EXPECT_TRUE(menus.empty());
}

TEST_F(ChartInputTest, RegressionChannel) {
    auto chart = Hosted(0);
    float s = 0, e = 0, a = 0, b = 0;
    EXPECT_EQ(chart->XXHG(0, 0, s, e, a, b), 0);  // no minutes
    const float prices[] = {10.0f, 10.2f, 10.1f, 10.4f, 10.3f, 10.6f};
    Feed(*chart, 6, [&](int i) {
        Minute m = DayMinute(i);
        m.fPrice = prices[i];
        return m;
    });
    const struct {
        short first, last;
        int answer;
        float start, end, above, below;
    } cases[] = {
        {0, 0, 1, 10.0f, 10.0f, 0, 0},                     // one minute
        {1, 2, 1, 10.2f, 10.1f, 0, 0},                     // two: the prices themselves
        {0, 5, 1, 10.0095f, 10.5238f, 0.0876f, -0.1210f},  // the least-squares line
        {-1, 3, 0, 0, 0, 0, 0},
        {2, 6, 0, 0, 0, 0, 0},  // beyond the received minutes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        s = e = a = b = -99;
        ASSERT_EQ(chart->XXHG(c.first, c.last, s, e, a, b), c.answer);
        if (!c.answer) continue;
        EXPECT_NEAR(s, c.start, 1e-3);
        EXPECT_NEAR(e, c.end, 1e-3);
        EXPECT_NEAR(a, c.above, 1e-3);
        EXPECT_NEAR(b, c.below, 1e-3);
    }
}

// A replay record: time hhmmss, price, high, low, volume, amount, bid and ask volumes.
std::string Record(int32_t t, float price, float volume) {
    std::string r(stockdb::kReplayRecordSize, '\0');
    auto put = [&r](int at, float v) { std::memcpy(&r[static_cast<size_t>(at)], &v, 4); };
    std::memcpy(r.data(), &t, 4);
    put(4, price);
    put(8, price + 1);
    put(12, price - 1);
    put(16, volume);
    put(20, volume * price);
    put(32, 1);
    put(40, 2);
    put(48, 3);
    put(72, 10);
    put(80, 20);
    put(88, 30);
    return r;
}

TEST_F(ChartInputTest, ReplayFillsMinutesAndRebuildsWhenTimeGoesBack) {
    auto chart = Hosted(0);
    CReviewData holder;
    const float preClose = 9.5f;
    std::memcpy(&holder.m_head[1], &preClose, 4);
    for (const auto& r : {Record(93005, 10.0f, 100), Record(93059, 10.1f, 200), Record(93130, 10.2f, 300),
                          Record(100000, 10.3f, 400)})
        holder.Add(r.data());
    chart->m_pReviewData = &holder;
    chart->m_bReview = 1;
    chart->Review(93100);
    const short p0 = CStock::Time2Pos(931, 0);
    EXPECT_EQ(chart->m_nReviewPos, 2);
    EXPECT_EQ(chart->m_nReceived, p0 + 1);
    EXPECT_FLOAT_EQ(chart->m_fDay[0], 9.5f);
    const Minute& m = chart->m_Minutes[static_cast<size_t>(p0)];
    EXPECT_FLOAT_EQ(m.fPrice, 10.1f);  // the later record of the same minute wins
    EXPECT_FLOAT_EQ(m.fVolume, 200);
    EXPECT_FLOAT_EQ(m.fValueA, 6);
    EXPECT_FLOAT_EQ(m.fValueB, 60);
    chart->Review(100000);
    EXPECT_EQ(chart->m_nReviewPos, 4);
    EXPECT_EQ(chart->m_nReceived, CStock::Time2Pos(1001, 0) + 1);
    // Back in time: the day is rebuilt from the first record.
    chart->Review(93010);
    EXPECT_EQ(chart->m_nReviewPos, 1);
    EXPECT_EQ(chart->m_nReceived, p0 + 1);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(p0)].fPrice, 10.0f);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(CStock::Time2Pos(1001, 0))].fPrice, 0.0f);
    chart->m_pReviewData = nullptr;
}

// The day's last records (14:59 on, and the close at 15:00) belong to the minute ending at the
// close, one past the day's last position: they show at that last position, as the live minutes
// hold the close, and the whole day counts as received.
TEST_F(ChartInputTest, ReplayShowsTheClosingRecordsAtTheDaysLastMinute) {
    auto chart = Hosted(0);
    CReviewData holder;
    for (const auto& r : {Record(145830, 10.0f, 100), Record(145910, 10.1f, 200), Record(150003, 10.2f, 300)})
        holder.Add(r.data());
    chart->m_pReviewData = &holder;
    chart->m_bReview = 1;
    const short last = static_cast<short>(chart->m_nMinutes - 1);
    ASSERT_EQ(CStock::Time2Pos(1459, 0), last);
    ASSERT_EQ(CStock::Time2Pos(1500, 0), last + 1);
    chart->Review(145840);
    EXPECT_EQ(chart->m_nReceived, last + 1);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(last)].fPrice, 10.0f);
    chart->Review(145920);
    EXPECT_EQ(chart->m_nReviewPos, 2);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(last)].fPrice, 10.1f);
    chart->Review(150010);
    EXPECT_EQ(chart->m_nReviewPos, 3);
    EXPECT_EQ(chart->m_nReceived, last + 1);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(last)].fPrice, 10.2f);
    EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(last)].fVolume, 300);
    EXPECT_FLOAT_EQ(chart->m_fDay[2], 11.2f);  // the close's record gives the day's high
    chart->m_pReviewData = nullptr;
}

}  // namespace
}  // namespace charttest

// Interval messages compare field by field (found by argument lookup, so at global scope).
static bool operator==(const ST_PANEVIEW_INTERVAL& a, const ST_PANEVIEW_INTERVAL& b) {
    return a.tag == b.tag && a.kind == b.kind && a.start == b.start && a.end == b.end && a.count == b.count;
}

namespace charttest {
namespace {

// The current panel view of the child view, recording the interval messages it gets.
class LinkedView : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        if (msg->type == 4) intervals.push_back(*static_cast<ST_PANEVIEW_INTERVAL*>(msg->data));
        if (msg->type == 3) rows.push_back(*static_cast<ST_PANEVIEW_ROW*>(msg->data));
    }
    std::vector<ST_PANEVIEW_INTERVAL> intervals;
    std::vector<ST_PANEVIEW_ROW> rows;
};

TEST_F(ChartInputTest, HoverAndIntervalLinkageMessages) {
    shelltest::TestChildView childView;
    LinkedView linked;
    childView.m_pCurView = &linked;
    auto chart = Hosted(100);
    const int y = chart->m_PChart.m_rect.top + 20;
    const struct {
        const char* what;
        CPoint pt;
        int link;
        std::vector<ST_PANEVIEW_INTERVAL> sent;
        bool leaves = false;  // the pointer leaves the chart's window instead of moving to pt
    } cases[] = {
        {"a received minute",
         CPoint(chart->Pos2X(30), y),
         0,
         {{1, 1, chart->X2Pos(chart->Pos2X(30)), chart->X2Pos(chart->Pos2X(30)), 1}}},
        {"past the received minutes", CPoint(chart->Pos2X(200), y), 0, {{1, 1, 99, 99, 1}}},
        {"outside the chart area", CPoint(2, 2), 0, {{1, 1, 99, 99, 1}}},
        {"while the statistics menu is open", CPoint(chart->Pos2X(30), y), 1, {}},
        {"after the funds statistics", CPoint(chart->Pos2X(30), y), 2, {}},
        // Leaving the window is leaving the chart area: back to the newest minute.
        {"off the window", CPoint(), 0, {{1, 1, 99, 99, 1}}, true},
        {"off the window while the statistics menu is open", CPoint(), 1, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_nStatLink = 0;
        chart->MouseMove(CPoint(chart->Pos2X(30), y));
        linked.intervals.clear();
        chart->m_nStatLink = c.link;
        if (c.leaves)
            chart->MouseLeft();
        else
            chart->MouseMove(c.pt);
        EXPECT_EQ(linked.intervals, c.sent);
    }
    // A press ends the statistics linkage.
    chart->LButtonDown(CPoint(2, 2));
    EXPECT_EQ(chart->m_nStatLink, 0);

    // The funds statistics send the interval, count taken before clamping.
    platform::ui::ScopedPopupMenuResponder answer([](const CMenu&) { return 112u; });
    linked.intervals.clear();
    CRect rc(chart->m_rcDraw.left - 30, 10, chart->Pos2X(150), 50);
    chart->ShowStat(rc);
    EXPECT_EQ(chart->m_nStatLink, 2);
    ASSERT_EQ(linked.intervals.size(), 1u);
    const int last = chart->X2Pos(rc.right);
    EXPECT_EQ(linked.intervals[0], (ST_PANEVIEW_INTERVAL{1, 1, 0, 99, last - chart->X2Pos(rc.left) + 1}));
    childView.m_pCurView = nullptr;
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartInputTest, AxisTipTextsPerPaneAndDataType) {
    CAxeTipEx valueTip, timeTip;
    valueTip.m_pOwner = &m_host;
    timeTip.m_pOwner = &m_host;
    const struct {
        const char* what;
        LONG id;
        short type;
        int pane;  // 0 price, 1 volume, 2 sub-chart
        std::function<CString(COLQuotes&, int y)> expected;
    } cases[] = {
        {"price of a share", kShare, 0, 0,
         [](COLQuotes& c, int y) {
             CString s;
             s.Format("%.02f", c.m_PChart.Y2Value(y));
             return s;
         }},
        {"volume of a share", kShare, 0, 1,
         [](COLQuotes& c, int y) {
             const CStock* s = g_MyGetStock(kShare);
             return g_MyformatVolume(s->IsHandUnit() ? 1 : 0, s->IsZQ() ? 1 : 0, c.m_VChart.Y2Value(y));
         }},
        {"volume ratio", kShare, 2, 2,
         [](COLQuotes& c, int y) {
             CString s;
             s.Format("%.02f", c.SubChart()->Y2Value(y));
             return s;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = Chart(c.id, CRect(0, 0, 800, 600), c.type);
        chart->m_pOwner = &m_host;
        Feed(*chart, 100, [](int i) { return DayMinute(i); });
        chart->m_pValueTip = &valueTip;
        chart->m_pTimeTip = &timeTip;
        const CRect pane = c.pane == 0   ? chart->m_PChart.m_rect
                           : c.pane == 1 ? chart->m_VChart.m_rect
                                         : chart->SubChart()->m_rect;
        const CPoint pt(chart->Pos2X(60), pane.top + pane.Height() / 3);
        chart->MouseMove(pt);
        const LONG t = CStock::Pos2Time(chart->X2Pos(pt.x), 0);
        CString time;
        time.Format("%d:%02d", static_cast<int>(t / 100), static_cast<int>(t % 100));
        EXPECT_STREQ(timeTip.m_strTip.GetString(), time.GetString());
        EXPECT_EQ(timeTip.m_y, chart->m_rcDraw.bottom);
        // The time box is two digits wider than its text and centred on the pointer, over the
        // time axis: where the axis has a label under the pointer, the box covers it.
        const int digit = intraday::Metrics().digitWidth;
        EXPECT_EQ(timeTip.m_cx, (time.GetLength() + 2) * digit);
        EXPECT_EQ(timeTip.m_x, pt.x - timeTip.m_cx / 2);
        EXPECT_STREQ(valueTip.m_strTip.GetString(), c.expected(*chart, pt.y).GetString());
        EXPECT_EQ(valueTip.m_x, chart->m_rcDraw.right);
    }
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

// A host window that is neither the intraday panel view nor a layout page.
class PlainHost : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr) !=
               FALSE;
    }
};

TEST_F(ChartInputTest, TipsAndHoverLinkageOnlyUnderHostsWithTips) {
    shelltest::TestChildView childView;
    LinkedView linked;
    childView.m_pCurView = &linked;
    PlainHost plain;
    ASSERT_TRUE(plain.Make());
    const struct {
        const char* what;
        CWnd* host;
        int hostMode;
        bool tips, linkage;
    } cases[] = {
        {"a layout page: its own tips", &m_host, COLQuotes::kHostPanel, true, true},
        {"another window", &plain, COLQuotes::kHostPanel, false, false},
        {"the small history window", &plain, COLQuotes::kHostHistoryWindow, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.m_ValueTip.m_strTip.Empty();
        m_host.m_TimeTip.m_strTip.Empty();
        linked.intervals.clear();
        auto chart = Hosted(100);
        chart->m_pOwner = c.host;
        chart->m_nHostMode = c.hostMode;
        chart->MouseMove(CPoint(chart->Pos2X(30), chart->m_PChart.m_rect.top + 20));
        EXPECT_EQ(!m_host.m_TimeTip.m_strTip.IsEmpty(), c.tips);
        EXPECT_EQ(!m_host.m_ValueTip.m_strTip.IsEmpty(), c.tips);
        EXPECT_EQ(linked.intervals.size(), c.linkage ? 1u : 0u);
    }
    plain.DestroyWindow();
    childView.m_pCurView = nullptr;
}

// New data that rescales the chart replays a mouse move at the pointer, so that the cursor
// read-out follows; the history window's chart (not the settings owner) does not.
TEST_F(ChartInputTest, RescalingDataReplaysTheMouseAtThePointer) {
    const struct {
        const char* what;
        int owner;
        bool replay;  // through Review instead of a live refresh
        bool follows;
    } cases[] = {
        {"settings owner, live minute", 1, false, true},
        {"not the owner, live minute", 0, false, false},
        {"settings owner, replay step", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = Hosted(100);
        chart->m_bSettingsOwner = c.owner;
        chart->m_bCursorShown = 1;
        chart->m_CheckPos = 10;
        chart->m_nCursorY = chart->m_PChart.m_rect.top + 30;
        POINT at{chart->Pos2X(60), chart->m_PChart.m_rect.top + 40};
        m_host.ClientToScreen(&at);
        hl::MouseMove(at);
        hl::PumpPending();
        CReviewData holder;
        if (c.replay) {
            // A replay step far above the day's prices at 10:00.
            std::array<char, 208> r{};
            const int32_t t = 100000;
            const float price = 30.0f, volume = 1e6f;
            std::memcpy(r.data(), &t, 4);
            for (int off : {4, 8, 12}) std::memcpy(r.data() + off, &price, 4);
            std::memcpy(r.data() + 16, &volume, 4);
            holder.Add(r.data());
            chart->m_pReviewData = &holder;
            chart->m_bReview = 1;
            chart->Review(100000);
            chart->m_pReviewData = nullptr;
        } else {
            chart->m_Minutes[100] = DayMinute(100);
            chart->m_Minutes[100].fPrice = 30.0f;
            chart->m_nReceived = 101;
            chart->Fresh(100, 101, 1);
        }
        EXPECT_EQ(chart->m_CheckPos, c.follows ? chart->X2Pos(chart->Pos2X(60)) : 10);
    }
}

// Standing in the main quote page, a new chart starts with the page's chart-size flags.
TEST_F(ChartInputTest, ANewChartTakesTheMainQuotePagesFlags) {
    shelltest::TestChildView childView;
    LinkedView current;
    FakePage page;
    page.large = 2;
    page.middle = 1;
    struct VerticalPage : FakePage {
        int get_flag_of_large_char_vert() override { return 1; }
    } vertical;
    const struct {
        const char* what;
        CPanelView* view;
        FakePage* page;
        int large, middle, vert;
    } cases[] = {
        {"the page is current", &current, &page, 2, 1, 0},
        {"the vertical page is current", &current, &vertical, 0, 0, 1},
        {"another view is current", &current, nullptr, 0, 0, 0},
        {"no current view", nullptr, &page, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        childView.m_pCurView = c.view;
        static FakePage* s_page;
        s_page = c.page;
        COLQuotes::s_pPageOf = [](CPanelView*) -> IOLQuotesPage* { return s_page; };
        COLQuotes chart;
        EXPECT_EQ(chart.m_bLargeChart, c.large);
        EXPECT_EQ(chart.m_bMiddleChart, c.middle);
        EXPECT_EQ(chart.m_bLargeChartVert, c.vert);
    }
    COLQuotes::s_pPageOf = nullptr;
    childView.m_pCurView = nullptr;
}

}  // namespace
}  // namespace charttest
