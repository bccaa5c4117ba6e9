// What the terminal gives the period charts: the value bar made with the main frame (floating,
// hidden, shown again through the charts' seam), the statistics dialog and the usage tips.
#include "FrameFixture.h"

#include "src/mktdesk/PeriodChartJoins.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/KLineTipsDlg.h"
#include "src/periodchart/ValueBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Frame.h"
#include "platform/display/Headless.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace frametest;
namespace hl = platform::display::headless;

class PeriodChartJoinsTest : public FrameWindowTest {
protected:
    // The hooks and pointers cleared here are globals that outlive a test, so a later test would
    // otherwise start with this one's joins. DeleteValueBar also runs when no bar is left: the
    // first test has already deleted its own, and the second never asks for one.
    void TearDown() override {
        FrameWindowTest::TearDown();
        mktdesk::DeleteValueBar();
        CHisQuotes::s_pStatDialog = nullptr;
        CHisChartModule::s_fnTipsDialog = nullptr;
        g_Skinshell = nullptr;
    }
};

TEST_F(PeriodChartJoinsTest, TheValueBarFloatsHiddenAndServesTheCharts) {
    mktdesk::FrameParts joined;
    mktdesk::JoinPeriodCharts(joined);
    ASSERT_TRUE(joined.makeValueBar);
    CWnd* made = nullptr;
    // Wraps the joined maker to set the main frame global before the bar is made and to keep the
    // returned pointer for comparison. It captures locals by reference, so it may run only while
    // this test body does.
    valueBarFactory = [&](CWnd* f, CPoint position) {
        g_Skinshell = static_cast<CFrameWnd*>(f);  // the application sets it before the window exists
        made = joined.makeValueBar(f, position);
        return made;
    };
    MakeFrame();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, g_MypWndValueBar);
    EXPECT_EQ(CHisQuotes::s_pValueBar, g_MypWndValueBar);
    CValueBar* bar = g_MypWndValueBar;
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(bar->GetDockStyle(), 0u) << "it cannot dock";
    EXPECT_FALSE(bar->IsVisible()) << "hidden at start";
    CRect floating;
    bar->GetParent()->GetWindowRect(&floating);
    // The x is counted from the left edge of the whole virtual screen: 74 if that edge is 0, but
    // -1846 if a second monitor puts it at -1920.
    EXPECT_EQ(floating.TopLeft(), CPoint(::GetSystemMetrics(SM_XVIRTUALSCREEN) + 74, 120))
        << "floated at the remembered (here default) position";
    EXPECT_EQ(joined.makeValueBar(frame, CPoint(0, 0)), made) << "made once";

    CHisQuotes::s_pValueBar->Show();  // the chart's cursor shows it through the main frame
    PumpPending();
    EXPECT_TRUE(bar->IsVisible());
    CHisQuotes::s_pValueBar->Hide();
    EXPECT_FALSE(bar->IsVisible());

    mktdesk::DeleteValueBar();
    EXPECT_EQ(g_MypWndValueBar, nullptr);
    EXPECT_EQ(CHisQuotes::s_pValueBar, nullptr);
}

// Global because the timer callback must convert to a plain function pointer and so cannot capture
// a local.
std::string g_caption;

TEST_F(PeriodChartJoinsTest, StatisticsAndUsageTipsDialogs) {
    mktdesk::FrameParts joined;
    mktdesk::JoinPeriodCharts(joined);
    ASSERT_TRUE(CHisChartModule::s_fnTipsDialog);
    // target() gives null unless the hook holds exactly this function pointer type, so a lambda
    // around ShowKLineTips would fail here.
    auto* const* tips = CHisChartModule::s_fnTipsDialog.target<void (*)(const CString&, const CString&)>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(*tips, &periodchart::ShowKLineTips);

    ASSERT_NE(CHisQuotes::s_pStatDialog, nullptr);
    CHisQuotes chart;
    // Five bars are allotted but only three filled, with closes 10, 11 and 12; m_nCount and the
    // range 0 to 2 keep to those.
    chart.m_Drawn.assign(5, CHisDay{});
    for (int i = 0; i < 3; ++i) {
        chart.m_Drawn[static_cast<size_t>(i)].m_lDate = 20230103 + i;
        chart.m_Drawn[static_cast<size_t>(i)].m_fClose = 10.0f + static_cast<float>(i);
    }
    chart.m_nCount = 3;
    HisStatRequest request;
    request.chart = &chart;
    request.first = 0;
    request.last = 2;
    request.caption = "股票 区间统计(不复权)";
    g_caption.clear();
    // The dialog runs modally: a timer reads its caption and closes it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        // Ticks before the dialog exists find no window and return. Once the caption is stored,
        // later ticks return too, so the cancel is posted only once. The title must equal
        // request.caption, or nothing closes the dialog.
        HWND dialog = ::FindWindow(nullptr, "股票 区间统计(不复权)");
        if (!dialog || !g_caption.empty()) return;
        char text[64] = {};
        ::GetWindowText(dialog, text, sizeof text);
        g_caption = text;
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    CHisQuotes::s_pStatDialog->DoModal(request);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_caption, "股票 区间统计(不复权)");
}

}  // namespace
