// The main frame made of the parts the program gives it (its pages, information bar, floating
// windows and joins), with the real child view against the quote simulator: what a person
// reaches from the frame's menus, its floating drawing tool bar and its splitter.
#include "FrameFixture.h"
#include "BuiltPagesFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/appstate/WordLists.h"
#include "src/blocksets/Group.h"
#include "src/datalink/WebFileMgr.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/intradaychart/SmallHisQuotesDlg.h"
#include "src/mktdesk/ChartMineData.h"
#include "src/mktdesk/KeyRouting.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/PeriodChartJoins.h"
#include "src/mktdesk/ProgramServices.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/newsmarks/MineInfo.h"
#include "src/periodchart/HisChartModule.h"
#include "src/formulakit/Indicator.h"
#include "src/quoteviews/MainHQTopTab.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/quotepanels/StockLinker.h"
#include "src/blocksets/InputBarDlg.h"
#include "views/rankboard/SortGridView.h"
#include "src/quotepanels/StockLinkerMode.h"
#include "src/quoteviews/MainHQLayout.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/MainHQView.h"
#include "src/skinshell/MenuBar.h"
#include "src/shellhost/PageRegistry.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarStatusBar.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/DrawToolBar.h"
#include "outside/sketchpad/BoxTool.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Frame.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/PageView.h"
#include "platform/display/Headless.h"
#include "platform/core/Time.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

namespace hl = platform::display::headless;

constexpr LONG kProgramShare = 600000;  // a Shanghai A share of the simulated market

CRect RectInFrame(CWnd& frame, CWnd* wnd) {
    CRect rc;
    wnd->GetWindowRect(&rc);
    frame.ScreenToClient(&rc);
    return rc;
}

class ProgramFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frametest::PrepareChildViewProgram();
        ASSERT_FALSE(HasFatalFailure());
        g_MyLayoutItemArray.RemoveAll();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        // The scheme's file as the program ships it, not whatever an earlier test left of it.
        childviewtest::LoadShippedScheme();
        for (const auto& [name, place] : {std::pair{"MA", 1}, {"VOL", 0}, {"MACD", 0}}) {
            auto* indicator = new CIndicator;
            indicator->m_strName = name;
            indicator->m_nPlace = static_cast<BYTE>(place);
            g_MyAddIndicator(indicator);
        }
        quotesim::InstallQuoteMessages(m_server, m_market);
        ASSERT_TRUE(m_server.Start());
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(m_server.Port()) + "\n");
        g_IniChangeDayFlag = 0;
        mktdesk::g_bQuoteInitialDataReceived = false;
        // No drawings from before: a press on one would take it instead of drawing.
        std::filesystem::remove_all(DrawingsFolder());
        m_savedHQType = g_MyHQType;
        g_MyHQType = 1;
        // The edition the program runs as: it picks the menu bar's title picture.
        m_savedEdition = g_MySysVerType;
        g_MySysVerType = 700;

        mktdesk::FrameParts parts = mktdesk::ProgramFrameParts();
        // No login dialog: the child view connects to the configured server by itself.
        parts.makeChildView = [] {
            auto* view = new CMyChildView;
            delete view->m_LoginProxy.m_pLoginDlg;
            view->m_LoginProxy.m_pLoginDlg = nullptr;
            return view;
        };
        // Nothing leaves the test process.
        parts.makeExitPrompt = nullptr;
        parts.startProgram = [](const char*) {};
        parts.closeInstanceMutex = [] {};
        parts.saveSettings = [] {};
        parts.endProcess = [](int) {};
        frame = new CMainFrame(std::move(parts));
        ASSERT_TRUE(frame->Create(nullptr, "mktdesk", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 800)));
        m_hwnd = frame->m_hWnd;
        frame->ShowWindow(SW_SHOW);
        view = dynamic_cast<CMyChildView*>(frame->ChildView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(hl::PumpUntil([] { return mktdesk::g_bQuoteInitialDataReceived; }, 10000));
        ASSERT_NE(g_MyGetStock(kProgramShare), nullptr);
    }

    void TearDown() override {
        m_server.Stop();
        if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
        hl::PumpPending(500);
        EXPECT_EQ(g_MypDrawToolBar, nullptr) << "the drawing tool bar goes with the frame";
        mktdesk::DeleteValueBar();
        g_MyChildView = nullptr;
        mktdesk::g_bQuoteInitialDataReceived = false;
        g_MyHQType = m_savedHQType;
        g_MySysVerType = m_savedEdition;
        childviewtest::UnregisterBuiltPages();
        pricegrid::SetMainQuotePageCalls({});
        pricegrid::SetMultiStockCalls({});
        quotepanels::SetMainPageSetGroupHook(nullptr);
        CHisChartModule::s_fnMineData = nullptr;
        quoteviews::g_pMainHQChartMaker = nullptr;
        quoteviews::g_pPeriodChartCanDeal = nullptr;
        quoteviews::g_pMainHQTopBarMaker = nullptr;
        COLQuotes::s_pPageOf = nullptr;
        std::filesystem::remove(testsupport::ProgramFolder() / "config_custom.ini");
        std::filesystem::remove_all(DrawingsFolder());
        g_MyRemoveIndicators();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
    }

    // Where the charts keep the user's drawings.
    static std::filesystem::path DrawingsFolder() {
        return testsupport::ProgramFolder() / "defineuser" / "drawtool";
    }
    // The main quote page showing the stock.
    CMainHQView* OpenMainPage(LONG stock) {
        if (view->ActivePanelView(3, 0) != 1) return nullptr;
        auto* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
        if (!page) return nullptr;
        page->SetStockID(stock);
        page->RequestData();
        hl::PumpPending(200);
        return page;
    }
    static CHisQuotesView* KLineView(CMainHQView* page) {
        return dynamic_cast<CHisQuotesView*>(page->get_main_char());
    }
    // The page's K-line chart (F5) once its stock's day bars are there.
    CHisQuotes* ShowKLine(CMainHQView* page) {
        if (page->get_chart_type() != 1) page->Input("05");
        const bool arrived = hl::PumpUntil(
            [&] {
                CHisQuotesView* kline = KLineView(page);
                CHisQuotes* chart = kline ? kline->GetChart() : nullptr;
                return chart && chart->m_lStockID == page->Module()->GetStockID() && chart->m_nCount > 0;
            },
            10000);
        return arrived ? KLineView(page)->GetChart() : nullptr;
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        hl::PumpPending(200);
    }
    CRect InFrame(CWnd* wnd) { return RectInFrame(*frame, wnd); }
    void SavePicture(const char* name) {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending(200);
        EXPECT_TRUE(hl::SaveWindowPngWithPopups(m_hwnd, (testsupport::PictureFolder() / name).string()));
    }
    // Pixels of the menu bar's title picture that differ from the bar's plain background; the
    // picture sits left of the first menu button, which starts where the picture ends.
    int TitlePicturePixels() {
        CMenuBar* bar = frame->GetMenuBar();
        if (!bar || bar->MenuButtons().empty()) return 0;
        const CRect first = RectInFrame(*bar, bar->MenuButtons().front());
        CRect client;
        bar->GetClientRect(&client);
        int marked = 0;
        for (int y = client.top + 1; y < client.bottom - 2; ++y)
            for (int x = 1; x < first.left; ++x)
                if (hl::ClientPixel(bar->m_hWnd, POINT{x, y}) != RGB(57, 57, 57)) ++marked;
        return marked;
    }

    quotesim::Market m_market{quotesim::Market::Full{}, 11};
    quotesim::FrameServer m_server;
    CMainFrame* frame = nullptr;  // deletes itself with its window
    HWND m_hwnd = nullptr;
    CMyChildView* view = nullptr;
    int m_savedHQType = 1;
    int m_savedEdition = 0;
    DWORD m_savedColours[kUiColorSlots] = {};
    platform::ui::ScopedMessageBoxResponder m_boxes{[](const platform::ui::MessageBoxInfo&) { return IDNO; }};
};

