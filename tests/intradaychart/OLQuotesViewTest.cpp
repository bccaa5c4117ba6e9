// The intraday panel view on the headless display: the tab row per stock kind and the module's
// height, * and / cycling the tabs, the common commands it takes, command routing to the chart,
// the handler question answered without running, the tab row's notice, the right-click menu's
// marks and greys (none for Hong Kong), the mouse leaving in cursor
// mode, message 1124, and a picture of the view.
#include "ChartDrawFixture.h"

#include "src/intradaychart/OLQuotesView.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/stockdb/Stock.h"
#include "src/widgets/TabWndMoving.h"

#include "platform/afx/ToolTip.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace charttest {
namespace {

namespace hl = platform::display::headless;

class Top : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, nullptr, nullptr) != FALSE;
    }
};

class OLQuotesViewTest : public ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        AddStock(1399005, 0x1000, 5000.0f);  // another Shenzhen index
        ASSERT_TRUE(m_top.Make());
    }
    void TearDown() override {
        m_views.clear();
        m_top.DestroyWindow();
        hl::PumpPending();
        ChartDrawTest::TearDown();
    }
    COLQuotesView& View(LONG id, bool tabRow = true) {
        auto view = std::make_unique<COLQuotesView>();
        if (!tabRow) view->SetNeedShowTabWnd(0);
        EXPECT_TRUE(view->Create(CRect(0, 0, 640, 420), &m_top, 100));
        view->SetStockID(id);
        hl::PumpPending();
        m_views.push_back(std::move(view));
        return *m_views.back();
    }
    Top m_top;
    std::vector<std::unique_ptr<COLQuotesView>> m_views;
};

