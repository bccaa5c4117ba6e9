// The small controls: recorded drawing of the colour list box, the flat edit and the picture
// button, the flat edit's character filter, and the file dialog wrapper's buffers.
#include "src/blocksets/ColorListBox.h"
#include "src/blocksets/FileDialogST.h"
#include "src/blocksets/FlatEdit.h"
#include "src/blocksets/PictureButton.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/ScrollBar.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/CommonDialog.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/SysMetrics.h"

#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = uitest::hl;

// A memory context with a bitmap and a recorder.
struct RecordedDc {
    // like: the context the drawing must be compatible with (bitmaps made for a window's
    // context select only into contexts compatible with it); none: a plain memory context.
    explicit RecordedDc(int cx = 200, int cy = 100, CDC* like = nullptr) {
        dc.CreateCompatibleDC(like);
        bitmap.CreateCompatibleBitmap(like ? like : &dc, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
    }
    ~RecordedDc() { dc.SelectObject(old); }
    COLORREF Pixel(int x, int y) { return dc.GetPixel(x, y); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder;
};

class SmallControlsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400),
                        nullptr, 0);
    }
    void TearDown() override {
        m_host.DestroyWindow();
        uitest::UiTest::TearDown();
    }
    CWnd m_host;
};

// ---- CColorListBox ----

struct ItemLook {
    const char* what;
    UINT action;
    UINT state;
    bool filled;
    COLORREF fill;
    COLORREF text;
};

TEST_F(SmallControlsTest, ColorListBoxDrawsItemsInItsColours) {
    CColorListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                            CRect(10, 10, 210, 110), &m_host, 1049));
    EXPECT_EQ(list.AddItem("600000  浦发银行", 7), 0);
    EXPECT_EQ(list.GetItemData(0), 7u);
    EXPECT_EQ(list.InsertItem(0, "1       上Ａ报价", 9), 0);
    list.SetItemDataRedraw(1, 11);
    EXPECT_EQ(list.GetItemData(1), 11u);

    const ItemLook looks[] = {
        {"selected", ODA_DRAWENTIRE, ODS_SELECTED, true, RGB(0, 0, 255), RGB(255, 215, 0)},
        {"selection gained", ODA_SELECT, ODS_SELECTED, true, RGB(0, 0, 255), RGB(255, 215, 0)},
        {"selection lost", ODA_SELECT, 0, true, RGB(255, 255, 255), RGB(0, 0, 255)},
        {"plain", ODA_DRAWENTIRE, 0, false, 0, RGB(0, 0, 255)},
        {"disabled", ODA_DRAWENTIRE, ODS_DISABLED, false, 0, ::GetSysColor(COLOR_GRAYTEXT)},
    };
    for (const ItemLook& look : looks) {
        RecordedDc rec;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = 1;
        dis.itemAction = look.action;
        dis.itemState = look.state;
        dis.hDC = rec.dc.GetSafeHdc();
        dis.rcItem = RECT{0, 20, 200, 36};
        list.DrawItem(&dis);
        const auto fills = rec.recorder->CallsOf(platform::DrawKind::FillRect);
        ASSERT_EQ(fills.size(), look.filled ? 1u : 0u) << look.what << rec.recorder->Dump();
        if (look.filled) {
            EXPECT_EQ(fills[0].color, look.fill) << look.what;
            EXPECT_EQ(fills[0].rect.top, 20) << look.what;
        }
        const auto texts = rec.recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_FALSE(texts.empty()) << look.what;
        EXPECT_EQ(texts.back().textColor, look.text) << look.what;
        EXPECT_EQ(texts.back().bkMode, TRANSPARENT) << look.what;
        EXPECT_EQ(texts.back().text, testsupport::U8(u8"600000  浦发银行")) << look.what;
    }
    // A negative index draws nothing.
    RecordedDc rec;
    DRAWITEMSTRUCT none{};
    none.itemID = static_cast<UINT>(-1);
    none.itemAction = ODA_DRAWENTIRE;
    none.hDC = rec.dc.GetSafeHdc();
    list.DrawItem(&none);
    EXPECT_EQ(rec.recorder->Size(), 0u);
    // Items are as high as the menu check mark.
    MEASUREITEMSTRUCT mis{};
    list.MeasureItem(&mis);
    EXPECT_EQ(static_cast<int>(mis.itemHeight), ::GetSystemMetrics(SM_CYMENUCHECK));
}

TEST_F(SmallControlsTest, ColorListBoxFramesItselfOnItsParent) {
    CColorListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                            CRect(10, 10, 210, 110), &m_host, 1049));
    CRect window;
    list.GetWindowRect(window);
    m_host.ScreenToClient(window);
    RecordedDc rec(300, 200);
    list.DrawFrame(&rec.dc);
    const auto frames = rec.recorder->CallsOf(platform::DrawKind::FrameRect);
    ASSERT_EQ(frames.size(), 1u) << rec.recorder->Dump();
    EXPECT_EQ(frames[0].brushColor, RGB(188, 188, 188));
    EXPECT_EQ(CRect(frames[0].rect),
              CRect(window.left - 1, window.top - 1, window.right + 1, window.bottom + 1));
}

