// Dialogs built from templates: units and layout, data exchange both ways with its error
// messages, the dialog manager's keyboard handling, modal runs nested while a timer and a
// socket keep running, and the Win32 dialog functions.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/Button.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Edit.h"
#include "platform/user/FdWatch.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/Static.h"

#include <sys/socket.h>
#include <unistd.h>

namespace hl = platform::display::headless;
using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;
using uitest::ControlTest;
using uitest::Press;
using uitest::PressWith;
using uitest::Script;
using uitest::TextOf;
using uitest::Type;

namespace {

constexpr UINT kSpeedDialog = 700;

DialogTemplate SpeedTemplate() {
    DialogTemplate t;
    t.caption = "速度设置";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 200, 120};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    add("Static", IDC_STATIC, "速度(&S):", DlgRect(5, 7, 40, 10), SS_LEFT);
    add("Edit", 1008, "", DlgRect(50, 5, 60, 12), ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
    add("Static", IDC_STATIC, "名称:", DlgRect(5, 22, 40, 10), SS_LEFT);
    add("Edit", 1009, "", DlgRect(50, 20, 80, 12), ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
    add("Button", 1010, "提醒", DlgRect(5, 38, 60, 10), BS_AUTOCHECKBOX | WS_TABSTOP);
    add("Button", 1011, "甲", DlgRect(5, 52, 40, 10), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    add("Button", 1012, "乙", DlgRect(50, 52, 40, 10), BS_AUTORADIOBUTTON);
    add("Button", 1013, "丙", DlgRect(95, 52, 40, 10), BS_AUTORADIOBUTTON);
    add("Button", 1020, "应用(&A)", DlgRect(5, 100, 50, 14), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP);
    add("Button", IDOK, "确定", DlgRect(90, 100, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    add("Button", IDCANCEL, "取消", DlgRect(145, 100, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

class SpeedDialog : public CDialog {
public:
    explicit SpeedDialog(CWnd* parent = nullptr) : CDialog(kSpeedDialog, parent) {}

    int m_speed = 10;
    CString m_name = "行情";
    int m_remind = 1;
    int m_choice = 1;

    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, 1008, m_speed);
        DDV_MinMaxInt(pDX, m_speed, 1, 600);
        DDX_Text(pDX, 1009, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Check(pDX, 1010, m_remind);
        DDX_Radio(pDX, 1011, m_choice);
    }
};

class DialogTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kSpeedDialog),
                                        SpeedTemplate());
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        ControlTest::TearDown();
    }
};

TEST_F(DialogTest, TemplateUnitsBecomePixelsThroughTheFont) {
    // 宋体 9 points: 6 x 12 pixels per 4 x 8 dialog units, as on Windows.
    SIZE base = platform::ui::DialogBaseUnits("宋体", 9);
    EXPECT_EQ(base.cx, 6);
    EXPECT_EQ(base.cy, 12);
    SpeedDialog dlg(&host);
    ASSERT_TRUE(dlg.Create(kSpeedDialog, &host));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 300);
    EXPECT_EQ(client.Height(), 180);
    CRect edit;
    dlg.GetDlgItem(1008)->GetWindowRect(&edit);
    dlg.ScreenToClient(&edit);
    EXPECT_EQ(edit, CRect(75, 8, 165, 26));
    RECT units{4, 8, 8, 16};
    dlg.MapDialogRect(&units);
    EXPECT_EQ(CRect(units), CRect(6, 12, 12, 24));
    // Controls got the dialog's font and were made in template order (which is the tab order).
    EXPECT_EQ(dlg.GetDlgItem(1008)->GetFont()->GetSafeHandle(), dlg.GetFont()->GetSafeHandle());
    EXPECT_EQ(::GetNextDlgTabItem(dlg.m_hWnd, nullptr, FALSE), dlg.GetDlgItem(1008)->m_hWnd);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(1008)->m_hWnd) << "the first tab stop has the focus";
    EXPECT_EQ(dlg.GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, DataExchangeBothWaysWithRangeErrors) {
    std::vector<std::string> shown;
    platform::ui::ScopedMessageBoxResponder responder([&](const platform::ui::MessageBoxInfo& info) {
        shown.push_back(info.text);
        return IDOK;
    });
    SpeedDialog dlg(&host);
    dlg.m_choice = 2;
    Script script;
    HWND speed = nullptr;
    script.Add([&] {
        // The members reached the controls.
        speed = dlg.GetDlgItem(1008)->m_hWnd;
        EXPECT_EQ(TextOf(speed), "10");
        EXPECT_EQ(TextOf(dlg.GetDlgItem(1009)->m_hWnd), "行情");
        EXPECT_EQ(dlg.IsDlgButtonChecked(1010), BST_CHECKED);
        EXPECT_EQ(dlg.GetCheckedRadioButton(1011, 1013), 1013);
        EXPECT_FALSE(host.IsWindowEnabled()) << "the owner is disabled while the dialog runs";
        EXPECT_EQ(::GetFocus(), speed);
        hl::TypeGbk("abc");  // replaces the selected text
        hl::PressKey(VK_RETURN);
    });
    script.Add([&] {
        // Not a number: the class library's message, the dialog stays, the field is selected.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "请输入一个整数。");
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(::GetFocus(), speed);
        hl::TypeGbk("700");
        hl::PressKey(VK_RETURN);
    });
    script.Add([&] {
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], "请输入一个在 1 和 600 之间的整数。");
        hl::TypeGbk("42");
        hl::ClickClient(dlg.GetDlgItem(1011)->m_hWnd, POINT{3, 5});
        hl::ClickClient(dlg.GetDlgItem(1010)->m_hWnd, POINT{3, 5});
        hl::PressKey(VK_RETURN);
    });
    script.Start();
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dlg.m_speed, 42);
    EXPECT_EQ(dlg.m_remind, 0);
    EXPECT_EQ(dlg.m_choice, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(DialogTest, TooLongTextIsRefusedWithTheLengthMessage) {
    std::vector<std::string> shown;
    platform::ui::ScopedMessageBoxResponder responder([&](const platform::ui::MessageBoxInfo& info) {
        shown.push_back(info.text);
        return IDOK;
    });
    SpeedDialog dlg(&host);
    dlg.m_name = "一二三四五";  // 10 bytes, more than the 8 allowed
    Script script;
    script.Add([&] { ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDOK, 0); });
    script.Add([&] {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "请输入不超过 8 个字符。");
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(1009)->m_hWnd);
        dlg.SetDlgItemText(1009, "一二");
        ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "一二");
}

