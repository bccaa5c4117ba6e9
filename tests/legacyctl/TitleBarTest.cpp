// The older title bar: its layout at 100 pixels, the title and close buttons it makes, the
// close button's bitmaps found through the class library's lookup, its gradient, and what
// presses on the bar, the title, the close button and a gradient push button do.

#include "LegacyTestSupport.h"

#include "src/legacyctl/LegacyResources.h"
#include "src/legacyctl/MenuBar.h"
#include "src/legacyctl/TitleButton.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <string>

namespace hl = platform::display::headless;
using legacytest::HostWnd;
using legacytest::LegacyTest;
using legacytest::Near;

namespace {

constexpr DWORD kBarStyle = 0x50002800;
constexpr UINT kBarId = 59398;

class TitleBarTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 500, 300)));
    }
    void TearDown() override {
        host_.DestroyWindow();
        LegacyTest::TearDown();
    }
    static CRect PlaceOf(CWnd& parent, CWnd& child) {
        CRect r;
        child.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
    HostWnd host_;
};

TEST_F(TitleBarTest, AtOneHundredPixelsTheCloseButtonSitsAt53AndTheTitleEndsAt51) {
    legacyctl::CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    EXPECT_EQ(bar.GetBarStyle(), kBarStyle & CBRS_ALL);
    EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(kBarId));
    CString text;
    bar.TitleButton().GetWindowText(text);
    EXPECT_STREQ(text, "pro title") << "the title button's text right after creation";
    EXPECT_EQ(bar.TitleButton().GetDlgCtrlID(), 104);
    EXPECT_EQ(bar.CloseButton().GetDlgCtrlID(), 102);
    EXPECT_TRUE(bar.TitleButton().GetStyle() & BS_VCENTER);

    bar.MoveWindow(0, 0, 100, 30);
    EXPECT_EQ(PlaceOf(bar, bar.CloseButton()), CRect(53, 3, 90, 20)) << "37 wide, bar height - 13 high";
    EXPECT_EQ(PlaceOf(bar, bar.TitleButton()), CRect(0, 0, 51, 30));
    // The bar asks for the parent's client width at its own height.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(400, 30));
    // Wider, the buttons follow the right edge.
    bar.MoveWindow(0, 0, 400, 30);
    EXPECT_EQ(PlaceOf(bar, bar.CloseButton()), CRect(353, 3, 390, 20));
    EXPECT_EQ(PlaceOf(bar, bar.TitleButton()), CRect(0, 0, 351, 30));

    bar.SetTitleText("行情设置");
    bar.TitleButton().GetWindowText(text);
    EXPECT_STREQ(text, "行情设置");
}

TEST_F(TitleBarTest, CloseBitmapsAreFoundThroughTheLookupWithoutSwitching) {
    const HINSTANCE module = legacyctl::ResourceModule();
    EXPECT_EQ(module, ::GetModuleHandle("legacyctl.dll"));
    const HINSTANCE current = AfxGetResourceHandle();
    for (UINT id : {7000u, 7001u, 7002u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP), module);
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBitmap(id)) << "loaded with the executable as the current library";
        BITMAP bm{};
        picture.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 37);
        EXPECT_EQ(bm.bmHeight, 16);
    }
    EXPECT_EQ(AfxGetResourceHandle(), current);
    // The drawn files are 24-bit bitmaps (the loaded surface is always 32 bits).
    size_t count = 0;
    const legacyctl::LegacyImageFile* files = legacyctl::LegacyImageFiles(&count);
    ASSERT_EQ(count, 3u);
    for (size_t i = 0; i < count; ++i) {
        std::string path = files[i].file;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string bytes = testsupport::ReadBytes(testsupport::ProgramFolder() / path);
        ASSERT_GE(bytes.size(), 54u) << path;
        auto u16 = [&](size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(u16(18), 37u);
        EXPECT_EQ(u16(22), 16u);
        EXPECT_EQ(u16(28), 24u) << path;
    }
}

