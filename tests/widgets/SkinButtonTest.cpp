// The skinned button: which faces a paint draws in each state, the nine-grid on a generated
// fixture whose corners, edges and centre differ, icon and text placement, the hand cursor and
// the reflected colour message.

#include "src/widgets/SkinButton.h"
#include "support/TestSupport.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

// The nine parts of the fixture: a 5-pixel border (the button's margin) around a centre.
constexpr COLORREF kTopLeft = RGB(255, 0, 0), kTop = RGB(0, 255, 0), kTopRight = RGB(0, 0, 255);
constexpr COLORREF kLeft = RGB(255, 255, 0), kCentre = RGB(0, 255, 255), kRight = RGB(255, 0, 255);
constexpr COLORREF kBottomLeft = RGB(128, 0, 0), kBottom = RGB(0, 128, 0), kBottomRight = RGB(0, 0, 128);

// cairo takes colour parts from 0 to 1 and a COLORREF holds 0 to 255, hence the division: 128
// becomes about 0.502 and is stored as 128 again in the 8-bit image, so pixels can be compared
// exactly.
void Fill(cairo_t* cr, int x, int y, int w, int h, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A 16 x 16 nine-grid image with a 5-pixel border.
std::string WriteNineGrid(const std::filesystem::path& folder, const char* name) {
    // A new ARGB32 surface is fully transparent. The nine fills leave no gap, as 5 + 6 + 5 = 16 in
    // both directions, so the image ends up opaque.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(s);
    Fill(cr, 0, 0, 5, 5, kTopLeft);
    Fill(cr, 5, 0, 6, 5, kTop);
    Fill(cr, 11, 0, 5, 5, kTopRight);
    Fill(cr, 0, 5, 5, 6, kLeft);
    Fill(cr, 5, 5, 6, 6, kCentre);
    Fill(cr, 11, 5, 5, 6, kRight);
    Fill(cr, 0, 11, 5, 5, kBottomLeft);
    Fill(cr, 5, 11, 6, 5, kBottom);
    Fill(cr, 11, 11, 5, 5, kBottomRight);
    // Ends the drawing only; the surface has its own reference and lives until it has been written
    // out.
    cairo_destroy(cr);
    const std::string path = (folder / name).string();
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
}

// A solid square image (an icon).
std::string WriteSquare(const std::filesystem::path& folder, const char* name, int size, COLORREF c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    Fill(cr, 0, 0, size, size, c);
    cairo_destroy(cr);
    const std::string path = (folder / name).string();
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
}

// Records the faces each paint draws and what they drew.
class RecordingButton : public CSkinButton {
public:
    std::vector<std::string> faces;
    // Shared with the DCs it is attached to, so the recorded calls can still be read after a paint
    // is over.
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
    int paints = 0;

    // Starts the records anew for each paint, so faces and recorder describe the latest one, while
    // paints keeps counting. The base class then picks the faces, and its virtual calls come back
    // to the overrides below.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++paints;
        faces.clear();
        recorder->Clear();
        CSkinButton::DrawItem(dis);
    }
    void DrawNormalFace(CDC* dc) override {
        Begin(dc, "normal");
        CSkinButton::DrawNormalFace(dc);
    }
    void DrawHoverFace(CDC* dc) override {
        Begin(dc, "hover");
        CSkinButton::DrawHoverFace(dc);
    }
    void DrawPressFace(CDC* dc) override {
        Begin(dc, "press");
        CSkinButton::DrawPressFace(dc);
    }
    void DrawDisableFace(CDC* dc) override {
        Begin(dc, "disable");
        CSkinButton::DrawDisableFace(dc);
    }

private:
    // Runs ahead of the base class's drawing and attaches the recorder to the DC the face was
    // handed, which need not be the one in the DRAWITEMSTRUCT. Two faces in one paint add to the
    // same record.
    void Begin(CDC* dc, const char* name) {
        faces.emplace_back(name);
        dc->SetRecorder(recorder);
    }
};

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();  // the hand cursor is loaded once per process
        folder = testsupport::MakeTempDir("skinbtn");
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 120, nullptr, nullptr));
    }
    // Creates the button and runs its first paint. Images, colours or an icon set before this call
    // therefore show up in that paint already.
    void Make(const char* text, const CRect& rc = CRect(10, 10, 90, 40)) {
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc, &parent, 100));
        hl::PumpPending(500);
    }
    COLORREF Pixel(int x, int y) { return hl::ClientPixel(button.m_hWnd, POINT{x, y}); }
    std::vector<platform::DrawCall> Texts() { return button.recorder->CallsOf(platform::DrawKind::Text); }

    std::filesystem::path folder;
    // Declared before button, so it is destroyed after it: the child goes before its parent.
    CWnd parent;
    RecordingButton button;
};