// ---- CFlatEdit ----

class CountingEdit : public CFlatEdit {
public:
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

TEST_F(SmallControlsTest, FlatEditBorderGoesAroundTheScrollBarToo) {
    for (const bool scroll : {false, true}) {
        CFlatEdit edit;
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | (scroll ? WS_VSCROLL : 0);
        ASSERT_TRUE(edit.Create(style, CRect(20, 20, 180, 80), &m_host, 1058));
        CRect client;
        edit.GetClientRect(client);
        CPoint origin(0, 0);
        edit.ClientToScreen(&origin);
        CRect window;
        edit.GetWindowRect(window);
        RecordedDc rec(300, 200);
        edit.DrawBorder(&rec.dc);
        const auto lines = rec.recorder->CallsOf(platform::DrawKind::Line);
        ASSERT_EQ(lines.size(), 4u) << rec.recorder->Dump();
        EXPECT_EQ(lines[0].penColor, RGB(188, 188, 188));
        EXPECT_EQ(lines[0].penWidth <= 1, true);
        // left top -> left bottom -> right bottom -> right top -> left top
        const CRect expected =
            scroll ? CRect(0, 0, window.Width(), window.Height())
                   : CRect(CPoint(origin.x - window.left, origin.y - window.top), client.Size());
        EXPECT_EQ(CPoint(lines[0].points[0]), CPoint(expected.left, expected.top)) << scroll;
        EXPECT_EQ(CPoint(lines[1].points[0]), CPoint(expected.left, expected.bottom - 1)) << scroll;
        EXPECT_EQ(CPoint(lines[2].points[0]), CPoint(expected.right - 1, expected.bottom - 1)) << scroll;
        EXPECT_EQ(CPoint(lines[3].points[0]), CPoint(expected.right - 1, expected.top)) << scroll;
        EXPECT_EQ(CPoint(lines[3].points[1]), CPoint(expected.left, expected.top)) << scroll;
        if (scroll) {
            EXPECT_GT(expected.Width(), client.Width() + 10);  // the bar is inside the border
        }
        edit.DestroyWindow();
    }
}

TEST_F(SmallControlsTest, FlatEditFilterBeepsAtRefusedCharacters) {
    CountingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 20, 180, 44), &m_host, 1058));
    edit.SetValidChars("0123456789");
    edit.SetFocus();
    hl::TypeGbk("12a3");
    hl::PumpPending();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "123");
    EXPECT_EQ(edit.beeps, 1);
    // A two-byte character is refused whole: one beep, neither byte reaches the edit.
    hl::TypeGbk("4银5");
    hl::PumpPending();
    edit.GetWindowText(text);
    EXPECT_EQ(text, "12345");
    EXPECT_EQ(edit.beeps, 2);
    // Backspace, Ctrl+C and Ctrl+V pass.
    for (UINT ch : {3u, 8u, 22u}) EXPECT_TRUE(edit.Accepts(ch)) << ch;
    EXPECT_FALSE(edit.Accepts('x'));
    hl::TypeGbk("\b");
    hl::PumpPending();
    edit.GetWindowText(text);
    EXPECT_EQ(text, "1234");
    EXPECT_EQ(edit.beeps, 2);
    // Without accepted characters everything goes.
    edit.SetValidChars("");
    EXPECT_TRUE(edit.Accepts('x'));
    edit.SetTextMargins(5);
    EXPECT_EQ(LOWORD(edit.GetMargins()), 5);
    EXPECT_EQ(HIWORD(edit.GetMargins()), 1);
    edit.SetTipText("代码");
    EXPECT_NE(edit.GetToolTip(), nullptr);
}

// ---- CPictureButton ----