// ---- teardown ----

// The program's teardown destroys the floating windows the frame made: the small
// history-intraday window (its window and object) and the value bar.
TEST_F(ProgramFrameTest, TeardownDestroysTheSmallHistoryWindowAndTheValueBar) {
    CSmallHisQuotesDlg* small = g_MypSmallHisQuotesDlg;
    ASSERT_NE(small, nullptr) << "the frame makes the window";
    const HWND hwnd = small->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hwnd));
    mktdesk::ProgramServices services;
    services.DeleteFloatingWindows();
    EXPECT_EQ(g_MypSmallHisQuotesDlg, nullptr);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(g_MypWndValueBar, nullptr);
}

// ---- the caption buttons ----

// The frame's minimise, maximise and close buttons paint their pictures: a light glyph on the
// button's face. The program also links the group library, whose picture button has the same
// name; had the two classes met at link time, the frame's buttons would paint the other one's
// empty face (a plain fill) and its destructor would free the wrong members.
TEST_F(ProgramFrameTest, TheCaptionButtonsPaintTheirPictures) {
    CMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    hl::PumpPending(100);
    for (CPictureButton* button : {&bar->MinimiseButton(), &bar->MaximiseButton(), &bar->CloseButton()}) {
        ASSERT_TRUE(::IsWindowVisible(button->m_hWnd));
        CRect client;
        button->GetClientRect(&client);
        ASSERT_GT(client.Width(), 4);
        int light = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = hl::ClientPixel(button->m_hWnd, POINT{x, y});
                if (GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) > 180) ++light;
            }
        EXPECT_GT(light, 4) << "button " << button->GetDlgCtrlID();
    }
}

// ---- the drawing tool bar ----

TEST_F(ProgramFrameTest, TheDrawingToolBarFloatsHiddenAndDrawsOnTheKLineChart) {
    CDrawToolBar* bar = g_MypDrawToolBar;
    ASSERT_NE(bar, nullptr) << "the frame makes the drawing tool bar";
    ASSERT_TRUE(bar->GetSafeHwnd());
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_FALSE(bar->IsWindowVisible()) << "hidden until asked for";
    for (int i = 0; i < 9; ++i) EXPECT_EQ((bar->GetButtonStyle(i) & TBBS_WRAPPED) != 0, i % 3 == 2) << i;
    // Floated in the middle of the screen: the main window is not shown yet when it is made,
    // so centring over it centres over the work area (which the maximised window fills).
    CWnd* floating = bar->GetParent();
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(floating, static_cast<CWnd*>(frame));
    CRect barRect, work;
    floating->GetWindowRect(&barRect);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs(barRect.CenterPoint().x - work.CenterPoint().x), 1);
    EXPECT_LE(std::abs(barRect.CenterPoint().y - work.CenterPoint().y), 1);

    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    CHisQuotes* chart = ShowKLine(page);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->Tools().empty());

    // "画线工具" from the frame's menu shows the bar and turns drawing on.
    Command(30013);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(chart->m_nToolCmd, 30301u);

    // The segment button (the second) picks the segment tool.
    CRect button;
    bar->GetItemRect(1, &button);
    bar->ClientToScreen(&button);
    hl::Click(button.CenterPoint());
    hl::PumpPending(200);
    EXPECT_EQ(chart->m_nToolCmd, 30302u);

    // A drag over the price pane draws a segment.
    CHisQuotesView* kline = KLineView(page);
    const CRect pane = chart->GetChartRect();
    const POINT from = hl::ClientToScreenPt(
        kline->m_hWnd, POINT{pane.left + pane.Width() / 4, pane.top + pane.Height() * 3 / 4});
    const POINT to = hl::ClientToScreenPt(
        kline->m_hWnd, POINT{pane.left + pane.Width() * 3 / 4, pane.top + pane.Height() / 4});
    hl::MouseMove(from);
    hl::MouseDown(from);
    hl::MouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    hl::MouseMove(to);
    hl::MouseUp(to);
    hl::PumpPending(200);
    ASSERT_EQ(chart->Tools().size(), 1u);
    EXPECT_EQ(chart->Tools().back()->m_kind, sketchpad::ToolKind::Segment);
    SavePicture("program_frame_drawing_tools.png");
    EXPECT_GT(TitlePicturePixels(), 100);
    EXPECT_TRUE(hl::SaveWindowPng(
        floating->m_hWnd, (testsupport::PictureFolder() / "program_frame_drawing_tool_bar.png").string()));
    // Its small caption names it whole: as much title ink as a roomy tool window of the same
    // title shows (an end ellipsis leaves three dots).
    CString title;
    floating->GetWindowText(title);
    EXPECT_EQ(std::string(title.GetString()), "画线工具");
    CRect floatingRect;
    floating->GetWindowRect(&floatingRect);
    CWnd roomyWnd;
    ASSERT_TRUE(roomyWnd.CreateEx(WS_EX_TOOLWINDOW, nullptr, title,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 400, 80, nullptr,
                                  nullptr));
    const HWND roomy = roomyWnd.m_hWnd;
    roomyWnd.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    hl::PumpPending();
    hl::PumpPending();
    // Pixels of the caption band, before the close button, that differ from the band's colour.
    auto titleInk = [](HWND w, int width) {
        RECT client{};
        ::GetClientRect(w, &client);
        POINT origin{0, 0};
        ::ClientToScreen(w, &origin);
        RECT window{};
        ::GetWindowRect(w, &window);
        const int left = window.left - origin.x, top = window.top - origin.y;  // negative: non-client
        const int border = 3, caption = ::GetSystemMetrics(SM_CYSMCAPTION);
        const COLORREF band = hl::ClientPixel(w, POINT{left + border, top + border});
        int ink = 0;
        for (int y = top + border; y < top + border + caption - 1; ++y)
            for (int x = left + border + 1; x < left + width - border - caption; ++x)
                ink += hl::ClientPixel(w, POINT{x, y}) != band;
        return ink;
    };
    const int shown = titleInk(floating->m_hWnd, floatingRect.Width());
    const int whole = titleInk(roomy, 400);
    EXPECT_GT(whole, 40);
    EXPECT_GE(shown * 10, whole * 9) << shown << " of " << whole;
    roomyWnd.DestroyWindow();

    // Again: the bar goes and drawing is off.
    Command(30013);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
    EXPECT_EQ(chart->m_nToolCmd, 0u);

    // Escape that the page does not take hides the bar with its floating frame.
    Command(30013);
    ASSERT_TRUE(floating->IsWindowVisible());
    ::SetFocus(view->m_hWnd);
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
}

