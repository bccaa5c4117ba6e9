// The facades: a facade whose control could not be made gives the null results; the facades of
// the scatter and radar controls hold none; a facade creates and destroys its control's window;
// and the window conventions: one class per control registered once, the framework class of the
// minute chart, and which controls take the focus on a mouse press.

#include "PlotTestSupport.h"

#include "src/plotctl/PointStartCtrl.h"
#include "src/plotctl/RoePointCtrl.h"
#include "src/plotctl/ChartProxies.h"
#include "src/plotctl/HistogramCtrl.h"
#include "src/plotctl/PlotResources.h"
#include "src/plotctl/MyTabControl.h"
#include "src/plotctl/PieChartCtrl.h"
#include "src/plotctl/PointRadarCtrl.h"
#include "src/plotctl/PlotctlBR.h"
#include "src/plotctl/PlotctlOL.h"
#include "src/plotctl/PositionBar.h"
#include "src/plotctl/PriceRadarCtrl.h"
#include "src/plotctl/PrssureSupportCtrl.h"
#include "src/plotctl/RiskBar.h"

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/user/Window.h"

#include <cstring>

using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

// Facades as an allocation failure leaves them: the control pointer null.
template <class Facade>
struct WithoutControl : Facade {
    WithoutControl() {
        delete this->m_pCtrl;
        this->m_pCtrl = nullptr;
    }
};

}  // namespace

class FacadeTest : public PlotTest {};

TEST_F(FacadeTest, NullControlsGiveNullResults) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 300, 300)));
    const CRect rect(0, 0, 100, 100);
    CString title("t");
    CTime now = CTime::GetCurrentTime();

    WithoutControl<CProxy_BR> br;
    CArray<tagmyBRData> blocks;
    tagBlocksInfo info{};
    tagmyBRData block{};
    EXPECT_EQ(br.Create(&host, rect, 1), 0);
    EXPECT_EQ(br.Init(blocks, info), 0);
    EXPECT_EQ(br.Play(), 0);
    EXPECT_EQ(br.SetTitle(title), 0);
    EXPECT_EQ(br.GetCurBlockData(block), 0);
    EXPECT_EQ(br.SetData(0, block), 0);
    br.ReDraw();
    br.SetUpdateTime(now);
    br.GetBlocksInfo(info);

    WithoutControl<CProxy_ChartOL> ol;
    tagStockItem stock{};
    tagmyMinuteData minute{};
    EXPECT_EQ(ol.Init(stock), 0);
    EXPECT_EQ(ol.SetData(minute), 0);

    WithoutControl<CProxy_TabCtrl> tabs;
    EXPECT_EQ(tabs.Create(&host, rect, 2, TabStyleHorzTab), 0);
    EXPECT_EQ(tabs.GetActiveId(), -1);
    EXPECT_EQ(tabs.AddItem(tagTabItemData{}), -1);
    tabs.SelectTabById(1);

    WithoutControl<CProxy_PieChartCtrl> pie;
    EXPECT_EQ(pie.SelectPieById(1), 0);
    EXPECT_EQ(pie.SetData(tagPieChartData{}), 0);
    pie.SetSumTipTitleTopText(nullptr);

    WithoutControl<CProxy_HistogramCtrl> histogram;
    tagHistogramData bar{1, 1, 1};
    EXPECT_EQ(histogram.SetData(bar), 0);
    EXPECT_EQ(histogram.SetIndex(1), 0);
    WithoutControl<CProxy_RiskBarCtrl> risk;
    EXPECT_EQ(risk.Stop(), 0);
    risk.SetTitle(title);
    WithoutControl<CProxy_PositionBarCtrl> position;
    EXPECT_EQ(position.Play(), 0);
    WithoutControl<CProxy_PrssureSupportCtrl> pressure;
    EXPECT_EQ(pressure.Create(&host, rect, 3), 0);
    pressure.SetPriceData(1, 1);
}

