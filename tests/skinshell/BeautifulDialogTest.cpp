// The skinned dialog base: where its boxes are with one and three boxes, non-client mouse
// messages turned into system commands, no drag from the frame of a maximised dialog, the band
// and box pixels, and the window region.

#include "SkinTestSupport.h"

#include "support/TestSupport.h"
#include "src/skinshell/BeautifulDialog.h"

#include "platform/controls/Dialog.h"
#include "platform/core/CString.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <vector>

namespace hl = platform::display::headless;
using skintest::SkinTest;

namespace {

// Creates skinned dialogs with one or three title boxes from templates registered in memory and
// checks their geometry, mouse handling, painting and region. ReplayDialog listens at both ends of
// the message path: its WindowProc takes system commands before the skin sees them, and its
// DefWindowProc takes caption presses that the skin has let through. The templates must be
// registered and the resource handle switched before a dialog is created. Points are written in
// window coordinates, then converted to screen coordinates for messages and to client coordinates
// for pixels.
constexpr UINT kPlainDialog = 5001;
constexpr UINT kFullDialog = 5002;

// `boxes` adds to WS_SYSMENU: 0 leaves only the close box, and the two box styles together give
// three. Tests take the width from the created window, not from this rectangle.
platform::ui::DialogTemplate Template(DWORD boxes) {
    platform::ui::DialogTemplate t;
    t.caption = "回放";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 200, 120};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | boxes;
    return t;
}

// Records the system commands and what reaches the default handling, acting on neither.
class ReplayDialog : public skinshell::CBeautifulDialog {
public:
    explicit ReplayDialog(UINT id) : CBeautifulDialog(id, nullptr) {}
    // The wParam of each WM_SYSCOMMAND in order of arrival; a test clears it between cases.
    std::vector<WPARAM> commands;
    std::vector<UINT> defaults;
    bool zoomed = false;

    using CBeautifulDialog::CloseFaceRect;
    using CBeautifulDialog::DrawHoverCloseButton;
    using CBeautifulDialog::DrawHoverMaxButton;
    using CBeautifulDialog::DrawHoverMinButton;
    using CBeautifulDialog::DrawNormalCloseButton;
    using CBeautifulDialog::DrawNormalMaxButton;
    using CBeautifulDialog::DrawNormalMinButton;
    using CBeautifulDialog::DrawPressCloseButton;
    using CBeautifulDialog::DrawPressMinButton;
    using CBeautifulDialog::isMouseOnCloseButton;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SYSCOMMAND) {
            commands.push_back(wParam);
            // Stopping the command here keeps SC_CLOSE from ending the dialog and SC_MAXIMIZE from
            // changing its state, so one dialog can serve a whole table of cases.
            return 0;
        }
        return CBeautifulDialog::WindowProc(message, wParam, lParam);
    }
    // A press arrives here only if the skin's own handling passed it on, so the size of `defaults`
    // tells whether a drag would have started.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCLBUTTONDOWN) {
            defaults.push_back(message);
            return 0;  // no real drag loop in the test
        }
        return CBeautifulDialog::DefWindowProc(message, wParam, lParam);
    }
};

class BeautifulDialogTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        HINSTANCE lib = platform::ui::ResourceLibrary("skintest.dll");
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kPlainDialog), Template(0));
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kFullDialog),
                                        Template(WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
        // The resource handle is global state, so the old one is kept for TearDown. Dialogs
        // created in between find their templates through `lib`.
        m_old = AfxGetResourceHandle();
        AfxSetResourceHandle(lib);
    }
    void TearDown() override {
        AfxSetResourceHandle(m_old);
        SkinTest::TearDown();
    }
    static CRect WindowRect(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        return r;
    }
    // Non-client mouse messages carry screen coordinates, so window points go through here before
    // they are packed into an lParam.
    static CPoint Screen(CWnd& w, CPoint windowPt) {
        CRect r = WindowRect(w);
        return CPoint(r.left + windowPt.x, r.top + windowPt.y);
    }
    // ClientPixel counts from the client origin, while the title band lies above it. With a client
    // area starting 30 pixels below the window's top, for example, window row 3 is asked for as
    // row -27.
    static COLORREF WindowPixel(HWND hwnd, POINT windowPt) {
        RECT wr{};
        ::GetWindowRect(hwnd, &wr);
        POINT origin{0, 0};
        ::ClientToScreen(hwnd, &origin);
        return hl::ClientPixel(hwnd, POINT{wr.left + windowPt.x - origin.x, wr.top + windowPt.y - origin.y});
    }
    HINSTANCE m_old = nullptr;
};