// A channel: a drag lays the line, the pointer carries the parallel, a click places it. Then a
// press on the drawing selects it and Delete removes it, with the drawing tool bar off as well.
TEST_F(ProgramFrameTest, AChannelIsDrawnAsTwoParallelsAndAPressOnADrawingSelectsItForDelete) {
    // The program's own colour scheme and system indicators: the price pane carries its moving
    // averages and scales to the prices (without a main indicator it keeps a range down to 0 and
    // squeezes the candles), and drawings take the scheme's drawing colour, not black.
    childviewtest::LoadShippedScheme();
    const std::filesystem::path indicators = childviewtest::InstallShippedIndicators();
    ASSERT_FALSE(indicators.empty()) << "the build ships its indicators";
    struct Cleanup {
        std::filesystem::path indicators;
        ~Cleanup() {
            std::filesystem::remove(indicators);
            std::filesystem::remove_all(testsupport::ProgramFolder() / "defineuser" / "uic");
        }
    } cleanup{indicators};
    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    CHisQuotes* chart = ShowKLine(page);
    ASSERT_NE(chart, nullptr);
    // Drawings are kept in dates and prices: the bars must stay while they are drawn.
    ASSERT_TRUE(hl::PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, 10000));
    hl::PumpPending(200);
    // The chart's size button, twice, as a person widens the chart: it takes the page's width,
    // so the channel has room.
    const int narrow = chart->GetChartRect().Width();
    page->Module()->CycleChartSize();
    page->Module()->CycleChartSize();
    hl::PumpPending(200);
    ASSERT_TRUE(hl::PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, 10000));
    hl::PumpPending(200);
    EXPECT_GT(chart->GetChartRect().Width(), narrow);
    CDrawToolBar* bar = g_MypDrawToolBar;
    ASSERT_NE(bar, nullptr);
    Command(30013);
    CRect button;
    bar->GetItemRect(4, &button);  // the channel
    bar->ClientToScreen(&button);
    hl::Click(button.CenterPoint());
    hl::PumpPending(200);
    ASSERT_EQ(chart->m_nToolCmd, 30305u);

    CHisQuotesView* kline = KLineView(page);
    const CRect pane = chart->GetChartRect();
    auto at = [&](int x, int y) { return hl::ClientToScreenPt(kline->m_hWnd, POINT{x, y}); };
    const POINT a = at(pane.left + pane.Width() / 5, pane.top + pane.Height() * 3 / 5);
    const POINT b = at(pane.left + pane.Width() * 3 / 5, pane.top + pane.Height() / 5);
    const POINT c = at(pane.left + pane.Width() * 2 / 5, pane.top + pane.Height() * 4 / 5);
    hl::MouseMove(a);
    hl::MouseDown(a);
    hl::MouseMove(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    hl::MouseMove(b);
    hl::MouseUp(b);
    hl::MouseMove(POINT{(b.x + c.x) / 2, (b.y + c.y) / 2});
    hl::MouseMove(c);
    hl::Click(c);
    hl::PumpPending(200);
    ASSERT_EQ(chart->Tools().size(), 1u);
    const CBoxTool& channel = *chart->Tools().back();
    EXPECT_EQ(channel.m_kind, sketchpad::ToolKind::Channel);
    ASSERT_EQ(channel.m_points.size(), 3u);
    std::vector<CPoint> drawn;
    for (const sketchpad::ToolPoint& p : channel.m_points)
        drawn.emplace_back(chart->Time2X(p.time), chart->Value2Y(p.value));
    EXPECT_LT(drawn[0].x, drawn[1].x);
    // The channel lies over the candles: its points are within the price range the pane shows.
    const float top = chart->Y2Value(pane.top), bottom = chart->Y2Value(pane.bottom);
    for (const sketchpad::ToolPoint& p : channel.m_points) {
        EXPECT_LT(p.value, top);
        EXPECT_GT(p.value, bottom);
    }
    EXPECT_GT(bottom, 0.5f * top) << "the candles fill the pane";
    SavePicture("program_frame_channel.png");

    // The tool bar goes (drawing off); a press on the line selects it, Delete removes it.
    Command(30013);
    ASSERT_EQ(chart->m_nToolCmd, 0u);
    hl::Click(at(pane.right - 5, pane.bottom - 5));  // nowhere: the selection goes
    hl::PumpPending(200);
    EXPECT_EQ(chart->m_pSelTool, nullptr);
    const POINT onLine = hl::ClientToScreenPt(
        kline->m_hWnd, POINT{(drawn[0].x + drawn[1].x) / 2, (drawn[0].y + drawn[1].y) / 2});
    hl::MouseMove(onLine);
    hl::Click(onLine);
    hl::PumpPending(200);
    EXPECT_EQ(chart->m_pSelTool, &channel);
    ::SetFocus(view->m_hWnd);
    hl::PressKey(VK_DELETE);
    hl::PumpPending(200);
    EXPECT_TRUE(chart->Tools().empty());
}

// ---- leaving the cursor ----

// Escape on the intraday chart in cursor mode ends the cursor mode and keeps the page: the
// cross-hair and the value box on the axis go. Escape without cursor mode goes on to close the
// page's tab, as the frame does with every page.
TEST_F(ProgramFrameTest, EscapeEndsTheIntradayCursorModeBeforeItClosesThePage) {
    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->get_chart_type(), 0);
    auto* intraday = dynamic_cast<COLQuotesView*>(page->get_main_char());
    ASSERT_NE(intraday, nullptr);
    COLQuotes* chart = intraday->GetChart();
    ASSERT_TRUE(hl::PumpUntil([&] { return chart->m_nReceived > 10; }, 10000));
    hl::MouseMove(hl::ClientToScreenPt(intraday->m_hWnd, chart->m_PChart.m_rect.CenterPoint()));
    hl::PumpPending(200);
    ::SetFocus(view->m_hWnd);
    hl::PressKey(VK_LEFT);
    hl::PumpPending(200);
    ASSERT_EQ(chart->m_bCursorShown, 1);
    // The keyboard cursor put the pointer on its minute: the value box shows on the right axis.
    const CAxeTipEx& box = intraday->m_ValueTip;
    ASSERT_GT(box.m_cx, 2);
    const POINT inBox{box.m_x + 1, box.m_y + 1};
    EXPECT_EQ(hl::ClientPixel(intraday->m_hWnd, inBox), g_MyUiColor[11]);
    SavePicture("program_frame_intraday_cursor.png");

    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_EQ(chart->m_bCursorShown, 0);
    EXPECT_EQ(view->m_pCurView, page) << "the page stays";
    EXPECT_NE(hl::ClientPixel(intraday->m_hWnd, inBox), g_MyUiColor[11]);
    SavePicture("program_frame_intraday_cursor_ended.png");

    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_NE(view->m_pCurView, page) << "the page's tab is closed";
}

// ---- the information bar: the trade log and the splitter ----

TEST_F(ProgramFrameTest, TheTradeLogMenuOpensTheInformationBarAsTheTypedCodeDoes) {
    ASSERT_NE(OpenMainPage(kProgramShare), nullptr);
    ASSERT_NE(frame->InformationBar(), nullptr);
    CMainInfoBar* bar = mktdesk::MineInfoBarWindow();
    ASSERT_NE(bar, nullptr);
    const CString name = g_MyGetStock(kProgramShare)->GetName();
    // The bar on its trade-log page for the page's stock: caption, buttons and data.
    const auto onTradeLog = [&] {
        EXPECT_EQ(frame->InformationBar()->MainType(), 1);
        EXPECT_EQ(bar->CaptionText(), "[" + name + "]投资日记");
        EXPECT_EQ(bar->m_pButtons, &bar->m_logButtons);
        ASSERT_NE(bar->m_pMineData, nullptr);
        EXPECT_EQ(*bar->m_pMineData->m_pStockId, kProgramShare);
    };
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"typed 17", [&] { view->Input("17"); }},
        {"menu 投资日志", [&] { Command(32774); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        frame->SendMessage(1379, 0, 0);  // the bar hidden first
        ASSERT_FALSE(frame->InfoMineVisible());
        way.open();
        hl::PumpPending(200);
        EXPECT_TRUE(frame->InfoBarSwitchedOn());
        EXPECT_TRUE(frame->InfoMineVisible());
        onTradeLog();
    }
    SavePicture("program_frame_trade_log_bar.png");
    // The menu again closes the bar.
    Command(32774);
    EXPECT_FALSE(frame->InfoBarSwitchedOn());
    EXPECT_FALSE(frame->InfoMineVisible());
    // On the mine page the menu turns the bar to the trade log instead of closing it.
    view->Input("16");
    hl::PumpPending(200);
    ASSERT_TRUE(frame->InfoMineVisible());
    EXPECT_EQ(frame->InformationBar()->MainType(), 0);
    EXPECT_EQ(bar->CaptionText(), "[" + name + "]实时信息地雷");
    Command(32774);
    EXPECT_TRUE(frame->InfoBarSwitchedOn());
    EXPECT_TRUE(frame->InfoMineVisible());
    onTradeLog();
    // On the K-line chart the bar follows that chart's data, for the same stock.
    CMainHQView* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(ShowKLine(page), nullptr);
    IOLQuotesMineData* klineMines = KLineView(page)->get_mine_obj();
    ASSERT_NE(klineMines, nullptr);
    EXPECT_EQ(bar->m_pMineData, mktdesk::MineObjectOf(klineMines));
    onTradeLog();
    Command(32774);
    EXPECT_FALSE(frame->InfoMineVisible());
    // Away from the main quote page and the custom layouts the switch does nothing.
    frame->SendMessage(1379, 0, 0);
    ASSERT_EQ(view->ActivePanelView(0, 0), 1);
    Command(32774);
    EXPECT_FALSE(frame->InfoBarSwitchedOn());
    EXPECT_FALSE(frame->InfoMineVisible());
}

