// The menu bar's layout: the frame buttons from the right edge, the right-hand command buttons
// after them (58 pixels for 30025, 158 for the others) until one would reach the menu, and the
// refused right-hand ids.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/MenuBar.h"

#include "platform/controls/Menu.h"
#include "platform/core/Process.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Resources.h"

#include <string>
#include <vector>

using skintest::HostWnd;
using skintest::SkinTest;

namespace {

// Builds real menu bars under a hidden-display host window and compares the child buttons, pixels
// and recorded drawing calls with fixed numbers. A test usually creates a bar, loads a menu or
// adds right-hand buttons, gives it a title picture or none, and then resizes it, because the
// expected places depend on the bar's width. The button colours live in one shared colour
// solution, so the fixture copies it before a test and writes it back afterwards. Menus come from
// resources registered by the tests themselves, and the resource handle is switched just around
// the loading.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
constexpr UINT kBarId = 59398;

// Gives each test a top-level parent for its bars and a private copy of the shared colours. The
// bars are locals of the test bodies, so they are gone before TearDown destroys the parent.
class MenuBarTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // A copy by value: the pointer leads to the one shared structure, which the tests and the
        // buttons write to.
        saved_ = *g_get_color_solution();
        // The width of 1000 is what the fixed-layout check later expects back from the bar.
        ASSERT_TRUE(host_.MakeTopLevel(CRect(0, 0, 1000, 200)));
    }
    void TearDown() override {
        // The parent goes, and the colours are written back, before the base class takes down its
        // own set-up.
        host_.DestroyWindow();
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    // A child's rectangle in the bar's client coordinates.
    static CRect PlaceOf(CMenuBar& bar, CWnd& child) {
        CRect r;
        // GetWindowRect answers in screen coordinates, so the result has to be converted before it
        // can be compared with a place inside the bar.
        child.GetWindowRect(&r);
        bar.ScreenToClient(&r);
        return r;
    }

    HostWnd host_;
    tagColorSolution saved_{};
};

// The three buttons are 26 wide and 23 high, and the row ends 10 pixels before the bar's right
// edge. For a bar 800 wide, close ends at 790 and starts at 764, maximise starts at 738 and
// minimise at 712.
TEST_F(MenuBarTest, FrameButtonsSitAtTheRightEdge) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    EXPECT_EQ(bar.GetBarHeight(), 30);
    // The mask leaves out the window style bits such as WS_CHILD, which are not part of the bar
    // style.
    EXPECT_EQ(bar.GetBarStyle(), kBarStyle & CBRS_ALL);
    bar.MoveWindow(0, 0, 800, 30);
    struct Case {
        const char* name;
        CPictureButton& button;
        UINT id;
        CRect place;
    } cases[] = {
        {"close", bar.CloseButton(), 102, CRect(764, 0, 790, 23)},
        {"maximise", bar.MaximiseButton(), 101, CRect(738, 0, 764, 23)},
        {"minimise", bar.MinimiseButton(), 100, CRect(712, 0, 738, 23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button.m_hWnd, nullptr);
        EXPECT_EQ(static_cast<UINT>(c.button.GetDlgCtrlID()), c.id);
        EXPECT_EQ(PlaceOf(bar, c.button), c.place);
    }
    // Its fixed size: the parent's client width by the bar height.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(1000, 30));
}

// The probes sit on both sides of the borders between areas. Column 711 is the last one before the
// minimise button at 712 and must still have the strip's colour; column 795 lies in the gap right
// of the close button. Rows 28 and 29 are the two lower lines, and the last one also runs below
// the frame button area.
TEST_F(MenuBarTest, PaintsTheStripItsFrameButtonAreaAndTheLowerLines) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    bar.MoveWindow(0, 0, 800, 30);
    bar.Invalidate();
    // The paint has to be carried out before any pixel is read.
    platform::display::headless::PumpPending();
    const struct {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {300, 10, RGB(57, 57, 57)},   {711, 10, RGB(57, 57, 57)}, {795, 10, RGB(70, 70, 70)},
        {795, 25, RGB(70, 70, 70)},   {300, 28, RGB(30, 30, 30)}, {300, 29, RGB(223, 110, 39)},
        {795, 29, RGB(223, 110, 39)}, {0, 10, RGB(80, 80, 80)},
    };
    for (const auto& p : probes)
        EXPECT_EQ(platform::display::headless::ClientPixel(bar.m_hWnd, POINT{p.x, p.y}), p.colour)
            << p.x << "," << p.y;
}