TEST_F(BeautifulDialogTest, BoxRectanglesWithOneAndThreeBoxes) {
    ReplayDialog plain(kPlainDialog);
    ASSERT_TRUE(plain.Create(kPlainDialog));
    Pump();
    const int w = WindowRect(plain).Width();
    // The drawn close box is 16 x 15 pixels and ends 9 pixels before the window's right edge.
    EXPECT_EQ(plain.CloseFaceRect(true), CRect(w - 25, 5, w - 9, 20));
    // A box that the style does not ask for has an empty rectangle, so no point can hit it.
    EXPECT_TRUE(plain.MaxRect().IsRectEmpty());
    EXPECT_TRUE(plain.MinRect().IsRectEmpty());

    ReplayDialog full(kFullDialog);
    ASSERT_TRUE(full.Create(kFullDialog));
    Pump();
    const int fw = WindowRect(full).Width();
    // The boxes stand 20 pixels apart, at fw - 65, fw - 45 and fw - 25. Each is 16 wide, which
    // leaves gaps of 4 pixels.
    EXPECT_EQ(full.MinRect(), CRect(fw - 65, 5, fw - 49, 20));
    EXPECT_EQ(full.MaxRect(), CRect(fw - 45, 5, fw - 29, 20));
    const int f = ::GetSystemMetrics(SM_CYFRAME);
    // The area that takes clicks is not the drawn face: it sits one pixel further right, and its
    // top follows the frame height. With a frame of 4 it covers rows 5 to 19, the same as the
    // face.
    EXPECT_EQ(full.CloseHitRect(), CRect(fw - 24, f + 1, fw - 8, f + 16));

    // The band, the light strip under it and a box outline, as painted.
    EXPECT_EQ(WindowPixel(full.m_hWnd, POINT{40, 3}), RGB(182, 0, 0));
    // This is the top left corner of the maximise box, so it shows the outline; the next point
    // lies 5 pixels right and 2 below it, inside the box.
    EXPECT_EQ(WindowPixel(full.m_hWnd, POINT{fw - 45, 5}), RGB(128, 128, 128));
    EXPECT_EQ(WindowPixel(full.m_hWnd, POINT{fw - 40, 7}), RGB(239, 239, 239));
    EXPECT_TRUE(
        hl::SaveWindowPng(full.m_hWnd, (testsupport::PictureFolder() / "skinshell_dialog.png").string()));
    plain.DestroyWindow();
    full.DestroyWindow();
}