TEST_F(ProgramFrameTest, DraggingTheSplitterSetsTheInformationBarsHeightWithinLimits) {
    ASSERT_NE(OpenMainPage(kProgramShare), nullptr);
    CWnd* splitter = frame->InfoBarSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_FALSE(splitter->IsWindowVisible()) << "no splitter without the information bar";
    Command(32774);
    ASSERT_TRUE(frame->InfoMineVisible());
    ASSERT_TRUE(splitter->IsWindowVisible());
    CWnd* info = frame->InformationBar()->Window();
    const CRect view0 = InFrame(view), split0 = InFrame(splitter), info0 = InFrame(info);
    EXPECT_EQ(split0.Height(), 2);
    EXPECT_EQ(split0.top, view0.bottom);
    EXPECT_EQ(split0.bottom, info0.top);

    // Pressed on the splitter, dragged by dy and let go.
    const auto drag = [&](int dy) {
        CRect rc;
        splitter->GetWindowRect(&rc);
        const POINT from{rc.CenterPoint().x, rc.top};
        hl::MouseMove(from);
        // Each step is handled before the next, as a person's hand is slower than the loop:
        // the pointer is confined only once the press has been handled.
        hl::MouseDown(from);
        hl::PumpPending(200);
        hl::MouseMove(POINT{from.x, from.y + dy / 2});
        hl::PumpPending(200);
        hl::MouseMove(POINT{from.x, from.y + dy});
        hl::PumpPending(200);
        hl::MouseUp(POINT{from.x, from.y + dy});
        hl::PumpPending(200);
    };
    // The splitter goes to the mouse; the child view ends at it, the information bar begins at it
    // (each reaching a border's width under it) and keeps its bottom.
    const int border = ::GetSystemMetrics(SM_CXBORDER);
    drag(-100);
    CRect split = InFrame(splitter);
    EXPECT_EQ(split.top, split0.top - 100);
    EXPECT_EQ(InFrame(view).bottom, split.top + border);
    EXPECT_EQ(InFrame(info).top, split.bottom - border);
    EXPECT_EQ(InFrame(info).bottom, info0.bottom);

    // The frame's next layout keeps the new height.
    frame->RelayoutParts();
    hl::PumpPending(200);
    EXPECT_EQ(InFrame(splitter).top, split0.top - 100);
    EXPECT_EQ(InFrame(view).bottom, split0.top - 100);
    EXPECT_EQ(InFrame(info), CRect(info0.left, split0.bottom - 100, info0.right, info0.bottom));
    SavePicture("program_frame_information_bar.png");
    // The menu bar still shows its title picture after the frame laid out its parts again.
    EXPECT_GT(TitlePicturePixels(), 100);

    // However far the mouse goes, each side keeps its least height.
    const int least = CMainFrame::kMinSplitPaneHeight;
    drag(-2000);
    frame->RelayoutParts();
    hl::PumpPending(200);
    EXPECT_EQ(InFrame(splitter).top, InFrame(view).top + least);
    drag(2000);
    frame->RelayoutParts();
    hl::PumpPending(200);
    EXPECT_EQ(InFrame(info).Height(), least);
    EXPECT_EQ(InFrame(info).bottom, info0.bottom);
    EXPECT_EQ(InFrame(splitter).bottom, InFrame(info).top);
}

// ---- the related blocks ----

TEST_F(ProgramFrameTest, OpeningARelatedBlockMemberHandsTheBlockToTheMainPage) {
    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    // The page walked the Shanghai A shares until now.
    CGroup shanghai;
    shanghai.m_dwType = STOCK_SH_A;
    shanghai.m_strClassName = CGroup::kSystemClass;
    shanghai.m_strGroupName = "上证A股";
    shanghai.init();
    page->SetGroup(shanghai);

    // A related-blocks panel whose block is the Shenzhen A shares.
    CStockLinker linker;
    ASSERT_TRUE(linker.Create(CRect(0, 0, 600, 300), view, 77));
    CStockLinkerMode& panel = *linker.Module();
    panel.m_Group.m_dwType = STOCK_SZ_A;
    panel.m_Group.m_strClassName = CGroup::kSystemClass;
    panel.m_Group.m_strGroupName = "深证A股";
    panel.m_Group.init();
    const auto& block = panel.m_Group.m_arrStock;
    ASSERT_GE(block.GetSize(), 4);
    panel.m_bFixedGroup = 0;
    panel.m_nReceivedFirst = 0;
    panel.m_Rows.clear();
    for (int i = 0; i < 4; ++i) {
        tagGrid_StockLinkerItems row;
        row.id = block[i]->GetID();
        panel.m_Rows.push_back(row);
    }

    // A double click on the second member opens it on the main page with its block.
    panel.OnGridOpen(1);
    ASSERT_TRUE(hl::PumpUntil([&] { return page->Module()->GetStockID() == block[1]->GetID(); }, 5000));
    EXPECT_EQ(std::string(page->Module()->m_Group.m_strGroupName.GetString()), "深证A股");
    // Page Down walks the block.
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->KeyDown(VK_NEXT), 1);
        page->KeyUp(VK_NEXT);
        EXPECT_EQ(page->Module()->GetStockID(), block[i]->GetID());
    }
    linker.DestroyWindow();
}

// ---- tabs, Escape, menus and web pop-ups ----

// The main tab bar's tabs as "id text", the selected one marked with '*'.
std::vector<std::string> Tabs() {
    std::vector<std::string> out;
    if (!g_TabBar) return out;
    for (int i = 0; i < g_TabBar->GetTabCount(); ++i) {
        const TabInfo* tab = g_TabBar->GetTab(i);
        out.push_back((i == g_TabBar->GetSelIndex() ? "*" : "") + std::to_string(tab->nID) + " " +
                      tab->strText.GetString());
    }
    return out;
}