TEST_F(SmallControlsTest, PictureButtonFacesAndPress) {
    blocksets::CPictureButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(30, 30, 60, 50), &m_host, 77));
    // No bitmap: the face is 0x3C3C3C.
    {
        RecordedDc rec(40, 30);
        button.DrawFace(&rec.dc, CRect(0, 0, 30, 20));
        EXPECT_EQ(rec.Pixel(5, 5), RGB(60, 60, 60));
        const auto blits = rec.recorder->CallsOf(platform::DrawKind::Blit);
        ASSERT_EQ(blits.size(), 1u) << rec.recorder->Dump();
        EXPECT_EQ(blits[0].rop3, static_cast<DWORD>(SRCCOPY));
    }
    // Normal and hover bitmaps; the button fits the normal one.
    CClientDC window(&m_host);
    RecordedDc paint(40, 40, &window);
    CBitmap normal;
    CBitmap hover;
    normal.CreateCompatibleBitmap(&window, 24, 16);
    hover.CreateCompatibleBitmap(&window, 24, 16);
    {
        CDC mem;
        mem.CreateCompatibleDC(&window);
        CBitmap* old = mem.SelectObject(&normal);
        mem.FillSolidRect(0, 0, 24, 16, RGB(200, 0, 0));
        mem.SelectObject(&hover);
        mem.FillSolidRect(0, 0, 24, 16, RGB(0, 200, 0));
        mem.SelectObject(old);
    }
    button.SetBitmaps(&normal, &hover);
    CRect client;
    button.GetClientRect(client);
    EXPECT_EQ(client.Size(), CSize(24, 16));
    button.DrawFace(&paint.dc, client);
    EXPECT_EQ(paint.Pixel(3, 3), RGB(200, 0, 0));
    button.m_bHover = 1;
    button.DrawFace(&paint.dc, client);
    EXPECT_EQ(paint.Pixel(3, 3), RGB(0, 200, 0));
    button.m_bHover = 0;
    // Transparent drawing leaves the key colour out.
    button.SetTransparentColor(RGB(200, 0, 0));
    paint.dc.FillSolidRect(0, 0, 40, 40, RGB(1, 2, 3));
    paint.recorder->Clear();
    button.DrawFace(&paint.dc, client);
    EXPECT_EQ(paint.Pixel(3, 3), RGB(1, 2, 3));
    button.m_bTransparent = 0;

    // The pointer over it: hover face on screen; a press moves it 1 pixel right and down.
    const POINT centre = hl::ClientToScreenPt(button.GetSafeHwnd(), POINT{12, 8});
    hl::MouseMove(centre);
    hl::PumpPending();
    EXPECT_EQ(button.m_bHover, 1);
    EXPECT_EQ(hl::ClientPixel(button.GetSafeHwnd(), POINT{3, 3}), RGB(0, 200, 0));
    CRect before;
    button.GetWindowRect(before);
    hl::MouseDown(centre);
    hl::PumpPending();
    CRect pressed;
    button.GetWindowRect(pressed);
    EXPECT_EQ(pressed.TopLeft(), before.TopLeft() + CPoint(1, 1));
    hl::MouseUp(centre);
    hl::PumpPending();
    CRect released;
    button.GetWindowRect(released);
    EXPECT_EQ(released.TopLeft(), before.TopLeft());
    // Leaving: the normal face again.
    hl::MouseMove(POINT{5, 5});
    hl::PumpPending();
    EXPECT_EQ(button.m_bHover, 0);
    EXPECT_EQ(hl::ClientPixel(button.GetSafeHwnd(), POINT{3, 3}), RGB(200, 0, 0));
}

// ---- CFileDialogST ----

void Fill(CFileDialogST& dialog, std::initializer_list<const char*> parts, char separator) {
    std::memset(dialog.m_szFile, 0, sizeof dialog.m_szFile);
    size_t at = 0;
    for (const char* part : parts) {
        std::memcpy(dialog.m_szFile + at, part, std::strlen(part));
        at += std::strlen(part) + 1;
        if (separator) dialog.m_szFile[at - 1] = separator;
    }
    if (separator) dialog.m_szFile[at - 1] = 0;
}

std::vector<std::string> Walk(const CFileDialogST& dialog) {
    std::vector<std::string> paths;
    POSITION pos = dialog.FirstChosen();
    while (pos && paths.size() < 300) paths.emplace_back(dialog.NextChosenPath(pos).GetString());
    return paths;
}

TEST_F(SmallControlsTest, NextChosenPathWalksBothBufferStyles) {
    CFileDialogST dialog(TRUE, "ebk", nullptr, OFN_ALLOWMULTISELECT);
    EXPECT_EQ(dialog.m_ofn.Flags & OFN_EXPLORER, OFN_EXPLORER);
    Fill(dialog, {"C:\\dir", "a.txt", "b.txt"}, 0);
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\b.txt"}));
    // A folder that ends with a separator gets none more.
    Fill(dialog, {"C:\\", "a.txt"}, 0);
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"C:\\a.txt"}));
    // A single selection: the whole buffer is the path.
    Fill(dialog, {"C:\\dir\\a.txt"}, 0);
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"C:\\dir\\a.txt"}));
    // A folder whose last character has the trail byte 0x5C still gets its separator.
    Fill(dialog, {"D:\\数据\\表", "x.ebk"}, 0);
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"D:\\数据\\表\\x.ebk"}));

    // Blank-separated, without the explorer style.
    dialog.m_ofn.Flags = OFN_ALLOWMULTISELECT;
    Fill(dialog, {"C:\\dir", "a.txt", "b.txt"}, ' ');
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\b.txt"}));
    // Without the multiple-selection flag the buffer is one path.
    dialog.m_ofn.Flags = OFN_EXPLORER;
    Fill(dialog, {"C:\\dir", "a.txt"}, 0);
    EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"C:\\dir"}));
    // Nothing chosen.
    std::memset(dialog.m_szFile, 0, sizeof dialog.m_szFile);
    EXPECT_EQ(dialog.FirstChosen(), nullptr);
}

