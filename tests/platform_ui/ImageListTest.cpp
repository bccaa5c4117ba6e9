// Image lists: adding strips with a mask colour or a mask bitmap, icons, drawing styles and
// background colours (checked on pixels), removal and replacement, and lists loaded from a
// library's bitmap resources.
#include "UiTestSupport.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Resources.h"

#include <cstring>
#include <string>

using namespace uitest;

namespace {

// Checks image lists by drawing them into small memory bitmaps and reading single pixels back. The
// usual input is one strip of three 16x16 images, added with a mask colour or with a mask bitmap
// and then drawn on white, so a hidden pixel stays white and a shown one has its own colour. Icons
// are built from two such canvases, and the last test puts a BMP built in memory behind a resource
// number and loads it. A bitmap released from a canvas belongs to the test, which deletes it or
// attaches it to a CBitmap.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

// A memory context with its own bitmap, filled with one colour.
class ImageListTestCanvas {
public:
    // The bitmap has to be selected before Fill runs, because a memory context draws on whatever
    // bitmap it holds.
    ImageListTestCanvas(int w, int h, COLORREF fill) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bmp = CreateCompatibleBitmap(m_dc, w, h);
        m_old = SelectObject(m_dc, m_bmp);
        Fill(RECT{0, 0, w, h}, fill);
    }
    // The former object goes back first, since a bitmap still selected in a context cannot be
    // deleted.
    ~ImageListTestCanvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    // FillRect leaves out the right and bottom edges, so RECT{4, 4, 12, 12} colours pixels 4 to 11
    // in both directions.
    void Fill(RECT r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(m_dc, &r, b);
        DeleteObject(b);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // Takes the bitmap away from the context (for adding it to a list).
    HBITMAP Release() {
        // Deselected first, because a bitmap can be in only one context at a time. The 1x1
        // replacement gives the destructor a bitmap to delete, so the caller alone owns the one
        // returned.
        SelectObject(m_dc, m_old);
        HBITMAP b = m_bmp;
        m_bmp = CreateCompatibleBitmap(m_dc, 1, 1);
        m_old = SelectObject(m_dc, m_bmp);
        return b;
    }

private:
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
};

// Three 16x16 images on a magenta ground: a red, a green and a blue 8x8 square at (4, 4).
HBITMAP ImageListTestMakeStrip() {
    ImageListTestCanvas c(48, 16, kMagenta);
    const COLORREF colours[] = {kRed, kGreen, kBlue};
    // For i = 1 this is RECT{20, 4, 28, 12}: the green square inside columns 16 to 31, which
    // become image 1.
    for (int i = 0; i < 3; ++i) c.Fill(RECT{i * 16 + 4, 4, i * 16 + 12, 12}, colours[i]);
    return c.Release();
}

class ImageListTest : public UiTest {};

TEST_F(ImageListTest, AMaskColourMakesPixelsTransparentAndTheBackgroundColourFillsThem) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1));
    CBitmap strip;
    // After Attach the CBitmap owns the strip and deletes it, so there is no DeleteObject in this
    // test.
    strip.Attach(ImageListTestMakeStrip());
    // The result is the index of the first image added; the number of images follows from the
    // width, 48 / 16 = 3.
    EXPECT_EQ(list.Add(&strip, kMagenta), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    struct Case {
        const char* name;
        COLORREF listBk;
        UINT style;
        COLORREF ground;  // a masked pixel after drawing on white
        COLORREF square;
    };
    // The background colour matters only with ILD_NORMAL. ILD_MASK draws the mask itself: white
    // where the image is transparent, black where it is opaque.
    const Case cases[] = {
        {"transparent", CLR_NONE, ILD_TRANSPARENT, RGB(255, 255, 255), kGreen},
        {"normal without a background colour", CLR_NONE, ILD_NORMAL, RGB(255, 255, 255), kGreen},
        {"normal over the background colour", kBlue, ILD_NORMAL, kBlue, kGreen},
        {"transparent ignores the background colour", kBlue, ILD_TRANSPARENT, RGB(255, 255, 255), kGreen},
        {"mask", CLR_NONE, ILD_MASK, RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        ImageListTestCanvas canvas(40, 40, RGB(255, 255, 255));
        // The background colour stays with the list, so each case sets its own, CLR_NONE included.
        list.SetBkColor(c.listBk);
        ASSERT_TRUE(ImageList_Draw(list, 1, canvas.Dc(), 10, 10, c.style)) << c.name;
        // Drawn at (10, 10), the image covers 10 to 25. Point (11, 11) is its pixel (1, 1), on the
        // ground, and (18, 18) is its pixel (8, 8), in the square.
        EXPECT_EQ(canvas.At(11, 11), c.ground) << c.name;
        EXPECT_EQ(canvas.At(18, 18), c.square) << c.name;
        EXPECT_EQ(canvas.At(27, 27), RGB(255, 255, 255)) << c.name;  // outside the image
    }

    // Selected: the colour mixes with the highlight colour, the ground stays transparent.
    list.SetBkColor(CLR_NONE);
    ImageListTestCanvas canvas(40, 40, RGB(255, 255, 255));
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_SELECTED);
    // Only a difference from plain red is required, so the test does not depend on the strength of
    // the blend.
    EXPECT_NE(canvas.At(8, 8), kRed);
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));
    // Index 3 is one past the last of the three images.
    EXPECT_FALSE(ImageList_Draw(list, 3, canvas.Dc(), 0, 0, ILD_NORMAL));
}

