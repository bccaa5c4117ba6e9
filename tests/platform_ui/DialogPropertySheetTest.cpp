// Property sheets: pages made from templates when first shown, tabs refused by a page whose
// data does not check, Apply enabled by SetModified, OK and Cancel reaching every page, and a
// sheet embedded as a child of a dialog with the focus moving through its pages.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/Button.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Edit.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/Static.h"
#include "platform/afx/TabCtrl.h"

namespace hl = platform::display::headless;
using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;
using uitest::ControlTest;
using uitest::Press;
using uitest::PressWith;
using uitest::Script;
using uitest::TextOf;

namespace {

constexpr UINT kPageA = 810;
constexpr UINT kPageB = 811;
constexpr UINT kHostDialog = 812;

DialogTemplate PageTemplate(const char* caption, int firstId, int width) {
    DialogTemplate t;
    t.caption = caption;
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, width, 80};
    t.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    add("Static", IDC_STATIC, "数值:", DlgRect(5, 7, 30, 10), SS_LEFT);
    add("Edit", firstId, "", DlgRect(40, 5, 60, 12), ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
    add("Button", firstId + 1, "启用", DlgRect(5, 25, 60, 10), BS_AUTOCHECKBOX | WS_TABSTOP);
    return t;
}

DialogTemplate HostTemplate() {
    DialogTemplate t;
    t.caption = "选项";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 240, 160};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.items.push_back(DialogItemTemplate{"Edit", 1300, "", DlgRect(5, 5, 60, 12),
                                         ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER | WS_VISIBLE, 0});
    t.items.push_back(
        DialogItemTemplate{"Static", 1301, "", DlgRect(5, 22, 230, 110), SS_LEFT, 0});  // placeholder
    t.items.push_back(DialogItemTemplate{"Button", IDOK, "确定", DlgRect(185, 140, 50, 14),
                                         BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0});
    return t;
}

class NumberPage : public CPropertyPage {
public:
    NumberPage(UINT id, int firstId, std::vector<std::string>* log, const char* name)
        : CPropertyPage(id), m_first(firstId), m_log(log), m_name(name) {}
    int m_value = 5;
    int m_enabled = 0;
    int inits = 0;

