// A picture of the skinned button, the coloured list, the small controls and the text pane in
// their states, written to widgets_controls_gallery.png beside the test program for a person
// to look at. The button faces are nine-grids generated here (a lighter frame around a face).

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/widgets/ColorButton.h"
#include "src/widgets/ListCtrlColor.h"
#include "src/widgets/NumEdit.h"
#include "src/widgets/SkinButton.h"
#include "src/widgets/TxtButton.h"
#include "src/widgets/TxtRichEdit.h"
#include "support/TestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/GdiClasses.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

namespace hl = platform::display::headless;

namespace {

constexpr int kControlsGalleryTestW = 720;
// The text pane ends at (710, 410), which leaves 10 pixels free to the right and below.
constexpr int kControlsGalleryTestH = 420;

// A 16 x 16 face: a 1-pixel frame, a 4-pixel band of the frame's colour fading into the face.
std::string WriteFace(const std::filesystem::path& folder, const char* name, COLORREF frame, COLORREF face) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(s);
    const auto set = [&](COLORREF c) {
        cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    };
    set(frame);
    cairo_paint(cr);
    set(face);
    // Leaves a one-pixel ring of the frame colour; on whole pixel coordinates the edges stay
    // sharp, with nothing blended.
    cairo_rectangle(cr, 1, 1, 14, 14);
    cairo_fill(cr);
    cairo_destroy(cr);
    const std::string path = (folder / name).string();
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
}

