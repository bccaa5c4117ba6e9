// The button base and the picture and title buttons: which face is drawn, the hand cursor, the
// pictures of each state (white without one), loading from resources and files, and the drags
// of the window two levels up.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/PictureButton.h"
#include "src/skinshell/SkinResources.h"
#include "src/skinshell/TitleButton.h"

#include "platform/user/Input.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace hl = platform::display::headless;
using skintest::Canvas;
using skintest::HostWnd;
using skintest::SkinTest;

namespace {

// Records the faces drawn, then draws them as the base does.
class FaceButton : public CButtonBase {
public:
    std::vector<std::string> faces;
    void SetPressed(bool pressed) { m_bPressed = pressed; }
    void SetHover(bool hover) { m_bHover = hover; }
    void DrawNormalFace(CDC* pDC) override {
        faces.push_back("normal");
        CButtonBase::DrawNormalFace(pDC);
    }
    void DrawHoverFace(CDC* pDC) override {
        faces.push_back("hover");
        CButtonBase::DrawHoverFace(pDC);
    }
    void DrawPressFace(CDC* pDC) override {
        faces.push_back("press");
        CButtonBase::DrawPressFace(pDC);
    }
    void DrawDisableFace(CDC* pDC) override {
        faces.push_back("disable");
        CButtonBase::DrawDisableFace(pDC);
    }
};

// Pixels of the canvas close to a colour (text is smoothed).
int PixelsNear(Canvas& canvas, int w, int h, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = canvas.dc.GetPixel(x, y);
            if (std::abs(GetRValue(c) - GetRValue(colour)) < 30 &&
                std::abs(GetGValue(c) - GetGValue(colour)) < 30 &&
                std::abs(GetBValue(c) - GetBValue(colour)) < 30)
                ++n;
        }
    return n;
}

// Draws a button the way its parent's WM_DRAWITEM would, onto a canvas.
void DrawOn(CButton& button, Canvas& canvas, UINT state) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = canvas.dc.GetSafeHdc();
    dis.itemState = state;
    button.GetClientRect(&dis.rcItem);
    button.DrawItem(&dis);
}

class ButtonTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_TRUE(host.MakeTopLevel(RECT{100, 100, 500, 300}));
    }
    void TearDown() override {
        host.DestroyWindow();
        SkinTest::TearDown();
    }
    HostWnd host;
};

TEST_F(ButtonTest, FaceChoice) {
    FaceButton button;
    ASSERT_TRUE(
        button.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host, 100));
    EXPECT_EQ(button.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
    struct Case {
        bool enabled, hover, selected, pressed;
        std::vector<std::string> faces;
    };
    const Case cases[] = {
        {true, false, false, false, {"normal"}},       {true, true, false, false, {"hover"}},
        {true, true, true, false, {"hover", "press"}}, {true, false, true, false, {"press"}},
        {true, false, false, true, {"press"}},         {true, true, false, true, {"hover", "press"}},
        {false, true, true, true, {"disable"}},        {false, false, false, false, {"disable"}},
    };
    for (const Case& c : cases) {
        button.EnableWindow(c.enabled);
        button.SetHover(c.hover);
        button.SetPressed(c.pressed);
        button.faces.clear();
        Canvas canvas(100, 50, 0);
        DrawOn(button, canvas, c.selected ? ODS_SELECTED : 0);
        EXPECT_EQ(button.faces, c.faces) << c.enabled << c.hover << c.selected << c.pressed;
    }
}

TEST_F(ButtonTest, DefaultFacesEdgesAndDisabledLooksPressed) {
    FaceButton button;
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, 100));
    Canvas normal(80, 30, 0), pressed(80, 30, 0), disabled(80, 30, 0);
    DrawOn(button, normal, 0);
    DrawOn(button, pressed, ODS_SELECTED);
    button.EnableWindow(FALSE);
    DrawOn(button, disabled, 0);
    EXPECT_EQ(normal.dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(normal.dc.GetPixel(79, 29), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.dc.GetPixel(5, 15), ::GetSysColor(COLOR_BTNFACE));
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 30; ++y) ASSERT_EQ(disabled.dc.GetPixel(x, y), pressed.dc.GetPixel(x, y));
}

TEST_F(ButtonTest, HoverFollowsTheMouseAndTheHandCursorIsCopiedOnce) {
    FaceButton button;
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, 100));
    hl::MoveToClient(button.m_hWnd, POINT{20, 10});
    Pump();
    EXPECT_TRUE(button.IsHovered());
    hl::MoveToClient(host.m_hWnd, POINT{300, 150});
    Pump();
    EXPECT_FALSE(button.IsHovered());

    const LPARAM setCursor = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    HCURSOR hand = CButtonBase::HandCursor();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(CButtonBase::HandCursor(), hand);
    EXPECT_EQ(platform::ui::StandardCursorId(hand), 32649) << "the platform's hand";
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), setCursor), TRUE);
    EXPECT_EQ(::GetCursor(), hand);
    button.SetChangeMoseFlag(false);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), setCursor);
    EXPECT_NE(::GetCursor(), hand);
}

