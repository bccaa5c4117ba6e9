// The panel view: its right-button day menu, Enter and double clicks sent to the main window,
// commands that go no further, and the whole way against the simulator's precious-metals
// server: a day's minutes requested, read and painted, and several days chained.
#include "SpotFixture.h"

#include "src/spotintraday/OLQuotesG.h"

#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include "platform/afx/App.h"
#include "platform/controls/Menu.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace spottest;

namespace {

// The application's main window: records the commands it is sent.
class MainWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WPARAM> commands;
};

class PanelViewTest : public SpotFixture {
protected:
    void SetUp() override {
        SpotFixture::SetUp();
        if (!AfxGetApp()) app = std::make_unique<CWinApp>("spotintradaytest");
        ASSERT_TRUE(mainWnd.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &mainWnd;
        if (CWinThread* thread = AfxGetThread()) {
            previousThreadMain = thread->m_pMainWnd;
            thread->m_pMainWnd = &mainWnd;
        }
    }
    void TearDown() override {
        view->onProcData = nullptr;
        if (panel) panel->DestroyWindow();
        panel.reset();
        AfxGetApp()->m_pMainWnd = previousMain;
        if (CWinThread* thread = AfxGetThread()) thread->m_pMainWnd = previousThreadMain;
        mainWnd.DestroyWindow();
        SpotFixture::TearDown();
    }
    void MakePanel() {
        panel = std::make_unique<COLQuotesG>();
        ASSERT_TRUE(panel->Create(CRect(0, 0, 800, 480), view, 4321));
        view->onProcData = [this] {
            if (panel) panel->ProcData(1);
        };
    }
    std::vector<WPARAM> Commands() const { return mainWnd.commands; }

    MainWnd mainWnd;
    CWnd* previousMain = nullptr;
    CWnd* previousThreadMain = nullptr;
    std::unique_ptr<CWinApp> app;
    std::unique_ptr<COLQuotesG> panel;
};

TEST_F(PanelViewTest, TheDayMenuTicksTheShownDaysAndReloadsWithTheChosenNumber) {
    Open(false);
    MakePanel();
    ASSERT_NE(panel->Menu(), nullptr);
    panel->SetStockID(kContract);
    EXPECT_EQ(panel->GetStockID(), kContract);
    EXPECT_EQ(panel->Module()->m_lStockID, kContract);
    panel->Module()->SetDayType(2);

    std::vector<UINT> checked;
    {
        platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& menu) {
            for (UINT id = spotintraday::kMenuOneDay; id < spotintraday::kMenuOneDay + 5; ++id)
                if (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) checked.push_back(id);
            return spotintraday::kMenuOneDay + 4;
        });
        panel->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(200, 200));
    }
    EXPECT_EQ(checked, (std::vector<UINT>{spotintraday::kMenuOneDay + 2})) << "3日分时 ticked";
    EXPECT_EQ(panel->Module()->m_nDays, 4);
    EXPECT_EQ(panel->Module()->m_fPosMax, 5 * 1320.0f);
    EXPECT_EQ(panel->Module()->m_nNextHisDay, 0) << "the chain starts again";
    const auto history = Requests(panel->Module()->m_nHistoryID, 1);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(Decode(history.back()).index, 0);

    struct Choice {
        UINT id;
        std::vector<WPARAM> commands;
        int days;
    };
    const Choice choices[] = {
        {spotintraday::kMenuAnalysis, {30009}, 4},
        {spotintraday::kMenuTicks, {30010}, 4},
        {spotintraday::kMenuOneDay, {}, 0},
        {0, {}, 0},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.id);
        mainWnd.commands.clear();
        platform::ui::ScopedPopupMenuResponder answer([&](const CMenu&) { return c.id; });
        panel->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(200, 200));
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(panel->Module()->m_nDays, c.days);
    }
}

TEST_F(PanelViewTest, EnterAndDoubleClicksOpenTheAnalysisChartAndCommandsStopHere) {
    Open(false);
    MakePanel();
    panel->SetStockID(kContract);
    EXPECT_EQ(panel->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{30009}));
    mainWnd.commands.clear();
    panel->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 200));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{30009}));
    mainWnd.commands.clear();
    EXPECT_EQ(panel->KeyDown(VK_LEFT), 1) << "arrows go to the chart";
    EXPECT_EQ(panel->KeyDown('Q'), 0);
    EXPECT_TRUE(Commands().empty());
    for (UINT id : {1u, 30009u, 32789u, 57600u}) EXPECT_TRUE(panel->OnCmdMsg(id, 0, nullptr, nullptr)) << id;
    EXPECT_TRUE(panel->GetRuntimeClass() &&
                std::string(panel->GetRuntimeClass()->m_lpszClassName) == "COLQuotesG");
    EXPECT_EQ(panel->SendMessage(WM_ERASEBKGND, 0, 0), 1) << "the background is never erased";
}

TEST_F(PanelViewTest, APanelShowsTheDaysMinutesFromTheServer) {
    Open(true);
    MakePanel();
    panel->SetStockID(kContract);
    panel->RequestData();
    COLQuotesModuleG& chart = *panel->Module();
    ASSERT_TRUE(PumpUntil([&] { return chart.m_Days[0].count > 0; }, 5000));
    const quotesim::GjsContract contract = *quotesim::FindGjsContract(kContract);
    // Today's minutes so far: those of the live intraday day, the newest at the last price.
    const auto minutes = DayPrices(Today());
    ASSERT_EQ(static_cast<int>(minutes.size()), chart.m_Days[0].count);
    for (size_t i = 0; i < minutes.size(); ++i) EXPECT_FLOAT_EQ(chart.m_Days[0].prices[i], minutes[i]) << i;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        EXPECT_FLOAT_EQ(minutes.back(), market.FindMetals(kContract)->last);
    }
    EXPECT_EQ(chart.m_Days[0].date, Today());
    EXPECT_EQ(chart.m_Days[0].kind, 600);
    EXPECT_FLOAT_EQ(chart.m_Days[0].base, contract.prevClose);
    EXPECT_LE(chart.m_fMin, contract.prevClose);
    EXPECT_GE(chart.m_fMax, contract.prevClose);

    // Painted through the panel's own window: the price line is there.
    auto rec = std::make_shared<platform::DcRecorder>();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 800, 480);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.SetRecorder(rec);
    chart.Draw(&dc, 1);
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
    int segments = 0;
    for (const auto& c : rec->CallsOf(platform::DrawKind::Line))
        if (c.penColor == g_MyUiColor[23]) ++segments;
    EXPECT_EQ(segments, chart.m_Days[0].count - 1);
    panel->Invalidate(FALSE);
    panel->UpdateWindow();

    // Three days: today and two earlier weekdays, one reply after the other.
    chart.SetDayType(2);
    ASSERT_TRUE(PumpUntil([&] { return chart.m_nNextHisDay == 3 && chart.m_Days[2].count > 0; }, 5000));
    EXPECT_EQ(chart.m_Days[1].date, quotesim::MetalsTradingDay(Today(), 1));
    EXPECT_EQ(chart.m_Days[2].date, quotesim::MetalsTradingDay(Today(), 2));
    EXPECT_EQ(chart.m_Days[1].count, quotesim::kMetalsPastDayMinutes);
    EXPECT_EQ(chart.m_fPosMax, 3 * 1320.0f);
    const auto past = DayPrices(chart.m_Days[2].date);
    EXPECT_FLOAT_EQ(chart.m_Days[2].prices[100], past[100]);
}

}  // namespace