// Runs `open`, which runs a modal loop (a menu, a dialog); `inside` runs once from a timer inside
// that loop while the window that opened is active. A window `inside` leaves open is cancelled
// after two seconds and fails the test, so a loop that never ends cannot hang it.
void InsideModal(const std::function<void()>& open, const std::function<void(HWND)>& inside,
                 bool menu = false) {
    static std::function<void()> s_tick;
    const HWND before = ::GetActiveWindow();
    HWND opened = nullptr;
    uint64_t deadline = 0;
    UINT_PTR timer = 0;
    s_tick = [&] {
        if (!opened) {
            const HWND active = ::GetActiveWindow();
            if (!menu && (!active || active == before)) return;
            opened = menu ? before : active;
            // A tick that comes while the steps inside pump messages must not take the window
            // for one left open: the time starts once they are done.
            deadline = UINT64_MAX;
            hl::PumpPending(200);
            inside(opened);
            deadline = ::GetTickCount64() + 2000;
            return;
        }
        if (!menu && ::IsWindow(opened) && ::IsWindowVisible(opened) && ::GetTickCount64() > deadline) {
            ADD_FAILURE() << "the modal window stayed open";
            ::SendMessage(opened, WM_COMMAND, IDCANCEL, 0);
        }
    };
    timer = ::SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR, DWORD) { s_tick(); });
    open();
    ::KillTimer(nullptr, timer);
    EXPECT_NE(opened, nullptr) << "nothing opened";
    hl::PumpPending(100);
}

// The commands of the menus and the tool bar open pages whose tabs read as the commands do, each
// beside the tabs already open (the quote table's among them). The main quote page's tab takes
// the name of its stock; shown again from another page it reads "主图-分时及历史", the page's
// own title, until it gets a stock again.
TEST_F(ProgramFrameTest, PagesOpenedByCommandsGetTabsNamedAsTheCommands) {
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    std::vector<std::string> expected = Tabs();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), "*0 报价表格");
    const struct {
        UINT command;
        const char* text;  // the menu or tool-bar text
        int type;
    } commands[] = {
        {32905, "资讯中心", 33},
        {35103, "深度资料", 15},
        {35500, "行情直播", 31},
        {32888, "资讯精选", 28},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.text);
        Command(c.command);
        EXPECT_EQ(view->m_nViewType, c.type);
        for (std::string& tab : expected)
            if (tab[0] == '*') tab.erase(0, 1);
        expected.push_back("*" + std::to_string(c.type) + " " + c.text);
        EXPECT_EQ(Tabs(), expected);
    }
    // The personal page (opened at the start) is 个人中心, as its tool-bar button.
    Command(35109);
    EXPECT_EQ(view->m_nViewType, 20);
    EXPECT_NE(std::find(Tabs().begin(), Tabs().end(), "*20 个人中心"), Tabs().end());
    SavePicture("program_frame_tabs_from_commands.png");

    ASSERT_NE(OpenMainPage(kProgramShare), nullptr);
    const std::string name = g_MyGetStock(kProgramShare)->GetName().GetString();
    EXPECT_EQ(Tabs().back(), "*3 " + name);
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    ASSERT_EQ(view->ActivePanelView(3, 1), 1);
    EXPECT_EQ(Tabs().back(), "*3 主分析图");
    view->m_pCurView->SetStockID(1);
    EXPECT_EQ(Tabs().back(), "*3 " + std::string(g_MyGetStock(1)->GetName().GetString()));
}

// The ranking items of the quote menu (沪深综合排名) show the market ranked by the day's gain in
// the quote table itself, on its own tab; no ranking board opens. Each item ranks the market its
// text names, and the menu then ticks that item.
TEST_F(ProgramFrameTest, TheRankingMenuRanksTheMarketItNamesInTheQuoteTable) {
    myWBCMenu* menu = frame->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    const auto subMenu = [](CMenu* parent, const char* title) -> CMenu* {
        for (int i = 0; parent && i < static_cast<int>(parent->GetMenuItemCount()); ++i) {
            CString text;
            parent->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (text == title) return parent->GetSubMenu(i);
        }
        return nullptr;
    };
    CMenu* rankings = subMenu(subMenu(menu, "报价"), "沪深综合排名");
    ASSERT_NE(rankings, nullptr);
    // The stock types of the market each text names.
    const std::pair<const char*, DWORD> markets[] = {
        {"上证A股", 0x2},     {"上证B股", 0x4},    {"深证A股", 0x2000},
        {"深证B股", 0x4000},  {"沪深A股", 0x2002}, {"中小板", 0x400000},
        {"沪深基金", 0x8008}, {"权证", 0x200400},  {"创业板", 0x1000000},
    };
    ASSERT_EQ(rankings->GetMenuItemCount(), std::size(markets));
    ASSERT_NE(OpenMainPage(kProgramShare), nullptr);
    for (UINT i = 0; i < rankings->GetMenuItemCount(); ++i) {
        CString text;
        rankings->GetMenuString(i, text, MF_BYPOSITION);
        SCOPED_TRACE(text.GetString());
        const auto* market = std::find_if(std::begin(markets), std::end(markets),
                                          [&](const auto& m) { return text == m.first; });
        ASSERT_NE(market, std::end(markets)) << "an item of a market no ranking has";
        const UINT id = rankings->GetMenuItemID(static_cast<int>(i));
        Command(id);
        EXPECT_EQ(view->m_nViewType, 0);
        auto* table = dynamic_cast<CQuoteTablePage*>(view->m_pCurView);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetGroupKind(), market->second);
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(view, FALSE);
        EXPECT_EQ(state.m_nCheck, 1) << "the item is ticked";
    }
    EXPECT_EQ(Tabs().front(), "*0 报价表格");
    EXPECT_EQ(view->m_pSortGridPane, nullptr);
    SavePicture("program_frame_ranking_menu.png");
}

// The ranking pane (typed 81) takes most of the page area, so its nine tables list more than a
// handful of stocks each. Letters and digits typed over it open the keyboard search bar as over
// the main window, and a stock opened from it (a typed code, Enter on a row) shows in the main
// window with the pane out of its way; typed again, the ranking comes back.
TEST_F(ProgramFrameTest, TheRankingPaneTakesTypedCodesAndGivesWayToTheStockItOpens) {
    // The program's main frame, which takes the keys typed in floating windows.
    g_Skinshell = frame;
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    view->Input("81");
    hl::PumpPending(300);
    CPopDlgForPaneView* pane = view->m_pSortGridPane;
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsWindowVisible());
    auto* grid = dynamic_cast<CSortGridView*>(pane->get_pane_view());
    ASSERT_NE(grid, nullptr);
    CRect area, shown;
    view->GetWindowRect(&area);
    pane->GetWindowRect(&shown);
    EXPECT_GE(shown.Width(), area.Width() * 3 / 4);
    EXPECT_GE(shown.Height(), area.Height() * 3 / 4);
    EXPECT_GE(grid->Board().Rows(), 7);
    ASSERT_TRUE(hl::PumpUntil([&] { return grid->Board().SelectedStock() > 0; }, 10000));
    pane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(hl::SaveWindowPng(
        pane->m_hWnd, (testsupport::PictureFolder() / "program_frame_ranking_pane.png").string()));

    // A code typed over the pane goes to the keyboard search bar; its stock opens in the main
    // window and the pane gives way.
    const auto clickPane = [&] {
        hl::Click(hl::ClientToScreenPt(grid->m_hWnd, POINT{40, 5}));
        hl::PumpPending(200);
        ASSERT_EQ(::GetActiveWindow(), pane->m_hWnd);
    };
    clickPane();
    InsideModal(
        [&] {
            hl::TypeGbk("6");
            hl::PumpPending(300);
        },
        [&](HWND bar) {
            auto* search = dynamic_cast<CInputBarDlg*>(CWnd::FromHandlePermanent(bar));
            ASSERT_NE(search, nullptr) << "the keyboard search bar opens";
            hl::TypeGbk("00000");
            hl::PumpPending(200);
            EXPECT_EQ(search->GetInputText(), "600000");
            hl::PressKey(VK_RETURN);
        });
    hl::PumpPending(300);
    EXPECT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(view->GetStockID(), kProgramShare);
    EXPECT_FALSE(pane->IsWindowVisible());

    // Another ranking code typed over the pane shows that ranking in it; the pane stays.
    view->Input("81");
    hl::PumpPending(300);
    ASSERT_TRUE(pane->IsWindowVisible());
    clickPane();
    InsideModal(
        [&] {
            hl::TypeGbk("8");
            hl::PumpPending(300);
        },
        [&](HWND) {
            hl::TypeGbk("3");
            hl::PumpPending(200);
            hl::PressKey(VK_RETURN);
        });
    hl::PumpPending(300);
    EXPECT_TRUE(pane->IsWindowVisible());
    EXPECT_EQ(grid->GetGroupKind(), 0x2000u) << "深证Ａ股";

    // Enter on the selected row opens that stock, and the pane gives way again.
    ASSERT_TRUE(hl::PumpUntil([&] { return grid->Board().SelectedStock() > 0; }, 10000));
    const LONG selected = grid->Board().SelectedStock();
    clickPane();
    hl::PressKey(VK_RETURN);
    hl::PumpPending(300);
    EXPECT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(view->GetStockID(), selected);
    EXPECT_FALSE(pane->IsWindowVisible());
    SavePicture("program_frame_ranking_opened.png");
    g_Skinshell = nullptr;
}