// Filling starts 10 pixels left of the minimise button and goes leftwards, the last added button
// first. At width 800 the right limit is 712 - 10 = 702, so the left edges are 544, 386, 228 and
// 70; a fifth button would start at -88 and is left alone. At width 500 the limit is 402, the
// edges are 244 and 86, and a third would start at -72.
TEST_F(MenuBarTest, RightHandButtonsFillFromTheRightUntilTheyWouldReachTheMenu) {
    // The rectangle a right-hand button keeps as long as the layout has not moved it: 80 wide and
    // without height.
    const CRect unplaced(0, 0, 80, 0);
    struct Case {
        const char* name;
        int width;
        std::vector<UINT> ids;        // in the order added
        std::vector<CRect> expected;  // in the same order
    } cases[] = {
        {"two buttons", 800, {1001, 1002}, {CRect(386, 0, 544, 28), CRect(544, 0, 702, 28)}},
        {"the narrow id", 800, {1001, 30025}, {CRect(486, 0, 644, 28), CRect(644, 0, 702, 28)}},
        {"the first added has no room left",
         800,
         {1, 2, 3, 4, 5},
         {unplaced, CRect(70, 0, 228, 28), CRect(228, 0, 386, 28), CRect(386, 0, 544, 28),
          CRect(544, 0, 702, 28)}},
        {"a narrower bar", 500, {1, 2, 3}, {unplaced, CRect(86, 0, 244, 28), CRect(244, 0, 402, 28)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuBar bar;
        ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
        for (UINT id : c.ids) ASSERT_TRUE(bar.AddRightMenuBtn("Help", id));
        // With no picture and no menu, the menu end is 0, so the whole left part of the bar is
        // free for the right-hand buttons.
        bar.LoadTitleBitmap(nullptr, 0);
        EXPECT_EQ(bar.GetMenuEnd(), 0);
        // The buttons are already there, so this one resize has to place them all.
        bar.MoveWindow(0, 0, c.width, 30);
        // Stops the case here on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(bar.RightButtons().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(PlaceOf(bar, *bar.RightButtons()[i]), c.expected[i]) << "button " << i;
    }
}

// The same filling rule with the title as the left limit instead of the bar's edge. The second
// button to be placed is the first one added, and it must keep its creation rectangle rather than
// be squeezed or overlap the picture.
TEST_F(MenuBarTest, ButtonsThatWouldReachTheTitleAreNotMoved) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    ASSERT_TRUE(bar.AddRightMenuBtn("Contact", 1));
    ASSERT_TRUE(bar.AddRightMenuBtn("Help", 2));
    const std::string title = platform::ProgramFolder() + "\\definesys\\skinshell\\red_strip.bmp";
    bar.LoadTitleBitmap(title.c_str(), 0);
    const int menuEnd = bar.GetMenuEnd();
    // A picture that fails to load gives a menu end of 0, which would make the widths below
    // meaningless.
    ASSERT_GT(menuEnd, 0);
    // Room for one 158-pixel button after the title and its 10-pixel gap, and 100 pixels more.
    bar.MoveWindow(0, 0, menuEnd + 10 + 98 + 158 + 100, 30);
    EXPECT_EQ(PlaceOf(bar, *bar.RightButtons()[1]), CRect(menuEnd + 110, 0, menuEnd + 268, 28));
    EXPECT_EQ(PlaceOf(bar, *bar.RightButtons()[0]), CRect(0, 0, 80, 0));
}

// Each top-level item gets one button, as wide as its text needs but held between 57 and 200
// pixels. The three texts are chosen for the lower limit, the upper limit and the range between
// them.
TEST_F(MenuBarTest, MenuButtonsFollowTheTitleOnePerTopLevelItem) {
    using platform::ui::MenuTemplate;
    using platform::ui::MenuTemplateItem;
    HINSTANCE lib = platform::ui::ResourceLibrary("skinmenutest.dll");
    // Sixty wide letters, to go well past the 200-pixel limit.
    const std::string longText(60, 'W');
    platform::ui::SetMenuResource(lib, MAKEINTRESOURCE(700),
                                  MenuTemplate{{MenuTemplateItem("Go", {MenuTemplateItem("Open", 1)}),
                                                MenuTemplateItem(longText, {MenuTemplateItem("Close", 2)}),
                                                MenuTemplateItem("Window", {MenuTemplateItem("Tile", 3)})}});
    // The bar looks its menu up through the current resource handle, so the handle points to the
    // test library just for the two loads and is then put back.
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    // An id that was not registered is refused, and the bar can still load a proper menu
    // afterwards.
    EXPECT_FALSE(bar.LoadMenu(701));
    ASSERT_TRUE(bar.LoadMenu(700));
    AfxSetResourceHandle(previous);
    bar.LoadTitleBitmap(nullptr, 0);

    const auto& buttons = bar.MenuButtons();
    ASSERT_EQ(buttons.size(), 3u);
    const struct {
        const char* text;
        int least, most;
    } expected[] = {{"Go", 57, 57}, {longText.c_str(), 200, 200}, {"Window", 57, 200}};
    // The running right edge: each button has to start exactly where the one before it ended, and
    // the first at 0 because there is no title picture.
    int x = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        CMenuButton& button = *buttons[i];
        // The menu id is the item's position in the menu, while the control id is that position
        // added to a fixed base.
        EXPECT_EQ(button.GetMenuID(), i);
        EXPECT_EQ(static_cast<UINT>(button.GetDlgCtrlID()), CMenuBar::kFirstMenuButtonId + i);
        CString text;
        button.GetWindowText(text);
        EXPECT_STREQ(text, expected[i].text);
        const CRect place = PlaceOf(bar, button);
        EXPECT_EQ(place.left, x);
        EXPECT_EQ(place.top, 0);
        EXPECT_EQ(place.bottom, 28);
        EXPECT_GE(place.Width(), expected[i].least);
        EXPECT_LE(place.Width(), expected[i].most);
        x = place.right;
    }
    EXPECT_EQ(bar.GetMenuEnd(), x);
    // The menu buttons took the class defaults of the shared menu colours.
    EXPECT_EQ(g_get_color_solution()->clrMenuText, RGB(255, 255, 255));
}