class RecordingDialog : public SpeedDialog {
public:
    using SpeedDialog::SpeedDialog;
    std::vector<int> commands;
    void OnOK() override { commands.push_back(IDOK); }
    void OnCancel() override { commands.push_back(IDCANCEL); }

protected:
    const platform::ui::MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<RecordingDialog>;
        static constexpr platform::ui::MessageEntry kEntries[] = {
            Map::Command<&RecordingDialog::OnButton>(1020),
        };
        static const platform::ui::MessageTable kTable(kEntries, SpeedDialog::GetMessageTable());
        return &kTable;
    }

private:
    void OnButton() { commands.push_back(1020); }
};

TEST_F(DialogTest, KeyboardMovesTheFocusAndPressesButtons) {
    RecordingDialog dlg(&host);
    ASSERT_TRUE(dlg.Create(kSpeedDialog, &host));
    hl::PumpPending();
    auto item = [&](int id) { return dlg.GetDlgItem(id)->m_hWnd; };
    ::EnableWindow(item(1009), FALSE);
    // Tab: the tab stops in template order, skipping the disabled field; only the checked radio
    // button of a group is a tab stop; wraps round.
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        Press(VK_TAB);
        order.push_back(::GetDlgCtrlID(::GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{1010, 1012, 1020, IDOK, IDCANCEL, 1008}));
    PressWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(::GetFocus(), item(IDCANCEL));

    // An edit reached by Tab has its text selected.
    Press(VK_TAB);
    DWORD a = 0, b = 0;
    ::SendMessage(item(1008), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 2u);

    // Arrows move within the radio group and check the button they land on.
    ::SetFocus(item(1012));
    Press(VK_RIGHT);
    EXPECT_EQ(::GetFocus(), item(1013));
    EXPECT_EQ(dlg.GetCheckedRadioButton(1011, 1013), 1013);
    Press(VK_RIGHT);
    EXPECT_EQ(::GetFocus(), item(1011)) << "the group wraps round";

    // Enter: the default button unless a push button has the focus; Escape: cancel.
    ::SetFocus(item(1008));
    Press(VK_RETURN);
    dlg.GotoDlgCtrl(dlg.GetDlgItem(1020));
    Press(VK_RETURN);
    EXPECT_TRUE(::SendMessage(item(1020), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
        << "the focused button looks default";
    EXPECT_FALSE(::SendMessage(item(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    Press(VK_ESCAPE);
    // Alt+A presses the button named "应用(&A)"; Alt+S moves to the field after the label "速度(&S):".
    PressWith(VK_MENU, 'A');
    PressWith(VK_MENU, 'S');
    EXPECT_EQ(::GetFocus(), item(1008));
    EXPECT_TRUE(::SendMessage(item(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
        << "the default came back";
    // The close box asks for Cancel too.
    ::SendMessage(dlg.m_hWnd, WM_CLOSE, 0, 0);
    hl::PumpPending();
    EXPECT_EQ(dlg.commands, (std::vector<int>{IDOK, 1020, IDCANCEL, 1020, IDCANCEL}));
    // WM_NEXTDLGCTL and GotoDlgCtrl.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDCANCEL));
    EXPECT_EQ(::GetFocus(), item(IDCANCEL));
    dlg.NextDlgCtrl();
    EXPECT_EQ(::GetFocus(), item(1008));
    dlg.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), item(IDCANCEL));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogItemHelpers) {
    SpeedDialog dlg(&host);
    ASSERT_TRUE(dlg.Create(kSpeedDialog, &host));
    dlg.SetDlgItemInt(1008, static_cast<UINT>(-25), TRUE);
    EXPECT_EQ(TextOf(dlg.GetDlgItem(1008)->m_hWnd), "-25");
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(1008, &ok, TRUE)), -25);
    EXPECT_TRUE(ok);
    dlg.SetDlgItemText(1008, "x1");
    dlg.GetDlgItemInt(1008, &ok, TRUE);
    EXPECT_FALSE(ok);
    CString text;
    dlg.GetDlgItemText(1008, text);
    EXPECT_EQ(text, "x1");
    dlg.CheckRadioButton(1011, 1013, 1012);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1011, 1013), 1012);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1011), BST_UNCHECKED);
    dlg.CheckDlgButton(1010, BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1010), BST_UNCHECKED);
    dlg.DestroyWindow();
}

