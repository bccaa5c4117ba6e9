// The exported facade of the industry-monitor panel: an empty facade, Create replacing the panel
// and its window, a failed window creation, the library's resource module restored after its
// bitmaps are loaded, and Init.

#include "IndustryTestSupport.h"

#include "src/industryplots/FirstSection.h"
#include "src/industryplots/ProxyFristSecton.h"

#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <vector>

using industrytest::MakeIndustry;
using industrytest::MakeNode;
using industrytest::PanelTest;

namespace {

class PanelFacadeTest : public PanelTest {};

// Runs each facade call before Create to show that it is harmless without a panel, then creates
// one and checks that the getters switch to the panel's own records.
TEST_F(PanelFacadeTest, AnEmptyFacadeDoesNothingAndSharesOneDefaultRecord) {
    CProxy_FristSecton a, b;
    EXPECT_EQ(a.Init(), 0);
    // Equal addresses prove that two empty facades hand out the same static-like record, not two
    // equal copies.
    EXPECT_EQ(&a.get_monitor_attr(), &b.get_monitor_attr());
    EXPECT_EQ(&a.get_industry_info_attr(), &b.get_industry_info_attr());
    EXPECT_EQ(a.get_monitor_attr().plot_back_color, 0u);
    EXPECT_EQ(a.get_monitor_attr().title_font.GetSafeHandle(), nullptr);
    EXPECT_EQ(a.get_industry_info_attr().rise_color, 0u);
    std::vector<ST_Monitor_Node> nodes = {MakeNode("n", "t", {{1, 1}})};
    a.set_monitor_data(nodes);
    a.modify_monitor_data("n", 1, 2);
    a.sort_monitor_node("n");
    a.monitor_select_cur_industry(1);
    a.add_industry_info(MakeIndustry(1, "x", 0, 1));
    a.modify_industry_info("x", 2);
    a.modify_lastclose("x", 2);
    a.add_one_minute_data("x", ST_MinuteData{});
    a.clear_industry_minute_data("x");
    a.set_filter_str("a", "b", "c", 1);
    a.check_functon_box(1, true);
    a.show_industry_monitor(true);
    EXPECT_EQ(a.Panel(), nullptr);

    // From here on, a reads its panel's attributes while b still reads the shared zero record, so
    // the colours differ.
    ASSERT_EQ(a.Create(&host_, CRect(0, 0, 400, 300), 3), 1);
    EXPECT_EQ(a.get_monitor_attr().plot_back_color, 0x151414u);
    EXPECT_EQ(a.get_industry_info_attr().rise_color, 0x0000C8u);
    EXPECT_NE(a.get_monitor_attr().title_font.GetSafeHandle(), nullptr);
    EXPECT_EQ(b.get_monitor_attr().plot_back_color, 0u) << "the shared record is untouched";
}

// The window handle is saved before the second Create because the first panel must not be touched
// afterwards. Checking the handle shows the old window is gone, and the empty list shows its data
// went too.
TEST_F(PanelFacadeTest, CreateAgainReplacesThePanel) {
    CProxy_FristSecton proxy;
    const HINSTANCE before = AfxGetResourceHandle();
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 700, 380), 5), 1);
    EXPECT_EQ(AfxGetResourceHandle(), before) << "the library's module is current only while loading";
    CmyFirstSection* first = proxy.Panel();
    const HWND firstWindow = first->m_hWnd;
    char className[64] = {};
    ::GetClassName(firstWindow, className, sizeof className);
    EXPECT_STREQ(className, CBaseCtrl::kWindowClass);
    EXPECT_FALSE(first->MonitorShown()) << "the list is shown first";
    EXPECT_FALSE(first->Combo().IsWindowVisible());
    proxy.add_industry_info(MakeIndustry(1, "x", 0, 1));

    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 700, 380), 6), 1);
    EXPECT_FALSE(::IsWindow(firstWindow));
    EXPECT_TRUE(proxy.Panel()->List().Industries().empty()) << "the first panel's data is gone";

    // Init on a live panel returns 1 and empties the list; the industry is added first so that
    // there is something to clear.
    proxy.add_industry_info(MakeIndustry(1, "x", 0, 1));
    EXPECT_EQ(proxy.Init(), 1);
    EXPECT_TRUE(proxy.Panel()->List().Industries().empty());
}

TEST_F(PanelFacadeTest, AFailedCreateLeavesAWindowlessPanel) {
    // A CWnd that was never created has no handle, so the panel gets no valid parent and Create
    // returns 0.
    CWnd noWindow;
    CProxy_FristSecton proxy;
    EXPECT_EQ(proxy.Create(&noWindow, CRect(0, 0, 300, 200), 3), 0);
    ASSERT_NE(proxy.Panel(), nullptr);
    EXPECT_EQ(proxy.Panel()->m_hWnd, nullptr);
    proxy.show_industry_monitor(true);
    EXPECT_TRUE(proxy.Panel()->MonitorShown()) << "the flag is kept for a later window";
    // Init gives 1 here but 0 on an empty facade: its result depends on the panel object, not on a
    // window.
    EXPECT_EQ(proxy.Init(), 1);
}

}  // namespace