class Gallery : public CWnd {
public:
    // Must be created before the window is painted, because OnPaint selects it for the captions.
    CFont font;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        // Covers the whole client area, since OnEraseBkgnd reports the background as done without
        // drawing it.
        dc.FillSolidRect(0, 0, kControlsGalleryTestW, kControlsGalleryTestH, RGB(24, 24, 24));
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(200, 200, 200));
        const struct {
            int x, y;
            const char* text;
        } captions[] = {
            {10, 6, "CSkinButton: 普通 / 悬停 / 按下 / 禁用"},
            {10, 76, "CListCtrlColor (第2行选中, 列与单元格颜色)"},
            {470, 76, "CColorButton"},
            {470, 150, "CTxtButton: 普通 / 选中 / 禁用"},
            {470, 250, "CNumEdit"},
            {10, 300, "CTxtRichEdit"},
        };
        for (const auto& c : captions) dc.TextOut(c.x, c.y, c.text);
        dc.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(ControlsGalleryTest, EveryControlInItsStates) {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    g_MyGetDefaultUiColor(g_MyUiColor);
    const auto folder = testsupport::MakeTempDir("gallery");

    // Declared before the controls, so the controls are destroyed first, while their parent object
    // still exists.
    Gallery gallery;
    ASSERT_TRUE(gallery.font.CreatePointFont(90, "宋体"));
    ASSERT_TRUE(gallery.CreateEx(0, nullptr, "gallery", WS_POPUP | WS_VISIBLE, 100, 80, kControlsGalleryTestW,
                                 kControlsGalleryTestH, nullptr, nullptr));

    // Skinned buttons, one per state.
    const std::string normal = WriteFace(folder, "n.png", RGB(90, 90, 90), RGB(57, 57, 57));
    const std::string hover = WriteFace(folder, "h.png", RGB(0, 120, 215), RGB(70, 70, 70));
    const std::string press = WriteFace(folder, "p.png", RGB(0, 90, 170), RGB(40, 40, 40));
    const std::string disable = WriteFace(folder, "d.png", RGB(60, 60, 60), RGB(45, 45, 45));
    const std::string icon = WriteFace(folder, "i.png", RGB(255, 200, 0), RGB(220, 40, 40));
    // The index stands for the state shown: 0 normal, 1 hovered, 2 pressed, 3 disabled. All four
    // buttons get the same set of faces, and their states are set further down.
    CSkinButton buttons[4];
    const char* labels[4] = {"消息", "免责声明", "预警", "服务器"};
    for (int i = 0; i < 4; ++i) {
        buttons[i].SetButtonImagesPath(normal.c_str(), hover.c_str(), press.c_str(), disable.c_str());
        buttons[i].SetIconPath(icon.c_str());
        // A step of 120 with a width of 110 leaves gaps of 10: button 1 spans x from 130 to 240.
        ASSERT_TRUE(buttons[i].Create(labels[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                      CRect(10 + i * 120, 26, 120 + i * 120, 56), &gallery, 10 + i));
    }
    buttons[3].EnableWindow(FALSE);
    // BM_SETSTATE gives the pressed look without a click, so no command is sent to the parent.
    buttons[2].SendMessage(BM_SETSTATE, TRUE, 0);

    // The coloured list.
    CListCtrlColor list;
    // LVS_SHOWSELALWAYS keeps the selected row marked although the focus ends up on the gallery
    // window.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 96, 450, 290),
                            &gallery, 20));
    list.SetBkColor(RGB(0, 0, 0));
    list.SetTextColor(RGB(230, 230, 230));
    list.SetHeaderHeight(1.5f);
    list.InsertColumn(0, "代码", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "名称", LVCFMT_CENTER, 90);
    list.InsertColumn(2, "现价", LVCFMT_RIGHT, 80);
    list.InsertColumn(3, "涨跌", LVCFMT_RIGHT, 80);
    // The widths add up to 430, which fits into the 440 pixels of the list.
    list.InsertColumn(4, "成交量", LVCFMT_RIGHT, 100);
    const char* rows[][5] = {{"600000", "浦发银行", "10.52", "+0.12", "182340"},
                             {"600036", "招商银行", "35.18", "-0.44", "90211"},
                             {"000001", "平安银行", "12.07", "+0.03", "310554"},
                             {"000858", "五粮液", "152.30", "-1.20", "22718"},
                             {"601318", "中国平安", "48.66", "+0.58", "77102"}};
    for (int r = 0; r < 5; ++r) {
        list.InsertItem(r, rows[r][0]);
        for (int c = 1; c < 5; ++c) list.SetItemText(r, c, rows[r][c]);
        const bool up = rows[r][3][0] == '+';
        // These colour setters take the column first and the row second, the reverse of
        // SetItemText. Row 1 has the change "-0.44", so its price and change cells turn green; a
        // leading plus gives red.
        list.SetItemTextColor(2, r, up ? RGB(255, 60, 60) : RGB(0, 230, 0));
        list.SetItemTextColor(3, r, up ? RGB(255, 60, 60) : RGB(0, 230, 0));
    }
    list.SetColTextColor(1, RGB(255, 255, 0));
    list.SetColColor(4, RGB(20, 20, 50));
    list.SetItemColor(2, 3, RGB(60, 0, 0));
    list.SetRowHeigt(22);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    // Swatches, text buttons, number edit.
    CColorButton swatches[4];
    // A COLORREF holds red in the lowest byte. The greys read the same either way, while red goes
    // through RGB to get the order right.
    const COLORREF colours[4] = {0x808080, 0xFFFFFF, 0x000000, RGB(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        swatches[i].m_color = colours[i];
        swatches[i].m_bMarked = i != 3;
        ASSERT_TRUE(swatches[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                       CRect(470 + i * 50, 96, 510 + i * 50, 126), &gallery, 30 + i));
    }
    CTxtButton text[3];
    const char* texts[3] = {"公司概况", "财务分析", "股东研究"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(text[i].Create(texts[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                   CRect(470 + i * 80, 170, 545 + i * 80, 200), &gallery, 40 + i));
    // Setting the field requests no repaint, so it has to be in place before messages are pumped
    // and the button is painted.
    text[1].m_bSelect = 1;
    text[2].EnableWindow(FALSE);
    CNumEdit number;
    ASSERT_TRUE(number.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(470, 270, 620, 292),
                              &gallery, 50));
    number.SetWindowText("12.500");
    // Only a control that holds the focus can lose it, and the loss is what turns "12.500" into
    // "12.5".
    number.SetFocus();
    gallery.SetFocus();  // tidied on the way out: "12.5"

    // The text pane.
    CTxtRichEdit pane;
    // ES_READONLY stops typing, not SetWindowText, so the text can still be filled in below.
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(10, 320, 710, 410),
                            &gallery, 60));
    pane.ApplyColor(RGB(0, 0, 0), RGB(230, 230, 160));
    pane.SetWindowText("公司概况：本公司主营业务为商业银行业务。\r\n注册资本 293.52 亿元，总部设于上海。");
    pane.SetTextCenter();

    // Lets the windows paint first; the second pump handles the mouse move that makes button 1
    // hovered.
    hl::PumpPending(500);
    hl::MoveToClient(buttons[1].m_hWnd, POINT{30, 10});
    hl::PumpPending(500);

    CString tidied;
    number.GetWindowText(tidied);
    EXPECT_EQ(tidied, CString("12.5"));
    // Checked before the picture is saved, so that a missing hover state fails the test and is not
    // left for the viewer to notice.
    EXPECT_TRUE(buttons[1].IsHovered());
    EXPECT_TRUE(hl::SaveWindowPng(gallery.m_hWnd,
                                  (testsupport::PictureFolder() / "widgets_controls_gallery.png").string()));
}

}  // namespace