    BOOL OnInitDialog() override {
        ++inits;
        m_log->push_back(m_name + " init");
        BOOL r = CPropertyPage::OnInitDialog();
        m_ready = true;  // filling the fields is no change
        return r;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, m_first, m_value);
        DDV_MinMaxInt(pDX, m_value, 0, 99);
        DDX_Check(pDX, m_first + 1, m_enabled);
    }
    BOOL OnSetActive() override {
        m_log->push_back(m_name + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override {
        m_log->push_back(m_name + " apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override {
        m_log->push_back(m_name + " reset");
        CPropertyPage::OnReset();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (m_ready && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) SetModified();
        return CPropertyPage::OnCommand(wParam, lParam);
    }

private:
    int m_first;
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_ready = false;
};

class PropertySheetTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kPageA),
                                        PageTemplate("常规", 1200, 160));
        platform::ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kPageB),
                                        PageTemplate("高级", 1210, 200));
        platform::ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kHostDialog), HostTemplate());
        m_oldResources = AfxGetResourceHandle();
        AfxSetResourceHandle(uitest::TestLibrary());
    }
    void TearDown() override {
        AfxSetResourceHandle(m_oldResources);
        ControlTest::TearDown();
    }
    // Clicks the tab of page `index`.
    static void ClickTab(CPropertySheet& sheet, int index) {
        CTabCtrl* tab = sheet.GetTabControl();
        RECT r{};
        ::SendMessage(tab->m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        uitest::ClickControl(tab->m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    HINSTANCE m_oldResources = nullptr;
};

TEST_F(PropertySheetTest, ModalSheetTurnsPagesAppliesAndEnds) {
    std::vector<std::string> log;
    std::vector<std::string> shown;
    platform::ui::ScopedMessageBoxResponder responder([&](const platform::ui::MessageBoxInfo& info) {
        shown.push_back(info.text);
        return IDOK;
    });
    NumberPage a(kPageA, 1200, &log, "a");
    NumberPage b(kPageB, 1210, &log, "b");
    CPropertySheet sheet("设置", &host);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    Script script;
    script.Add([&] {
        // One tab per page titled with the template's caption; only the first page exists.
        CTabCtrl* tab = sheet.GetTabControl();
        ASSERT_NE(tab, nullptr);
        EXPECT_NE(dynamic_cast<CTabCtrl*>(static_cast<CWnd*>(tab)), nullptr);  // not a plain CWnd
        EXPECT_EQ(tab->GetItemCount(), 2);
        char text[32] = {};
        TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, -1, 0};
        tab->GetItem(1, &item);
        EXPECT_STREQ(text, "高级");
        EXPECT_NE(a.m_hWnd, nullptr);
        EXPECT_EQ(b.m_hWnd, nullptr) << "a page is made when first shown";
        EXPECT_EQ(::GetParent(a.m_hWnd), sheet.m_hWnd);
        EXPECT_EQ(TextOf(a.GetDlgItem(1200)->m_hWnd), "5");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)))
            << "Apply waits for a change";
        EXPECT_FALSE(host.IsWindowEnabled());
        // The page sits inside the tab's display area.
        CRect pageRect, tabRect;
        a.GetWindowRect(&pageRect);
        tab->GetWindowRect(&tabRect);
        EXPECT_TRUE(tabRect.PtInRect(pageRect.TopLeft()));
        EXPECT_GT(pageRect.top, tabRect.top + 10) << "below the tabs";
        // A bad number: the tab change is refused with the class library's message.
        ::SetFocus(a.GetDlgItem(1200)->m_hWnd);
        hl::TypeGbk("500");
        hl::PumpPending();
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)))
            << "SetModified enabled Apply";
        ClickTab(sheet, 1);
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
        EXPECT_EQ(b.m_hWnd, nullptr);
        // A good one: the page changes.
        a.SetDlgItemText(1200, "42");
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_NE(b.m_hWnd, nullptr);
        EXPECT_TRUE(b.IsWindowVisible());
        EXPECT_FALSE(a.IsWindowVisible());
        EXPECT_EQ(a.m_value, 42) << "leaving the page took its data";
        // Ctrl+Tab goes round to the first page.
        ::SetFocus(b.GetDlgItem(1210)->m_hWnd);
        PressWith(VK_CONTROL, VK_TAB);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(::GetFocus(), a.GetDlgItem(1200)->m_hWnd) << "the focus moved into the new page";
        // Apply: modified pages apply and Apply greys again.
        uitest::ClickControl(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(sheet.m_hWnd, IDOK))
            << "the greyed Apply handed the focus to OK";
        log.push_back("--");
        // Enter is OK: both created pages apply.
        hl::ClickClient(a.GetDlgItem(1201)->m_hWnd, POINT{3, 5});
        hl::PumpPending();
        EXPECT_EQ(a.IsDlgButtonChecked(1201), BST_CHECKED);
        hl::PressKey(VK_RETURN);
    });
    script.Add([&] {
        ADD_FAILURE() << "the sheet is still open";
        sheet.EndDialog(IDABORT);
    });
    script.Start();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_EQ(a.inits, 1);
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(a.m_value, 42);
    EXPECT_EQ(a.m_enabled, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a init", "a active", "b init", "b active", "a active",
                                             "a apply", "--", "a apply", "b apply"}));
}

TEST_F(PropertySheetTest, CancelResetsAndEscapeCancels) {
    std::vector<std::string> log;
    NumberPage a(kPageA, 1200, &log, "a");
    NumberPage b(kPageB, 1210, &log, "b");
    CPropertySheet sheet("设置", &host, 1);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    Script script;
    script.Add([&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the start page";
        EXPECT_EQ(a.m_hWnd, nullptr);
        EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW), nullptr) << "PSH_NOAPPLYNOW";
        EXPECT_EQ(reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND, 0, 0)), b.m_hWnd);
        sheet.SendMessage(PSM_SETCURSEL, 0, 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        ::SetFocus(a.GetDlgItem(1200)->m_hWnd);
        hl::PressKey(VK_ESCAPE);
    });
    script.Add([&] {
        ADD_FAILURE() << "the sheet is still open";
        sheet.EndDialog(IDABORT);
    });
    script.Start();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(log,
              (std::vector<std::string>{"b init", "b active", "a init", "a active", "a reset", "b reset"}));
    EXPECT_EQ(a.m_value, 5) << "cancel keeps the members";
}