TEST_F(OLQuotesViewTest, TabRowAndModuleHeightPerStockKind) {
    const struct {
        const char* what;
        LONG id;
        bool tabRow;
        bool shown;
        int chartBottom;
    } cases[] = {
        {"share", kShare, true, true, 402},
        {"Shanghai composite", kIndex, true, true, 402},
        {"Shenzhen component", 1399001, true, true, 402},
        {"another Shenzhen index", 1399005, true, false, 420},
        {"share without the row", kShare, false, false, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COLQuotesView& view = View(c.id, c.tabRow);
        EXPECT_EQ(view.GetChart()->m_rect.bottom, c.chartBottom);
        EXPECT_EQ(view.GetTabRow()->IsWindowVisibleMy() != FALSE, c.shown);
        EXPECT_EQ(view.GetTabCount(), 2);
        EXPECT_EQ(view.Turn_DateType_from_Sel(1), 2);  // 量比
        EXPECT_EQ(view.Turn_DateType_from_Sel(2), 0);  // out of range
        EXPECT_EQ(view.Turn_TabSel_from_DataType(2), 1);
        EXPECT_EQ(view.Turn_TabSel_from_DataType(5), 0);
    }
}

TEST_F(OLQuotesViewTest, StarAndSlashCycleTheTabs) {
    COLQuotesView& view = View(kShare);
    EXPECT_EQ(view.GetCurSel(), 0);
    view.KeyDown(VK_MULTIPLY);
    EXPECT_EQ(view.GetCurSel(), 1);
    EXPECT_EQ(view.GetChart()->GetDataType(), 2);
    view.KeyDown(VK_MULTIPLY);  // past the last: the first
    EXPECT_EQ(view.GetCurSel(), 0);
    EXPECT_EQ(view.GetChart()->GetDataType(), 0);
    view.KeyDown(VK_DIVIDE);  // before the first: the last
    EXPECT_EQ(view.GetCurSel(), 1);

    COLQuotesView& shenzhen = View(1399001);
    shenzhen.KeyDown(VK_MULTIPLY);
    EXPECT_EQ(shenzhen.GetCurSel(), 0);  // this index's tabs do not cycle
    COLQuotesView& composite = View(kIndex);
    composite.KeyDown(VK_MULTIPLY);
    EXPECT_EQ(composite.GetCurSel(), 1);
}

TEST_F(OLQuotesViewTest, CommonCommandsTheIntradayChartTakes) {
    const struct {
        UINT id;
        bool taken;
    } cases[] = {{30012, false}, {30013, true}, {30016, true},  {30017, false}, {30073, true},
                 {30199, false}, {30200, true}, {30209, true},  {30210, false}, {30300, false},
                 {30301, true},  {30319, true}, {30320, false}, {30502, true},  {33020, true},
                 {33038, true},  {33055, true}, {33056, true},  {33067, true},  {40011, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(COLQuotesView::is_can_deal_common_id(c.id), c.taken);
    }
}

TEST_F(OLQuotesViewTest, CommandsReachTheChart) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    EXPECT_TRUE(view.OnCmdMsg(30502, 0, nullptr, nullptr));
    EXPECT_EQ(chart.m_nBasePriceType, 1);
    EXPECT_TRUE(view.OnCmdMsg(30303, 0, nullptr, nullptr));
    EXPECT_EQ(chart.m_nToolCmd, 30303u);
    EXPECT_TRUE(view.OnCmdMsg(30203, 0, nullptr, nullptr));
    EXPECT_EQ(chart.m_nDays, 4);
}

// Asked whether it takes a command (as menu states are worked out), the view answers from its
// tables and runs nothing.
TEST_F(OLQuotesViewTest, AskedForAHandlerTheViewAnswersWithoutRunningIt) {
    COLQuotesView& view = View(kShare);
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(view.OnCmdMsg(appstate::kCmdOpenPriceAxis, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(view.GetChart()->m_nBasePriceType, 0);
    EXPECT_TRUE(
        view.OnCmdMsg(appstate::kCmdChooseMainIndicator, CN_COMMAND, nullptr, &info));  // its own menu's
    EXPECT_FALSE(view.OnCmdMsg(appstate::kCmdCompanyInfo, CN_COMMAND, nullptr, &info));
}

TEST_F(OLQuotesViewTest, TheTabRowsNoticeSwitchesTheSubChart) {
    COLQuotesView& view = View(kShare);
    HWND row = ::GetDlgItem(view.GetSafeHwnd(), intraday::kTabRowId);
    ASSERT_NE(row, nullptr);
    view.GetTabRow()->SetCurSel(1);  // no notice yet: the chart stays
    EXPECT_EQ(view.GetChart()->GetDataType(), 0);
    NMHDR hdr{row, intraday::kTabRowId, TCN_SELCHANGE};
    view.SendMessage(WM_NOTIFY, intraday::kTabRowId, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(view.GetCurSel(), 1);
    EXPECT_EQ(view.GetChart()->GetDataType(), 2);
}

TEST_F(OLQuotesViewTest, RightMenuMarksAndGreys) {
    struct Seen {
        bool shown = false;
        std::vector<std::pair<UINT, UINT>> states;  // id, state
    };
    const UINT watched[] = {30502, 33055, 33056, 30203, 30200, 30014, 33067, 30073};
    auto track = [&](Seen& seen) {
        return platform::ui::ScopedPopupMenuResponder([&seen, &watched](const CMenu& menu) {
            seen.shown = true;
            for (UINT id : watched) seen.states.emplace_back(id, menu.GetMenuState(id, MF_BYCOMMAND));
            return 0u;
        });
    };
    auto state = [](const Seen& s, UINT id) {
        for (const auto& [i, st] : s.states)
            if (i == id) return st;
        return 0xFFFFFFFFu;
    };

    COLQuotesView& view = View(kShare);
    view.GetChart()->m_nBasePriceType = 1;
    view.GetChart()->m_bMarketIndexRef = 1;
    g_MyMultiDaysType = 30203;
    {
        Seen seen;
        auto responder = track(seen);
        view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(state(seen, 30502) & MF_CHECKED);
        EXPECT_FALSE(state(seen, 33055) & MF_CHECKED);
        EXPECT_FALSE(state(seen, 33055) & MF_GRAYED);
        EXPECT_TRUE(state(seen, 30203) & MF_CHECKED);
        EXPECT_FALSE(state(seen, 30200) & MF_CHECKED);
        EXPECT_TRUE(state(seen, 30014) & MF_CHECKED);
        EXPECT_FALSE(state(seen, 33067) & MF_CHECKED);
    }
    // The Shanghai composite (id below 100): the axis modes are greyed.
    COLQuotesView& index = View(kIndex);
    {
        Seen seen;
        auto responder = track(seen);
        index.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(state(seen, 33055) & MF_GRAYED);
        EXPECT_TRUE(state(seen, 33056) & MF_GRAYED);
    }
    // Hong Kong: no menu.
    COLQuotesView& hk = View(kHongKong);
    {
        Seen seen;
        auto responder = track(seen);
        hk.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
        EXPECT_FALSE(seen.shown);
    }
    g_MyMultiDaysType = 30200;
}

TEST_F(OLQuotesViewTest, LeavingInCursorModeKeepsTheModeAndMessage1124FreesItsName) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    Feed(chart, 60, [](int i) { return DayMinute(i); });
    chart.m_bCursorShown = 1;
    chart.m_CheckPos = 20;
    chart.m_nCursorY = 50;
    view.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(chart.m_bCursorShown, 1);
    EXPECT_EQ(chart.m_CheckPos, -1);
    EXPECT_EQ(chart.m_nCursorY, -1);

    char* name = new char[8];
    std::strcpy(name, "MACD");
    EXPECT_EQ(view.SendMessage(intraday::kIndicatorNameMsg, reinterpret_cast<WPARAM>(name), 0), 0);
}

// The keys' cross-hair on the real view: each key moves the pointer to the cursor's minute and
// the mouse move that comes of it leaves the minute the key chose, so the arrows step one minute
// at a time, across the days both ways; Home and End reach the first and the last minute, and
// new data that rescale the chart keep the minute.
TEST_F(OLQuotesViewTest, TheKeysCursorStepsOneMinuteAtATimeWhileThePointerFollows) {
    for (const int days : {1, 3}) {
        SCOPED_TRACE(days);
        COLQuotesView& view = View(kShare);
        COLQuotes& chart = *view.GetChart();
        chart.m_nDays = static_cast<short>(days);
        chart.m_nDrawPos = static_cast<short>(days * chart.m_nDayPos);
        for (int d = 0; d < days - 1; ++d)
            AddPastDay(chart, 20240104 - d, 240, [](int i) { return DayMinute(i); });
        Feed(chart, 100, [](int i) { return DayMinute(i); });
        chart.Size(chart.m_rect);
        const int today = (days - 1) * chart.m_nDayPos;
        const int last = today + 99;
        const struct {
            UINT key;
            int pos;
        } steps[] = {
            {VK_RIGHT, today},     {VK_RIGHT, today + 1},
            {VK_RIGHT, today + 2}, {VK_RIGHT, today + 3},
            {VK_LEFT, today + 2},  {VK_LEFT, today + 1},
            {VK_LEFT, today},      {VK_LEFT, std::max(today - 1, 0)},
            {VK_HOME, 0},          {VK_RIGHT, 1},
            {VK_END, last},        {VK_LEFT, last - 1},
            {VK_LEFT, last - 2},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(::testing::Message() << "key " << step.key << " to " << step.pos);
            view.SendMessage(WM_KEYDOWN, step.key, 0);
            hl::PumpPending();
            EXPECT_EQ(chart.m_CheckPos, step.pos);
            POINT pointer{};
            ::GetCursorPos(&pointer);
            view.ScreenToClient(&pointer);
            EXPECT_EQ(pointer.x, chart.Pos2X(static_cast<short>(step.pos)));
        }
        // A new minute far above the day's prices rescales the chart, which replays the mouse
        // at the pointer: the minute stays.
        chart.m_Minutes[100] = DayMinute(100);
        chart.m_Minutes[100].fPrice = 30.0f;
        chart.m_nReceived = 101;
        chart.Fresh(100, 101, 1);
        hl::PumpPending();
        EXPECT_EQ(chart.m_CheckPos, last - 2);
        view.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        hl::PumpPending();
    }
}

// The information bar as the chart drives it: its current mine data, shown flag and the items
// it was asked to show.
struct FakeMineBar : IOLQuotesMineBar {
    IOLQuotesMineData* GetMineData() override { return data; }
    void SetMineData(IOLQuotesMineData* d) override { data = d; }
    bool IsShown() override { return shown; }
    void HiLightItem(int mainType, int dataType, int index) override {
        items.push_back(std::to_string(mainType) + " " + std::to_string(dataType) + " " +
                        std::to_string(index));
    }
    void Repaint() override { ++repaints; }
    IOLQuotesMineData* data = nullptr;
    bool shown = true;
    std::vector<std::string> items;
    int repaints = 0;
};

class MineTipsTest : public OLQuotesViewTest {
protected:
    void SetUp() override {
        OLQuotesViewTest::SetUp();
        COLQuotesView::s_pMakeMineData = [](CWnd*) -> std::unique_ptr<IOLQuotesMineData> {
            return std::make_unique<FakeMines>();
        };
        COLQuotes::s_pInfoBar = &m_infoBar;
        COLQuotes::s_pMineBar = &m_bar;
        COLQuotes::s_nMineTip = -1;
        COLQuotes::s_nLogTip = -1;
    }
    void TearDown() override {
        OLQuotesViewTest::TearDown();
        COLQuotesView::s_pMakeMineData = nullptr;
        COLQuotes::s_pInfoBar = nullptr;
        COLQuotes::s_pMineBar = nullptr;
    }
    static std::string TipText(COLQuotesView& view) {
        CString text;
        view.GetToolTip()->GetText(text, &view, 1);
        return text.GetString();
    }
    static CRect TipRect(COLQuotesView& view) {
        TOOLINFO ti{};
        view.GetToolTip()->GetToolInfo(ti, &view, 1);
        return CRect(ti.rect);
    }
    FakeInfoBar m_infoBar;
    FakeMineBar m_bar;
};

TEST_F(MineTipsTest, TheViewsMineDataFollowsItsStock) {
    COLQuotesView& view = View(kShare);
    ASSERT_NE(view.get_mine_obj(), nullptr);
    EXPECT_EQ(view.get_mine_obj(), view.GetChart()->m_pMineData);
    EXPECT_EQ(view.get_mine_obj()->GetStockID(), kShare);
    view.SetStockID(kOverlay);
    EXPECT_EQ(view.get_mine_obj()->GetStockID(), kOverlay);
    // The tooltip: tool 1 over the view, no text yet.
    ASSERT_NE(view.GetToolTip(), nullptr);
    EXPECT_TRUE(view.GetToolTip()->IsKindOf(RUNTIME_CLASS(CToolTipCtrlEx))) << "the owner-drawn tip";
    EXPECT_TRUE(view.GetToolTip()->GetStyle() & WS_BORDER);
    EXPECT_EQ(view.GetToolTip()->GetMaxTipWidth(), 500);
    EXPECT_EQ(view.GetToolTip()->GetDelayTime(TTDT_AUTOPOP), 2000);
    EXPECT_EQ(TipText(view), "");
}

TEST_F(MineTipsTest, MarkersPutTheirCaptionsInTheViewsTooltip) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    const CRect& pane = chart.m_PChart.m_rect;
    const CPoint mine0(chart.Pos2X(CStock::Time2Pos(935, 0)), pane.top + 5);
    const CPoint mine1(chart.Pos2X(CStock::Time2Pos(1400, 0)), pane.top + 5);
    const CPoint log0(chart.Pos2X(CStock::Time2Pos(1000, 0)), pane.top + 20);
    const CPoint empty(chart.Pos2X(CStock::Time2Pos(1100, 0)), pane.top + 60);
    const CRect none(0, 0, 0, 0);
    const struct {
        const char* what;
        CPoint pt;
        std::string text;
        CRect rect;
    } steps[] = {
        {"onto a real-time mine", mine0, "mine 0 0", chart.m_rect},
        {"off every marker", empty, "mine 0 0", none},
        {"onto another mine", mine1, "mine 0 1", chart.m_rect},
        {"straight onto a trade-log marker", log0, "mine 1 0", chart.m_rect},
        {"off again", empty, "mine 1 0", none},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        chart.MouseMove(s.pt);
        EXPECT_EQ(TipText(view), s.text);
        EXPECT_EQ(TipRect(view), s.rect);
    }
    // No mine tooltips in cursor mode or inside a custom layout.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "custom layout" : "cursor mode");
        chart.m_bCursorShown = mode == 0;
        chart.m_layout_view_type = mode;
        chart.MouseMove(mine0);
        EXPECT_EQ(TipText(view), "mine 1 0");
        EXPECT_EQ(TipRect(view), none);
    }
}

// The pointer as a person moves it: coming to rest on a marker brings up its tip; a single click
// on the marker leaves the bar alone (the tip says to double-click), a double click shows the item
// there.
TEST_F(MineTipsTest, APointerThatComesToRestOnAMarkerShowsItsTipAndADoubleClickOpensIt) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    const CRect& pane = chart.m_PChart.m_rect;
    CPoint at(chart.Pos2X(CStock::Time2Pos(1400, 0)), pane.top + 5);
    view.ClientToScreen(&at);
    CToolTipCtrl* tip = view.GetToolTip();
    ASSERT_TRUE(tip->GetSafeHwnd());
    ASSERT_FALSE(tip->IsWindowVisible());
    hl::MouseMove(CPoint(at.x, at.y + 80));  // over the chart, off the markers
    hl::PumpPending();
    hl::MouseMove(at);
    ASSERT_TRUE(hl::PumpUntil([&] { return tip->IsWindowVisible() != FALSE; }, 10000));
    EXPECT_EQ(TipText(view), "mine 0 1");
    EXPECT_TRUE(hl::SaveWindowPngWithPopups(
        m_top.m_hWnd, (testsupport::PictureFolder() / "intraday_mine_tip.png").string()));

    hl::Click(at);
    hl::PumpPending();
    EXPECT_TRUE(m_bar.items.empty());
    hl::DoubleClick(at);
    hl::PumpPending();
    EXPECT_EQ(m_bar.items, (std::vector<std::string>{"0 0 1"}));
}