TEST_F(BeautifulDialogTest, NonClientMouseBecomesSystemCommands) {
    ReplayDialog dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    Pump();
    const int w = WindowRect(dlg).Width();
    const int f = ::GetSystemMetrics(SM_CYFRAME);
    struct Case {
        const char* name;
        CPoint at;  // window coordinates
        bool zoomed;
        std::vector<WPARAM> commands;
    };
    // Maximise and restore use the same box, and the dialog's state decides between them. The last
    // point, w - 47, falls in the gap from w - 49 to w - 45 and must give no command.
    const Case cases[] = {
        {"close", CPoint(w - 16, f + 8), false, {SC_CLOSE}},
        {"maximise", CPoint(w - 37, 12), false, {SC_MAXIMIZE}},
        {"restore", CPoint(w - 37, 12), true, {SC_RESTORE}},
        {"minimise", CPoint(w - 57, 12), false, {SC_MINIMIZE}},
        {"caption", CPoint(60, 12), false, {}},
        {"between boxes", CPoint(w - 47, 12), false, {}},
    };
    for (const Case& c : cases) {
        dlg.commands.clear();
        // The state is changed only where it differs, through ShowWindow, because the commands
        // themselves are swallowed.
        if (c.zoomed != (dlg.IsZoomed() != FALSE)) {
            dlg.ShowWindow(c.zoomed ? SW_MAXIMIZE : SW_RESTORE);
            Pump();
        }
        // Maximising changes the width, and the boxes are placed from the right edge, so the point
        // is worked out again from the current width.
        const CPoint at = c.zoomed ? CPoint(WindowRect(dlg).Width() - 37, 12) : c.at;
        const CPoint screen = Screen(dlg, at);
        // The release is sent without a press before it, and with HTCAPTION for every case, so the
        // command depends only on the point and the state.
        dlg.SendMessage(WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(dlg.commands, c.commands) << c.name;
    }
    dlg.DestroyWindow();
}

TEST_F(BeautifulDialogTest, PressesShowFacesAndAMaximisedDialogIsNotDragged) {
    ReplayDialog dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    Pump();
    const int w = WindowRect(dlg).Width();
    const int f = ::GetSystemMetrics(SM_CYFRAME);
    CPoint close = Screen(dlg, CPoint(w - 16, f + 8));
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(close.x, close.y));
    // The point lies one pixel right of and two below the corner of the click area, inside the
    // pressed face.
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{w - 23, f + 3}), RGB(255, 255, 197)) << "pressed close face";
    CPoint minimise = Screen(dlg, CPoint(w - 57, 12));
    // The pointer moves to another box with no release in between; this one move must both light
    // the new box and reset the close box.
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(minimise.x, minimise.y));
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{w - 63, 7}), RGB(255, 255, 255)) << "hovered minimise face";
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{w - 23, 7}), RGB(239, 239, 239)) << "close back to normal";
    // Neither the press on the close box nor the move may have reached the default handling.
    EXPECT_TRUE(dlg.defaults.empty());

    CPoint caption = Screen(dlg, CPoint(60, 12));
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    EXPECT_EQ(dlg.defaults.size(), 1u) << "a restored dialog drags from its caption";
    dlg.ShowWindow(SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(dlg.IsZoomed());
    // The maximised window has another position, so the old screen point would no longer be on its
    // caption.
    caption = Screen(dlg, CPoint(60, 12));
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    // The list is not cleared in between, so a size still at 1 means that the second press was
    // held back.
    EXPECT_EQ(dlg.defaults.size(), 1u) << "a maximised one does not";
    dlg.DestroyWindow();
}

TEST_F(BeautifulDialogTest, RegionTrimsTheFrameAndIconsAndCaptionFollowTheirSetters) {
    ReplayDialog dlg(kPlainDialog);
    ASSERT_TRUE(dlg.Create(kPlainDialog));
    // A fixed size of 300 x 200 gives the region below known numbers.
    dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // GetWindowRgn copies into a region that already exists, so an empty one is made first.
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(dlg.m_hWnd, rgn), ERROR);
    // Two pixels go at the left and right and one at the top and bottom: 300 x 200 becomes (2, 1)
    // to (298, 199).
    HRGN expected = ::CreateRectRgn(2, 1, 298, 199);
    EXPECT_TRUE(::EqualRgn(rgn, expected));
    ::DeleteObject(rgn);
    ::DeleteObject(expected);

    // WM_NCACTIVATE puts WS_SYSMENU back while active and takes it away when not.
    dlg.SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_TRUE(dlg.GetStyle() & WS_SYSMENU);
    dlg.SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(dlg.GetStyle() & WS_SYSMENU);

    // Only a big icon becomes the title icon.
    std::vector<uint32_t> bits(16 * 16, 0xFF00C800u), black(16 * 16, 0xFF000000u);
    // The pixel value 0xFF00C800 is opaque RGB(0, 200, 0), the colour looked for in the title
    // below. The mask is black throughout, so the icon covers its whole square.
    HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, bits.data());
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 32, black.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    dlg.SetIcon(icon, FALSE);
    // A wParam of 1 asks for the whole frame to be painted, so the title is drawn before the pixel
    // is read.
    dlg.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_NE(WindowPixel(dlg.m_hWnd, POINT{12, 10}), RGB(0, 200, 0));
    // The result is null although a small icon was set before: the two sizes are kept apart.
    EXPECT_EQ(dlg.SetIcon(icon, TRUE), nullptr);
    EXPECT_EQ(dlg.SetIcon(icon, TRUE), icon) << "the previous big icon";
    dlg.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{12, 10}), RGB(0, 200, 0));
    dlg.SetWindowTextA("新标题");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "新标题");
    // The window goes before the icon, which it may draw until then. CreateIconIndirect copied the
    // bitmaps, so they are still the test's to delete.
    dlg.DestroyWindow();
    ::DestroyIcon(icon);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
}

}  // namespace
