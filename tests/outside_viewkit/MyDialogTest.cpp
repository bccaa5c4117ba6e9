// CMyDialog: the class library's dialog under derived dialogs (template, initialisation and data
// exchange chained to the base, modal and modeless runs, key pre-translation), with its own
// drawing that derived paint handlers can build on.
#include "outside/viewkit/MyDialog.h"
#include "platform/display/Headless.h"
#include "platform/afx/Button.h"
#include "platform/controls/ControlBase.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Edit.h"
#include "platform/user/Input.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"
#include "platform/afx/Static.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hl = platform::display::headless;
using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

namespace {

// Ties the registered template to the dialogs: SetUp stores the template under this id, and the
// constructor and Create look it up by the same one.
constexpr UINT kSpeedDialog = 3012;

HINSTANCE Library() {
    return platform::ui::ResourceLibrary("viewkittest.dll");
}

// Positions are in dialog units, and DlgRect takes x, y, width and height: the cancel button
// starts at 125 and ends at 175, inside the 180-unit width. WS_VISIBLE in the dialog style lets a
// modeless dialog appear without a separate show call.
DialogTemplate SpeedTemplate() {
    DialogTemplate t;
    t.caption = "测速";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 180, 90};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    add("Static", IDC_STATIC, "次数:", DlgRect(5, 12, 40, 10), SS_LEFT);
    // First item with WS_TABSTOP, so it receives the initial focus that the modal test checks.
    add("Edit", 1001, "", DlgRect(50, 10, 60, 12), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    // The default button is what Enter triggers while the focus is in the edit field.
    add("Button", IDOK, "确定", DlgRect(70, 70, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    add("Button", IDCANCEL, "取消", DlgRect(125, 70, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

class SpeedDialog : public CMyDialog {
public:
    explicit SpeedDialog(CWnd* parent = nullptr) : CMyDialog(kSpeedDialog, parent) {}
    int m_count = 3;
    bool inited = false;
    bool swallowF5 = false;
    int f5Seen = 0;

    BOOL OnInitDialog() override {
        // The base must run first: its initialisation performs the data exchange that puts m_count
        // into the edit field.
        CMyDialog::OnInitDialog();
        inited = true;
        SetWindowText("测速(3)");
        // TRUE leaves the choice of initial focus to the dialog manager; FALSE would mean this
        // method had set it.
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        CMyDialog::DoDataExchange(pDX);
        // The range check must directly follow the transfer of the same control, because a failed
        // check returns the focus to the control last exchanged. When saving, a value outside 1 to
        // 9 stops the exchange and keeps the dialog open.
        DDX_Text(pDX, 1001, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 9);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (swallowF5 && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
            ++f5Seen;
            // TRUE marks the message as handled, so it is not dispatched. Everything else must
            // reach the base, which handles dialog keys such as Enter and Escape.
            return TRUE;
        }
        return CMyDialog::PreTranslateMessage(pMsg);
    }
};

// A derived dialog that paints after the base, as the selection manager does.
class PaintedDialog : public SpeedDialog {
public:
    void OnPaint() override {
        CMyDialog::OnPaint();
        // This is a second paint DC within one paint message. BeginPaint clips to the update
        // region and then validates it, so the block below shows only if the base leaves that
        // region available.
        CPaintDC dc(this);
        platform::ui::FillSolid(dc.GetSafeHdc(), RECT{0, 40, 40, 60}, RGB(221, 227, 238));
    }
};

class ViewkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        platform::ui::SetDialogTemplate(Library(), MAKEINTRESOURCE(kSpeedDialog), SpeedTemplate());
        m_old = AfxGetResourceHandle();
        // Dialogs find their template through the current resource handle, so this must be set
        // before a test calls DoModal or Create. The old handle is kept for TearDown because the
        // setting is global.
        AfxSetResourceHandle(Library());
    }
    void TearDown() override {
        AfxSetResourceHandle(m_old);
        // A responder may capture a test's locals by reference, and those are gone by now, so it
        // must not outlive the test.
        platform::ui::SetMessageBoxResponder(nullptr);
        hl::DestroyThreadWindows();
    }
    HINSTANCE m_old = nullptr;
};

// Runs the steps one by one from a timer while a modal loop turns.
class Steps {
public:
    explicit Steps(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
        // The timer callback receives no user pointer, so the active object is published here
        // before the timer starts. Only one Steps can therefore be active at a time.
        s_current = this;
        // With no window, the requested id is ignored and the returned one is needed to stop the
        // timer. Ticks arrive through message dispatch, so steps advance only while a loop runs,
        // such as the one in DoModal.
        m_timer = ::SetTimer(nullptr, 0, 5, &Steps::Tick);
    }
    ~Steps() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!s_current || s_current->Done()) return;
        // The index advances before the step is called, so a tick arriving from a message loop
        // nested in the step moves on to the next step and does not repeat this one.
        s_current->m_steps[s_current->m_next++]();
    }
    static inline Steps* s_current = nullptr;
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
};

TEST_F(ViewkitTest, ModalRunChainsInitialisationAndDataExchange) {
    std::vector<std::string> shown;
    // Answers the message box at once and records its text, so no step has to dismiss it.
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        shown.push_back(info.text);
        return IDOK;
    });
    SpeedDialog dlg;
    // Declared after the dialog it captures, so it is destroyed first and its timer stops while
    // the dialog still exists. The run goes from 3 to 12, which is refused, then to 7, which is
    // accepted. Each typed number has to replace the field's text: 7 appended to 12 would give 127
    // and be refused again.
    Steps steps({[&] {
                     EXPECT_TRUE(dlg.inited);
                     CString caption;
                     dlg.GetWindowText(caption);
                     EXPECT_EQ(caption, "测速(3)");
                     EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(1001)->m_hWnd);
                     hl::TypeGbk("12");
                     hl::PressKey(VK_RETURN);
                 },
                 [&] {
                     // The platform's range message, and the dialog stays.
                     ASSERT_EQ(shown.size(), 1u);
                     EXPECT_EQ(shown[0], "请输入一个在 1 和 9 之间的整数。");
                     hl::TypeGbk("7");
                     hl::PressKey(VK_RETURN);
                 },
                 [&] {
                     // Reached only if the accepted value did not close the dialog; ending it here
                     // makes DoModal return instead of waiting forever.
                     ADD_FAILURE() << "still open";
                     dlg.EndDialog(IDABORT);
                 }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 7);
}