TEST_F(MenuBarTest, EveryButtonsRecordingShowsItsCaptionInItsTextBand) {
    // The buttons paint through off-screen buffers; a window's recording still has each caption
    // once, in the button's colour, within the button.
    using platform::ui::MenuTemplate;
    using platform::ui::MenuTemplateItem;
    HINSTANCE lib = platform::ui::ResourceLibrary("skinmenutest.dll");
    platform::ui::SetMenuResource(lib, MAKEINTRESOURCE(703),
                                  MenuTemplate{{MenuTemplateItem("File", {MenuTemplateItem("Open", 1)}),
                                                MenuTemplateItem("Window", {MenuTemplateItem("Tile", 3)})}});
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    ASSERT_TRUE(bar.LoadMenu(703));
    AfxSetResourceHandle(previous);
    ASSERT_TRUE(bar.AddRightMenuBtn("Help", 2000));
    bar.LoadTitleBitmap(nullptr, 0);
    // Wide enough for everything: the two menu buttons end at 400 at the latest, and Help starts
    // at 1000 - 98 - 158 = 744.
    bar.MoveWindow(0, 0, 1000, 30);
    // A copy of the list, so that the right-hand button can be appended without touching the bar.
    // The order must match the captions below.
    std::vector<CMenuButton*> buttons = bar.MenuButtons();
    buttons.insert(buttons.end(), bar.RightButtons().begin(), bar.RightButtons().end());
    ASSERT_EQ(buttons.size(), 3u);
    const char* captions[] = {"File", "Window", "Help"};
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(captions[i]);
        CMenuButton& button = *buttons[i];
        const auto recorder = platform::ui::RecordRepaint(button.GetSafeHwnd());
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        // Exactly one text call: a caption drawn into a buffer and then copied must not be
        // recorded twice or lost.
        ASSERT_EQ(texts.size(), 1u) << recorder->Dump();
        EXPECT_EQ(texts[0].text, captions[i]);
        EXPECT_EQ(texts[0].textColor, button.GetTextColor());
        CRect client;
        button.GetClientRect(&client);
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(CRect(texts[0].rect), client));
        // An intersection equal to the text's own rectangle means that the rectangle lies wholly
        // inside the client area.
        EXPECT_EQ(inside, CRect(texts[0].rect)) << recorder->Dump();
        EXPECT_GT(CRect(texts[0].rect).Height(), 0);
        // Its text band, not the whole button: the pad above and below.
        EXPECT_EQ(CRect(texts[0].rect).top, button.GetHeightPad());
    }
}