// A modeless dialog that deletes itself when its window goes, as MFC's modeless dialogs do.
class SelfDeletingDialog : public SpeedDialog {
public:
    SelfDeletingDialog(CWnd* parent, bool* deleted) : SpeedDialog(parent), m_deleted(deleted) {}
    ~SelfDeletingDialog() override { *m_deleted = true; }
    void OnOK() override {
        if (UpdateData(TRUE)) DestroyWindow();
    }
    void OnCancel() override { DestroyWindow(); }

protected:
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST_F(DialogTest, ModelessDialogDeletesItselfWhenClosed) {
    platform::ui::ScopedMessageBoxResponder responder(
        [](const platform::ui::MessageBoxInfo&) { return IDOK; });
    bool deleted = false;
    auto* dlg = new SelfDeletingDialog(&host, &deleted);
    ASSERT_TRUE(dlg->Create(kSpeedDialog, &host));
    HWND hwnd = dlg->m_hWnd;
    hl::PumpPending();
    EXPECT_TRUE(host.IsWindowEnabled()) << "a modeless dialog leaves its owner enabled";
    EXPECT_EQ(::GetActiveWindow(), hwnd);
    // Keys reach it through the application's loop as for a modal one.
    EXPECT_EQ(::GetFocus(), dlg->GetDlgItem(1008)->m_hWnd);
    DWORD a = 0, b = 0;
    ::SendMessage(::GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 2u) << "the first field's text is selected";
    Type("25");
    EXPECT_EQ(TextOf(dlg->GetDlgItem(1008)->m_hWnd), "25");
    EXPECT_EQ(dlg->m_speed, 10) << "not exchanged yet";
    Press(VK_RETURN);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(hwnd));
}

// A dialog that places itself while it initialises.
class PlacedDialog : public SpeedDialog {
public:
    using SpeedDialog::SpeedDialog;
    BOOL OnInitDialog() override {
        SpeedDialog::OnInitDialog();
        SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
};

// Where a dialog opens: a modal one that its initialisation did not place opens centred on its
// owner, as the class library centres it on Windows; one that placed itself stays there; a
// modeless one keeps the place its template gives (relative to its owner's client area).
TEST_F(DialogTest, ModalDialogsWithoutAPlaceOpenCentredOnTheirOwner) {
    CRect owner;
    host.GetWindowRect(&owner);
    SpeedDialog modal(&host);
    PlacedDialog placed(&host);
    CRect seenModal, seenPlaced;
    Script script;
    script.Add([&] {
        modal.GetWindowRect(&seenModal);
        modal.EndDialog(IDCANCEL);
    });
    script.Start(10);
    modal.DoModal();
    Script second;
    second.Add([&] {
        placed.GetWindowRect(&seenPlaced);
        placed.EndDialog(IDCANCEL);
    });
    second.Start(10);
    placed.DoModal();
    EXPECT_NEAR(seenModal.CenterPoint().x, owner.CenterPoint().x, 1);
    EXPECT_NEAR(seenModal.CenterPoint().y, owner.CenterPoint().y, 1);
    EXPECT_EQ(seenPlaced.TopLeft(), CPoint(20, 30));

    SpeedDialog modeless(&host);
    ASSERT_TRUE(modeless.Create(kSpeedDialog, &host));
    CRect rc;
    modeless.GetWindowRect(&rc);
    CPoint clientOrigin(0, 0);
    host.ClientToScreen(&clientOrigin);
    EXPECT_EQ(rc.TopLeft(), clientOrigin) << "the template's place, (0, 0) of the owner's client area";
    modeless.DestroyWindow();
}

// The host counts its timer ticks while dialogs run above it.
class TickingHost : public uitest::HostWnd {
public:
    int ticks = 0;

protected:
    void OnTimer(UINT_PTR) override { ++ticks; }
};

TEST_F(DialogTest, NestedModalDialogsCloseInOrderWhileTimerAndSocketRun) {
    TickingHost owner;
    ASSERT_TRUE(owner.CreateHost(RECT{200, 200, 700, 600}, "owner"));
    owner.SetTimer(1, 2, nullptr);
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    int received = 0;
    platform::FdWatchId watch = platform::WatchFd(fds[0], platform::FdRead, [&](uint32_t) {
        char buf[64];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) received += static_cast<int>(n);
    });