// The market monitor and the selection manager open a stock on the main quote page (message
// 1376, which their rows post) and, unlike the large ranking pane, stay shown above the main
// window they belong to, to be used again at once.
TEST_F(ProgramFrameTest, TheMonitorAndTheSelectionManagerStayShownOverTheStockTheyOpen) {
    const struct {
        UINT command;
        CDialog* CMyChildView::*member;
    } windows[] = {{35111, &CMyChildView::m_pMarketMonitorDlg}, {35101, &CMyChildView::m_pSelStockMngDlg}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.command);
        ASSERT_EQ(view->ActivePanelView(0, 1), 1);
        Command(w.command);
        CDialog* dialog = view->*w.member;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsWindowVisible());
        CRect rc;
        dialog->GetWindowRect(&rc);
        hl::Click(POINT{rc.left + rc.Width() / 2, rc.top + 8});  // its caption
        hl::PumpPending(200);
        ASSERT_EQ(::GetActiveWindow(), dialog->m_hWnd);
        view->SendMessage(1376, kProgramShare, 0);
        hl::PumpPending(200);
        EXPECT_EQ(view->m_nViewType, 3);
        EXPECT_EQ(view->GetStockID(), kProgramShare);
        EXPECT_TRUE(dialog->IsWindowVisible());
        dialog->SendMessage(WM_CLOSE);
    }
}

// Escape closes the tab of the page it is pressed on and goes back to the tab before it, but on
// the quote table it only goes back: the table, where every session starts, is never thrown away
// by a stray Escape (one left over from closing a menu, say).
TEST_F(ProgramFrameTest, EscapeGoesBackAndNeverClosesTheQuoteTable) {
    ASSERT_NE(OpenMainPage(kProgramShare), nullptr);
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    CPanelView* table = view->m_pCurView;
    const auto selected = [] { return g_TabBar->GetTab(g_TabBar->GetSelIndex())->nID; };
    const auto hasTab = [](UINT id) {
        for (int i = 0; i < g_TabBar->GetTabCount(); ++i)
            if (g_TabBar->GetTab(i)->nID == id) return true;
        return false;
    };
    const int tabs = g_TabBar->GetTabCount();
    view->SetFocus();
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(selected(), 3u);
    EXPECT_EQ(g_TabBar->GetTabCount(), tabs) << "no tab closed";
    // On the main quote page Escape closes its tab and goes back to the table.
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_EQ(view->m_nViewType, 0);
    EXPECT_EQ(view->m_pCurView, table);
    EXPECT_FALSE(hasTab(3));
    // On the table, Escape goes back to the page before it; the table's tab and page stay.
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_NE(view->m_nViewType, 0);
    EXPECT_TRUE(hasTab(0));
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    EXPECT_EQ(view->m_pCurView, table);
    EXPECT_TRUE(table->IsWindowVisible());
    SavePicture("program_frame_escape_on_the_quote_table.png");
}

// The help menu offers its pages, the formula manager and smart selection are enabled where
// Ctrl+F and Ctrl+T open them, as the menu shows them when it is opened from the menu bar.
TEST_F(ProgramFrameTest, FrameCommandsAreEnabledInTheMenus) {
    CMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    myWBCMenu* menu = frame->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    // The menus are opened over the quote table.
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    const auto positionOf = [&](const char* title) {
        for (int i = 0; i < static_cast<int>(menu->GetMenuItemCount()); ++i) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (text == title) return i;
        }
        return -1;
    };
    const struct {
        const char* menu;
        bool passwordAddress;                      // the web login gave the change-password address
        std::vector<std::pair<UINT, bool>> items;  // command, enabled
        const char* png;
    } menus[] = {
        {"帮助",
         false,
         {{30025, true}, {30091, false}, {32854, true}, {57664, true}},
         "program_frame_help_menu.png"},
        {"帮助", true, {{30025, true}, {30091, true}}, nullptr},
        {"特色", false, {{30042, true}, {33054, true}, {32847, true}}, "program_frame_feature_menu.png"},
        // 报价信息 acts on the main quote page only, so it is greyed on the quote table.
        {"显示", false, {{32781, false}, {32778, true}, {32780, true}}, nullptr},
        // The information mine and the trade log switch the information bar of the main quote
        // page and of the custom layouts: greyed on the quote table.
        {"资讯", false, {{32905, true}, {30044, false}, {32774, false}}, "program_frame_news_menu.png"},
        // 切换报价栏目 (Tab) acts on the quote table, where it is enabled.
        {"报价", false, {{30006, true}, {30035, true}}, "program_frame_quote_menu.png"},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        CMainFrame::m_strChangePasswordUrl = m.passwordAddress ? "http://127.0.0.1:18080/password" : "";
        const int position = positionOf(m.menu);
        ASSERT_GE(position, 0);
        CMenu* popup = menu->GetSubMenu(position);
        ASSERT_NE(popup, nullptr);
        InsideModal([&] { bar->TrackMenu(position); },
                    [&](HWND) {
                        for (const auto& [id, enabled] : m.items) {
                            const UINT state = popup->GetMenuState(id, MF_BYCOMMAND);
                            EXPECT_NE(state, static_cast<UINT>(-1)) << id << " is not in the menu";
                            EXPECT_EQ((state & MF_GRAYED) == 0, enabled) << id;
                            // The bars' switches (状态栏, 滚动资讯栏) carry no check mark, as the
                            // menu states of the shell give none.
                            EXPECT_EQ(state & MF_CHECKED, 0u) << id;
                        }
                        // The formula manager's item is named as the shell names it.
                        if (CString text; popup->GetMenuString(30042, text, MF_BYCOMMAND) > 0) {
                            EXPECT_EQ(std::string(text.GetString()), "公式统管器\tCtrl+F");
                        }
                        if (m.png) {
                            EXPECT_TRUE(hl::SaveWindowPngWithPopups(
                                m_hwnd, (testsupport::PictureFolder() / m.png).string()));
                        }
                        hl::PressKey(VK_ESCAPE);
                    },
                    true);
    }
    CMainFrame::m_strChangePasswordUrl.Empty();
}

