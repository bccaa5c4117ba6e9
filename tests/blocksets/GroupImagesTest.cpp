// The drawn images of the group dialogs as the library loads them: bitmap 3010, a strip of
// 16-pixel images on magenta, and icon 216. A window shows both, enlarged, for a reviewer.
#include "src/blocksets/BlocksetsModule.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"

#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Shows the strip four times enlarged (key colour and all), then each image drawn by an image
// list on white, then the icon.
class ImageSheet : public CWnd {
public:
    CImageList* list = nullptr;
    HBITMAP strip = nullptr;
    HICON icon = nullptr;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 700, 140, RGB(255, 255, 255));
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), strip);
        dc.StretchBlt(10, 10, 640, 64, &memory, 0, 0, 160, 16, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), old);
        for (int i = 0; i < list->GetImageCount(); ++i)
            list->Draw(&dc, i, CPoint(10 + i * 24, 90), ILD_TRANSPARENT);
        dc.DrawIcon(10, 115, icon);
    }
};

class GroupImagesTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        testsupport::InstallSkinImages();
    }
};

TEST_F(GroupImagesTest, StripAndIconLoadFromTheLibrary) {
    blocksets::CModuleResources resources;
    HBITMAP strip = ::LoadBitmap(blocksets::ModuleHandle(), MAKEINTRESOURCE(blocksets::IDB_GROUP_IMAGES));
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    ::GetObject(strip, sizeof info, &info);
    EXPECT_GE(info.bmWidth, 160);
    EXPECT_EQ(info.bmHeight, 16);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), strip);
    for (int image : {0, blocksets::kStockImage, blocksets::kCategoryImage}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(dc.GetPixel(image * 16, 0), kMagenta) << "each image stands on the key colour";
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += dc.GetPixel(image * 16 + x, y) != kMagenta;
        EXPECT_GT(drawn, 40);
    }
    ::SelectObject(dc.GetSafeHdc(), old);

    CImageList list;
    ASSERT_TRUE(list.Create(blocksets::IDB_GROUP_IMAGES, 16, 1, kMagenta));
    EXPECT_GE(list.GetImageCount(), 10);
    // Its own size: no default size asked for.
    auto* icon = static_cast<HICON>(
        ::LoadImage(blocksets::ModuleHandle(), MAKEINTRESOURCE(blocksets::IDI_GROUP), IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO iconInfo{};
    ASSERT_TRUE(::GetIconInfo(icon, &iconInfo));
    BITMAP iconBits{};
    ::GetObject(iconInfo.hbmColor, sizeof iconBits, &iconBits);
    EXPECT_EQ(iconBits.bmWidth, 16);
    EXPECT_EQ(iconBits.bmHeight, 16);

    ImageSheet sheet;
    sheet.list = &list;
    sheet.strip = strip;
    sheet.icon = icon;
    sheet.CreateEx(0, AfxRegisterWndClass(0), "images", WS_POPUP | WS_VISIBLE, CRect(0, 0, 660, 140), nullptr,
                   0);
    uitest::hl::PumpPending();
    EXPECT_TRUE(uitest::hl::SaveWindowPng(sheet.GetSafeHwnd(), uitest::PngPath("group_images")));
    sheet.DestroyWindow();
    ::DeleteObject(strip);
}

// The maintenance tree takes the strip on its own key, green, the other lists on magenta: the
// strip loaded for a key stands on it, and a list made with that key leaves it out, so each
// image shows on any background without a coloured square.
TEST_F(GroupImagesTest, EachKeyColourLeavesTheStripsBackgroundOut) {
    for (COLORREF key : {blocksets::kGroupImagesKey, blocksets::kGroupTreeKey}) {
        SCOPED_TRACE(key);
        HBITMAP strip = blocksets::LoadGroupImages(key);
        ASSERT_NE(strip, nullptr);
        CDC bits;
        bits.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(bits.GetSafeHdc(), strip);
        for (int image : {0, blocksets::kStockImage, blocksets::kCategoryImage}) {
            EXPECT_EQ(bits.GetPixel(image * 16, 0), key);
            EXPECT_EQ(bits.GetPixel(image * 16 + 15, 15), key);
        }
        ::SelectObject(bits.GetSafeHdc(), old);

        CImageList list;
        ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
        CBitmap bitmap;
        bitmap.Attach(strip);
        ASSERT_EQ(list.Add(&bitmap, key), 0);
        ASSERT_GE(list.GetImageCount(), 10);
        CDC canvas;
        canvas.CreateCompatibleDC(nullptr);
        CBitmap surface;
        surface.CreateBitmap(16 * list.GetImageCount(), 16, 1, 32, nullptr);
        HGDIOBJ oldSurface = ::SelectObject(canvas.GetSafeHdc(), surface.GetSafeHandle());
        canvas.FillSolidRect(0, 0, 16 * list.GetImageCount(), 16, RGB(255, 255, 255));
        for (int i = 0; i < list.GetImageCount(); ++i)
            list.Draw(&canvas, i, CPoint(i * 16, 0), ILD_TRANSPARENT);
        int keyed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16 * list.GetImageCount(); ++x) {
                const COLORREF c = canvas.GetPixel(x, y);
                keyed += c == blocksets::kGroupImagesKey || c == blocksets::kGroupTreeKey;
            }
        EXPECT_EQ(keyed, 0);
        EXPECT_EQ(canvas.GetPixel(0, 0), RGB(255, 255, 255));
        ::SelectObject(canvas.GetSafeHdc(), oldSurface);
    }
}

}  // namespace
