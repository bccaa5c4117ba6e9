// The skinned property sheet run modally with two pages: the title bar in place of the caption,
// the children moved below it and the window 8 pixels taller (against a plain sheet of the same
// pages), the tab control bound to CMyTabCtrl with 20-pixel tabs, the gradient OK, Cancel and
// Apply that still work, the close button, dragging by the title, the body colour at the next
// repaint, and a picture of a sheet with a list box and a dialog bar on its first page.

#include "LegacyTestSupport.h"

#include "src/legacyctl/LegacyResources.h"
#include "src/legacyctl/MenuBar.h"
#include "src/legacyctl/MyDialogBar.h"
#include "src/legacyctl/MyListBox.h"
#include "src/legacyctl/MyPropertySheet.h"
#include "src/legacyctl/MyTabCtrl.h"
#include "src/legacyctl/TitleButton.h"

#include "platform/afx/TabCtrl.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/core/CString.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <map>
#include <string>

namespace hl = platform::display::headless;
using legacytest::HostWnd;
using legacytest::LegacyTest;
using legacytest::ModalStep;
using legacytest::Near;
using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;

namespace {

constexpr UINT kListPage = 910;
constexpr UINT kPlainPage = 911;
constexpr UINT kPropertySheetTestBarTemplate = 912;
constexpr int kListId = 1500;
constexpr COLORREF kSheetBody = 0x96C8A0;

DialogTemplate PageTemplate(const char* caption, bool withList) {
    DialogTemplate t;
    t.caption = caption;
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 200, 120};
    t.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(
            DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_CHILD | WS_VISIBLE, 0});
    };
    add("Static", -1, "代码:", RECT{6, 8, 36, 18}, SS_LEFT);
    add("Edit", 1400, "600000", RECT{40, 6, 110, 18}, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
    if (withList)
        add("ListBox", kListId, "", RECT{6, 24, 110, 78},
            LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    return t;
}

DialogTemplate BarTemplate() {
    DialogTemplate t;
    t.rect = RECT{0, 0, 180, 20};
    t.style = WS_CHILD | DS_CONTROL;
    t.fontName = "宋体";
    t.fontSize = 9;
    t.items.push_back(DialogItemTemplate{"Static", static_cast<UINT>(-1), "周期:", RECT{4, 5, 30, 15},
                                         WS_CHILD | WS_VISIBLE | SS_LEFT, 0});
    t.items.push_back(DialogItemTemplate{"Edit", 1600, "日线", RECT{34, 3, 90, 15},
                                         WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0});
    return t;
}

// A page counting what the sheet asks of it.
class CountingPage : public CMyPropertyPage {
public:
    explicit CountingPage(UINT id) : CMyPropertyPage(id) {}
    int applies = 0;
    int resets = 0;
    BOOL OnApply() override {
        ++applies;
        return CMyPropertyPage::OnApply();
    }
    void OnReset() override {
        ++resets;
        CMyPropertyPage::OnReset();
    }
};

// The sheet most tests run: two plain counting pages.
struct TwoPageSheet {
    explicit TwoPageSheet(CWnd* host) : sheet("设置", host) {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
    }
    CountingPage a{kPlainPage};
    CountingPage b{kPlainPage};
    CMyPropertySheet sheet;
};

// The first page of the picture: a list box and a dialog bar of the library on it.
class ListPage : public CountingPage {
public:
    ListPage() : CountingPage(kListPage) {}
    CMyListBox list;
    CMyDialogBar bar;
    BOOL OnInitDialog() override {
        const BOOL result = CountingPage::OnInitDialog();
        list.SubclassDlgItem(kListId, this);
        for (const char* text :
             {"600000 浦发银行", "000001 平安银行", "D:\\行情\\数据\\日线\\sh600000.day", "300750 宁德时代"})
            list.AppendString(text);
        list.SetCurSel(1);
        if (bar.Create(this, kPropertySheetTestBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810)) {
            CRect client;
            GetClientRect(&client);
            bar.MoveWindow(0, client.bottom - bar.m_sizeDefault.cy - 4, client.Width(), bar.m_sizeDefault.cy);
        }
        return result;
    }
};

// Where the sheet's children are, in its client coordinates.
struct Layout {
    CSize window;
    std::map<std::string, CRect> children;
};

CRect ChildPlace(CWnd& sheet, HWND child) {
    CRect r;
    ::GetWindowRect(child, &r);
    sheet.ScreenToClient(&r);
    return r;
}

Layout Take(CPropertySheet& sheet, CPropertyPage& first) {
    Layout l;
    CRect window;
    sheet.GetWindowRect(&window);
    l.window = window.Size();
    l.children["tab"] = ChildPlace(sheet, ::GetDlgItem(sheet.m_hWnd, AFX_IDC_TAB_CONTROL));
    l.children["ok"] = ChildPlace(sheet, ::GetDlgItem(sheet.m_hWnd, IDOK));
    l.children["cancel"] = ChildPlace(sheet, ::GetDlgItem(sheet.m_hWnd, IDCANCEL));
    l.children["apply"] = ChildPlace(sheet, ::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW));
    l.children["first page"] = ChildPlace(sheet, first.m_hWnd);
    return l;
}