// A web pop-up closes by the page's own close button (the page posts message 1126 to the frame)
// and by Escape, whether it runs modally (联系我们) or stays beside the frame (热点渗透).
TEST_F(ProgramFrameTest, WebPopUpsCloseByTheirPageAndByEscape) {
    std::filesystem::copy_file(testsupport::SourceDir() / "resources" / "vexourl.ini",
                               testsupport::ProgramFolder() / "vexourl.ini",
                               std::filesystem::copy_options::overwrite_existing);
    // Pages post to the window the control-site manager names, as the program installs it at its
    // start and tells it its frame.
    CmyCustomOccManager manager;
    AfxEnableControlContainer(&manager);
    manager.SetWndPtr(frame);
    const auto contentOf = [](HWND dialog) -> HWND {
        auto* pane = dynamic_cast<CPopDlgForPaneView*>(CWnd::FromHandlePermanent(dialog));
        auto* page = pane ? dynamic_cast<CWebPageMngCtrl*>(pane->get_pane_view()) : nullptr;
        CWnd* content = page ? page->GetBrowser()->GetContentWnd() : nullptr;
        return content ? content->m_hWnd : nullptr;
    };
    for (bool byPage : {true, false}) {
        SCOPED_TRACE(byPage ? "close button of the page" : "Escape");
        HWND contact = nullptr;
        InsideModal(
            [&] { Command(30025); },
            [&](HWND dialog) {
                contact = dialog;
                CString caption;
                CWnd::FromHandle(dialog)->GetWindowText(caption);
                EXPECT_EQ(caption, "联系我们");
                if (byPage) {
                    const HWND content = contentOf(dialog);
                    ASSERT_NE(content, nullptr);
                    EXPECT_TRUE(hl::SaveWindowPng(
                        dialog, (testsupport::PictureFolder() / "program_frame_contact_page.png").string()));
                    EXPECT_TRUE(platform::display::headless::PostFromPage(content, R"({"msg":1126})"));
                } else {
                    ::SetFocus(contentOf(dialog));
                    hl::PressKey(VK_ESCAPE);
                }
            });
        EXPECT_FALSE(::IsWindow(contact));
        EXPECT_TRUE(::IsWindowEnabled(m_hwnd));
    }
    // The modeless hot-spot pane hides and stays for another show.
    Command(32847);
    CPopDlgForPaneView* pane = view->m_pHotSpotPane;
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsWindowVisible());
    ASSERT_TRUE(platform::display::headless::PostFromPage(contentOf(pane->m_hWnd), R"({"msg":1126})"));
    hl::PumpPending(200);
    EXPECT_FALSE(pane->IsWindowVisible());
    Command(32847);
    ASSERT_TRUE(pane->IsWindowVisible());
    ::SetFocus(contentOf(pane->m_hWnd));
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(200);
    EXPECT_FALSE(pane->IsWindowVisible());
    AfxEnableControlContainer(nullptr);
    std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
}

bool Shown(CWnd* window) {
    return window && window->GetSafeHwnd() && window->IsWindowVisible();
}

// The radar strip of the scrolling bar: a click on a state opens its window, asking first to
// switch it on, as the radar commands of the menus do.
TEST_F(ProgramFrameTest, TheRadarStripOpensTheRadarWindows) {
    auto* bar = dynamic_cast<CMyScrollInfoBar*>(frame->ScrollInfoBar());
    ASSERT_NE(bar, nullptr);
    // The radars as the program makes them at its start and its child view prepares them.
    mktdesk::ProgramServices services;
    services.CreateRadars();
    g_MypRadar->InitDialog(view);
    g_MypUserRadar->InitDialog(view);
    CRadarStatusBar& strip = bar->GetRadarStrip();
    CRect client;
    strip.GetClientRect(&client);
    ASSERT_GT(client.Width(), 40);
    std::vector<std::string> asked;
    platform::ui::ScopedMessageBoxResponder boxes([&](const platform::ui::MessageBoxInfo& info) {
        asked.push_back(info.text);
        return IDOK;
    });
    struct Case {
        int x;
        const char* question;
        int* on;
        std::function<bool()> shown;
    } cases[] = {
        {10, "市场雷达没有打开,你是否打开？", &g_MypRadar->m_bOn,
         [] { return Shown(g_MypRadar->m_pRadarDlg); }},
        {client.Width() / 2 + 10, "条件预警没有打开,你是否打开？", &g_MypUserRadar->m_bOn,
         [] { return Shown(g_MypUserRadar->m_pRadarDlg); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        asked.clear();
        ASSERT_EQ(*c.on, 0);
        hl::ClickClient(strip.m_hWnd, POINT{c.x, client.Height() / 2});
        hl::PumpPending(300);
        EXPECT_EQ(asked, std::vector<std::string>{c.question});
        EXPECT_EQ(*c.on, 1);
        EXPECT_TRUE(c.shown());
    }
    SavePicture("program_frame_radar_windows.png");
    services.DestroyRadars();
}

// 报价信息 (the display menu) shows and hides the quote information beside the main quote page's
// chart, as Tab does there: the chart takes the room and gives it back, on the intraday chart
// and on the K-line alike (whose own menus use the same number for an indicator's notes).
TEST_F(ProgramFrameTest, TheQuoteInformationItemTogglesThePanelsBesideTheChart) {
    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    for (bool kline : {false, true}) {
        SCOPED_TRACE(kline ? "K-line" : "intraday");
        if (kline) {
            ASSERT_NE(ShowKLine(page), nullptr);
        }
        CWnd* chart = page->get_main_char();
        ASSERT_NE(chart, nullptr);
        const auto area = [&] {
            CRect rc;
            chart->GetWindowRect(&rc);
            return rc;
        };
        const CRect normal = area();
        Command(32781);
        const CRect large = area();
        EXPECT_GT(large.Width() * large.Height(), normal.Width() * normal.Height());
        if (!kline) SavePicture("program_frame_quote_information_hidden.png");
        Command(32781);
        EXPECT_EQ(area(), normal);
    }
}

// ---- the main quote page on a small screen ----

// A frame size and the screen of the first start that gave the page its side columns.
struct ScreenCase {
    SIZE frame;
    SIZE firstStart;
};

// The page in a 1024 x 768 frame, with the side columns a first start gave it: on that screen,
// or kept from a first start on a 2560 x 1440 screen; and in a 2560 x 1440 frame.
class MainPageScreensTest : public ProgramFrameTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // The page reads its sizes when it is first opened (the next test's frame starts without
        // them again).
        const SIZE first = GetParam().firstStart;
        const quoteviews::MainHQSizes sizes = quoteviews::FirstRunSizes(first.cx, first.cy);
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_hq.ini",
                                "[MainHQView]\nBARWINWIDTH=" + std::to_string(sizes.barWidth) +
                                    "\nQUOTEWINWIDTH=" + std::to_string(sizes.quoteWidth) +
                                    "\nQUEUEHEIGHT=" + std::to_string(sizes.queueHeight) + "\n");
        // The program's own colours and system indicators, so that the chart shows its titles
        // and values as a user sees them.
        childviewtest::LoadShippedScheme();
        m_indicators = childviewtest::InstallShippedIndicators();
        ASSERT_FALSE(m_indicators.empty()) << "the build ships its indicators";
        frame->MoveWindow(0, 0, GetParam().frame.cx, GetParam().frame.cy);
        hl::PumpPending(200);
    }
    void TearDown() override {
        ProgramFrameTest::TearDown();
        if (!m_indicators.empty()) std::filesystem::remove(m_indicators);
        std::filesystem::remove_all(testsupport::ProgramFolder() / "defineuser" / "uic");
    }
    std::string Name(const char* what) const {
        return "main_page_" + std::to_string(GetParam().frame.cx) + "_from_" +
               std::to_string(GetParam().firstStart.cx) + "_" + what + ".png";
    }
    std::filesystem::path m_indicators;
};

