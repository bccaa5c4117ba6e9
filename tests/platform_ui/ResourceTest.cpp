// Resources per library: the same id in two libraries, the current resource library,
// module handles by name, string loading with GBK text, dialog templates and images.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"
#include "platform/afx/Wnd.h"

#include <cairo.h>

using namespace uitest;
using namespace platform::ui;

namespace {

class ResourceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Other suites in this program replace the image and string lookups with their own.
        InstallResourceHooks();
    }
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        UiTest::TearDown();
    }
};

std::string PngBytes(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

TEST_F(ResourceTest, TwoLibrariesKeepTheirOwnEntriesForTheSameId) {
    HINSTANCE quotes = ResourceLibrary("quoteres.dll");
    HINSTANCE charts = ResourceLibrary("ChartRes");  // ".dll" may be left out
    ASSERT_NE(quotes, nullptr);
    ASSERT_NE(quotes, charts);
    EXPECT_EQ(ResourceLibrary("QUOTERES.DLL"), quotes);  // names ignore case
    EXPECT_EQ(GetModuleHandle("quoteres.dll"), quotes);
    EXPECT_EQ(GetModuleHandle("chartres"), charts);

    SetStringResource(quotes, 101, "行情");
    SetStringResource(charts, 101, "分时图");
    CString text;
    EXPECT_TRUE(text.LoadString(quotes, 101));
    EXPECT_EQ(text, CString("行情"));
    EXPECT_TRUE(text.LoadString(charts, 101));
    EXPECT_EQ(text, CString("分时图"));

    // Without a library named, the current resource library answers.
    EXPECT_FALSE(text.LoadString(101));  // the executable has no string 101
    AfxSetResourceHandle(charts);
    EXPECT_EQ(AfxGetResourceHandle(), charts);
    EXPECT_TRUE(text.LoadString(101));
    EXPECT_EQ(text, CString("分时图"));
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));

    // A buffer too small for a double-byte character keeps only whole characters.
    char buffer[4];
    EXPECT_EQ(LoadString(charts, 101, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer), std::string("分"));
    EXPECT_EQ(LoadString(charts, 999, buffer, 4), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ResourceTest, DialogTemplatesImagesAndRawData) {
    HINSTANCE lib = ResourceLibrary("dlgres.dll");
    DialogTemplate login;
    login.caption = "登录";
    login.rect = RECT{0, 0, 200, 120};
    login.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    login.items.push_back(
        DialogItemTemplate{"Edit", 1001, "", RECT{10, 10, 100, 24}, WS_CHILD | WS_TABSTOP, 0});
    login.items.push_back(DialogItemTemplate{"Button", 1, "确定", RECT{10, 90, 60, 104}, WS_CHILD, 0});
    SetDialogTemplate(lib, MAKEINTRESOURCE(130), login);
    const DialogTemplate* found = FindDialogTemplate(lib, MAKEINTRESOURCE(130));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->caption, std::string("登录"));
    ASSERT_EQ(found->items.size(), 2u);
    EXPECT_EQ(found->items[1].id, 1u);
    EXPECT_EQ(FindDialogTemplate(ResourceLibrary("other.dll"), MAKEINTRESOURCE(130)), nullptr);

    SetImageResource(lib, RT_BITMAP, MAKEINTRESOURCE(200), PngBytes(7, 5));
    HBITMAP bmp = LoadBitmap(lib, MAKEINTRESOURCE(200));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(LoadBitmap(ResourceLibrary("other.dll"), MAKEINTRESOURCE(200)), nullptr);
    // Named resources and "#id" names.
    SetRawResource(lib, RT_RCDATA, "CONFIG", "abc");
    HRSRC res = FindResource(lib, "config", RT_RCDATA);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(SizeofResource(lib, res), 3u);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(lib, res))), 3), "abc");
    SetRawResource(lib, RT_RCDATA, MAKEINTRESOURCE(7), "x");
    EXPECT_NE(FindResource(lib, "#7", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(lib, "missing", RT_RCDATA), nullptr);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7), RT_RCDATA), lib);
}

// CBitmap::LoadBitmap names no library: the class library's lookup finds a bitmap of any
// library, the current library's own first.
TEST_F(ResourceTest, ClassLibraryBitmapLoadSearchesEveryLibrary) {
    HINSTANCE wide = ResourceLibrary("widebmp.dll");
    HINSTANCE narrow = ResourceLibrary("narrowbmp.dll");
    SetImageResource(wide, RT_BITMAP, MAKEINTRESOURCE(7400), PngBytes(9, 4));
    SetImageResource(narrow, RT_BITMAP, MAKEINTRESOURCE(7400), PngBytes(3, 4));
    BITMAP bm{};
    CBitmap found;
    ASSERT_TRUE(found.LoadBitmap(7400)) << "found without switching the current library";
    found.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 9) << "libraries in registration order";
    EXPECT_EQ(AfxGetResourceHandle(), ::GetModuleHandle(nullptr));
    AfxSetResourceHandle(narrow);
    CBitmap own;
    ASSERT_TRUE(own.LoadBitmap(7400));
    own.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 3) << "the current library first";
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(7401));
    // A library named explicitly is searched alone.
    EXPECT_EQ(LoadBitmap(ResourceLibrary("emptybmp.dll"), MAKEINTRESOURCE(7400)), nullptr);
}

}  // namespace