TEST_F(SkinButtonTest, FacesFollowEnabledHoverAndPressedState) {
    Make("OK");
    // Make asks for BS_PUSHBUTTON only, so the owner-draw style has to come from the button
    // itself. Without it DrawItem would not be called.
    ASSERT_TRUE(button.GetStyle() & BS_OWNERDRAW);
    // Press is drawn on top of hover when both hold, in that order, and a disabled button shows
    // its own face alone, whatever the other two states are.
    const struct {
        bool hover, pressed, enabled;
        std::vector<std::string> faces;
    } cases[] = {
        {false, false, true, {"normal"}},       {true, false, true, {"hover"}},
        {true, true, true, {"hover", "press"}}, {false, true, true, {"press"}},
        {true, false, false, {"disable"}},      {true, true, false, {"disable"}},
    };
    for (const auto& c : cases) {
        button.EnableWindow(TRUE);  // a disabled window gets no mouse moves
        if (c.hover)
            hl::MoveToClient(button.m_hWnd, POINT{20, 10});
        else
            hl::MoveToClient(parent.m_hWnd, POINT{200, 100});
        hl::PumpPending(500);
        // Makes sure that the mouse move has arrived before the button may be disabled; a wrong
        // hover state would make the face check below meaningless.
        ASSERT_EQ(button.IsHovered(), c.hover);
        button.EnableWindow(c.enabled);
        // Sets the pushed look directly, with no mouse press, capture or click notice.
        button.SendMessage(BM_SETSTATE, c.pressed ? TRUE : FALSE, 0);
        button.Invalidate(FALSE);
        hl::PumpPending(500);
        EXPECT_EQ(button.faces, c.faces)
            << "hover " << c.hover << " pressed " << c.pressed << " enabled " << c.enabled;
        // Lets go again, so the next row does not begin with a pushed button.
        button.SendMessage(BM_SETSTATE, FALSE, 0);
    }
}