// Moves the mouse to a screen point and releases the left button there, from a timer: a drag's
// move loop starts inside the press (at the cursor's place then) and follows what comes after.
POINT g_dropAt{};
bool g_moved = false;
void DropLater(POINT at) {
    g_dropAt = at;
    g_moved = false;
    ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!g_moved) {
            hl::MouseMove(g_dropAt);
            g_moved = true;
            return;
        }
        ::KillTimer(nullptr, id);
        hl::MouseUp(g_dropAt);
    });
}

class PropertySheetTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        HINSTANCE lib = platform::ui::ResourceLibrary("legacysheettest.dll");
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kListPage), PageTemplate("列表", true));
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kPlainPage), PageTemplate("高级", false));
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kPropertySheetTestBarTemplate), BarTemplate());
        previous_ = AfxGetResourceHandle();
        AfxSetResourceHandle(lib);
        ASSERT_TRUE(host_.MakeTopLevel(CRect(0, 0, 900, 700)));
    }
    void TearDown() override {
        host_.DestroyWindow();
        AfxSetResourceHandle(previous_);
        LegacyTest::TearDown();
    }
    HostWnd host_;
    HINSTANCE previous_ = nullptr;
};

// The title bar takes the caption's place: every child moves down by the bar's height, the first
// page 3 pixels more at the top, and the window grows by 8 pixels.
TEST_F(PropertySheetTest, ChildrenMoveBelowTheTitleBarAndTheWindowGrows) {
    Layout plainLayout, skinnedLayout;
    {
        CPropertyPage a(kPlainPage), b(kPlainPage);
        CPropertySheet plain("设置", &host_);
        plain.AddPage(&a);
        plain.AddPage(&b);
        ModalStep step([&] {
            plainLayout = Take(plain, a);
            plain.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(plain.DoModal(), IDCANCEL);
    }
    {
        TwoPageSheet two(&host_);
        CMyPropertySheet& sheet = two.sheet;
        CountingPage& a = two.a;
        ModalStep step([&] {
            skinnedLayout = Take(sheet, a);
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    const int bar = 30;
    struct Row {
        const char* child;
        CPoint topLeft;
        CPoint bottomRight;
    } table[] = {
        {"tab", {0, bar}, {0, bar}},
        {"ok", {0, bar}, {0, bar}},
        {"cancel", {0, bar}, {0, bar}},
        {"apply", {0, bar}, {0, bar}},
        {"first page", {0, bar + 3}, {0, bar}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.child);
        const CRect plain = plainLayout.children[row.child];
        const CRect skinned = skinnedLayout.children[row.child];
        ASSERT_FALSE(plain.IsRectEmpty());
        EXPECT_EQ(skinned.TopLeft() - plain.TopLeft(), CSize(row.topLeft));
        EXPECT_EQ(skinned.BottomRight() - plain.BottomRight(), CSize(row.bottomRight));
    }
    EXPECT_EQ(skinnedLayout.window, plainLayout.window + CSize(0, 8));
}

TEST_F(PropertySheetTest, ModalSheetHasTheTitleBarAndClosesFromItsCloseButton) {
    TwoPageSheet two(&host_);
    CMyPropertySheet& sheet = two.sheet;
    CountingPage& a = two.a;
    sheet.SetTileText("行情设置");  // before the bar exists: kept for it
    ModalStep step([&] {
        EXPECT_FALSE(sheet.GetStyle() & WS_CAPTION) << "no platform caption";
        legacyctl::CMenuBar* bar = sheet.GetTitleBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(sheet.GetDlgItem(59398), static_cast<CWnd*>(bar));
        CRect client;
        sheet.GetClientRect(&client);
        EXPECT_EQ(ChildPlace(sheet, bar->m_hWnd), CRect(0, 0, client.right, 30));
        CString title;
        bar->TitleButton().GetWindowText(title);
        EXPECT_STREQ(title, "行情设置");
        sheet.SetTileText("个股设置");
        bar->TitleButton().GetWindowText(title);
        EXPECT_STREQ(title, "个股设置") << "shown at once once the bar exists";

        // The tab control is the sheet's CMyTabCtrl, with 20-pixel tabs.
        HWND tab = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETTABCONTROL, 0, 0));
        EXPECT_EQ(CWnd::FromHandlePermanent(tab), static_cast<CWnd*>(sheet.GetMainTabCtrl()));
        CRect head;
        sheet.GetMainTabCtrl()->GetItemRect(0, &head);
        EXPECT_EQ(head.Height(), 20);
        // The sheet's own buttons, and only they, became gradient buttons.
        std::vector<int> ids;
        for (COwnerDrawBtn* button : sheet.OwnerDrawButtons()) {
            ids.push_back(button->GetDlgCtrlID());
            EXPECT_EQ(button->GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{IDOK, IDCANCEL, ID_APPLY_NOW}));

        // Dragging the title moves the sheet.
        CRect before;
        sheet.GetWindowRect(&before);
        const POINT grab = hl::ClientToScreenPt(bar->TitleButton().m_hWnd, POINT{30, 15});
        const POINT drop{grab.x + 40, grab.y + 25};
        hl::MouseDown(grab);
        DropLater(drop);
        hl::PumpUntil([] { return !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000); });
        hl::PumpPending();
        CRect after;
        sheet.GetWindowRect(&after);
        EXPECT_EQ(after.TopLeft() - before.TopLeft(), CSize(40, 25));
        EXPECT_EQ(after.Size(), before.Size());

        // The close button posts WM_CLOSE: the sheet ends as by Cancel.
        hl::ClickClient(bar->CloseButton().m_hWnd, POINT{18, 8});
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(step.Ran());
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(a.applies, 0);
}

TEST_F(PropertySheetTest, GradientButtonsStillWork) {
    TwoPageSheet two(&host_);
    CMyPropertySheet& sheet = two.sheet;
    CountingPage& a = two.a;
    ModalStep step([&] {
        hl::PumpPending();
        const HWND ok = ::GetDlgItem(sheet.m_hWnd, IDOK);
        const HWND apply = ::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW);
        // Drawn as gradients from the record's top colour.
        CRect okClient;
        ::GetClientRect(ok, &okClient);
        EXPECT_TRUE(Near(hl::ClientPixel(ok, POINT{1, 0}), legacyctl::ColorRecord()[0], 12))
            << legacytest::Hex(hl::ClientPixel(ok, POINT{1, 0}));
        EXPECT_TRUE(Near(hl::ClientPixel(ok, POINT{1, okClient.bottom - 1}), legacyctl::ColorRecord()[1], 24))
            << legacytest::Hex(hl::ClientPixel(ok, POINT{1, okClient.bottom - 1}));
        // Apply waits for a change, applies it and greys again.
        EXPECT_FALSE(::IsWindowEnabled(apply));
        a.SetModified();
        EXPECT_TRUE(::IsWindowEnabled(apply));
        hl::ClickClient(apply, POINT{10, 5});
        hl::PumpPending();
        EXPECT_EQ(a.applies, 1);
        EXPECT_FALSE(::IsWindowEnabled(apply));
        EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
        // OK ends the sheet.
        hl::ClickClient(ok, POINT{10, 5});
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.applies, 2);
}

TEST_F(PropertySheetTest, BodyColourChangeShowsAtTheNextRepaint) {
    TwoPageSheet two(&host_);
    CMyPropertySheet& sheet = two.sheet;
    CountingPage& a = two.a;
    ModalStep step([&] {
        hl::PumpPending();
        // Left of the buttons, below the tab control: the sheet's own body.
        CRect ok = ChildPlace(sheet, ::GetDlgItem(sheet.m_hWnd, IDOK));
        const POINT body{4, ok.top + 4};
        EXPECT_EQ(hl::ClientPixel(sheet.m_hWnd, body), kSheetBody);
        sheet.SetBodyColor(RGB(30, 60, 90));
        hl::PumpPending();
        EXPECT_EQ(hl::ClientPixel(sheet.m_hWnd, body), kSheetBody) << "no repaint of its own";
        sheet.Invalidate();
        hl::PumpPending();
        EXPECT_EQ(hl::ClientPixel(sheet.m_hWnd, body), RGB(30, 60, 90));
        // The frame in the border colour (black by default, then the colour set).
        CRect window, client;
        sheet.GetWindowRect(&window);
        sheet.GetClientRect(&client);
        sheet.ClientToScreen(&client);
        ASSERT_GT(client.left, window.left) << "the sheet has a frame";
        {
            CWindowDC frame(&sheet);
            EXPECT_EQ(frame.GetPixel(0, 0), RGB(0, 0, 0));
        }
        sheet.SetBoderColor(RGB(90, 10, 10));
        sheet.SendMessage(WM_NCPAINT, 1, 0);
        hl::PumpPending();
        {
            CWindowDC frame(&sheet);
            EXPECT_EQ(frame.GetPixel(0, 0), RGB(90, 10, 10));
            EXPECT_EQ(frame.GetPixel(window.Width() - 1, window.Height() - 1), RGB(90, 10, 10));
        }
        // The page's own body through its WM_CTLCOLOR brush.
        EXPECT_EQ(hl::ClientPixel(a.m_hWnd, POINT{2, 2}), a.GetBodyColor());
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PropertySheetTest, PictureOfASheetWithAListBoxAndADialogBar) {
    ListPage first;
    CountingPage second(kPlainPage);
    CMyPropertySheet sheet("设置", &host_);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.SetTileText("行情设置");
    sheet.SetBoderColor(RGB(60, 0, 0));
    ModalStep step([&] {
        hl::PumpPending();
        EXPECT_EQ(first.list.OwnedCopies(), 4u);
        ASSERT_NE(first.bar.m_hWnd, nullptr);
        CRect bar;
        first.bar.GetClientRect(&bar);
        EXPECT_EQ(hl::ClientPixel(first.bar.m_hWnd, POINT{bar.right - 6, bar.Height() / 2}),
                  CMyDialogBar::kDefaultBackColour);
        EXPECT_EQ(hl::ClientPixel(first.bar.m_hWnd, POINT{0, 0}), CMyDialogBar::kDefaultBorderColour);
        const auto path = testsupport::PictureFolder() / "legacyctl_sheet.png";
        EXPECT_TRUE(hl::SaveWindowPng(sheet.m_hWnd, path.string()));
        sheet.EndDialog(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.list.OwnedCopies(), 0u) << "the page's list went with the sheet and freed its copies";
}

}  // namespace