TEST_F(MineTipsTest, DoubleClickShowsTheMineInTheBarAndTheViewLetsGoOfTheBar) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    const CRect& pane = chart.m_PChart.m_rect;
    chart.LButtonDblClk(CPoint(chart.Pos2X(CStock::Time2Pos(1400, 0)), pane.top + 5));
    chart.LButtonDblClk(CPoint(chart.Pos2X(CStock::Time2Pos(1000, 0)), pane.top + 20));
    EXPECT_EQ(m_bar.items, (std::vector<std::string>{"0 0 1", "1 0 0"}));
    EXPECT_EQ(m_bar.data, view.get_mine_obj());
    EXPECT_EQ(chart.m_bCursorShown, 0);  // a marker's double click is not a cursor click

    // Views going: one whose data the bar does not follow leaves it alone; the followed one
    // clears the bar and, the bar being shown, repaints it.
    COLQuotesView& other = View(kOverlay);
    ASSERT_EQ(m_views.size(), 2u);
    m_views.pop_back();
    (void)other;
    EXPECT_EQ(m_bar.data, view.get_mine_obj());
    EXPECT_EQ(m_bar.repaints, 0);
    m_views.clear();
    EXPECT_EQ(m_bar.data, nullptr);
    EXPECT_EQ(m_bar.repaints, 1);
}