TEST_F(SmallControlsTest, NextChosenPathStaysInsideItsBuffer) {
    CFileDialogST dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    // Names to the last byte, no terminating zero pair: the walk stops at the buffer's end.
    std::memset(dialog.m_szFile, 'n', sizeof dialog.m_szFile);
    dialog.m_szFile[3] = 0;
    for (int i = 10; i < CFileDialogST::kBufferSize; i += 10) dialog.m_szFile[i] = 0;
    const std::vector<std::string> paths = Walk(dialog);
    ASSERT_FALSE(paths.empty());
    EXPECT_LT(paths.size(), 30u);
    EXPECT_EQ(paths.front(), "nnn\\nnnnnn");
    for (const std::string& p : paths) EXPECT_LE(p.size(), static_cast<size_t>(CFileDialogST::kBufferSize));
    // The blank style too.
    dialog.m_ofn.Flags = OFN_ALLOWMULTISELECT;
    std::memset(dialog.m_szFile, 'm', sizeof dialog.m_szFile);
    dialog.m_szFile[2] = ' ';
    EXPECT_EQ(Walk(dialog).size(), 1u);
}

TEST_F(SmallControlsTest, FileDialogBuffersAndResults) {
    // The initial name is cut to 259 bytes without splitting a character.
    std::string name(258, 'a');
    name += "银行";
    CFileDialogST cut(FALSE, "ebk", name.c_str(), OFN_OVERWRITEPROMPT, "导出文件\0*.ebk\0\0", &m_host);
    EXPECT_EQ(std::strlen(cut.m_szFile), 258u);
    EXPECT_EQ(cut.m_ofn.hwndOwner, m_host.GetSafeHwnd());
    EXPECT_EQ(cut.m_ofn.nMaxFile, 260u);

    CFileDialogST dialog(TRUE, "ebk", "start.ebk", OFN_FILEMUSTEXIST, "导出文件\0*.ebk\0\0", &m_host);
    {
        platform::ui::ScopedCommonDialogResponder answer(
            [](const platform::ui::CommonDialogRequest&) -> std::optional<platform::ui::CommonDialogReply> {
                return platform::ui::CommonDialogReply{true, {}};
            });
        EXPECT_EQ(dialog.ShowDialog(), IDCANCEL);
    }
    EXPECT_EQ(dialog.GetChosenPath(), "start.ebk");
    const CString chosen = CString(g_MyExePath) + "导出\\银行股.ebk";
    {
        platform::ui::ScopedCommonDialogResponder answer(
            [&](const platform::ui::CommonDialogRequest& request)
                -> std::optional<platform::ui::CommonDialogReply> {
                EXPECT_EQ(request.kind, platform::ui::CommonDialogRequest::Kind::Save);
                platform::ui::CommonDialogReply reply;
                reply.answer.paths = {chosen.GetString()};
                return reply;
            });
        dialog.m_bOpenFileDialog = 0;
        EXPECT_EQ(dialog.ShowDialog(), IDOK);
    }
    EXPECT_EQ(dialog.GetChosenPath(), chosen);
    EXPECT_EQ(dialog.GetChosenTitle(), "银行股.ebk");
    // The parts of a path.
    std::memset(dialog.m_szFile, 0, sizeof dialog.m_szFile);
    std::strcpy(dialog.m_szFile, "D:\\导出\\银行股.ebk");
    EXPECT_EQ(dialog.GetChosenName(), "银行股");
    EXPECT_EQ(dialog.GetChosenExt(), ".ebk");
    EXPECT_EQ(dialog.GetChosenDrive(), "D:");
    EXPECT_EQ(dialog.GetChosenFolder(), "D:\\导出\\");
    EXPECT_EQ(dialog.IsReadOnlyChosen(), 0);

    {
        platform::ui::ScopedCommonDialogResponder answer(
            [](const platform::ui::CommonDialogRequest& request)
                -> std::optional<platform::ui::CommonDialogReply> {
                EXPECT_EQ(request.kind, platform::ui::CommonDialogRequest::Kind::Folder);
                platform::ui::CommonDialogReply reply;
                reply.answer.paths = {g_MyExePath};
                return reply;
            });
        EXPECT_EQ(dialog.BrowseFolder("选择目录", g_MyExePath, 0, &m_host), 1);
    }
    EXPECT_FALSE(dialog.GetBrowsedFolder().IsEmpty());
}

}  // namespace