// The ids 100 to 102 belong to the frame buttons, and an id already used by a right-hand button
// cannot be used again. A refusal must change neither the list nor the bar's child windows.
TEST_F(MenuBarTest, ReservedAndRepeatedRightHandIdsAreRefused) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    ASSERT_TRUE(bar.AddRightMenuBtn("Help", 2000));
    const struct {
        UINT id;
        const char* why;
    } refused[] = {{100, "minimise"}, {101, "maximise"}, {102, "close"}, {2000, "repeated"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(bar.AddRightMenuBtn("Other", r.id)) << r.why;
        EXPECT_EQ(bar.RightButtons().size(), 1u) << r.why;
    }
    // Only the one right-hand button and the three frame buttons were made.
    int children = 0;
    // Counts the real child windows, which would show a window left behind by a refused call even
    // if the list did not.
    for (CWnd* child = bar.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 4);
}

TEST_F(MenuBarTest, ANewRightHandButtonResetsTheSharedHelpColours) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    tagColorSolution* colours = g_get_color_solution();
    // Values unlike the defaults, so that the reset can be seen.
    colours->clrHelpText = RGB(1, 2, 3);
    colours->clrHelpPressBk = RGB(4, 5, 6);
    ASSERT_TRUE(bar.AddRightMenuBtn("Help", 1));
    EXPECT_EQ(colours->clrHelpText, RGB(255, 255, 255));
    EXPECT_EQ(colours->clrHelpPressBk, RGB(190, 204, 227));
    // A setter writes the shared entry every button bound to it reads.
    ASSERT_TRUE(bar.AddRightMenuBtn("Contact", 2));
    // Both buttons exist by now; adding another after this write would set the text colour back to
    // white.
    bar.RightButtons()[0]->SetTextColor(RGB(9, 9, 9));
    EXPECT_EQ(colours->clrHelpText, RGB(9, 9, 9));
    EXPECT_EQ(bar.RightButtons()[1]->GetTextColor(), RGB(9, 9, 9));
}

}  // namespace