    SpeedDialog outer(&owner);
    SpeedDialog inner(&outer);
    std::vector<std::string> events;
    int ticksAtStart = 0;
    Script script;
    script.Add([&] {
        events.push_back("outer up");
        ticksAtStart = owner.ticks;
        ASSERT_EQ(::write(fds[1], "ab", 2), 2);
        INT_PTR r = inner.DoModal();  // the next steps run inside this nested loop
        events.push_back("inner closed " + std::to_string(r));
    });
    script.Add([&] {
        events.push_back("inner up");
        EXPECT_FALSE(outer.IsWindowEnabled());
        EXPECT_FALSE(owner.IsWindowEnabled());
        ASSERT_EQ(::write(fds[1], "cd", 2), 2);
        // A click on the disabled outer dialog's OK button does nothing but bring the inner one
        // forward (it opened centred over the outer one, so it is moved aside first).
        inner.SetWindowPos(nullptr, 1300, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        hl::ClickClient(outer.GetDlgItem(IDOK)->m_hWnd, POINT{5, 5});
        EXPECT_EQ(::GetActiveWindow(), inner.m_hWnd);
    });
    script.Add([&] {
        EXPECT_TRUE(outer.IsWindowVisible());
        EXPECT_GT(owner.ticks, ticksAtStart) << "the owner's timer runs under the nested dialogs";
        EXPECT_EQ(received, 4) << "the socket is served under the nested dialogs";
        hl::PressKey(VK_ESCAPE);
    });
    script.Add([&] {
        events.push_back("outer again");
        EXPECT_TRUE(outer.IsWindowEnabled());
        EXPECT_EQ(::GetActiveWindow(), outer.m_hWnd);
        hl::PressKey(VK_RETURN);
    });
    script.Start(10);
    INT_PTR r = outer.DoModal();
    events.push_back("outer closed " + std::to_string(r));
    EXPECT_EQ(events, (std::vector<std::string>{"outer up", "inner up", "inner closed 2", "outer again",
                                                "outer closed 1"}));
    EXPECT_TRUE(owner.IsWindowEnabled());
    platform::UnwatchFd(watch);
    ::close(fds[0]);
    ::close(fds[1]);
    owner.DestroyWindow();
}

INT_PTR Win32Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            ::SetWindowLongPtr(dlg, DWLP_USER, lParam);
            ::SetDlgItemText(dlg, 1009, "初始");
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                char text[32];
                ::GetDlgItemText(dlg, 1009, text, sizeof text);
                *reinterpret_cast<std::string*>(::GetWindowLongPtr(dlg, DWLP_USER)) = text;
                ::EndDialog(dlg, 77);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

TEST_F(DialogTest, Win32DialogBoxRunsItsProcedure) {
    std::string out;
    Script script;
    script.Add([&] {
        HWND dlg = ::GetActiveWindow();
        EXPECT_EQ(TextOf(::GetDlgItem(dlg, 1009)), "初始");
        ::SetFocus(::GetDlgItem(dlg, 1009));
        hl::PressKey(VK_END);
        hl::TypeGbk("改");
        hl::PressKey(VK_RETURN);
    });
    script.Start();
    INT_PTR r = ::DialogBoxParam(uitest::TestLibrary(), MAKEINTRESOURCE(kSpeedDialog), host.m_hWnd,
                                 &Win32Proc, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(r, 77);
    EXPECT_EQ(out, "初始改");
    EXPECT_EQ(::DialogBoxParam(uitest::TestLibrary(), MAKEINTRESOURCE(9999), host.m_hWnd, &Win32Proc, 0), -1)
        << "a missing template";
}

}  // namespace
