// The looks a person sees change with the mouse and the selection: hot under the mouse, pushed
// while held, selected options, and the normal look again when the mouse leaves.

#include "DuiTestSupport.h"

#include "platform/user/Paint.h"

using namespace DuiLib;
using duitest::TestWindow;
namespace hl = platform::display::headless;

namespace {

const char8_t* kLooksTestSkin =
    u8R"(<Window>
  <HorizontalLayout bkcolor="0xFF000000">
    <Button name="btn" width="60" bkcolor="0xFF101010" hotbkcolor="0xFF888888" pushedbkcolor="0xFF444444"/>
    <Option name="opt" width="60" group="g" bkcolor="0xFF101010" selectedbkcolor="0xFF9A1E1E"/>
    <Control name="rest"/>
  </HorizontalLayout>
</Window>)";

class LooksTest : public duitest::DuiTest {
protected:
    void SetUp() override {
        DuiTest::SetUp();
        WriteSkin("Looks.xml", kLooksTestSkin);
        ASSERT_TRUE(wnd.Open(200, 200, 200, 30));
        Pump();
    }
    COLORREF At(const char* name) {
        Pump();
        return hl::ClientPixel(wnd.GetHWND(), POINT{wnd.Find(name)->GetPos().left + 3, 3});
    }
    TestWindow wnd{"Looks.xml"};
};

}  // namespace

TEST_F(LooksTest, HotPushedAndNormalAgain) {
    EXPECT_EQ(At("btn"), RGB(0x10, 0x10, 0x10));
    const POINT screen = hl::ClientToScreenPt(wnd.GetHWND(), wnd.Centre("btn"));
    hl::MouseMove(screen);
    EXPECT_EQ(At("btn"), RGB(0x88, 0x88, 0x88));
    hl::MouseDown(screen);
    EXPECT_EQ(At("btn"), RGB(0x44, 0x44, 0x44));
    hl::MouseUp(screen);
    EXPECT_EQ(At("btn"), RGB(0x88, 0x88, 0x88));
    hl::MouseMove(hl::ClientToScreenPt(wnd.GetHWND(), wnd.Centre("rest")));
    EXPECT_EQ(At("btn"), RGB(0x10, 0x10, 0x10));
}

TEST_F(LooksTest, SelectedOptionAndLeavingTheWindow) {
    static_cast<COptionUI*>(wnd.Find("opt")->GetInterface("Option"))->Selected(true);
    EXPECT_EQ(At("opt"), RGB(0x9A, 0x1E, 0x1E));
    hl::MouseMove(hl::ClientToScreenPt(wnd.GetHWND(), wnd.Centre("btn")));
    EXPECT_EQ(At("btn"), RGB(0x88, 0x88, 0x88));
    hl::MouseMove(POINT{1900, 1060});  // off the window: the hot look goes
    EXPECT_EQ(At("btn"), RGB(0x10, 0x10, 0x10));
}

namespace {

const char8_t* kOpaqueSkin = u8R"(<Window><HorizontalLayout bkcolor="0xFFC00000"/></Window>)";
const char8_t* kBareSkin =
    u8R"(<Window><HorizontalLayout><Control name="chip" width="20" bkcolor="0xFF0000C0"/></HorizontalLayout></Window>)";

class BackgroundTest : public duitest::DuiTest {};

}  // namespace

// Windows of one size share the paint buffer of their thread: a window whose root fills its
// background repaints without first bringing in what it showed, while one whose root paints no
// background keeps what it showed wherever nothing is drawn, never the other window's picture.
TEST_F(BackgroundTest, ARootWithoutBackgroundKeepsWhatItShowed) {
    WriteSkin("Opaque.xml", kOpaqueSkin);
    WriteSkin("Bare.xml", kBareSkin);
    TestWindow opaque{"Opaque.xml"}, bare{"Bare.xml"};
    ASSERT_TRUE(opaque.Open(100, 100, 200, 30));
    ASSERT_TRUE(bare.Open(100, 300, 200, 30));
    Pump();
    const COLORREF shown = hl::ClientPixel(bare.GetHWND(), POINT{150, 15});
    ASSERT_NE(shown, RGB(0xC0, 0, 0));
    for (int round = 0; round < 2; ++round) {
        ::InvalidateRect(opaque.GetHWND(), nullptr, FALSE);
        ::UpdateWindow(opaque.GetHWND());
        EXPECT_EQ(hl::ClientPixel(opaque.GetHWND(), POINT{150, 15}), RGB(0xC0, 0, 0));
        ::InvalidateRect(bare.GetHWND(), nullptr, FALSE);
        ::UpdateWindow(bare.GetHWND());
        EXPECT_EQ(hl::ClientPixel(bare.GetHWND(), POINT{150, 15}), shown) << "round " << round;
        EXPECT_EQ(hl::ClientPixel(bare.GetHWND(), POINT{5, 15}), RGB(0, 0, 0xC0));
    }
}