// The close button shows bitmap 7000 (top-left corner unscaled) normal and disabled alike,
// and a face whose bitmap is missing is white.
TEST_F(TitleBarTest, CloseButtonFacesComeFromTheBitmaps) {
    legacyctl::CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    bar.MoveWindow(0, 0, 400, 30);
    Pump();
    CBitmap normal;
    ASSERT_TRUE(normal.LoadBitmap(legacyctl::IDB_CLOSE_NORMAL));
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&normal);
    const HWND button = bar.CloseButton().m_hWnd;
    const POINT probes[] = {{0, 0}, {18, 8}, {5, 12}, {36, 15}};
    for (const POINT& p : probes)
        EXPECT_EQ(hl::ClientPixel(button, p), source.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    bar.CloseButton().EnableWindow(FALSE);
    Pump();
    for (const POINT& p : probes)
        EXPECT_EQ(hl::ClientPixel(button, p), source.GetPixel(p.x, p.y)) << "disabled " << p.x << "," << p.y;
    source.SelectObject(old);

    bar.CloseButton().SetBitmaps(7999, 7999, 7999, 7999);
    bar.CloseButton().Invalidate();
    Pump();
    EXPECT_EQ(hl::ClientPixel(button, POINT{18, 8}), RGB(255, 255, 255));
}

TEST_F(TitleBarTest, BarAndTitlePaintTheRecordGradient) {
    legacyctl::CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    bar.MoveWindow(0, 0, 300, 30);
    Pump();
    const COLORREF* record = legacyctl::ColorRecord();
    EXPECT_EQ(record[0], 0x0000FFu);
    EXPECT_EQ(record[1], 0x00003Cu);
    EXPECT_EQ(record[4], 0x82D20Au);
    // The bar right of the close button, and the title's corner, from entry 0 at the top
    // towards entry 1 at the bottom.
    for (HWND w : {bar.m_hWnd, bar.TitleButton().m_hWnd}) {
        CRect client;
        ::GetClientRect(w, &client);
        const int x = w == bar.m_hWnd ? 295 : 1;
        EXPECT_TRUE(Near(hl::ClientPixel(w, POINT{x, 0}), record[0], 8))
            << legacytest::Hex(hl::ClientPixel(w, POINT{x, 0}));
        EXPECT_TRUE(Near(hl::ClientPixel(w, POINT{x, client.bottom - 1}), record[1], 12))
            << legacytest::Hex(hl::ClientPixel(w, POINT{x, client.bottom - 1}));
    }
}

TEST_F(TitleBarTest, PressesDragCloseAndClick) {
    legacyctl::CMenuBar bar;
    ASSERT_TRUE(bar.Create(&host_, kBarStyle, kBarId));
    bar.MoveWindow(0, 0, 400, 30);
    Pump();
    // The bar itself and the title drag the bar's parent.
    hl::ClickClient(bar.m_hWnd, POINT{360, 25});
    Pump();
    hl::ClickClient(bar.TitleButton().m_hWnd, POINT{40, 15});
    Pump();
    EXPECT_EQ(host_.commands, (std::vector<WPARAM>{0xF012, 0xF012}));
    EXPECT_EQ(::GetCapture(), nullptr);
    // The close button posts WM_CLOSE to the parent.
    hl::ClickClient(bar.CloseButton().m_hWnd, POINT{18, 8});
    Pump();
    EXPECT_EQ(host_.closes, 1);
    // The frame commands of ids 100 and 101.
    EXPECT_TRUE(bar.OnCmdMsg(100, 0, nullptr, nullptr));
    EXPECT_TRUE(bar.OnCmdMsg(101, 0, nullptr, nullptr));
    EXPECT_EQ(host_.commands, (std::vector<WPARAM>{0xF012, 0xF012, SC_MINIMIZE, SC_MAXIMIZE}));
    EXPECT_FALSE(bar.OnCmdMsg(103, 0, nullptr, nullptr));
}

// A gradient push button clicks like a push button and never drags its dialog.
TEST_F(TitleBarTest, OwnerDrawButtonClicksAndDoesNotDrag) {
    COwnerDrawBtn button;
    ASSERT_TRUE(
        button.Create("确定", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 34), &host_, IDOK));
    Pump();
    hl::ClickClient(button.m_hWnd, POINT{40, 12});
    Pump();
    EXPECT_TRUE(host_.commands.empty());
    ASSERT_EQ(host_.notifications.size(), 1u);
    EXPECT_EQ(host_.notifications[0], std::make_pair(static_cast<int>(IDOK), static_cast<int>(BN_CLICKED)));
    // Drawn as the title is: the record's gradient.
    EXPECT_TRUE(Near(hl::ClientPixel(button.m_hWnd, POINT{1, 0}), legacyctl::ColorRecord()[0], 12));
}

}  // namespace