TEST_F(SkinButtonTest, NineGridKeepsCornersAndStretchesEdgesAndCentre) {
    const std::string grid = WriteNineGrid(folder, "face.png");
    // All four states get the same picture, so the result does not depend on where the pointer
    // happens to be.
    button.SetButtonImagesPath(grid.c_str(), grid.c_str(), grid.c_str(), grid.c_str());
    Make("", CRect(10, 10, 90, 50));  // 80 x 40 from a 16 x 16 image
    // With a margin of 5 the corners cover 0 to 4 and 75 to 79 across, and 0 to 4 and 35 to 39
    // down. Between them the 6 middle pixels of the image are stretched to 80 - 10 = 70 across and
    // 40 - 10 = 30 down.
    const struct {
        int x, y;
        COLORREF expected;
    } points[] = {
        // Corners: exact to the pixel, margin 5 on each side.
        {0, 0, kTopLeft},
        {4, 4, kTopLeft},
        {75, 0, kTopRight},
        {79, 4, kTopRight},
        {0, 35, kBottomLeft},
        {4, 39, kBottomLeft},
        {75, 35, kBottomRight},
        {79, 39, kBottomRight},
        // Edges and centre, away from the seams the stretch smooths.
        {40, 0, kTop},
        {40, 4, kTop},
        {40, 39, kBottom},
        {0, 20, kLeft},
        {79, 20, kRight},
        {40, 20, kCentre},
        {20, 12, kCentre},
        {60, 28, kCentre},
    };
    for (const auto& p : points) EXPECT_EQ(Pixel(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
}

TEST_F(SkinButtonTest, MissingImageLeavesTheBackColour) {
    // A path that cannot be loaded must not stop the paint: the plain back colour remains, here
    // the first of the four, which belongs to the normal face.
    button.SetButtonImagesPath("nowhere.png", "nowhere.png", "nowhere.png", "nowhere.png");
    button.SetBKColors(RGB(10, 20, 30), RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
    Make("");
    EXPECT_EQ(Pixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(Pixel(40, 15), RGB(10, 20, 30));
}

TEST_F(SkinButtonTest, PressedFaceMovesIconAndTextByTwo) {
    const std::string icon = WriteSquare(folder, "icon.png", 10, RGB(250, 10, 10));
    button.SetIconPath(icon.c_str());
    Make("查询", CRect(10, 10, 110, 40));  // 100 x 30: the icon at (8, 10)
    // 8 pixels from the left and centred in height: (30 - 10) / 2 = 10. The pixel at x = 7 is
    // still background, which fixes the left edge exactly.
    EXPECT_EQ(Pixel(8, 10), RGB(250, 10, 10));
    EXPECT_EQ(Pixel(7, 10), COLORREF{0x393939});
    // Copied out before the press, because the next paint clears the recorder.
    const RECT normalText = Texts().at(0).rect;
    // The icon's left margin, its width and the gap after it: 26.
    EXPECT_EQ(normalText.left, 8 + 10 + 8);

    button.SendMessage(BM_SETSTATE, TRUE, 0);
    hl::PumpPending(500);
    // The pointer is not over the button, so press stands alone, without the hover face beneath
    // it.
    ASSERT_EQ(button.faces, std::vector<std::string>{"press"});
    // The icon's corner has moved from (8, 10) to (10, 12), so this pixel, which it covered
    // before, is background again.
    EXPECT_EQ(Pixel(9, 11), COLORREF{0x393939});
    EXPECT_EQ(Pixel(10, 12), RGB(250, 10, 10));
    const auto pressed = Texts().at(0);
    // 26 + 2 + 2 = 30 across, but just 2 down: the text starts after the icon and so takes over
    // its sideways move as well.
    EXPECT_EQ(pressed.rect.left, normalText.left + 2 + 2);  // the icon's move, then the text's own
    EXPECT_EQ(pressed.rect.top, normalText.top + 2);
    EXPECT_EQ(pressed.textColor, COLORREF{0xC8C8C8});
    EXPECT_EQ(pressed.fontFace, "MS Shell Dlg 2");
    // A negative height asks GDI for characters 11 pixels high, without the internal leading.
    EXPECT_EQ(pressed.fontHeight, -11);
}

TEST_F(SkinButtonTest, TextWithoutIconIsCentredAndEndsInEllipsisWhenTooWide) {
    Make("确定", CRect(10, 10, 90, 40));
    auto text = Texts().at(0);
    // Without an icon the text gets the full width of the button, 0 to 80, and DT_CENTER does the
    // centring.
    EXPECT_EQ(text.rect.left, 0);
    EXPECT_EQ(text.rect.right, 80);
    // The mask looks at these four flags only; the button may pass others too.
    EXPECT_EQ(text.flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS),
              UINT{DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS});

    button.SetWindowText("这是一段远远超过按钮宽度的很长的文字");
    button.Invalidate(FALSE);
    hl::PumpPending(500);
    text = Texts().at(0);
    // The recorder holds the text as it was drawn, after shortening, so the dots can be looked for
    // in it.
    EXPECT_NE(text.text.find("..."), std::string::npos) << text.text;
}

TEST_F(SkinButtonTest, IconOnHiddenButtonRepaintsNothingUntilShown) {
    Make("A");
    button.ShowWindow(SW_HIDE);
    hl::PumpPending(500);
    const int before = button.paints;
    const std::string icon = WriteSquare(folder, "icon2.png", 6, RGB(0, 200, 0));
    button.SetIconPath(icon.c_str());
    hl::PumpPending(500);
    // The pump gave a repaint its chance, so an unchanged count means that setting the icon on a
    // hidden button caused none.
    EXPECT_EQ(button.paints, before);
    button.ShowWindow(SW_SHOW);
    hl::PumpPending(500);
    EXPECT_GT(button.paints, before);
    // A 6-pixel icon in a 30-pixel button starts at (30 - 6) / 2 = 12, with the same left margin
    // of 8. It appears although it was set while the button was hidden.
    EXPECT_EQ(Pixel(8, 12), RGB(0, 200, 0));
}

TEST_F(SkinButtonTest, HandCursorIsSharedAndReflectedColourGivesTheNullBrush) {
    Make("A");
    hl::MoveToClient(button.m_hWnd, POINT{5, 5});
    hl::PumpPending(500);
    // Sent by hand in the form Windows uses: the window under the pointer, then the hit-test code
    // in the low word and the mouse message in the high word.
    button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The handle is a static member of the class, so all buttons use the same cursor.
    ASSERT_NE(CSkinButton::g_hCursorLink, nullptr);
    EXPECT_EQ(::GetCursor(), CSkinButton::g_hCursorLink);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    LRESULT result = 0;
    // Called directly, as the framework does when it hands a parent's colour message back to the
    // control. A true result means that the control has answered and the brush is in result.
    EXPECT_TRUE(button.OnChildNotify(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc.m_hDC),
                                     reinterpret_cast<LPARAM>(button.m_hWnd), &result));
    // The null brush paints nothing, and the transparent mode below keeps text from filling its
    // background, so what lies behind the button stays visible.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(result), ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

}  // namespace
