// Faults and unsafe input: missing and unparsable skins fail creation, image paths leaving the
// skin folder are refused, skin files come only from the skin folder, texts are drawn plain.

#include "DuiTestSupport.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cairo.h>

using namespace DuiLib;
using duitest::TestWindow;
namespace hl = platform::display::headless;

namespace {

class SafetyTest : public duitest::DuiTest {};

// A solid 10x10 red PNG at a native path.
void WriteRedPng(const std::string& path) {
    // The context is released before the file is written, but the surface lives on through its own
    // reference until the last call.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

}  // namespace

TEST_F(SafetyTest, MissingOrBrokenSkinsFailWindowCreation) {
    // A failed Open must also leave no window handle behind.
    TestWindow missing("NoSuch.xml");
    EXPECT_FALSE(missing.Open(0, 0, 100, 100));
    EXPECT_EQ(missing.GetHWND(), nullptr);

    // The layout is still open when the window's end tag comes, so the text is not well-formed
    // XML.
    WriteSkin("Broken.xml", "<Window><VerticalLayout></Window>");
    TestWindow broken("Broken.xml");
    EXPECT_FALSE(broken.Open(0, 0, 100, 100));

    TestWindow escaping("../Seq.xml");
    EXPECT_FALSE(escaping.Open(0, 0, 100, 100));
    EXPECT_TRUE(missing.order.empty());  // nothing was initialised
}

TEST_F(SafetyTest, ImagesOutsideTheSkinFolderAreNeverDrawn) {
    // The outside file really exists, so a black pixel in the first control can't be explained by
    // a missing image.
    WriteRedPng(m_skinFolder + "/../outside.png");
    WriteRedPng(m_skinFolder + "/inside.png");
    // The second control names inside.png by its absolute path, the very file the third one draws
    // by its relative name; what differs is the form of the path. The controls are 20 wide, so x =
    // 5, 25 and 45 fall in the first, second and third.
    WriteSkin("Img.xml", R"(<Window><HorizontalLayout bkcolor="0xFF000000">
        <Control name="bad" width="20" bkimage="../outside.png"/>
        <Control name="abs" width="20" bkimage="file='/)" +
                             m_skinFolder + R"(/inside.png'"/>
        <Control name="good" width="20" bkimage="file='inside.png' dest='2,2,8,8'"/>
      </HorizontalLayout></Window>)");
    TestWindow wnd("Img.xml");
    ASSERT_TRUE(wnd.Open(0, 0, 100, 20));
    Pump();
    EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), POINT{5, 5}), RGB(0, 0, 0));
    EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), POINT{25, 5}), RGB(0, 0, 0));
    // The dest rectangle counts from the control's corner: 2 to 8 in the third control is x 42 to
    // 48 in the window, which holds 45 but not 41.
    EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), POINT{45, 5}), RGB(255, 0, 0));
    EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), POINT{41, 1}), RGB(0, 0, 0));  // outside dest
    // The image lookup refuses the path too, not just the drawing of a control.
    EXPECT_EQ(wnd.GetPaintManager().GetImage("../outside.png"), nullptr);
}

TEST_F(SafetyTest, TextsAreDrawnAsTheyAre) {
    // No window is needed: the label gets a manager and a place by hand and paints into a memory
    // DC. The manager is declared first, so it outlives the label that refers to it.
    CPaintManagerUI pm;
    CLabelUI label;
    label.SetManager(&pm, nullptr, false);
    label.SetText("A&B <b>x</b>");
    label.SetPos(RECT{0, 0, 200, 20}, false);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(200, 20, 1, 32, nullptr);
    // The earlier bitmap is kept to be selected back before the end, because bmp is destroyed
    // before dc and must not be selected in it then.
    CBitmap* old = dc.SelectObject(&bmp);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    label.DoPaint(dc.GetSafeHdc(), RECT{0, 0, 200, 20});
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
    bool found = false;
    // The whole text must arrive in one call. Had the label split it at the tags, no call would
    // match and found would stay false.
    for (const auto& call : recorder->CallsOf(platform::DrawKind::Text))
        if (call.text == "A&B <b>x</b>") {
            found = true;
            // Without this flag the text drawing takes "&" as a prefix that underlines the next
            // letter and drops the sign itself.
            EXPECT_TRUE(call.flags & DT_NOPREFIX);
        }
    EXPECT_TRUE(found);
}

TEST_F(SafetyTest, AClassNameTakenByAnotherProcedureIsNotUsed) {
    WNDCLASS wc{};
    // This procedure behaves like the system default, yet it is not the kit's own, and that
    // difference is what the test is about.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return ::DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "TakenByOthers";
    // A fatal check, because without the registration the name would be free and the test would
    // try another case.
    ASSERT_NE(::RegisterClass(&wc), 0);
    WriteSkin("Ok.xml", "<Window><Control/></Window>");
    // The skin is valid, so the class name is what makes Open fail here.
    TestWindow wnd("Ok.xml", "TakenByOthers");
    EXPECT_FALSE(wnd.Open(0, 0, 50, 50));
    ::UnregisterClass("TakenByOthers", nullptr);
}