TEST_F(ViewkitTest, CancelAndKeyPreTranslation) {
    SpeedDialog dlg;
    dlg.swallowF5 = true;
    // F5 is counted and swallowed, then Escape passes to the base and cancels. The second step is
    // a fallback whose IDABORT would fail the result check.
    Steps steps({[&] {
                     hl::PressKey(VK_F5);
                     hl::PressKey(VK_ESCAPE);
                 },
                 [&] { dlg.EndDialog(IDABORT); }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.f5Seen, 1);
}

TEST_F(ViewkitTest, ModelessFromTemplateWithItsOwnDrawing) {
    SpeedDialog dlg;
    ASSERT_TRUE(dlg.Create(kSpeedDialog, nullptr));
    // Create returns without running a loop, so the queued paint has to be pumped before pixels
    // are read.
    hl::PumpPending();
    EXPECT_TRUE(dlg.IsWindowVisible());
    // The strip fills rows 0 to kStripHeight - 1, starting at one accent colour and ending at the
    // lighter one.
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{30, 0}), viewkit::kAccent);
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{30, viewkit::kStripHeight - 1}), viewkit::kAccentLight);
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{30, 30}), ::GetSysColor(COLOR_BTNFACE))
        << "the dialog face below";
    // The paint leaves nothing pending.
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(dlg.m_hWnd, &update, FALSE));
    dlg.DestroyWindow();
}

TEST_F(ViewkitTest, DerivedPaintAfterTheBaseIsShown) {
    PaintedDialog dlg;
    ASSERT_TRUE(dlg.Create(kSpeedDialog, nullptr));
    hl::PumpPending();
    // The derived block covers x 0 to 39 and y 40 to 59, so (10, 50) lies inside it and (100, 60)
    // outside.
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{10, 50}), RGB(221, 227, 238));
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{100, 60}), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{100, 0}), viewkit::kAccent) << "the base's strip";
    // A full repaint runs the base drawing again, and the derived block must still end up on top.
    dlg.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(dlg.m_hWnd, POINT{10, 50}), RGB(221, 227, 238));
    dlg.DestroyWindow();
}

}  // namespace
