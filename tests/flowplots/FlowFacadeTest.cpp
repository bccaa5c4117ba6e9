// The fund-flow facades: the chart made with the facade and destroyed with it, Create and a
// failed Create, forwarding of the shared settings, and the window every chart gets.

#include "FlowTestSupport.h"

#include "src/flowplots/FlowFacades.h"

#include "platform/core/CodePage.h"
#include "platform/user/Window.h"

using flowtest::FlowChartTest;

namespace {

class FlowFacadeTest : public FlowChartTest {};

TEST_F(FlowFacadeTest, TheChartLivesWithTheFacade) {
    HWND window = nullptr;
    {
        // The inner block ends the facade's life before the last check. The window handle is
        // copied out because Inner() cannot be asked once the facade is gone.
        CProxy_CMainSkillAnal proxy;
        ASSERT_NE(proxy.Inner(), nullptr);
        EXPECT_EQ(proxy.ReDraw(), 1) << "before Create: nothing to invalidate";
        EXPECT_EQ(proxy.Play(), 1);
        EXPECT_EQ(proxy.Create(&host_, CRect(0, 0, 300, 200), 17), 1);
        window = proxy.Inner()->m_hWnd;
        char name[64] = {}, cls[64] = {};
        ::GetWindowText(window, name, sizeof name);
        ::GetClassName(window, cls, sizeof cls);
        EXPECT_STREQ(name, "__CCirculationCtrl__");
        EXPECT_STREQ(cls, "__UiBaseCtrl__");
        EXPECT_EQ(::GetDlgCtrlID(window), 17);
        EXPECT_EQ(proxy.Init(), 1);
        EXPECT_EQ(proxy.Stop(), 1);
        EXPECT_EQ(proxy.ClearData(), 1);
    }
    EXPECT_FALSE(::IsWindow(window)) << "deleting the chart destroys its window";
}

TEST_F(FlowFacadeTest, AFailedCreateLeavesTheChartWindowless) {
    // A parent object without a window of its own makes Create return 0. The chart object still
    // exists afterwards and takes data: 40 is stored, 150 is refused and leaves the 40 in place.
    CWnd noWindow;
    CProxy_CFundParticiparion proxy;
    EXPECT_EQ(proxy.Create(&noWindow, CRect(0, 0, 300, 200), 1), 0);
    EXPECT_EQ(proxy.Inner()->m_hWnd, nullptr);
    proxy.SetRetailData(40);
    proxy.SetRetailData(150.0f);
    EXPECT_EQ(proxy.Inner()->Retail(), 40) << "an out-of-range share is ignored";
    EXPECT_EQ(proxy.ReDraw(), 1);
}

TEST_F(FlowFacadeTest, SharedSettingsAndDataReachTheCharts) {
    CProxy_CMainFundPosition position;
    tagPositionData r{1, 1, 2, 3, 4};
    // With one record in the list, index 3 is out of range and SetAt returns 0. RemoveAt(0) then
    // empties the list, and RemoveAll still returns 1 on an empty one.
    EXPECT_EQ(position.AddPositionData(r), 1);
    EXPECT_EQ(position.SetAt(3, r), 0);
    EXPECT_EQ(position.RemoveAt(0), 1);
    EXPECT_EQ(position.RemoveAll(), 1);
    // Font settings made before Create must survive it; the drawn text is checked for them below.
    position.SetFontName("黑体");
    position.SetFontHeight(14);
    ASSERT_EQ(position.Create(&host_, CRect(0, 0, 300, 200), 2), 1);
    position.SetBorderLineEnable(0, 1, 0, 1);
    position.SetBorderColor(RGB(9, 9, 9));
    position.SetBorderWidth(2);
    flowtest::FlowCanvas canvas(300, 200);
    position.Inner()->DrawAll(&canvas.dc);
    int border = 0;
    // The border's unusual colour tells its lines from the chart's own.
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == RGB(9, 9, 9)) ++border;
    EXPECT_EQ(border, 2) << "top and bottom only";
    EXPECT_EQ(canvas.Text("价格").fontHeight, 14);
    // The recorder holds UTF-8, so the expected name is converted before comparing.
    EXPECT_EQ(canvas.Text("价格").fontFace, platform::GbkToUtf8("黑体"));

    CProxy_CMainFundInOut inout;
    // Data reaches the chart without a window having been created.
    inout.SetFundData(10, 20);
    inout.SetMainControl(120);
    EXPECT_EQ(inout.Inner()->Inflow(), 10);
}

}  // namespace
