// The ranking pack: layout, splitter arithmetic and button, the [原油排行榜] settings, keys to
// the child under the mouse, the XOR drag line, forwarding, and the pack against the simulator.
#include "RankingFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "support/TestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace hl = platform::display::headless;
using namespace ranktest;

std::vector<std::string>* g_log = nullptr;  // calls of every fake chart, in order

// Stands in for both charts, told apart by the name put before each entry. Input and the calls
// from SetStockID to MouseWheel only log and skip the base class; set_layout_view_type and
// WindowProc also go on to CPanelView, so the layout type and the message handling stay real.
class FakeChart : public CPanelView {
public:
    explicit FakeChart(std::string name) : m_name(std::move(name)) {}
    void set_layout_view_type(int type) override {
        CPanelView::set_layout_view_type(type);
        Log("set_layout_view_type(" + std::to_string(type) + ")");
    }
    int Input(CString text) override {
        Log("Input(" + std::string(text.GetString()) + ")");
        return 1;
    }
    void SetStockID(LONG id) override { Log("SetStockID(" + std::to_string(id) + ")"); }
    void RequestData() override { Log("RequestData"); }
    void RemoveData(int flag) override { Log("RemoveData(" + std::to_string(flag) + ")"); }
    void SetGroup(short n) override { Log("SetGroup(" + std::to_string(n) + ")"); }
    void ProcData(int flag) override { Log("ProcData(" + std::to_string(flag) + ")"); }
    void MouseWheel(UINT, short delta, CPoint) override { Log("MouseWheel(" + std::to_string(delta) + ")"); }
    ~FakeChart() override { Log("deleted"); }
    void Log(const std::string& call) {
        if (g_log) g_log->push_back(m_name + "." + call);
    }

protected:
    // Paints its name on a dark ground, so that the pack's picture shows where the chart sits.
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(12, 12, 12));
        dc.FrameRect(&rc, &m_frame);
        dc.SetTextColor(RGB(160, 160, 160));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(m_name == "period" ? "K线图 (CHisQuotesView)" : "分时图 (COLQuotesView)", -1, &rc,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_KEYUP)
            Log(std::string(message == WM_KEYDOWN ? "keydown(" : "keyup(") + std::to_string(wParam) + ")");
        return CPanelView::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
    CBrush m_frame{RGB(60, 60, 60)};
};

// Hands out the charts and keeps plain pointers to them for the tests. The pack owns and deletes
// the charts, so intraday and period dangle once the pack is gone.
class FakeFactory : public pricegrid::RankingChartFactory {
public:
    CPanelView* NewIntradayView() override {
        intraday = new FakeChart("intraday");
        intraday->set_layout_view_type(1);
        intraday->Log("SetNeedShowTabWnd(0)");
        return intraday;
    }
    // The cast holds because the view passed in is the one NewIntradayView made. The entry ends in
    // window=1 only if the chart already has its window when the pack calls this.
    void IntradayCreated(CPanelView* view) override {
        static_cast<FakeChart*>(view)->Log("standalone(0) window=" +
                                           std::to_string(view->GetSafeHwnd() != nullptr));
    }
    CPanelView* NewPeriodView() override {
        period = new FakeChart("period");
        period->set_layout_view_type(1);
        return period;
    }
    void RegCbProcNewDataYy(CPanelView* view, std::function<void()> cb) override {
        static_cast<FakeChart*>(view)->Log("RegCbProcNewDataYy");
        callback = std::move(cb);
    }
    FakeChart* intraday = nullptr;
    FakeChart* period = nullptr;
    std::function<void()> callback;
};

std::filesystem::path ConfigFile() {
    return testsupport::ProgramFolder() / "config_custom.ini";
}

void WriteConfig(const std::string& text) {
    testsupport::WriteBytes(ConfigFile(), text);
}