TEST_F(ButtonTest, PicturesPerStateWhiteWithoutAndFromFiles) {
    CPictureButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 62, 56), &host, 101));  // 52 x 46
    auto faceAt = [&](UINT state, bool enabled, POINT p) {
        button.EnableWindow(enabled);
        Canvas canvas(52, 46, RGB(1, 2, 3));
        DrawOn(button, canvas, state);
        return canvas.dc.GetPixel(p.x, p.y);
    };
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(faceAt(0, true, {5, 5}), white);
    EXPECT_EQ(faceAt(ODS_SELECTED, true, {5, 5}), white);
    EXPECT_EQ(faceAt(0, false, {5, 5}), white);
    EXPECT_EQ(button.GetNormalSize(), CSize(0, 0));

    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(skinshell::ResourceModule());
    button.SetBitmaps(skinshell::IDB_CLOSE_NORMAL, skinshell::IDB_CLOSE_PRESSED, skinshell::IDB_CLOSE_HOVER,
                      0);
    AfxSetResourceHandle(previous);
    EXPECT_EQ(button.GetNormalSize(), CSize(26, 23));
    // Corners of the faces (stretched twice): dark grey normal, dark red pressed, red hover,
    // white disabled.
    EXPECT_EQ(faceAt(0, true, {1, 1}), RGB(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(faceAt(ODS_SELECTED, true, {1, 1}), RGB(0x9E, 0x20, 0x19));
    EXPECT_EQ(faceAt(0, false, {1, 1}), white);

    button.SetBitmapsFromFile("C:\\no\\such\\picture.bmp");
    EXPECT_EQ(button.GetNormalSize(), CSize(26, 23));
    EXPECT_EQ(faceAt(0, true, {1, 1}), RGB(0x2D, 0x2D, 0x2D));
    button.SetBitmapsFromFile(nullptr);
    EXPECT_EQ(button.GetNormalSize(), CSize(26, 23));

    const std::string strip = platform::ProgramFolder() + "\\definesys\\skinshell\\red_strip.bmp";
    button.SetBitmapsFromFile(strip.c_str());
    EXPECT_EQ(button.GetNormalSize(), CSize(186, 27));
    const COLORREF disabledFace = faceAt(0, false, {26, 40});
    EXPECT_GT(GetRValue(disabledFace), 100);
    EXPECT_LT(GetGValue(disabledFace), 60);

    // Text over the picture, left-aligned after the offset (a negative one counts as 0).
    button.EnableWindow(TRUE);
    button.SetText("AB", -5);
    button.SetTextStyle(RGB(0, 0, 255), 14, TRUE);
    Canvas canvas(52, 46, 0);
    DrawOn(button, canvas, 0);
    EXPECT_GT(PixelsNear(canvas, 20, 46, RGB(0, 0, 255)), 5);
    EXPECT_EQ(button.SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
}

TEST_F(ButtonTest, MovingPictureButtonDrawsOverTheStripAndDragsTheGrandparent) {
    HostWnd panel;
    ASSERT_TRUE(panel.MakeChild(&host, RECT{0, 0, 300, 60}));
    CPictureBtnWithMove button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 27), &panel, 102));
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(skinshell::ResourceModule());
    button.SetBitmaps(skinshell::IDB_DROP_ARROW, 0, 0, 0);
    AfxSetResourceHandle(previous);
    button.m_clrTransparent = 0x57534D;
    Canvas canvas(40, 27, 0);
    DrawOn(button, canvas, 0);
    // The arrow (16 x 17) sits at x 3, y 5: its key pixels show the red strip, its triangle white.
    const COLORREF corner = canvas.dc.GetPixel(3, 5);
    EXPECT_GT(GetRValue(corner), 120);
    EXPECT_LT(GetGValue(corner), 60);
    EXPECT_EQ(canvas.dc.GetPixel(3 + 8, 5 + 7), RGB(255, 255, 255));
    EXPECT_GT(GetRValue(canvas.dc.GetPixel(35, 13)), 120);  // the strip beyond the picture

    hl::ClickClient(button.m_hWnd, POINT{20, 10});
    Pump();
    EXPECT_EQ(host.commands, (std::vector<WPARAM>{0xF012}));
    EXPECT_TRUE(panel.commands.empty());
    panel.DestroyWindow();
}

TEST_F(ButtonTest, TitleButtonDrawsTheSchemeAndDragsTheGrandparent) {
    HostWnd panel;
    ASSERT_TRUE(panel.MakeChild(&host, RECT{0, 0, 300, 60}));
    CTitleButton title;
    ASSERT_TRUE(
        title.Create("行情", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 24), &panel, 103));
    EXPECT_TRUE(title.GetStyle() & BS_VCENTER);
    Canvas canvas(200, 24, 0);
    DrawOn(title, canvas, 0);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0x39, 0x39, 0x39));
    // The caption in the title colour, centred: none of it in the outer quarters.
    EXPECT_GT(PixelsNear(canvas, 200, 24, g_get_color_solution()->clrTitle), 0);
    Canvas left(200, 24, 0);
    DrawOn(title, left, 0);
    left.dc.FillSolidRect(50, 0, 100, 24, 0);
    EXPECT_EQ(PixelsNear(left, 200, 24, g_get_color_solution()->clrTitle), 0);

    hl::ClickClient(title.m_hWnd, POINT{50, 10});
    Pump();
    EXPECT_EQ(host.commands, (std::vector<WPARAM>{0xF012}));
    EXPECT_TRUE(panel.commands.empty());
    panel.DestroyWindow();
}

}  // namespace
