// BCMenu: menus loaded from a library's resources with BCMenu popups, item pictures with a
// transparent background colour, text changes, the highlighted item, appending and deleting,
// and popups chosen by the user and by the test responder.
#include "outside/bcmenu/BCMenu.h"

#include "platform/core/CString.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "platform/afx/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace headless = platform::display::headless;
using platform::ui::MenuTemplate;
using platform::ui::MenuTemplateItem;

namespace {

// UINT ids shared by the menu template and the expectations, so a command keeps one number in
// both.
constexpr UINT kDay = 30008, kWeek = 30009, kMonth = 30012, kCustom = 30028, kStats = 33017;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);

// A 16x16 24-bit BMP: white with a red 8x8 square in the middle.
std::string PictureBmp() {
    // Rows of a BMP are padded to a multiple of four bytes: 16 pixels take 48, which needs no
    // padding, so the whole picture is 54 + 48 * 16 = 822 bytes.
    const int w = 16, h = 16, row = (w * 3 + 3) & ~3, size = 54 + row * h;
    std::string b(static_cast<size_t>(size), '\0');
    // Copied with memcpy because header fields lie at offsets such as 2 and 10, which are not
    // aligned for a 32-bit write. The bytes go out in the machine's order, and BMP expects
    // little-endian.
    auto put32 = [&](int at, uint32_t v) { std::memcpy(&b[static_cast<size_t>(at)], &v, 4); };
    auto put16 = [&](int at, uint16_t v) { std::memcpy(&b[static_cast<size_t>(at)], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    // Pixels begin after the 14-byte file header and the 40-byte info header. Header fields not
    // written here stay zero, which means uncompressed data.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels 4 to 11 each way are ink. The square is symmetric, so it looks the same
            // although a positive height stores the rows bottom-up.
            bool ink = x >= 4 && x < 12 && y >= 4 && y < 12;
            COLORREF c = ink ? kInk : kWhite;
            size_t at = static_cast<size_t>(54 + y * row + x * 3);
            // BMP keeps the channels in the order blue, green, red.
            b[at] = static_cast<char>(GetBValue(c));
            b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    return b;
}

class BCMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        m_lib = platform::ui::ResourceLibrary("bcmenutest.dll");
        // Position 0 holds two commands and a nested popup at position 2; position 1 holds kStats
        // and kCustom. The tests address popups by these positions, so reordering the items breaks
        // them.
        platform::ui::SetMenuResource(
            m_lib, MAKEINTRESOURCE(40002),
            MenuTemplate{
                {MenuTemplateItem("图", {MenuTemplateItem("日线", kDay), MenuTemplateItem("周线", kWeek),
                                         MenuTemplateItem("周期", {MenuTemplateItem("月线", kMonth)})}),
                 MenuTemplateItem("拖",
                                  {MenuTemplateItem("统计", kStats), MenuTemplateItem("自定义", kCustom)})}});
        platform::ui::SetImageResource(m_lib, RT_BITMAP, MAKEINTRESOURCE(238), PictureBmp());
        // Saved before it is replaced, so TearDown can put it back. LoadMenu(40002) and picture
        // 238 name no library and are looked up through this handle.
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_lib);
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                     nullptr));
        // The owner takes the foreground and the focus so that simulated keys have a window of
        // this thread to go to.
        SetForegroundWindow(m_owner.m_hWnd);
        SetFocus(m_owner.m_hWnd);
    }
    void TearDown() override {
        AfxSetResourceHandle(m_previous);
        // TearDown also runs when the ASSERT in SetUp fails, and then there may be no window to
        // destroy.
        if (m_owner.m_hWnd) m_owner.DestroyWindow();
        headless::PumpPending(200);
    }

    HINSTANCE m_lib = nullptr;
    HINSTANCE m_previous = nullptr;
    CWnd m_owner;
};

TEST_F(BCMenuTest, LoadedMenusHaveBCMenuPopupsOfTheirOwnKind) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(40002));
    BCMenu* chart = menu.GetSubMenu(0);
    ASSERT_TRUE(chart);
    // A popup counts as one item: two commands and the nested popup make three.
    EXPECT_EQ(chart->GetMenuItemCount(), 3u);
    EXPECT_EQ(chart->GetMenuItemID(1), kWeek);
    BCMenu* period = chart->GetSubMenu(2);
    ASSERT_TRUE(period);
    EXPECT_EQ(period->GetMenuItemID(0), kMonth);
    // The window layer finds the same objects, as update handlers see them.
    EXPECT_EQ(CMenu::FromHandle(chart->m_hMenu), chart);
    EXPECT_FALSE(chart->IsKindOf(RUNTIME_CLASS(myWBCMenu)));
    EXPECT_EQ(menu.GetSubMenu(5), nullptr);

    // A myWBCMenu gives its first-level popups its own class. The nested popup is checked for
    // BCMenu, and IsKindOf also accepts classes derived from it.
    myWBCMenu bar;
    ASSERT_TRUE(bar.LoadMenu(40002));
    EXPECT_TRUE(bar.GetSubMenu(1)->IsKindOf(RUNTIME_CLASS(myWBCMenu)));
    EXPECT_TRUE(
        CMenu::FromHandle(bar.GetSubMenu(0)->GetSubMenu(2)->m_hMenu)->IsKindOf(RUNTIME_CLASS(BCMenu)));

    BCMenu missing;
    EXPECT_FALSE(missing.LoadMenu(40003));
    EXPECT_TRUE(menu.DestroyMenu());
    // After DestroyMenu the lookup gives null and not a pointer to a popup that is gone.
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);
}

