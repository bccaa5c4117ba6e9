// The owner-drawn list box (the back colour below the last item, the selected and unselected
// colours, item texts owned and freed by the box, items added some other way drawn without
// text) and the dialog bar (one brush and pen shared by every bar, children never painted
// over, replaced only on the thread that made them, the data exchange at initialisation).

#include "LegacyTestSupport.h"

#include "src/legacyctl/MyDialogBar.h"
#include "src/legacyctl/MyListBox.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <thread>

namespace hl = platform::display::headless;
using legacytest::HostWnd;
using legacytest::LegacyTest;
using legacytest::Near;

namespace {

// COLORREF stores blue, green, red from the high byte down, so 0xFAD2D2 is a light blue and
// 0x0000C8 a red.
constexpr COLORREF kBack = 0xFAD2D2;
constexpr COLORREF kSelected = 0x0000C8;
constexpr COLORREF kText = 0x0A320A;

class ListBoxTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 500, 400)));
        host_.SetFocus();
    }
    void TearDown() override {
        // The host goes first, taking its child windows with it, so that the base class still
        // pumps the messages this leaves behind.
        host_.DestroyWindow();
        LegacyTest::TearDown();
    }
    // A list whose client area is 100 pixels high, items 16 high.
    void MakeList(CMyListBox& list) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                                CRect(10, 10, 210, 110), &host_, 1500));
        CRect window, client;
        list.GetWindowRect(&window);
        list.GetClientRect(&client);
        // Adds the height the frame takes to the wanted 100. If a window 100 high had a client
        // area of 98, it would be made 102 high.
        list.MoveWindow(10, 10, window.Width(), 100 + window.Height() - client.Height());
        list.SetItemHeight(0, 16);
    }
    HostWnd host_;
};

TEST_F(ListBoxTest, ThreeItemsFillTheAreaFromY48DownAndShowTheirColours) {
    CMyListBox list;
    MakeList(list);
    for (const char* text : {"600000", "000001", "300750"}) list.AppendString(text);
    // Item 2 covers y 32 to 47, and the three items end at 3 x 16 = 48. The rows below sample both
    // sides of these edges, where an error of one pixel would show.
    list.SetCurSel(2);
    list.Invalidate();
    Pump();
    CRect client;
    list.GetClientRect(&client);
    ASSERT_EQ(client.Height(), 100);
    const int x = client.right - 2;  // right of every text
    struct Row {
        int y;
        COLORREF colour;
    } rows[] = {{0, kBack},      {15, kBack}, {16, kBack}, {32, kSelected},
                {47, kSelected}, {48, kBack}, {70, kBack}, {99, kBack}};
    for (const Row& row : rows)
        EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, row.y}), row.colour) << "y " << row.y;
    // The texts in the text colour, on the selected colour too.
    for (int item : {0, 2}) {
        // One pixel close to the text colour is enough. The wide tolerance of 40 allows for
        // smoothed glyph edges, which blend the text with its background.
        bool ink = false;
        for (int y = item * 16; y < item * 16 + 16 && !ink; ++y)
            for (int px = 4; px < 60 && !ink; ++px)
                ink = Near(hl::ClientPixel(list.m_hWnd, POINT{px, y}), kText, 40);
        EXPECT_TRUE(ink) << "item " << item;
    }
}

TEST_F(ListBoxTest, TextCopiesAreOwnedAndFreed) {
    CMyListBox list;
    MakeList(list);
    for (const char* text : {"a", "b", "c", "d"}) list.AppendString(text);
    EXPECT_EQ(list.OwnedCopies(), 4u);
    // The item data is a pointer to the box's own CString, not the characters themselves, hence
    // the cast before the comparison.
    EXPECT_STREQ(*reinterpret_cast<const CString*>(list.GetItemData(1)), "b");
    list.DeleteString(1);
    EXPECT_EQ(list.OwnedCopies(), 3u);
    // An item added without AppendString: its data is no copy of the box (null here).
    const int raw = list.AddString("raw");
    list.SetItemData(raw, 0);
    // Without a selection the raw row must show the plain back colour, so any other pixel in it
    // would be text.
    list.SetCurSel(-1);
    list.Invalidate();
    Pump();
    for (int y = raw * 16; y < raw * 16 + 16; ++y)
        for (int px = 0; px < 100; ++px)
            ASSERT_EQ(hl::ClientPixel(list.m_hWnd, POINT{px, y}), kBack) << "no text: " << px << "," << y;
    list.DeleteString(static_cast<UINT>(raw));
    EXPECT_EQ(list.OwnedCopies(), 3u) << "only the box's own copies are freed";
    list.ResetContent();
    EXPECT_EQ(list.OwnedCopies(), 0u);
    // Destroying the window frees what is left.
    list.AppendString("e");
    list.AppendString("f");
    // The C++ object outlives its window, so the count can still be read after the window is gone.
    list.DestroyWindow();
    EXPECT_EQ(list.OwnedCopies(), 0u);
}

TEST_F(ListBoxTest, SubclassingMakesItOwnerDrawnAndUnsorted) {
    // Created sorted and without a border, scroll bar or notifications, so the styles checked
    // below must come from the subclassing. Adding "b" before "a" then shows that sorting is
    // really off.
    HWND hwnd = ::CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_OWNERDRAWFIXED, 0,
                                 0, 100, 80, host_.m_hWnd, reinterpret_cast<HMENU>(1501), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    CMyListBox list;
    ASSERT_TRUE(list.SubclassWindow(hwnd));
    const DWORD style = list.GetStyle();
    EXPECT_EQ(style & (WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED),
              static_cast<DWORD>(WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED));
    EXPECT_FALSE(style & LBS_SORT);
    list.AppendString("b");
    list.AppendString("a");
    EXPECT_STREQ(*reinterpret_cast<const CString*>(list.GetItemData(0)), "b") << "kept in the order added";
    list.DestroyWindow();
}