TEST_F(ImageListTest, MaskBitmapsAndListsWithoutMasks) {
    HBITMAP strip = ImageListTestMakeStrip();
    // A mask that hides everything but the top-left 2x2 corner of each image.
    ImageListTestCanvas maskCanvas(48, 16, RGB(255, 255, 255));
    // Black mask pixels show the image and white ones hide it; for i = 1 the black corner covers
    // columns 16 and 17.
    for (int i = 0; i < 3; ++i) maskCanvas.Fill(RECT{i * 16, 0, i * 16 + 2, 2}, RGB(0, 0, 0));
    HBITMAP mask = maskCanvas.Release();

    HIMAGELIST masked = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    EXPECT_EQ(ImageList_Add(masked, strip, mask), 0);
    HIMAGELIST plain = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
    EXPECT_EQ(ImageList_AddMasked(plain, strip, kMagenta), 0);  // no ILC_MASK: the colour stays

    ImageListTestCanvas a(20, 20, RGB(255, 255, 255));
    ImageList_Draw(masked, 2, a.Dc(), 0, 0, ILD_TRANSPARENT);
    // The corner shows the strip's magenta as an ordinary colour, since no mask colour was given.
    // The blue square at (8, 8) is hidden by the mask.
    EXPECT_EQ(a.At(1, 1), kMagenta);
    EXPECT_EQ(a.At(8, 8), RGB(255, 255, 255));
    ImageListTestCanvas b(20, 20, RGB(255, 255, 255));
    ImageList_Draw(plain, 2, b.Dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(b.At(1, 1), kMagenta);
    EXPECT_EQ(b.At(8, 8), kBlue);
    ImageList_Destroy(masked);
    ImageList_Destroy(plain);
    // The strip served both lists and still belongs to the test, as does the mask.
    DeleteObject(strip);
    DeleteObject(mask);
}

TEST_F(ImageListTest, IconsAreScaledInAndExtractedOut) {
    // A 32x32 icon: a green disc-free square on transparent pixels (left half transparent).
    ImageListTestCanvas colour(32, 32, kGreen);
    ImageListTestCanvas mask(32, 32, RGB(0, 0, 0));
    // In an icon mask white means transparent, so columns 0 to 15 vanish and 16 to 31 stay green.
    mask.Fill(RECT{0, 0, 16, 32}, RGB(255, 255, 255));
    ICONINFO info{};
    info.fIcon = TRUE;
    // Both bitmaps leave their contexts before CreateIconIndirect reads them. The icon gets
    // copies, so these two are deleted separately at the end.
    HBITMAP colourBmp = colour.Release(), maskBmp = mask.Release();
    info.hbmColor = colourBmp;
    info.hbmMask = maskBmp;
    HICON icon = CreateIconIndirect(&info);
    ASSERT_TRUE(icon);

    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    EXPECT_EQ(list.Add(icon), 0);
    ImageListTestCanvas out(16, 16, RGB(255, 255, 255));
    ImageList_Draw(list, 0, out.Dc(), 0, 0, ILD_TRANSPARENT);
    // Scaling 32 to 16 halves the columns: 2 comes from about column 4, which is transparent, and
    // 13 from about column 26, which is green.
    EXPECT_EQ(out.At(2, 8), RGB(255, 255, 255));
    EXPECT_EQ(out.At(13, 8), kGreen);

    HICON extracted = list.ExtractIcon(0);
    ASSERT_TRUE(extracted);
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(extracted, &back));
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof bm, &bm);
    // The extracted icon has the list's image size, not the 32 pixels of the icon that was added.
    EXPECT_EQ(bm.bmWidth, 16);
    // GetIconInfo creates new bitmaps for its caller, so both are deleted apart from the icon.
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    DestroyIcon(extracted);
    // Replacing an icon keeps the count; an index past the end is refused.
    EXPECT_EQ(list.Replace(0, icon), 0);
    EXPECT_EQ(list.Replace(5, icon), -1);
    EXPECT_EQ(list.GetImageCount(), 1);
    DestroyIcon(icon);
    DeleteObject(colourBmp);
    DeleteObject(maskBmp);
}