TEST_F(BCMenuTest, PicturesTextsAndTheHighlightedItem) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(40002));
    // The colour has to be set before the pictures are attached. It is unset again before the
    // picture is read below, so the transparency must already be part of the stored picture.
    menu.SetBitmapBackground(kWhite);
    // The call is made on the top menu although kDay sits in a popup, so the search goes down into
    // the submenus.
    EXPECT_TRUE(menu.ModifyODMenu(nullptr, kDay, 238));
    EXPECT_TRUE(menu.ModifyODMenuA("新月线", kMonth, 238));
    menu.UnSetBitmapBackground();
    EXPECT_FALSE(menu.ModifyODMenu(nullptr, 99999, 238));
    EXPECT_FALSE(menu.ModifyODMenu(nullptr, kWeek, 4444));  // no such bitmap
    CString text;
    menu.GetSubMenu(0)->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "日线");  // a null text keeps the caption
    menu.GetSubMenu(0)->GetSubMenu(2)->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "新月线");

    // The picture: the background colour is transparent, the rest shows.
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    // Without a third argument the item is looked up by command id; the next test passes TRUE to
    // look up by position.
    ASSERT_TRUE(menu.GetMenuItemInfo(kDay, &info));
    ASSERT_TRUE(info.hbmpItem);
    HDC canvas = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(canvas, 16, 16);
    HGDIOBJ oldTarget = SelectObject(canvas, target);
    RECT all{0, 0, 16, 16};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // A blue ground differs from both white and ink, so a see-through pixel can be told from a
    // painted one.
    FillRect(canvas, &all, blue);
    HDC pictureDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldPicture = SelectObject(pictureDc, info.hbmpItem);
    // With a constant alpha of 255 the alpha of each pixel alone decides: (1, 1) lets the blue
    // through and (8, 8) covers it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(canvas, 0, 0, 16, 16, pictureDc, 0, 0, 16, 16, blend);
    EXPECT_EQ(GetPixel(canvas, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas, 8, 8), kInk);
    // A bitmap must be selected out of its device context before it can be deleted. The item's
    // picture is borrowed from the menu, so it is deselected here but not deleted.
    SelectObject(pictureDc, oldPicture);
    DeleteDC(pictureDc);
    SelectObject(canvas, oldTarget);
    DeleteObject(target);
    DeleteObject(blue);
    DeleteDC(canvas);

    // Texts change in place; the highlighted item is the popup's default item.
    menu.CheckMenuItem(kStats, MF_CHECKED);
    EXPECT_TRUE(menu.SetMenuText(kStats, "区间统计", MF_BYCOMMAND));
    menu.GetMenuString(kStats, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "区间统计");
    // Changing the text must leave the check mark set just before in place.
    EXPECT_TRUE(menu.GetMenuState(kStats, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu.HighlightMenuItem(kCustom));
    EXPECT_TRUE(menu.GetMenuState(kCustom, MF_BYCOMMAND) & MF_DEFAULT);
    EXPECT_FALSE(menu.GetMenuState(kStats, MF_BYCOMMAND) & MF_DEFAULT);
}

TEST_F(BCMenuTest, AppendingAndDeletingKeepThePopupObjectsInStep) {
    BCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenuA(MF_STRING, 2001, "第一\t  F1", -1));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 2002, "第二", 238));
    HMENU more = ::CreatePopupMenu();
    ::AppendMenu(more, MF_STRING, 2003, "第三");
    // With MF_POPUP the second argument carries a menu handle and not a command id. The plain
    // handle made above must then come back from GetSubMenu wrapped in a BCMenu.
    EXPECT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more), "更多"));
    BCMenu* sub = menu.GetSubMenu(2);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->m_hMenu, more);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    menu.GetMenuItemInfo(1, &info, TRUE);
    EXPECT_TRUE(info.hbmpItem);

    // DeleteMenu destroys the popup behind the item as well, so the handle is no longer a menu and
    // must not be destroyed again.
    EXPECT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(more));
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.DeleteMenu(2001, MF_BYCOMMAND));
    // Two of the three items are gone, so 2002 has moved from position 1 to 0.
    EXPECT_EQ(menu.GetMenuItemID(0), 2002u);
    EXPECT_FALSE(menu.DeleteMenu(7777, MF_BYCOMMAND));
}

TEST_F(BCMenuTest, PopupsAreChosenByKeysOrByTheResponder) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(40002));
    BCMenu* chart = menu.GetSubMenu(0);
    menu.SetBitmapBackground(kWhite);
    menu.ModifyODMenu(nullptr, kDay, 238);
    menu.HighlightMenuItem(kWeek);
    // Down, Down, Right, Enter: the first item of the nested popup.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}) headless::PressKey(key);
    // TrackPopupMenu runs its own loop until the menu closes, so the keys are queued beforehand.
    // Three Downs reach the nested popup at position 2, Right opens it and Enter takes its first
    // item. TPM_RETURNCMD makes the call return that id.
    UINT chosen = static_cast<UINT>(
        chart->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, 150, 150, &m_owner));
    EXPECT_EQ(chosen, kMonth);
    {
        // While the responder is in scope it answers in place of the user: it is handed the popup
        // being shown, and the id it returns becomes the result of TrackPopupMenu.
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
            EXPECT_EQ(shown.m_hMenu, menu.GetSubMenu(1)->m_hMenu);
            return kStats;
        });
        EXPECT_EQ(static_cast<UINT>(menu.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &m_owner)),
                  kStats);
    }
}

}  // namespace