class HostDialog : public CDialog {
public:
    HostDialog(CWnd* parent, CPropertySheet* sheet) : CDialog(kHostDialog, parent), m_sheet(sheet) {}
    int oks = 0;
    void OnOK() override { ++oks; }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The sheet replaces the placeholder, after the first edit in the tab order.
        CWnd* place = GetDlgItem(1301);
        CRect r;
        place->GetWindowRect(&r);
        ScreenToClient(&r);
        m_sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CONTROLPARENT);
        m_sheet->SetWindowPos(place, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return TRUE;
    }

private:
    CPropertySheet* m_sheet;
};

TEST_F(PropertySheetTest, ChildSheetInsideADialogTakesPartInItsTabOrder) {
    std::vector<std::string> log;
    NumberPage a(kPageA, 1200, &log, "a");
    NumberPage b(kPageB, 1210, &log, "b");
    CPropertySheet sheet;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    HostDialog dlg(&host, &sheet);
    ASSERT_TRUE(dlg.Create(kHostDialog, &host));
    hl::PumpPending();
    ASSERT_NE(sheet.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(sheet.m_hWnd), dlg.m_hWnd);
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr) << "an embedded sheet has no buttons";
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDCANCEL), nullptr);
    HWND edit = dlg.GetDlgItem(1300)->m_hWnd;
    HWND tab = sheet.GetTabControl()->m_hWnd;
    ::SetFocus(edit);
    // Tab: from the dialog's edit into the sheet (its tabs, then the page's fields), then out
    // to the dialog's OK button and round.
    std::vector<HWND> order;
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        order.push_back(::GetFocus());
    }
    std::vector<HWND> expected{tab, a.GetDlgItem(1200)->m_hWnd, a.GetDlgItem(1201)->m_hWnd,
                               dlg.GetDlgItem(IDOK)->m_hWnd, edit};
    EXPECT_EQ(order, expected);
    // Right arrow on the focused tabs turns the page.
    ::SetFocus(tab);
    Press(VK_RIGHT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_NE(b.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(b.m_hWnd), sheet.m_hWnd);
    // Enter inside a page reaches the outer dialog's default button.
    ::SetFocus(b.GetDlgItem(1210)->m_hWnd);
    Press(VK_RETURN);
    EXPECT_EQ(dlg.oks, 1);
    dlg.DestroyWindow();
    EXPECT_EQ(sheet.m_hWnd, nullptr) << "the sheet went with its dialog";
}

// A sheet that moves its children (to make room for a bar of its own) gets its later pages over
// the tab control's display area where the tab control now is.
class LoweredSheet : public CPropertySheet {
public:
    explicit LoweredSheet(CWnd* parent) : CPropertySheet("设置", parent) {}
    BOOL OnInitDialog() override {
        const BOOL result = CPropertySheet::OnInitDialog();
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            CRect r;
            child->GetWindowRect(&r);
            ScreenToClient(&r);
            r.OffsetRect(0, 40);
            child->MoveWindow(&r, FALSE);
        }
        return result;
    }
};

TEST_F(PropertySheetTest, LaterPagesFollowTheTabControl) {
    std::vector<std::string> log;
    NumberPage a(kPageA, 1200, &log, "a");
    NumberPage b(kPageA, 1210, &log, "b");
    LoweredSheet sheet(&host);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    ASSERT_TRUE(sheet.Create(&host));
    CRect first;
    a.GetWindowRect(&first);
    ASSERT_TRUE(sheet.SetActivePage(1));
    CRect second;
    b.GetWindowRect(&second);
    EXPECT_EQ(second, first) << "both pages over the moved tab control's display area";
    sheet.DestroyWindow();
}

}  // namespace