TEST_F(FacadeTest, FacadesWithoutControlsDoNothing) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 300, 300)));
    const CRect rect(0, 0, 100, 100);
    CString title("t");
    CTime now = CTime::GetCurrentTime();
    WithoutControl<CProxy_PointRadarCtrl> radar;
    EXPECT_EQ(radar.Create(&host, rect, 1), 0);
    EXPECT_EQ(radar.SetData(tagPointRadarItemData{}), 0);
    EXPECT_EQ(radar.Play(), 0);
    radar.SetUpdateTime(now);
    WithoutControl<CProxy_PointStartCtrl> star;
    EXPECT_EQ(star.Init(), 0);
    EXPECT_EQ(star.SetData(tagmyStarData{}), 0);
    star.SetTitle(title);
    WithoutControl<CProxy_PriceRadarCtrl> price;
    tagPriceRadarItemData item{1, 1, 0, 0, 20261215};
    EXPECT_EQ(price.SetData(item), 0);
    price.Init();
    price.Play();
    WithoutControl<CProxy_RoePointCtrl> roe;
    EXPECT_EQ(roe.Create(&host, rect, 4), 0);
    roe.SetGate(1, 2);
    EXPECT_EQ(::GetWindow(host.m_hWnd, GW_CHILD), nullptr);  // nothing was made
}

TEST_F(FacadeTest, FacadeOwnsTheWindowOfItsControl) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 400, 300)));
    HWND made = nullptr;
    {
        CProxy_HistogramCtrl histogram;
        ASSERT_EQ(histogram.Create(&host, CRect(10, 10, 310, 210), 11), 1);
        made = ::GetWindow(host.m_hWnd, GW_CHILD);
        ASSERT_NE(made, nullptr);
        tagHistogramData bar{2.5, 4, 7};
        EXPECT_EQ(histogram.SetData(bar), 1);
        EXPECT_EQ(histogram.Play(), 1);
        EXPECT_EQ(histogram.SetIndex(7), 1);
    }
    EXPECT_FALSE(::IsWindow(made));
}

TEST_F(FacadeTest, WindowClassesAndTitles) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 600, 300)));
    struct Made {
        CProxy_BR a, b;
        CProxy_ChartOL ol;
        CProxy_PositionBarCtrl position;
    } made;
    ASSERT_EQ(made.a.Create(&host, CRect(0, 0, 100, 100), 1), 1);
    ASSERT_EQ(made.b.Create(&host, CRect(100, 0, 200, 100), 2), 1);
    ASSERT_EQ(made.ol.Create(&host, CRect(200, 0, 300, 100), 3), 1);
    ASSERT_EQ(made.position.Create(&host, CRect(300, 0, 400, 100), 4), 1);
    std::vector<std::pair<std::string, std::string>> seen;
    for (HWND child = ::GetWindow(host.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char title[64] = {};
        ::GetWindowText(child, title, sizeof title);
        seen.emplace_back(plottest::ClassOf(child), title);
    }
    ASSERT_EQ(seen.size(), 4u);
    int brWindows = 0;
    for (const auto& [cls, title] : seen) {
        if (title == "__plotctlBR__") {
            EXPECT_EQ(cls, "__ChartBRCtrl__");
            ++brWindows;
        } else if (title == "__plotctlOL__") {
            EXPECT_EQ(cls.rfind("Afx", 0), 0u) << cls;  // the framework's double-click class
        } else {
            EXPECT_EQ(title, "__myPositionBar__");
            EXPECT_EQ(cls, "__myPositionBar__");
        }
    }
    EXPECT_EQ(brWindows, 2);
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(plotctl::ResourceModule(), "__ChartBRCtrl__", &wc));
    EXPECT_EQ(wc.style & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS));
}

TEST_F(FacadeTest, FocusGoesOnlyToTheControlsThatTakeIt) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 500, 300)));
    plotctlBR br;
    myHistogramCtrl histogram;
    ASSERT_EQ(br.Create(&host, CRect(0, 0, 150, 150), 1), 1);
    ASSERT_EQ(histogram.Create(&host, CRect(200, 0, 350, 150), 2), 1);
    host.SetFocus();
    Pump();
    hl::ClickClient(histogram.m_hWnd, CPoint(20, 20));
    Pump();
    EXPECT_NE(CWnd::GetFocus(), &histogram);
    hl::ClickClient(br.m_hWnd, CPoint(5, 140), 1);  // a right button counts too
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &br);
}