TEST_F(OLQuotesViewTest, PictureOfTheView) {
    COLQuotesView& view = View(kShare);
    COLQuotes& chart = *view.GetChart();
    Feed(chart, 150, [](int i) { return DayMinute(i); });
    chart.OnCmdMsg(30302);
    const CRect pane = chart.m_PChart.m_rect;
    chart.LButtonDown(CPoint(pane.left + 40, pane.bottom - 30));
    chart.MouseMove(CPoint(pane.left + 300, pane.top + 30));
    chart.LButtonUp(CPoint(pane.left + 300, pane.top + 30));
    // A formula over the price: a smoothed line over 150 one-minute bars and an entry sign.
    std::vector<CHisDay> bars(150);
    for (int i = 0; i < 150; ++i) {
        const Minute m = DayMinute(i);
        CHisDay& b = bars[static_cast<size_t>(i)];
        b.m_lDate = static_cast<LONG>(2401050000u +
                                      static_cast<uint32_t>(CStock::Pos2Time(static_cast<short>(i), 0)));
        b.m_fOpen = b.m_fClose = m.fPrice;
        b.m_fHigh = m.fPrice + 0.01f;
        b.m_fLow = m.fPrice - 0.01f;
    }
    ASSERT_TRUE(chart.m_1Minute.Place(0, bars));
    chart.m_1Minute.CalcDrawDays(1, 240, true, 240105);
    int cursor = -1;
    chart.m_1Minute.CalcDraw(240, cursor);
    chart.m_1Minute.BuildDrawn();
    auto indicator = std::make_unique<CIndicator>();
    auto* average = new CExpression;
    average->m_nStyle = 1;
    average->m_nColor = RGB(255, 0, 255);  // its own colour (the first default is the price line's)
    average->AllocMem(150);
    for (int i = 0; i < 150; ++i) {
        float sum = 0;
        for (int k = std::max(0, i - 9); k <= i; ++k) sum += bars[static_cast<size_t>(k)].m_fClose;
        average->m_pValue[i] = sum / static_cast<float>(i - std::max(0, i - 9) + 1);
    }
    average->m_bValid = 1;
    average->m_nFirst = 0;
    average->m_nEnd = 150;
    indicator->m_arExp.Add(average);
    auto* sign = new CExpression;
    sign->m_nStyle = 29;
    sign->AllocMem(150);
    sign->m_bValid = 1;
    sign->m_nFirst = 0;
    sign->m_nEnd = 150;
    sign->m_fExtra[0] = 1;
    sign->m_strText = "看多";
    sign->m_pDrawRec[60] = {0, 1, 0, 0};
    indicator->m_arExp.Add(sign);
    chart.m_PChart.m_pIndicator = std::move(indicator);
    chart.m_PChart.m_bFormula = 1;
    view.Invalidate();
    hl::PumpPending();
    const std::string png = (testsupport::PictureFolder() / "intraday_view.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(m_top.GetSafeHwnd(), png));
}

}  // namespace
}  // namespace charttest
