// The placeholder panel: the records of its own operations and of the panel-view protocol, and
// a picture.
#include "SideTabsFixture.h"

#include "src/capflow/FundsPanels.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/newsmarks/MinePanels.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using Strings = std::vector<std::string>;

TEST(Placeholders, OwnOperationsAndTheProtocolAreRecorded) {
    CSMAnalysisMng holders;
    holders.set_show_in_flag(1);
    EXPECT_EQ(holders.get_show_in_flag(), 1);

    CPlaceholderPage ticks("逐笔", "CSomePanel", "somewhere");
    ST_PANEVIEW_MSG msg{nullptr, 1, nullptr};
    ticks.ApplyConfig();
    ticks.Review(93000);
    ticks.DoPaneViewMsg(&msg);
    ticks.layout_save("a.wsp", "unit3");
    ticks.layout_load("a.wsp", "unit3");
    EXPECT_EQ(ticks.Calls(), (Strings{"ApplyConfig", "Review 93000", "DoPaneViewMsg 1", "layout_save unit3",
                                      "layout_load unit3"}));
}

class PlaceholderPictureTest : public sidetest::SideTabsFixture {
protected:
    bool UsePlaceholders() const override { return false; }
};

TEST_F(PlaceholderPictureTest, APlaceholderShowsWhatItStandsForAndItsStock) {
    CPlaceholderPage panel("十档", "CSomePanel", "somewhere");
    ASSERT_TRUE(panel.Create(CRect(0, 0, 240, 300), &pageHost, 9));
    panel.SetStockID(600036);
    panel.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "placeholder_panel.png").string()));
    panel.DestroyWindow();
}

}  // namespace