template <typename Base>
class PackFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        g_log = &log;
        // A pack writes its settings back when it is destroyed; without this removal the next test
        // would start with the share and visibility of the one before.
        std::filesystem::remove(ConfigFile());
        pricegrid::SetRankingChartFactory(&factory);
    }
    void TearDown() override {
        // The pack goes first, while its host window, the factory and the log still exist.
        // Deleting null does nothing, so tests that make no pack or delete it themselves need no
        // check here.
        delete pack;
        pack = nullptr;
        pricegrid::SetRankingChartFactory(nullptr);
        Base::TearDown();
        g_log = nullptr;
    }
    // The default width leaves 1000 pixels beside the 7-pixel bar, so one percent of share is 10
    // pixels of list.
    void MakePack(const CRect& rc = CRect(0, 0, 1007, 400)) {
        pack = new CQuoteTablePackingView;
        ASSERT_TRUE(pack->Create(rc, &this->host, 63));
        Base::Drain();
    }
    // A child's rectangle in the pack's client coordinates.
    CRect Place(CWnd* wnd) {
        CRect rc;
        wnd->GetWindowRect(&rc);
        pack->ScreenToClient(&rc);
        return rc;
    }
    std::vector<std::string> log;
    FakeFactory factory;
    CQuoteTablePackingView* pack = nullptr;
};

using PackTest = PackFixture<UiFixture>;

TEST_F(PackTest, CreationMakesTheChartsThroughTheFactoryAndLaysThemOut) {
    MakePack();
    EXPECT_EQ(log,
              (std::vector<std::string>{"intraday.set_layout_view_type(1)", "intraday.SetNeedShowTabWnd(0)",
                                        "intraday.standalone(0) window=1", "period.set_layout_view_type(1)",
                                        "period.Input(K)", "period.RegCbProcNewDataYy"}));
    // The list gets share percent of the 1000 pixels beside the bar: 35 gives 1000 * 35 / 100 =
    // 350, the bar takes 350 to 357, and the charts get the rest up to 1007, each 200 of the 400
    // pixels high with the period chart on top.
    struct Case {
        int share;
        bool shown;
        CRect list, bar, period, intraday;
    } cases[] = {
        {60, true, {0, 0, 600, 400}, {600, 0, 607, 400}, {607, 0, 1007, 200}, {607, 200, 1007, 400}},
        {35, true, {0, 0, 350, 400}, {350, 0, 357, 400}, {357, 0, 1007, 200}, {357, 200, 1007, 400}},
        {33, true, {0, 0, 330, 400}, {330, 0, 337, 400}, {337, 0, 1007, 200}, {337, 200, 1007, 400}},
        // Hidden charts keep their places.
        {60, false, {0, 0, 1000, 400}, {1000, 0, 1007, 400}, {337, 0, 1007, 200}, {337, 200, 1007, 400}},
    };
    // The cases run in order on one pack, and the last one relies on the one before: its charts
    // still start at 337 from share 33, although the share is now 60.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << c.share << (c.shown ? " shown" : " hidden"));
        pack->m_nListShare = c.share;
        pack->m_bShowCharts = c.shown;
        pack->RefreshSize();
        EXPECT_EQ(Place(pack->m_pListView), c.list);
        EXPECT_EQ(Place(pack->m_pSplitter), c.bar);
        EXPECT_EQ(Place(factory.period), c.period);
        EXPECT_EQ(Place(factory.intraday), c.intraday);
    }
}

TEST_F(PackTest, SplitterArithmetic) {
    MakePack();
    // A drag changes the share by distance * 100 / 1007, cut toward zero: 101 gives 10.03 and so
    // 10, 5 gives about 0.5 and so 0. The result must lie strictly between 10 and 90, otherwise
    // the old share stays.
    struct Case {
        int share;
        bool shown;
        int kind, distance;
        int expected;
    } cases[] = {
        {60, true, 0, -101, 50},                            // 101 / 1007 = 10 percent
        {60, true, 0, 101, 70},                             //
        {20, true, 0, -101, 20},                            // exactly 10: refused whole
        {80, true, 0, 101, 80},                             // exactly 90: refused whole
        {15, true, 0, -101, 15},                            // below 10: refused, not clamped
        {60, true, 0, 5, 60},                               // under one percent
        {60, true, 0, 0, 60},    {60, false, 0, -300, 60},  // charts hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.share << " " << c.distance << (c.shown ? "" : " hidden"));
        pack->m_nListShare = c.share;
        pack->m_bShowCharts = c.shown;
        // A width of 10 marks the list as not laid out: the smallest share here gives 150, so a
        // width still at 10 shows that no layout ran. Refused drags lay out again too; a distance
        // of 0 or hidden charts do not.
        pack->m_pListView->MoveWindow(0, 0, 10, 10);
        pack->cbSplitterMsg({c.kind, c.distance});
        EXPECT_EQ(pack->m_nListShare, c.expected);
        // Every accepted drag lays the children out again, even one that changes nothing.
        const bool relaid = c.shown && c.distance != 0;
        EXPECT_EQ(Place(pack->m_pListView).Width() != 10, relaid);
    }
}

