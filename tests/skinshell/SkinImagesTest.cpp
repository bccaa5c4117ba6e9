// The images the build draws for skinshell: each loads through LoadBitmap from the library's
// resources with the size and depth its users expect (the arrow on its key colour), and a
// gallery PNG shows them with the gradients, chart frames, dialog box looks and buttons.

#include "SkinTestSupport.h"

#include "src/skinshell/BeautifulDialog.h"
#include "src/skinshell/PictureButton.h"
#include "src/skinshell/SkinResources.h"
#include "src/skinshell/base/SkinDraw.h"

#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "support/TestSupport.h"

#include <cairo.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using skintest::Canvas;
using skintest::SkinTest;

struct Expected {
    int width, height, bits;
};

// The bits a pixel of a Windows bitmap file (its info header's biBitCount).
int FileDepth(const std::string& windowsRelative) {
    std::string native = windowsRelative;
    for (char& c : native)
        if (c == '\\') c = '/';
    const std::string bytes = testsupport::ReadBytes(testsupport::ProgramFolder() / native);
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    uint16_t bits = 0;
    std::memcpy(&bits, bytes.data() + 28, 2);
    return bits;
}

TEST_F(SkinTest, EverySkinshellImageLoadsWithItsSizeDepthAndKey) {
    std::map<UINT, Expected> expected;
    for (UINT id = 3000; id <= 3012; ++id) expected[id] = {26, 23, 24};
    expected[skinshell::IDB_RED_STRIP] = {186, 27, 24};
    expected[skinshell::IDB_DROP_ARROW] = {16, 17, 32};

    size_t count = 0;
    const skinshell::SkinImageFile* files = skinshell::SkinImageFiles(&count);
    ASSERT_EQ(count, expected.size());
    HINSTANCE module = skinshell::ResourceModule();
    for (size_t i = 0; i < count; ++i) {
        const Expected& e = expected.at(files[i].id);
        HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(files[i].id));
        ASSERT_NE(bitmap, nullptr) << files[i].id;
        BITMAP bm{};
        ASSERT_TRUE(::GetObject(bitmap, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, e.width) << files[i].id;
        EXPECT_EQ(bm.bmHeight, e.height) << files[i].id;
        EXPECT_EQ(FileDepth(files[i].file), e.bits) << files[i].id;
        ::DeleteObject(bitmap);
    }

    // The arrow: its key colour all round, a white triangle in the middle.
    HBITMAP arrow = ::LoadBitmap(module, MAKEINTRESOURCE(skinshell::IDB_DROP_ARROW));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), arrow);
    for (POINT p : {POINT{0, 0}, POINT{15, 0}, POINT{0, 16}, POINT{15, 16}, POINT{8, 12}})
        EXPECT_EQ(dc.GetPixel(p.x, p.y), static_cast<COLORREF>(0x57534D)) << p.x << "," << p.y;
    EXPECT_EQ(dc.GetPixel(8, 7), RGB(255, 255, 255));
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(arrow);

    // The close faces: red under the mouse, dark grey otherwise; the glyph is light grey.
    HBITMAP hover = ::LoadBitmap(module, MAKEINTRESOURCE(skinshell::IDB_CLOSE_HOVER));
    HBITMAP normal = ::LoadBitmap(module, MAKEINTRESOURCE(skinshell::IDB_MAX_NORMAL));
    old = ::SelectObject(dc.GetSafeHdc(), hover);
    EXPECT_GT(GetRValue(dc.GetPixel(1, 1)), 180);
    ::SelectObject(dc.GetSafeHdc(), normal);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(dc.GetPixel(8, 10), RGB(0xD2, 0xD2, 0xD2));  // the window glyph's left edge
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(hover);
    ::DeleteObject(normal);
}

// Exposes the dialog's box faces for the gallery.
class GalleryDialog : public skinshell::CBeautifulDialog {
public:
    GalleryDialog() : CBeautifulDialog(nullptr) {}
    using CBeautifulDialog::DrawHoverCloseButton;
    using CBeautifulDialog::DrawHoverMaxButton;
    using CBeautifulDialog::DrawHoverMinButton;
    using CBeautifulDialog::DrawNormalCloseButton;
    using CBeautifulDialog::DrawNormalMaxButton;
    using CBeautifulDialog::DrawNormalMinButton;
    using CBeautifulDialog::DrawPressCloseButton;
    using CBeautifulDialog::DrawPressMinButton;
    void SetBoxes() { m_bHasMaxBox = m_bHasMinBox = true; }
};

void DrawRow(CDC& dc, int y, UINT id, HINSTANCE module, int x) {
    HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(id));
    BITMAP bm{};
    ::GetObject(bitmap, sizeof bm, &bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), bitmap);
    dc.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    ::SelectObject(mem.GetSafeHdc(), old);
    ::DeleteObject(bitmap);
}

