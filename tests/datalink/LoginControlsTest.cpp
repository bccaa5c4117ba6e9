// The login-dialog controls: the link's colours and underline (recorded drawing), the server
// box's hover repainting exactly the two items whose look changes, the picture field's layout
// and image, and the skin button's state images, which need the focus to show hover.
#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/ComboBoxCheck.h"
#include "src/datalink/PicEditCtrl.h"
#include "src/datalink/SkinBtn.h"

#include "tests/datalink/LoginUiSupport.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include <memory>

namespace {

using logintest::hl::ClientPixel;

class LoginControlsTest : public logintest::LoginUiTest {
protected:
    void SetUp() override {
        LoginUiTest::SetUp();
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500),
                        nullptr, 0);
    }
    void TearDown() override {
        m_host.DestroyWindow();
        LoginUiTest::TearDown();
    }
    CWnd m_host;
};

TEST_F(LoginControlsTest, LinksShareTheHandCursor) {
    testsupport::InstallSkinImages();
    HCURSOR hand = CButtonHperlink::HandCursor();
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 0u);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
}

TEST_F(LoginControlsTest, LinkColoursAndUnderline) {
    struct Case {
        int useColor;
        int noUnderline;
        COLORREF text;  // expected text and line colour
        bool line;
    };
    const COLORREF blue = RGB(60, 55, 233);
    for (const Case& c : {Case{1, 0, blue, true}, Case{0, 0, RGB(0, 0, 0), true}, Case{1, 1, blue, false}}) {
        SCOPED_TRACE(testing::Message() << c.useColor << c.noUnderline);
        CButtonHperlink link;
        ASSERT_TRUE(link.Create("主站测速", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 210, 40),
                                &m_host, 108));
        link.m_clrText = blue;
        link.m_bUseColor = c.useColor;
        link.m_bNoUnderline = c.noUnderline;

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 200, 30);
        CBitmap* old = dc.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        DRAWITEMSTRUCT dis{ODT_BUTTON,      108, 0, ODA_DRAWENTIRE, 0, link.m_hWnd, dc.GetSafeHdc(),
                           {0, 0, 200, 30}, 0};
        link.DrawItem(&dis);
        dc.SelectObject(old);

        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u) << recorder->Dump();
        EXPECT_EQ(texts[0].text, testsupport::U8(u8"主站测速"));
        EXPECT_EQ(texts[0].textColor, c.text);
        EXPECT_EQ(texts[0].fontHeight, 13);
        const auto lines = recorder->CallsOf(platform::DrawKind::Line);
        ASSERT_EQ(lines.size(), c.line ? 1u : 0u) << recorder->Dump();
        if (c.line) {
            EXPECT_EQ(lines[0].penColor, c.text);
            EXPECT_EQ(lines[0].points[0].x, 0);
            EXPECT_EQ(lines[0].points[0].y, lines[0].points[1].y);
            EXPECT_GT(lines[0].points[1].x, 20);  // as wide as the text, not the button
            EXPECT_LT(lines[0].points[1].x, 200);
        }
        link.DestroyWindow();
    }
}

TEST_F(LoginControlsTest, ServerBoxHoverRepaintsExactlyTheTwoItems) {
    CComboBoxCheck box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                           CRect(10, 10, 250, 300), &m_host, 8025));
    for (const char* name : {"北京服务器", "上海服务器", "广州服务器", "深圳服务器"}) box.AddItem(name);
    ASSERT_EQ(box.m_items.GetSize(), 4);
    EXPECT_EQ(box.m_items[2]->nIndex, 2);
    EXPECT_EQ(box.m_nHotItem, CComboBoxCheck::kNoItem);
    box.ShowDropDown(TRUE);
    logintest::hl::PumpPending();
    HWND list = ::FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);

    auto itemRect = [list](int i) {
        RECT r{};
        ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    EXPECT_EQ(itemRect(1).bottom - itemRect(1).top, CComboBoxCheck::kItemHeight);
    auto pointerOver = [&](int i) {
        const RECT r = itemRect(i);
        POINT pt{r.left + 20, (r.top + r.bottom) / 2};
        ::ClientToScreen(list, &pt);
        ::SetCursorPos(pt.x, pt.y);
    };
    auto askColours = [&] {
        HDC dc = ::GetDC(list);
        box.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(list));
        ::ReleaseDC(list, dc);
    };

    pointerOver(1);
    askColours();
    EXPECT_EQ(box.m_nHotItem, 1);
    ::ValidateRect(list, nullptr);
    pointerOver(2);
    askColours();
    EXPECT_EQ(box.m_nHotItem, 2);
    EXPECT_EQ(box.m_nLastHotItem, 1);
    RECT dirty{};
    ASSERT_TRUE(::GetUpdateRect(list, &dirty, FALSE));
    const RECT one = itemRect(1), two = itemRect(2);
    EXPECT_EQ(dirty.top, one.top);
    EXPECT_EQ(dirty.bottom, two.bottom);
    // The pointer staying on the item repaints nothing more.
    ::ValidateRect(list, nullptr);
    askColours();
    EXPECT_FALSE(::GetUpdateRect(list, &dirty, FALSE));
    box.ShowDropDown(FALSE);
    box.SetCurSel(0);
    logintest::hl::PumpPending();
    ASSERT_TRUE(logintest::hl::SaveWindowPng(m_host.m_hWnd, logintest::PngPath("server_box")));
}