TEST_F(ImageListTest, RemoveReplaceInfoAndHandles) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1));
    HBITMAP strip = ImageListTestMakeStrip();
    ImageList_AddMasked(list, strip, kMagenta);
    // Adding the strip twice gives red, green, blue, red, green, blue.
    ImageList_AddMasked(list, strip, kMagenta);
    EXPECT_EQ(list.GetImageCount(), 6);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 5);
    ImageListTestCanvas c(16, 16, RGB(255, 255, 255));
    ImageList_Draw(list, 0, c.Dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(c.At(8, 8), kGreen);  // what was image 1
    // Five images are left, so the last valid index is 4.
    EXPECT_FALSE(list.Remove(5));
    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    // The images lie side by side in one bitmap: image 2 starts at 2 * 16 = 32 and ends at 48.
    EXPECT_EQ(info.rcImage.left, 32);
    EXPECT_EQ(info.rcImage.right, 48);
    EXPECT_TRUE(info.hbmImage);
    EXPECT_TRUE(info.hbmMask);
    // Index -1 removes all images at once.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);

    EXPECT_EQ(CImageList::FromHandlePermanent(list), &list);
    HIMAGELIST copy = ImageList_Duplicate(list);
    CImageList* wrapper = CImageList::FromHandle(copy);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->m_hImageList, copy);
    EXPECT_TRUE(ImageList_Destroy(copy));
    // Once the list is destroyed, its handle must find neither a wrapper nor any images.
    EXPECT_EQ(CImageList::FromHandle(copy), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(copy), 0);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR24, 1, 1), nullptr);
    DeleteObject(strip);
}

// A 24-bit BMP file in memory.
std::string BmpBytes(int w, int h, COLORREF (*pixel)(int x, int y)) {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, rounded up to 16,
    // while 36 pixels take 108 and need none.
    int row = (w * 3 + 3) & ~3;
    int size = 54 + row * h;
    // Zero filling also sets the fields not written below, among them the compression (none), and
    // the row padding.
    std::string b(static_cast<size_t>(size), '\0');
    auto put32 = [&](int at, uint32_t v) { std::memcpy(&b[static_cast<size_t>(at)], &v, 4); };
    auto put16 = [&](int at, uint16_t v) { std::memcpy(&b[static_cast<size_t>(at)], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A positive height means the bottom row is stored first, so file row 0 takes its
            // colours from y = h - 1.
            COLORREF c = pixel(x, h - 1 - y);
            size_t at = static_cast<size_t>(54 + y * row + x * 3);
            b[at] = static_cast<char>(GetBValue(c));
            b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    return b;
}

TEST_F(ImageListTest, ListsLoadFromBitmapResourcesWithAMaskColour) {
    HINSTANCE lib = platform::ui::ResourceLibrary("imagelisttest.dll");
    platform::ui::SetImageResource(lib, RT_BITMAP, MAKEINTRESOURCE(330), BmpBytes(36, 18, [](int x, int) {
                                       return (x % 18) < 9 ? kMagenta : kRed;
                                   }));
    HINSTANCE previous = AfxGetResourceHandle();
    // CImageList::Create looks up the number in the current resource library, which is global
    // state and is therefore put back after the load.
    AfxSetResourceHandle(lib);
    CImageList list;
    ASSERT_TRUE(list.Create(330, 18, 0, kMagenta));
    AfxSetResourceHandle(previous);
    EXPECT_EQ(list.GetImageCount(), 2);
    ImageListTestCanvas c(18, 18, RGB(255, 255, 255));
    list.Draw(CDC::FromHandle(c.Dc()), 1, POINT{0, 0}, ILD_TRANSPARENT);
    // Image 1 starts at column 18, so its pixel 3 is column 21, and 21 % 18 = 3 falls in the
    // magenta half; pixel 12 falls in the red half.
    EXPECT_EQ(c.At(3, 3), RGB(255, 255, 255));
    EXPECT_EQ(c.At(12, 3), kRed);
    CImageList missing;
    EXPECT_FALSE(missing.Create(331, 18, 0, kMagenta));
}

}  // namespace