TEST_F(PackTest, TheButtonHidesAndShowsTheChartsAtTheRememberedShare) {
    WriteConfig("[原油排行榜]\r\nleftpercent=40\r\n");
    MakePack();
    CSplitterBar2* bar = pack->m_pSplitter;
    auto clickButton = [&] {
        const CPoint at = bar->ButtonRect().CenterPoint();
        // The bar moved under a still pointer: its leave notice comes first, then the pointer
        // arrives again.
        hl::MoveToClient(bar->m_hWnd, at);
        Drain();
        hl::MoveToClient(bar->m_hWnd, CPoint(at.x, at.y + 1));
        Drain();
        hl::ClickClient(bar->m_hWnd, at);
        Drain();
    };
    EXPECT_EQ(pack->m_nListShare, 40);
    clickButton();
    EXPECT_EQ(pack->m_bShowCharts, 0);
    EXPECT_EQ(bar->m_nState, 0);
    EXPECT_FALSE(::IsWindowVisible(factory.period->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(factory.intraday->m_hWnd));
    // With the charts hidden the bar stands at the right edge, 1007 - 7 = 1000, while m_nListShare
    // keeps 40 for the way back.
    EXPECT_EQ(Place(bar), CRect(1000, 0, 1007, 400));
    // A drag while hidden does nothing.
    pack->cbSplitterMsg({0, -200});
    EXPECT_EQ(pack->m_nListShare, 40);
    clickButton();
    EXPECT_EQ(pack->m_bShowCharts, 1);
    EXPECT_EQ(bar->m_nState, 1);
    EXPECT_TRUE(::IsWindowVisible(factory.period->m_hWnd));
    EXPECT_EQ(Place(pack->m_pListView), CRect(0, 0, 400, 400));

    // A bar shorter than the button draws it from the top.
    bar->MoveWindow(0, 0, 7, 50);
    EXPECT_EQ(bar->ButtonRect(), CRect(0, 0, 7, 80));
}

TEST_F(PackTest, DraggingDrawsAnXorLineThatItsSecondDrawingRemoves) {
    MakePack();
    CSplitterBar2* bar = pack->m_pSplitter;
    // The bar starts at 600 for the default share of 60, so 3 pixels inside it is x 603 in the
    // pack; moving 103 to the left puts the line at 500, where the probe is.
    const POINT press = hl::ClientToScreenPt(bar->m_hWnd, POINT{3, 10});
    const POINT probe{500, 395};  // on the list's tab strip, under the drag line
    const COLORREF before = hl::ClientPixel(pack->m_hWnd, probe);
    hl::MouseMove(press);
    hl::MouseDown(press);
    Drain();
    ASSERT_EQ(bar->m_bDragging, 1);
    hl::MouseMove(POINT{press.x - 103, press.y});
    Drain();
    EXPECT_EQ(bar->m_nLineX, 500);
    // XOR with this red flips only the red byte of the pixel, and a second XOR flips it back, so
    // the line can be removed without saving what was under it.
    EXPECT_EQ(hl::ClientPixel(pack->m_hWnd, probe), before ^ RGB(255, 0, 0));
    // The next move draws the line at its old place again, which restores the pixels there.
    const COLORREF beside = hl::ClientPixel(pack->m_hWnd, POINT{450, 395});
    hl::MouseMove(POINT{press.x - 153, press.y});
    Drain();
    EXPECT_EQ(hl::ClientPixel(pack->m_hWnd, probe), before);
    EXPECT_EQ(hl::ClientPixel(pack->m_hWnd, POINT{450, 395}), beside ^ RGB(255, 0, 0));
    // Going back to -103 before the release makes the drag worth 103 * 100 / 1007 = 10 percent,
    // from 60 to 50; from -153 it would be 15 percent.
    hl::MouseMove(POINT{press.x - 103, press.y});
    hl::MouseUp(POINT{press.x - 103, press.y});
    Drain();
    EXPECT_EQ(bar->m_bDragging, 0);
    EXPECT_EQ(bar->m_nLineX, 0);
    EXPECT_EQ(pack->m_nListShare, 50);
}

TEST_F(PackTest, SettingsRoundTripWithAShareOutOfRange) {
    // A share of 95 or 9 is replaced by 60, not moved to the nearest bound, and a showright of 7
    // counts as hidden. The written column shows that the corrected value, not the one read, goes
    // back to the file.
    struct Case {
        const char* file;
        int share, shown;
        const char* written;
    } cases[] = {
        {"[原油排行榜]\r\nshowright=0\r\nleftpercent=95\r\n", 60, 0, "showright=0"},
        {"[原油排行榜]\r\nshowright=7\r\nleftpercent=9\r\n", 60, 0, "leftpercent=60"},
        {"[原油排行榜]\r\nshowright=1\r\nleftpercent=25\r\n", 25, 1, "leftpercent=25"},
        {"", 60, 1, "showright=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteConfig(c.file);
        {
            // The view never gets a window; its constructor alone reads the settings and makes the
            // splitter. The inner block ends its life before the file is read, because the
            // destructor writes it.
            CQuoteTablePackingView view;
            EXPECT_EQ(view.m_nListShare, c.share);
            EXPECT_EQ(view.m_bShowCharts, c.shown);
            EXPECT_EQ(view.m_pSplitter->m_nState, c.shown);
        }
        const std::string text = testsupport::ReadBytes(ConfigFile());
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
    }
}

TEST_F(PackTest, KeysGoToTheChildUnderTheMouse) {
    MakePack();
    hl::MoveToClient(pack->m_hWnd, POINT{800, 300});  // over the intraday chart
    log.clear();
    ::SendMessage(pack->m_hWnd, WM_KEYDOWN, VK_DOWN, 0x1234);
    ::SendMessage(pack->m_hWnd, WM_KEYUP, VK_DOWN, 0);
    hl::MoveToClient(pack->m_hWnd, POINT{800, 20});  // over the period chart
    ::SendMessage(pack->m_hWnd, WM_KEYDOWN, 'K', 0);
    // The pack covers 100 to 1107 by 100 to 500 on the screen, so this point hits no child and the
    // VK_UP that follows must leave no entry.
    hl::MouseMove(POINT{1900, 1060});  // outside every child
    ::SendMessage(pack->m_hWnd, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"intraday.keydown(40)", "intraday.keyup(40)", "period.keydown(75)"}));
}