namespace {

// Calls the four face methods directly on an off-screen canvas, without mouse or paint messages. A
// zero in the outline or inside column means that the case expects no such colour, not that it
// expects black.
TEST_F(MenuBarTest, MenuButtonFacesPaintTheGradientTheTextBandAndThePressedFill) {
    tagColorSolution* colours = g_get_color_solution();
    CMenuButton button(colours->clrMenuText, colours->clrMenuPressBk);
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 60, 28), &host_, 60000));
    colours->clrMainBarStart = RGB(0, 0, 200);
    colours->clrMainBarEnd = RGB(0, 200, 0);
    button.SetTextColor(RGB(255, 0, 255));
    skintest::Canvas canvas(60, 28, RGB(1, 1, 1));
    const int t = canvas.dc.GetTextExtent("a", 1).cy;
    ASSERT_LT(t, 28);
    // The space above the text band: half of what the text height leaves, less 3. With a text
    // height of 16 it is (28 - 16) / 2 - 3 = 3.
    const int pad = (28 - t) / 2 - 3;

    struct Case {
        const char* name;
        void (CMenuButton::*face)(CDC*);
        COLORREF outline;  // at the band's left edge, mid height
        COLORREF inside;   // 3 pixels into the band
    } cases[] = {
        {"normal", &CMenuButton::DrawNormalFace, 0, 0},
        {"hover", &CMenuButton::DrawHoverFace, RGB(255, 0, 255), 0},
        {"pressed", &CMenuButton::DrawPressFace, RGB(255, 0, 255), RGB(224, 110, 40)},
        {"disabled", &CMenuButton::DrawDisableFace, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous face, so that an outline or fill left from it cannot satisfy the next
        // case.
        canvas.dc.FillSolidRect(0, 0, 60, 28, RGB(1, 1, 1));
        (button.*c.face)(&canvas.dc);
        EXPECT_EQ(button.GetHeightPad(), pad);
        // The gradient: blue at the top, green at the bottom.
        const COLORREF top = canvas.dc.GetPixel(30, 0), bottom = canvas.dc.GetPixel(30, 27);
        EXPECT_GT(GetBValue(top), 150);
        EXPECT_GT(GetGValue(bottom), 150);
        if (c.outline) {
            EXPECT_EQ(canvas.dc.GetPixel(0, 14), c.outline);
            // The upper side of the outline, which runs two rows below the pad.
            EXPECT_EQ(canvas.dc.GetPixel(30, pad + 2), c.outline);
        } else {
            EXPECT_NE(canvas.dc.GetPixel(0, 14), RGB(255, 0, 255));
        }
        if (c.inside) {
            EXPECT_EQ(canvas.dc.GetPixel(3, 14), c.inside);
        }
    }
    // No height, or text at least as high as the button: no pad.
    button.MoveWindow(0, 0, 60, 0);
    EXPECT_EQ(button.CalcHeightPad(&canvas.dc), 0);
    button.MoveWindow(0, 0, 60, t);
    // The formula alone would give 0 / 2 - 3 = -3 here, so the result has to be held at 0.
    EXPECT_EQ(button.CalcHeightPad(&canvas.dc), 0);
    button.MoveWindow(0, 0, 60, t + 8);
    // Eight spare rows give 8 / 2 - 3 = 1.
    EXPECT_EQ(button.CalcHeightPad(&canvas.dc), 1);
}

// Position 1 is a plain command without a submenu. It still has its own button, but there is
// nothing to open for it.
TEST_F(MenuBarTest, TrackingAPositionWithoutAPopupDoesNothing) {
    HINSTANCE lib = platform::ui::ResourceLibrary("skinmenutest.dll");
    using platform::ui::MenuTemplate;
    using platform::ui::MenuTemplateItem;
    platform::ui::SetMenuResource(
        lib, MAKEINTRESOURCE(702),
        MenuTemplate{{MenuTemplateItem("Go", {MenuTemplateItem("Open", 1)}), MenuTemplateItem("Quit", 2)}});
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    ASSERT_TRUE(bar.LoadMenu(702));
    AfxSetResourceHandle(previous);
    bar.LoadTitleBitmap(nullptr, 0);
    ASSERT_EQ(bar.MenuButtons().size(), 2u);
    // A command item, a position past the menu and a negative one: no popup, no timer state.
    for (int index : {1, 5, -1}) {
        bar.TrackMenu(index);
        EXPECT_EQ(bar.MouseTest().GetCurrent(), CMenuMouseTest::kNone) << index;
        // Button 1 is the one that tracking position 1 would have left pressed.
        EXPECT_FALSE(bar.MenuButtons()[1]->IsPressed());
    }
}

}  // namespace