TEST_F(SkinTest, GalleryOfImagesGradientsFramesBoxesAndButtons) {
    const int W = 640, H = 520;
    Canvas canvas(W, H, RGB(24, 24, 24));
    CDC& dc = canvas.dc;
    HINSTANCE module = skinshell::ResourceModule();

    // Row 1: the caption buttons, normal / pressed / hover per glyph; the strip and the arrow.
    const UINT faces[4][3] = {{3001, 3011, 3012}, {3003, 3007, 3000}, {3002, 3006, 3004}, {3010, 3008, 3009}};
    for (int g = 0; g < 4; ++g)
        for (int s = 0; s < 3; ++s) DrawRow(dc, 10 + s * 28, faces[g][s], module, 10 + g * 34);
    DrawRow(dc, 10, skinshell::IDB_RED_STRIP, module, 160);
    DrawRow(dc, 50, skinshell::IDB_DROP_ARROW, module, 160);

    // Row 2: gradients.
    RECT v{10, 110, 210, 140}, h{220, 110, 420, 140};
    skinshell::FillVerticalGradient(dc.GetSafeHdc(), RGB(200, 30, 30), RGB(20, 20, 80), &v);
    g_DrawGradientH(dc.GetSafeHdc(), RGB(0, 60, 10), RGB(120, 196, 23), &h);

    // Row 3: the percentage chart frame and a value axis.
    double low = 9.5, high = 10.6;
    skinshell::PercentChartFrame f;
    f.dc = &dc;
    f.upper = RECT{60, 160, 400, 320};
    f.lower = RECT{60, 330, 400, 400};
    f.rowHeight = 20;
    f.base = 10;
    f.low = &low;
    f.high = &high;
    f.lowerMaximum = 500000;
    f.decimals = 2;
    skinshell::DrawPercentChartFrame(f);
    skinshell::DrawValueAxis(&dc, RECT{470, 160, 560, 400}, 20, 6, 0, 3000000, TRUE, TRUE, 2, 1);

    // Row 4: the dialog's box looks on its light strip.
    GalleryDialog dialog;
    dialog.SetBoxes();
    {
        CDC strip;
        strip.CreateCompatibleDC(&dc);
        CBitmap bmp;
        bmp.CreateBitmap(80, 29, 1, 32, nullptr);
        CBitmap* old = strip.SelectObject(&bmp);
        // A dialog without a window measures its width as 0: faces land left of x 0, so each
        // look is drawn into a strip shifted by 80 through the viewport.
        for (int look = 0; look < 3; ++look) {
            strip.FillSolidRect(0, 0, 80, 29, 0xEFEFEF);
            strip.SetViewportOrg(78, 0);
            if (look == 0) {
                dialog.DrawNormalCloseButton(&strip);
                dialog.DrawNormalMaxButton(&strip);
                dialog.DrawNormalMinButton(&strip);
            } else if (look == 1) {
                dialog.DrawHoverCloseButton(&strip);
                dialog.DrawHoverMaxButton(&strip);
                dialog.DrawHoverMinButton(&strip);
            } else {
                dialog.DrawPressCloseButton(&strip);
                dialog.DrawNormalMaxButton(&strip);
                dialog.DrawPressMinButton(&strip);
            }
            strip.SetViewportOrg(0, 0);
            dc.BitBlt(10 + look * 90, 420, 80, 29, &strip, 0, 0, SRCCOPY);
        }
        strip.SelectObject(old);
    }

    // Row 5: picture buttons drawn in their states, and a title strip.
    skintest::HostWnd host;
    ASSERT_TRUE(host.MakeTopLevel(RECT{0, 0, 300, 100}));
    CPictureButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 26, 23), &host, 1));
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    button.SetBitmaps(3001, 3011, 3012, 0);
    AfxSetResourceHandle(previous);
    for (int state = 0; state < 3; ++state) {
        DRAWITEMSTRUCT dis{};
        dis.hDC = dc.GetSafeHdc();
        dis.itemState = state == 1 ? ODS_SELECTED : 0;
        button.EnableWindow(state != 2);
        dc.SetViewportOrg(300 + state * 34, 425);
        button.DrawItem(&dis);
        dc.SetViewportOrg(0, 0);
    }
    RECT title{10, 470, 300, 494};
    skinshell::FillVerticalGradient(dc.GetSafeHdc(), 0x393939, 0x393939, &title);
    skinshell::DrawFixedFontText(&dc, "Market desk", title, 12, 0x82D20A, FALSE,
                                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    host.DestroyWindow();

    const std::string path = (testsupport::PictureFolder() / "skinshell_gallery.png").string();
    cairo_surface_t* surface = platform::BitmapSurface(static_cast<HBITMAP>(canvas.bmp.GetSafeHandle()));
    ASSERT_NE(surface, nullptr);
    cairo_surface_flush(surface);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    // A few sanity pixels: the first close face, the strip, a gradient end.
    EXPECT_EQ(dc.GetPixel(11, 11), RGB(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(dc.GetPixel(10, 110), RGB(200, 30, 30));
}

}  // namespace