TEST_F(PackTest, CallsGoToIntradayPeriodAndListInOrder) {
    MakePack();
    log.clear();
    // SetStockID only passes the id on, while ListSelStock also has each chart request its data
    // before the next chart is touched.
    pack->SetStockID(3400002);
    pack->SetGroup(short{5});
    pack->ListSelStock(3400003);
    EXPECT_EQ(log, (std::vector<std::string>{"intraday.SetStockID(3400002)", "period.SetStockID(3400002)",
                                             "intraday.SetGroup(5)", "period.SetGroup(5)",
                                             "intraday.SetStockID(3400003)", "intraday.RequestData",
                                             "period.SetStockID(3400003)", "period.RequestData"}));
    log.clear();
    delete pack;
    // TearDown deletes the pack as well, so the pointer must be null after this early deletion.
    pack = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"intraday.RemoveData(1)", "intraday.deleted",
                                             "period.RemoveData(1)", "period.deleted"}));
}

using PackServerTest = PackFixture<ServerFixture>;

TEST_F(PackServerTest, ThePackFillsItsListAndStartsTheChartsOnTheLeadContract) {
    MakePack(CRect(0, 0, 1000, 500));
    grid_view* list = pack->m_pListView;
    // The size test comes first so that rows[3] exists when it is read; the wait then ends when
    // that cell no longer shows "--".
    ASSERT_TRUE(PumpUntil([&] { return list->list.rows.size() > 20 && list->list.rows[3][1].text != "--"; }));
    ASSERT_TRUE(
        PumpUntil([&] { return std::find(log.begin(), log.end(), "period.RequestData") != log.end(); }));
    const std::vector<std::string> expected{"intraday.SetStockID(3400001)", "intraday.RequestData",
                                            "period.SetStockID(3400001)", "period.RequestData"};
    std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(head_id, 3400001);

    // The pack with cells flashing after a market step.
    market.Advance();
    // The flash colour is waited for instead of a fixed time, and PumpPending then lets the
    // repaint reach the window before the picture is saved.
    ASSERT_TRUE(PumpUntil([&] { return list->list.rows[2][3].bk_color == pricegrid::kFlash1; }));
    hl::PumpPending(100);
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, PngFolder() + "/ranking_pack_flash.png"));
}

}  // namespace