// The chart is wider than each column beside it and taller than the strip under it, its tool
// bar shows every button, and every value of the K-line panes' titles is drawn left of the
// panes' buttons.
TEST_P(MainPageScreensTest, TheChartTakesTheLargerShareWithItsToolBarAndTitlesWhole) {
    CMainHQView* page = OpenMainPage(kProgramShare);
    ASSERT_NE(page, nullptr);
    const quoteviews::MainHQRects& parts = page->Module()->Rects();
    EXPECT_GT(parts.chart.Width(), parts.board.Width());
    EXPECT_GT(parts.chart.Width(), parts.extern_.Width());
    EXPECT_GE(parts.chart.Height(), parts.queue.Height());
    SavePicture(Name("intraday").c_str());

    HWND barWindow = ::FindWindowEx(page->Module()->m_hWnd, nullptr, "MainHqToptab", nullptr);
    ASSERT_NE(barWindow, nullptr);
    auto* bar = dynamic_cast<CMainHQTopTab*>(
        reinterpret_cast<DuiLib::CWindowWnd*>(::GetWindowLongPtr(barWindow, GWLP_USERDATA)));
    ASSERT_NE(bar, nullptr);
    CRect barClient;
    ::GetClientRect(barWindow, &barClient);
    EXPECT_EQ(barClient.Width(), parts.chart.Width());
    for (const char* button : {"fuquan", "diejiapinzhong", "zixuan", "huaxian", "yincang"}) {
        DuiLib::CControlUI* control = bar->GetPaintManager().FindControl(button);
        ASSERT_NE(control, nullptr) << button;
        EXPECT_LE(control->GetPos().right, barClient.right) << button;
    }

    CHisQuotes* chart = ShowKLine(page);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(hl::PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, 10000));
    hl::PumpPending(200);
    SavePicture(Name("kline").c_str());
    ASSERT_GE(chart->m_arrChart.GetSize(), 2);
    for (int i = 0; i < chart->m_arrChart.GetSize(); ++i) {
        CHisChartModule& pane = *chart->Pane(i);
        SCOPED_TRACE(pane.m_strIndName.GetString());
        ASSERT_NE(pane.m_pInd, nullptr);
        int listed = 0;
        for (INT_PTR k = 0; k < pane.m_pInd->m_arExp.GetSize(); ++k) {
            const CExpression& output = *pane.m_pInd->m_arExp[k];
            if (output.m_nStyle <= 0 || (output.m_nStyle >= 20 && output.m_nStyle != 32)) continue;
            ++listed;
            EXPECT_LE(output.m_rcTitle.right, pane.TitleTextRight()) << output.m_strName.GetString();
        }
        EXPECT_GT(listed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainPageScreensTest,
                         ::testing::Values(ScreenCase{{1024, 768}, {1024, 768}},
                                           ScreenCase{{1024, 768}, {2560, 1440}},
                                           ScreenCase{{2560, 1440}, {2560, 1440}}),
                         [](const auto& info) {
                             return "Frame" + std::to_string(info.param.frame.cx) + "From" +
                                    std::to_string(info.param.firstStart.cx);
                         });

}  // namespace

// Every item of the main menu and of the tool-bar menu, and every accelerator, reaches a handler
// through the frame's routing, asked the way the menu update asks (with a handler-info pointer,
// so that nothing runs). An item without a handler would show grey and do nothing.
TEST_F(ProgramFrameTest, EveryMenuItemAndAcceleratorReachesAHandler) {
    struct Item {
        std::string where;
        UINT id;
    };
    std::vector<Item> items;
    std::function<void(HMENU, const std::string&)> collect = [&](HMENU menu, const std::string& path) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const std::string where = path + "/" + text;
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                collect(sub, where);
                continue;
            }
            const UINT id = ::GetMenuItemID(menu, i);
            if (id != 0 && id != static_cast<UINT>(-1)) items.push_back({where, id});
        }
    };
    for (const auto& [name, resource] :
         {std::pair{"main menu", mktdesk::kMainMenu}, {"tool-bar menu", mktdesk::kToolBarMenu}}) {
        HMENU menu = ::LoadMenu(platform::ui::ResourceLibrary(nullptr), MAKEINTRESOURCE(resource));
        ASSERT_NE(menu, nullptr) << name;
        const size_t before = items.size();
        collect(menu, name);
        EXPECT_GT(items.size(), before) << name << " has items";
        ::DestroyMenu(menu);
    }
    for (const mktdesk::Accelerator& a : mktdesk::Accelerators())
        items.push_back({"accelerator " + std::to_string(a.key), a.command});

    for (const Item& item : items) {
        AFX_CMDHANDLERINFO info{};
        EXPECT_TRUE(frame->OnCmdMsg(item.id, CN_COMMAND, nullptr, &info))
            << item.where << " (" << item.id << ")";
        EXPECT_NE(info.pTarget, nullptr) << item.where;
    }
    // The question can be answered no: an id nothing handles.
    AFX_CMDHANDLERINFO none{};
    EXPECT_FALSE(frame->OnCmdMsg(0xFFF0, CN_COMMAND, nullptr, &none));
}

namespace {

// Base data the web server could not give at a start with none on disk: the information bar says
// so in words, without a box holding anything up, and stops saying it once base files are in.
TEST_F(ProgramFrameTest, MissingBaseDataAreSaidOnTheInformationBar) {
    auto* bar = dynamic_cast<CMyScrollInfoBar*>(frame->ScrollInfoBar());
    ASSERT_NE(bar, nullptr);
    // The start's own update ends first (its outcome depends on what the folder holds).
    ASSERT_TRUE(hl::PumpUntil([] { return CWebFileMgr::m_bRunning.load() == 0; }, 10000));
    hl::PumpPending(100);
    const std::filesystem::path cword = testsupport::ProgramFolder() / "data" / "base" / "cword.dat";
    const std::optional<std::string> kept =
        std::filesystem::exists(cword) ? std::optional(testsupport::ReadBytes(cword)) : std::nullopt;
    std::filesystem::remove(cword);
    bar->SetNotice(CString());
    quotesim::HttpServer web;  // answers every request with "not found"
    ASSERT_TRUE(web.Start());
    char savedAddr[sizeof g_MyWebAddr];
    std::memcpy(savedAddr, g_MyWebAddr, sizeof savedAddr);
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(web.Port()));
    std::vector<std::string> boxes;
    platform::ui::ScopedMessageBoxResponder responder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });

    CWebFileMgr().InitData();
    EXPECT_TRUE(hl::PumpUntil(
        [&] { return bar->GetNotice() == CString(CMyChildView::kBaseDataMissingNotice); }, 10000));
    const CRect strip = bar->GetMessageRect();
    EXPECT_FALSE(strip.IsRectEmpty());
    SavePicture("program_frame_base_data_missing.png");
    // The words are there: the strip's yellow fills part of it.
    int lit = 0;
    for (int x = strip.left; x < strip.right; ++x)
        for (int y = strip.top; y < strip.bottom; ++y) {
            const COLORREF c = hl::ClientPixel(bar->GetSafeHwnd(), POINT{x, y});
            if (GetRValue(c) > 180 && GetGValue(c) > 140 && GetBValue(c) < 90) ++lit;
        }
    EXPECT_GT(lit, 300);
    EXPECT_TRUE(boxes.empty());

    // Base files in place: the notice goes.
    view->SendMessage(CWebFileMgr::kMsgBaseFilesReady, 0, 0);
    hl::PumpPending(100);
    EXPECT_TRUE(bar->GetNotice().IsEmpty());
    EXPECT_TRUE(bar->GetMessageRect().IsRectEmpty());

    std::memcpy(g_MyWebAddr, savedAddr, sizeof savedAddr);
    if (kept) testsupport::WriteBytes(cword, *kept);
}

}  // namespace