// ---- Dialog bar ---------------------------------------------------------------------------------

constexpr UINT kBarTemplate = 920;
constexpr int kEditId = 1600;

// Records the direction of each data exchange: FALSE fills the controls from the members, TRUE
// reads them back. The base version is not called, so nothing is transferred.
class RecordingBar : public CMyDialogBar {
public:
    std::vector<BOOL> exchanges;

protected:
    void DoDataExchange(CDataExchange* pDX) override { exchanges.push_back(pDX->m_bSaveAndValidate); }
};

class DialogBarTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        // The template is registered in a library of its own, and the resource handle is pointed
        // at it before the bars are created, because Create looks the template up there. The old
        // handle is kept for TearDown.
        HINSTANCE lib = platform::ui::ResourceLibrary("legacybartest.dll");
        platform::ui::DialogTemplate t;
        t.rect = RECT{0, 0, 200, 20};
        t.style = WS_CHILD | DS_CONTROL;
        t.fontName = "宋体";
        t.fontSize = 9;
        t.items.push_back(platform::ui::DialogItemTemplate{"Edit", static_cast<UINT>(kEditId), "日线",
                                                           RECT{10, 3, 80, 15},
                                                           WS_CHILD | WS_VISIBLE | WS_BORDER, 0});
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kBarTemplate), t);
        previous_ = AfxGetResourceHandle();
        AfxSetResourceHandle(lib);
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 600, 300)));
        ASSERT_TRUE(first_.Create(&host_, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810));
        ASSERT_TRUE(second_.Create(&host_, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE811));
        // The bars are placed one above the other without overlapping, and 400 wide, which leaves
        // bare background to the right of the edit for Background to sample.
        first_.MoveWindow(0, 0, 400, first_.m_sizeDefault.cy);
        second_.MoveWindow(0, 60, 400, second_.m_sizeDefault.cy);
        Pump();
    }
    void TearDown() override {
        // The brush and pen are shared and outlive these bars, so a test's colours would carry
        // over into the next one. Setting them through one bar restores them for both.
        first_.SetBkColor(CMyDialogBar::kDefaultBackColour);
        first_.SetBorderAttr(1, CMyDialogBar::kDefaultBorderColour);
        host_.DestroyWindow();
        AfxSetResourceHandle(previous_);
        LegacyTest::TearDown();
    }
    void Repaint() {
        first_.Invalidate();
        second_.Invalidate();
        Pump();
    }
    // Reads 10 pixels in from the right edge, clear of the edit and the border; Corner reads the
    // outermost pixel, which belongs to the border.
    COLORREF Background(CMyDialogBar& bar) { return hl::ClientPixel(bar.m_hWnd, POINT{390, 8}); }
    COLORREF Corner(CMyDialogBar& bar) { return hl::ClientPixel(bar.m_hWnd, POINT{0, 0}); }

    HostWnd host_;
    RecordingBar first_;
    CMyDialogBar second_;
    HINSTANCE previous_ = nullptr;
};

TEST_F(DialogBarTest, SharedBrushAndPenRecolourEveryBarAtItsNextPaint) {
    EXPECT_EQ(Background(first_), CMyDialogBar::kDefaultBackColour);
    EXPECT_EQ(Corner(second_), CMyDialogBar::kDefaultBorderColour);
    // The edit keeps its own face: the background goes around it.
    HWND edit = ::GetDlgItem(second_.m_hWnd, kEditId);
    ASSERT_NE(edit, nullptr);
    CRect editClient;
    ::GetClientRect(edit, &editClient);
    // Sampled 20 pixels right of the centre, away from the short text at the left of the edit.
    EXPECT_EQ(hl::ClientPixel(edit, editClient.CenterPoint() + CPoint(20, 0)), ::GetSysColor(COLOR_WINDOW));

    first_.SetBkColor(RGB(20, 40, 60));
    first_.SetBorderAttr(-1, RGB(255, 255, 0));  // a negative width changes nothing
    Repaint();
    EXPECT_EQ(Background(second_), RGB(20, 40, 60)) << "set on the first bar, seen on the second";
    EXPECT_EQ(Background(first_), RGB(20, 40, 60));
    EXPECT_EQ(Corner(second_), CMyDialogBar::kDefaultBorderColour);
    second_.SetBorderAttr(1, RGB(0, 0, 255));
    Repaint();
    EXPECT_EQ(Corner(first_), RGB(0, 0, 255));
    EXPECT_EQ(hl::ClientPixel(edit, editClient.CenterPoint() + CPoint(20, 0)), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(DialogBarTest, OnlyTheThreadThatMadeThemReplacesTheSharedObjects) {
    // The join comes before the repaint, so the calls have finished by then and the test never
    // races with them. The defaults still showing after a full repaint means that both calls were
    // ignored.
    std::thread other([this] {
        first_.SetBkColor(RGB(9, 9, 9));
        first_.SetBorderAttr(2, RGB(9, 9, 9));
    });
    other.join();
    Repaint();
    EXPECT_EQ(Background(first_), CMyDialogBar::kDefaultBackColour);
    EXPECT_EQ(Corner(first_), CMyDialogBar::kDefaultBorderColour);
}

TEST_F(DialogBarTest, InitialisationFillsTheControlsFromTheMembers) {
    // SetUp has already created the bar, and that makes exactly one exchange. A second entry, or a
    // TRUE, would mean that the controls were also read back into the members while the bar was
    // being set up.
    EXPECT_EQ(first_.exchanges, (std::vector<BOOL>{FALSE}));
}

}  // namespace