TEST_F(LoginControlsTest, PictureFieldLayoutAndImage) {
    const auto image = testsupport::ProgramFolder() / "pic_field.bmp";
    logintest::WriteSolidBmp(image, 20, 20, RGB(200, 30, 30));
    CPicEditCtrl field(11);
    field.m_bPassword = 1;
    field.SetImagePath(CString(g_MyExePath) + "pic_field.bmp");
    ASSERT_TRUE(field.Create("hello world", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 54), &m_host, 65535));
    ASSERT_TRUE(::IsWindow(field.m_edit.m_hWnd));
    EXPECT_EQ(field.m_edit.GetDlgCtrlID(), 11);
    EXPECT_TRUE(field.m_edit.GetStyle() & ES_PASSWORD);
    CRect inner;
    field.m_edit.GetWindowRect(&inner);
    field.ScreenToClient(&inner);
    EXPECT_EQ(inner, CRect(1, 1, 163, 33));  // 200 wide: a field of 162
    field.m_edit.ShowWindow(SW_HIDE);        // the pixels below are the control's own
    field.Invalidate();
    logintest::hl::PumpPending();
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{0, 20}), RGB(185, 185, 185));
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{2, 20}), RGB(255, 255, 255));
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{166, 10}), RGB(255, 255, 255));
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{167, 10}), RGB(200, 30, 30));  // the image from x = 167
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{186, 10}), RGB(200, 30, 30));
    EXPECT_EQ(ClientPixel(field.m_hWnd, POINT{187, 10}), RGB(255, 255, 255));
}

TEST_F(LoginControlsTest, SkinButtonShowsHoverOnlyWithTheFocus) {
    const COLORREF colours[4] = {RGB(10, 10, 200), RGB(10, 200, 10), RGB(200, 10, 10), RGB(90, 90, 90)};
    const char* names[4] = {"normal.bmp", "hover.bmp", "pressed.bmp", "disabled.bmp"};
    const auto folder = testsupport::ProgramFolder() / "skinbtn";
    CString paths[4];
    for (int i = 0; i < 4; ++i) {
        logintest::WriteSolidBmp(folder / names[i], 60, 20, colours[i]);
        paths[i] = CString(g_MyExePath) + "skinbtn\\" + names[i];
    }
    CSkinBtn button;
    CButton other;
    ASSERT_TRUE(
        other.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(300, 10, 360, 30), &m_host, 2));
    ASSERT_TRUE(
        button.Create("登陆", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 30), &m_host, 8032));
    button.SetStateImages(paths[0], paths[1], paths[2], paths[3]);
    EXPECT_EQ(button.m_nStyle, 4);
    other.SetFocus();
    logintest::hl::PumpPending();
    const POINT inside = logintest::hl::ClientToScreenPt(button.m_hWnd, POINT{30, 10});
    const POINT away = logintest::hl::ClientToScreenPt(m_host.m_hWnd, POINT{250, 250});

    // Under the pointer without the focus: still the normal image.
    logintest::hl::MouseMove(inside);
    logintest::hl::PumpPending();
    EXPECT_EQ(button.m_bHover, 1);
    EXPECT_EQ(ClientPixel(button.m_hWnd, POINT{30, 10}), colours[0]);
    // With the focus the hover image shows; pressed shows the pressed one.
    button.SetFocus();
    button.Invalidate();
    logintest::hl::PumpPending();
    EXPECT_EQ(ClientPixel(button.m_hWnd, POINT{30, 10}), colours[1]);
    logintest::hl::MouseDown(inside);
    logintest::hl::PumpPending();
    EXPECT_EQ(ClientPixel(button.m_hWnd, POINT{30, 10}), colours[2]);
    logintest::hl::MouseUp(inside);
    // Leaving: the timer notices and the hover ends.
    logintest::hl::MouseMove(away);
    EXPECT_TRUE(logintest::hl::PumpUntil([&] { return button.m_bHover == 0; }));
    logintest::hl::PumpPending();
    EXPECT_EQ(ClientPixel(button.m_hWnd, POINT{30, 10}), colours[0]);
    button.EnableWindow(FALSE);
    logintest::hl::PumpPending();
    EXPECT_EQ(button.m_bEnabled, 0);
    EXPECT_EQ(ClientPixel(button.m_hWnd, POINT{30, 10}), colours[3]);
}

}  // namespace
