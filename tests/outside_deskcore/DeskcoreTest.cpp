// The deskcore controls and dialog base: bound to a dialog's controls by data exchange they
// behave as the platform's controls (typing, clicking, notifications, data exchange), and they
// draw in the deskcore skin (faces under the pointer, caption band and boxes, stripes, colours).
#include "DeskTestSupport.h"

#include "support/TestSupport.h"
#include "outside/deskcore/Deskcore.h"
#include "platform/afx/DataExchange.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/afx/Static.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

namespace hl = platform::display::headless;
using desktest::DeskTest;
using desktest::Script;
using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;
namespace skin = deskcore::skin;

namespace {

// The fixture registers the templates under these numbers, and the dialog classes ask for them by
// the same numbers.
constexpr UINT kLoginDialog = 4001;
constexpr UINT kListDialog = 4002;

// Appends one control and makes it visible. The order of the calls matters: it gives the tab order
// and decides which radio buttons belong together.
void Add(DialogTemplate& t, const char* cls, int id, const char* text, RECT r, DWORD style) {
    t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
}

DialogTemplate LoginTemplate() {
    DialogTemplate t;
    t.caption = "登录";
    t.fontName = "宋体";
    t.fontSize = 9;
    // Positions and sizes are in dialog units, which scale with the font; the caption test works
    // out the pixels.
    t.rect = RECT{0, 0, 200, 145};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    Add(t, "Static", IDC_STATIC, "服务器:", DlgRect(5, 7, 40, 10), SS_LEFT);
    // The first control with WS_TABSTOP, so it has the focus when the dialog opens. Its height of
    // 80 includes the dropped list.
    Add(t, "ComboBox", 1003, "", DlgRect(50, 5, 100, 80), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    Add(t, "Static", IDC_STATIC, "用户:", DlgRect(5, 24, 40, 10), SS_LEFT);
    Add(t, "Edit", 8000, "", DlgRect(50, 22, 100, 12), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    Add(t, "Static", IDC_STATIC, "密码:", DlgRect(5, 40, 40, 10), SS_LEFT);
    Add(t, "Edit", 1002, "", DlgRect(50, 38, 100, 12), ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP);
    Add(t, "Button", 1204, "记住用户名和密码", DlgRect(5, 56, 100, 10), BS_AUTOCHECKBOX | WS_TABSTOP);
    Add(t, "Button", 1300, "代理", DlgRect(5, 70, 190, 34), BS_GROUPBOX);
    // WS_GROUP opens the radio group, which runs up to the next control with that style, the
    // static 6018. The two radio buttons therefore exclude each other.
    Add(t, "Button", 8014, "不使用代理", DlgRect(12, 84, 70, 10), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    Add(t, "Button", 8015, "使用代理", DlgRect(90, 84, 70, 10), BS_AUTORADIOBUTTON);
    Add(t, "Static", 6018, "请输入用户名", DlgRect(5, 108, 190, 12), SS_LEFT | SS_CENTERIMAGE | WS_GROUP);
    Add(t, "Button", IDOK, "确定", DlgRect(90, 126, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(145, 126, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

DialogTemplate ListTemplate() {
    DialogTemplate t;
    t.caption = "股票列表";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 250, 120};
    // Unlike the login dialog, this one has a sizing border and maximise and minimise boxes, which
    // the caption tests rely on.
    t.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_VISIBLE;
    Add(t, "SysListView32", 2311, "", DlgRect(5, 5, 150, 90),
        LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP);
    Add(t, "SysTreeView32", 1197, "", DlgRect(160, 5, 85, 90),
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP);
    Add(t, "Button", IDOK, "关闭", DlgRect(195, 100, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    return t;
}

// Login dialog with skinned members for its controls and a record of the commands it receives.
// Opening it binds the members and fills the fields, and OK copies the fields back into m_user and
// m_remember.
class LoginDialog : public CBeautifulDialog {
public:
    explicit LoginDialog(CWnd* parent = nullptr) : CBeautifulDialog(kLoginDialog, parent) {}

    CXPCombox m_cmbServer;
    CXPEditBox m_editUser;
    CXPEditBox m_editPassword;
    CXPCheckBox m_chkRemember;
    CmyXPButton m_group;
    CXPRadioBox m_radioNone;
    CXPRadioBox m_radioProxy;
    CStaticBase m_note;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;

    CString m_user;
    int m_remember = 0;
    // Control id and notification code of each command, in order of arrival. It lives in the C++
    // object, so it can still be read after the window has closed.
    std::vector<std::pair<int, UINT>> commands;

    // Runs in both directions: on opening it attaches the members to the template's controls and
    // loads the values, on OK it stores them. The ids must match those in LoginTemplate.
    void DoDataExchange(CDataExchange* pDX) override {
        CBeautifulDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1003, m_cmbServer);
        DDX_Control(pDX, 8000, m_editUser);
        DDX_Control(pDX, 1002, m_editPassword);
        DDX_Control(pDX, 1204, m_chkRemember);
        DDX_Control(pDX, 1300, m_group);
        DDX_Control(pDX, 8014, m_radioNone);
        DDX_Control(pDX, 8015, m_radioProxy);
        DDX_Control(pDX, 6018, m_note);
        DDX_Control(pDX, IDOK, m_btnOK);
        DDX_Control(pDX, IDCANCEL, m_btnCancel);
        DDX_Text(pDX, 8000, m_user);
        DDX_Check(pDX, 1204, m_remember);
    }
    BOOL OnInitDialog() override {
        // The base class comes first because its initialisation runs the data exchange. Until then
        // m_cmbServer has no window to add strings to.
        CBeautifulDialog::OnInitDialog();
        m_cmbServer.AddString("上海主站");
        m_cmbServer.AddString("北京主站");
        m_cmbServer.AddString("深圳主站");
        m_cmbServer.SetCurSel(0);
        m_radioNone.SetCheck(1, 1);
        // TRUE leaves the focus to the dialog manager, which gives it to the first tab stop.
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word is the control id and the high word the notification code. The command is
        // recorded before it is passed on, so one that closes the dialog is noted too.
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CBeautifulDialog::OnCommand(wParam, lParam);
    }
    bool Heard(int id, UINT code) const {
        for (const auto& c : commands) {
            if (c.first == id && c.second == code) return true;
        }
        return false;
    }
};

// Dialog with a four-row list and a small tree. It counts the list's custom draw notifications
// and, when ownRowColour is set, answers them itself for one row.
class ListDialog : public CBeautifulDialog {
public:
    ListDialog() : CBeautifulDialog(kListDialog, nullptr) {}
    CBeautifulListCtrl m_list;
    CMyTreeCtrl m_tree;
    CmyXPButton m_btnClose;
    // Set to colour row 2 from the dialog's own custom draw.
    bool ownRowColour = false;
    int customDraws = 0;

    void DoDataExchange(CDataExchange* pDX) override {
        CBeautifulDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 2311, m_list);
        DDX_Control(pDX, 1197, m_tree);
        DDX_Control(pDX, IDOK, m_btnClose);
    }
    BOOL OnInitDialog() override {
        CBeautifulDialog::OnInitDialog();
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_list.InsertColumn(0, "股票代码", LVCFMT_LEFT, 60);
        m_list.InsertColumn(1, "股票名称", LVCFMT_LEFT, 70);
        const char* rows[][2] = {
            {"600000", "浦发银行"}, {"600036", "招商银行"}, {"000001", "平安银行"}, {"601318", "中国平安"}};
        for (int i = 0; i < 4; ++i) {
            m_list.InsertItem(i, rows[i][0]);
            m_list.SetItemText(i, 1, rows[i][1]);
            // Row i carries 1000 + i, so row 2 reads back as 1002.
            m_list.SetItemData(i, static_cast<DWORD_PTR>(1000 + i));
        }
        HTREEITEM group = m_tree.InsertItem("自选股");
        m_tree.InsertItem("浦发银行", group);
        // Expanded after the child is inserted, since an item without children has nothing to
        // expand.
        m_tree.Expand(group, TVE_EXPAND);
        return TRUE;
    }
    // A TRUE return means the notification is answered and *pResult goes back to the control. What
    // is not answered here continues to the base class.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (nm->code == NM_CUSTOMDRAW && nm->idFrom == 2311) {
            ++customDraws;
            if (ownRowColour) {
                auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
                // The control sends a notification for each row only if the one for the whole list
                // is answered with CDRF_NOTIFYITEMDRAW. Without this step the branch below would
                // not be reached.
                if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
                    *pResult = CDRF_NOTIFYITEMDRAW;
                    return TRUE;
                }
                // dwItemSpec is the row counted from zero, so 3 is the last of the four rows.
                if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 3) {
                    cd->clrTextBk = RGB(255, 240, 200);
                    *pResult = CDRF_DODEFAULT;
                    return TRUE;
                }
            }
        }
        return CBeautifulDialog::OnNotify(wParam, lParam, pResult);
    }
};

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour) {
    // A COLORREF holds red in its lowest byte, while a 32-bit bitmap pixel holds blue there, so
    // the channels are put together anew under a full alpha. RGB(0, 160, 0) becomes 0xFF00A000.
    std::vector<uint32_t> bits(
        16 * 16, 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    std::vector<uint32_t> black(16 * 16, 0xFF000000u);  // an all-opaque mask
    HBITMAP color = ::CreateBitmap(16, 16, 1, 32, bits.data());
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 32, black.data());
    ICONINFO info{TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies both bitmaps, so they are deleted here. The icon itself belongs to
    // the caller, who must destroy it.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return icon;
}

class DeskcoreTest : public DeskTest {
protected:
    void SetUp() override {
        // The base fixture comes first because it installs the headless display. The resource
        // handle is then pointed at the test library, where the dialogs look up their templates.
        DeskTest::SetUp();
        platform::ui::SetDialogTemplate(desktest::Library(), MAKEINTRESOURCE(kLoginDialog), LoginTemplate());
        platform::ui::SetDialogTemplate(desktest::Library(), MAKEINTRESOURCE(kListDialog), ListTemplate());
        m_old = AfxGetResourceHandle();
        AfxSetResourceHandle(desktest::Library());
    }
    void TearDown() override {
        AfxSetResourceHandle(m_old);
        DeskTest::TearDown();
    }
    static POINT Centre(HWND hwnd) {
        RECT r{};
        ::GetClientRect(hwnd, &r);
        return POINT{r.right / 2, r.bottom / 2};
    }
    // A pixel of the window rectangle (caption and borders included).
    static COLORREF WindowPixel(HWND hwnd, POINT windowPt) {
        RECT wr{};
        ::GetWindowRect(hwnd, &wr);
        POINT origin{0, 0};
        ::ClientToScreen(hwnd, &origin);
        return hl::ClientPixel(hwnd, POINT{wr.left + windowPt.x - origin.x, wr.top + windowPt.y - origin.y});
    }
    // Rows of a window's client area holding a pixel near this colour (text is smoothed):
    // first and last.
    static std::pair<int, int> RowsWithColour(HWND hwnd, COLORREF colour) {
        // Each channel may differ by up to 39: for RGB(200, 0, 0) a red from 161 to 239 passes.
        // Smoothed edges further from the colour are left out.
        auto near = [colour](COLORREF c) {
            return std::abs(GetRValue(c) - GetRValue(colour)) < 40 &&
                   std::abs(GetGValue(c) - GetGValue(colour)) < 40 &&
                   std::abs(GetBValue(c) - GetBValue(colour)) < 40;
        };
        RECT r{};
        ::GetClientRect(hwnd, &r);
        int first = -1, last = -1;
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) {
                if (near(hl::ClientPixel(hwnd, POINT{x, y}))) {
                    if (first < 0) first = y;
                    last = y;
                    // One match is enough for a row; this leaves the inner loop and goes on with
                    // the next row.
                    break;
                }
            }
        }
        return {first, last};
    }
    HINSTANCE m_old = nullptr;
};

TEST_F(DeskcoreTest, LoginDialogWorksThroughTheSkinnedControls) {
    LoginDialog dlg;
    // Data exchange puts this into the user field, so the final check also shows that the typed
    // name replaced it.
    dlg.m_user = "old";
    // Declared after the dialog, so it is destroyed first and its timer stops before the dialog
    // that the steps refer to goes away.
    Script script;
    script.Add([&] {
        // Data exchange bound the skinned classes to the template's controls.
        EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(8000)->m_hWnd), &dlg.m_editUser);
        EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDOK)->m_hWnd), &dlg.m_btnOK);
        EXPECT_TRUE(dlg.m_chkRemember.IsKindOf(RUNTIME_CLASS(CCheckBoxBase)));
        EXPECT_EQ(dlg.m_radioNone.GetCheck(), 1);
        // Checking the other radio button with its group clears the first.
        EXPECT_EQ(dlg.m_radioProxy.SetCheck(1, 1), 0u);
        EXPECT_NE(dlg.m_radioProxy.GetCheck(), 0);
        EXPECT_EQ(dlg.m_radioNone.GetCheck(), 0);
        EXPECT_EQ(dlg.m_radioNone.SetCheck(1, 1), 0u);
        EXPECT_EQ(dlg.m_radioProxy.GetCheck(), 0);
        // The combo box takes keys as the platform's.
        EXPECT_EQ(::GetFocus(), dlg.m_cmbServer.m_hWnd) << "the first tab stop";
        // The key goes to the focused combo box and moves the selection from 0 to 1. Input is
        // queued, so it has to be pumped before the result is checked.
        hl::PressKey(VK_DOWN);
        Pump();
        EXPECT_EQ(dlg.m_cmbServer.GetCurSel(), 1);
        EXPECT_TRUE(dlg.Heard(1003, CBN_SELCHANGE));
        // Typing into the fields.
        hl::PressKey(VK_TAB);
        Pump();
        EXPECT_EQ(::GetFocus(), dlg.m_editUser.m_hWnd);
        // Tabbing into the field selects its text, so typing replaces "old" and does not add to
        // it.
        hl::TypeGbk("张三");
        Pump();
        EXPECT_TRUE(dlg.Heard(8000, EN_CHANGE));
        dlg.m_editPassword.SetFocus();
        hl::TypeGbk("abc");
        Pump();
        CString password;
        dlg.m_editPassword.GetWindowText(password);
        EXPECT_EQ(password, "abc");
        // The field shows a mask character, although GetWindowText above returns the real text.
        EXPECT_NE(dlg.m_editPassword.GetPasswordChar(), 0);
        // A click on the check box and on the second radio button.
        hl::ClickClient(dlg.m_chkRemember.m_hWnd, POINT{5, 5});
        hl::ClickClient(dlg.m_radioProxy.m_hWnd, POINT{5, 5});
        Pump();
        EXPECT_EQ(dlg.m_chkRemember.GetCheck(), 1);
        EXPECT_TRUE(dlg.Heard(1204, BN_CLICKED));
        EXPECT_NE(dlg.m_radioProxy.GetCheck(), 0);
        EXPECT_EQ(dlg.m_radioNone.GetCheck(), 0);
        // OK is a skinned button: its click reaches the dialog and ends it.
        hl::ClickClient(dlg.m_btnOK.m_hWnd, Centre(dlg.m_btnOK.m_hWnd));
    });
    // Reached only if the click on OK left the dialog open. It reports the failure and ends the
    // dialog, as DoModal would otherwise not return.
    script.Add([&] {
        ADD_FAILURE() << "the dialog is still open";
        dlg.EndDialog(IDABORT);
    });
    // The timer must run before DoModal, which blocks until the dialog ends; the steps are called
    // from its message loop.
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.Heard(IDOK, BN_CLICKED));
    // OK ran the data exchange from the controls to the members, so the typed name and the ticked
    // box arrive here.
    EXPECT_EQ(dlg.m_user, "张三");
    EXPECT_EQ(dlg.m_remember, 1);
}

TEST_F(DeskcoreTest, ButtonsFieldsAndBoxesDrawTheSkin) {
    LoginDialog dlg;
    // Created without a modal loop, so the test pumps messages itself before it looks at pixels or
    // state.
    ASSERT_TRUE(dlg.Create(kLoginDialog));
    Pump();
    HWND ok = dlg.m_btnOK.m_hWnd;
    HWND cancel = dlg.m_btnCancel.m_hWnd;
    // Faces: plain, lit under the pointer, pressed; the default button has the blue ring.
    EXPECT_EQ(hl::ClientPixel(cancel, POINT{4, 4}), skin::kFace);
    EXPECT_EQ(hl::ClientPixel(cancel, POINT{0, 0}), skin::kFrame);
    EXPECT_EQ(hl::ClientPixel(ok, POINT{0, 0}), skin::kFrameFocus);
    EXPECT_EQ(hl::ClientPixel(ok, POINT{1, 1}), skin::kDefaultInner);
    hl::MoveToClient(cancel, POINT{6, 6});
    Pump();
    EXPECT_TRUE(dlg.m_btnCancel.IsHot());
    EXPECT_EQ(hl::ClientPixel(cancel, POINT{4, 4}), skin::kFaceHot);
    // The button stays down here, because the pressed face shows only between press and release.
    hl::MouseDown(hl::ClientToScreenPt(cancel, POINT{6, 6}));
    Pump();
    EXPECT_EQ(hl::ClientPixel(cancel, POINT{4, 4}), skin::kFacePressed);
    // The pointer leaves with the button still held and lets go over the dialog. A click on Cancel
    // would have hidden the dialog, so its being visible shows that none was sent.
    hl::MouseMove(hl::ClientToScreenPt(dlg.m_hWnd, POINT{2, 2}));
    hl::MouseUp(hl::ClientToScreenPt(dlg.m_hWnd, POINT{2, 2}));
    Pump();
    EXPECT_FALSE(dlg.m_btnCancel.IsHot());
    EXPECT_EQ(hl::ClientPixel(cancel, POINT{4, 4}), skin::kFace);
    EXPECT_EQ(dlg.m_hWnd != nullptr && ::IsWindowVisible(dlg.m_hWnd), true) << "released outside: no click";

    // The field outline turns blue with the focus.
    HWND user = dlg.m_editUser.m_hWnd;
    // Moves the focus off the field first, so that the plain outline can be compared with the
    // focused one.
    dlg.m_btnCancel.SetFocus();
    Pump();
    // Column 0 is the left edge of the window rectangle, where the outline runs.
    EXPECT_EQ(WindowPixel(user, POINT{0, 5}), skin::kFrame);
    dlg.m_editUser.SetFocus();
    Pump();
    EXPECT_EQ(WindowPixel(user, POINT{0, 5}), skin::kFrameFocus);

    // Combo box: skin outline and drop button.
    RECT cr{};
    ::GetClientRect(dlg.m_cmbServer.m_hWnd, &cr);
    // Three pixels in from the top right corner, which lies on the drop button.
    EXPECT_EQ(hl::ClientPixel(dlg.m_cmbServer.m_hWnd, POINT{cr.right - 3, 3}), skin::kFace);

    // Check box: own colours and a larger font make taller text.
    HWND box = dlg.m_chkRemember.m_hWnd;
    dlg.m_chkRemember.SetBackColor(RGB(230, 240, 250));
    dlg.m_chkRemember.SetTextColor(RGB(200, 0, 0));
    Pump();
    RECT br{};
    ::GetClientRect(box, &br);
    EXPECT_EQ(hl::ClientPixel(box, POINT{br.right - 1, 1}), RGB(230, 240, 250));
    // Measured before the font changes. The test compares the two heights and expects no exact
    // number, since that depends on the font.
    auto small = RowsWithColour(box, RGB(200, 0, 0));
    ASSERT_GE(small.first, 0) << "text drawn in the chosen colour";
    dlg.m_chkRemember.SetFontSize(160);  // 16 points
    Pump();
    auto large = RowsWithColour(box, RGB(200, 0, 0));
    EXPECT_GT(large.second - large.first, small.second - small.first);
    // The box itself: white inside, a check mark in the mark colour when checked.
    int top = (br.bottom - 13) / 2;
    EXPECT_EQ(hl::ClientPixel(box, POINT{2, top + 2}), skin::kField);
    dlg.m_chkRemember.SetCheck(1);
    Pump();
    // Searches the inside of the box for a single pixel of exactly the mark colour, so the shape
    // of the check mark may change without breaking the test.
    bool mark = false;
    for (int y = top + 2; y < top + 11; ++y) {
        for (int x = 2; x < 11; ++x) mark = mark || hl::ClientPixel(box, POINT{x, y}) == skin::kMark;
    }
    EXPECT_TRUE(mark);

    // The static's colours and border.
    dlg.m_note.SetFontColor(RGB(255, 0, 0));
    dlg.m_note.SetBkColor(RGB(240, 240, 240));
    dlg.m_note.SetBorderColor(RGB(0, 0, 255));
    Pump();
    HWND note = dlg.m_note.m_hWnd;
    // The corner pixel belongs to the border, and (2, 2) already lies on the background inside it.
    EXPECT_EQ(hl::ClientPixel(note, POINT{0, 0}), RGB(0, 0, 255));
    EXPECT_EQ(hl::ClientPixel(note, POINT{2, 2}), RGB(240, 240, 240));
    EXPECT_GE(RowsWithColour(note, RGB(255, 0, 0)).first, 0);
    dlg.DestroyWindow();
}

TEST_F(DeskcoreTest, PictureButtonsMadeAtRunTime) {
    // As the replay dialog does: skinned buttons created by code with an empty caption and a
    // picture; their clicks reach the dialog.
    LoginDialog dlg;
    ASSERT_TRUE(dlg.Create(kLoginDialog));
    // Declared after the dialog, so this child object goes away before its parent. The rectangle
    // is in pixels, 44 by 28, which puts the middle of the button at (22, 14).
    CmyXPButton play;
    ASSERT_TRUE(
        play.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(5, 186, 49, 214), &dlg, 800));
    HICON icon = SolidIcon(RGB(0, 160, 0));
    play.SetIcon(icon);
    Pump();
    EXPECT_EQ(hl::ClientPixel(play.m_hWnd, POINT{22, 14}), RGB(0, 160, 0)) << "the picture in the middle";
    EXPECT_EQ(hl::ClientPixel(play.m_hWnd, POINT{4, 4}), skin::kFace) << "on the skinned face";
    // Drops the commands from creating the dialog, so what is heard next comes from this click.
    dlg.commands.clear();
    hl::ClickClient(play.m_hWnd, POINT{22, 14});
    Pump();
    EXPECT_TRUE(dlg.Heard(800, BN_CLICKED));
    // The button goes before its icon, so it cannot draw a picture that no longer exists.
    play.DestroyWindow();
    ::DestroyIcon(icon);
    dlg.DestroyWindow();
}

TEST_F(DeskcoreTest, CaptionBandBoxesAndIcon) {
    LoginDialog dlg;
    ASSERT_TRUE(dlg.Create(kLoginDialog));
    Pump();
    // The client area keeps the template's size (200 x 145 units of 宋体 9: 300 x 218 pixels).
    CRect client;
    dlg.GetClientRect(&client);
    SIZE base = platform::ui::DialogBaseUnits("宋体", 9);
    // Four horizontal units make one base width and eight vertical units one base height. With a
    // base of 6 by 12, 200 units give 300 pixels and 145 give 217.5, which MulDiv rounds to 218.
    EXPECT_EQ(client.Width(), ::MulDiv(200, base.cx, 4));
    EXPECT_EQ(client.Height(), ::MulDiv(145, base.cy, 8));
    CRect wr;
    dlg.GetWindowRect(&wr);
    // Outside the client area there is the band at the top and a single row of outline at the
    // bottom.
    EXPECT_EQ(wr.Height() - client.Height(), dlg.CaptionHeight() + 1);
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{40, 3}), skin::kCaption) << "the active band";
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{0, wr.Height() / 2}), skin::kCaption) << "the outline";
    // Only the close box: the template has no maximise or minimise box.
    EXPECT_FALSE(dlg.BoxRect(CBeautifulDialog::Box::Close).IsRectEmpty());
    // An empty rectangle stands for a box the dialog does not have.
    EXPECT_TRUE(dlg.BoxRect(CBeautifulDialog::Box::Max).IsRectEmpty());
    // Icon and caption.
    HICON icon = SolidIcon(RGB(0, 200, 0));
    // SetIcon hands back the icon it replaces, which is null the first time. Setting null further
    // down takes the icon off the window before it is destroyed.
    EXPECT_EQ(dlg.SetIcon(icon, TRUE), nullptr);
    EXPECT_EQ(dlg.GetTitleIcon(), icon);
    Pump();
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{15, 12}), RGB(0, 200, 0)) << "the icon in the band";
    EXPECT_EQ(dlg.SetIcon(nullptr, TRUE), icon) << "the previous icon";
    ::DestroyIcon(icon);
    dlg.SetWindowTextA("新标题");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "新标题");
    // The close box lights up under the pointer, and a click on it cancels the dialog.
    CRect close = dlg.BoxRect(CBeautifulDialog::Box::Close);
    // BoxRect counts from the window's corner, so the window position is added to get the screen
    // point that the mouse calls expect.
    POINT closeScreen{wr.left + close.CenterPoint().x, wr.top + close.CenterPoint().y};
    hl::MouseMove(closeScreen);
    Pump();
    EXPECT_EQ(dlg.HotBox(), CBeautifulDialog::Box::Close);
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{close.left + 2, close.top + 2}), skin::kCloseHot);
    hl::MouseMove(POINT{wr.left + 60, wr.top + 10});
    Pump();
    EXPECT_EQ(dlg.HotBox(), CBeautifulDialog::Box::None);
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{close.left + 2, close.top + 2}), skin::kCaption);
    // WM_NCHITTEST takes screen coordinates. HTCAPTION is the answer that lets the user drag the
    // window by the band.
    EXPECT_EQ(::SendMessage(dlg.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 60, wr.top + 10)), HTCAPTION);
    hl::Click(closeScreen);
    Pump();
    EXPECT_TRUE(dlg.Heard(IDCANCEL, BN_CLICKED) || !::IsWindowVisible(dlg.m_hWnd))
        << "close asked for Cancel";
    // Cancel hides a dialog made with Create but does not destroy it, hence the DestroyWindow
    // below.
    EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
    dlg.DestroyWindow();
}

TEST_F(DeskcoreTest, MaximiseBoxAndInactiveBand) {
    ListDialog dlg;
    ASSERT_TRUE(dlg.Create(kListDialog));
    Pump();
    CRect wr;
    dlg.GetWindowRect(&wr);
    EXPECT_FALSE(dlg.BoxRect(CBeautifulDialog::Box::Max).IsRectEmpty());
    EXPECT_FALSE(dlg.BoxRect(CBeautifulDialog::Box::Min).IsRectEmpty());
    EXPECT_EQ(dlg.BorderWidth(), 4) << "a sizing border";
    // Right and bottom of a window rectangle lie just outside it, so the last pixel is one less
    // each way.
    EXPECT_EQ(::SendMessage(dlg.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(wr.right - 1, wr.bottom - 1)),
              HTBOTTOMRIGHT);
    CRect max = dlg.BoxRect(CBeautifulDialog::Box::Max);
    hl::Click(POINT{wr.left + max.CenterPoint().x, wr.top + max.CenterPoint().y});
    Pump();
    EXPECT_TRUE(dlg.IsZoomed());
    // Another window becomes active: the band greys.
    LoginDialog other;
    // The second dialog is created visible and becomes the active window, which makes the first
    // one redraw its band.
    ASSERT_TRUE(other.Create(kLoginDialog));
    Pump();
    // WindowPixel reads the window rectangle afresh, so the point is right although wr still holds
    // the size from before maximising.
    EXPECT_EQ(WindowPixel(dlg.m_hWnd, POINT{60, 3}), skin::kCaptionInactive);
    other.DestroyWindow();
    dlg.DestroyWindow();
}

TEST_F(DeskcoreTest, ListRowsAreStripedAndCellsSet) {
    ListDialog dlg;
    ASSERT_TRUE(dlg.Create(kListDialog));
    Pump();
    CBeautifulListCtrl& list = dlg.m_list;
    EXPECT_EQ(list.GetItemCount(), 4);
    // SetItemText returns 1 when the cell was set and 0 for a row that does not exist.
    EXPECT_EQ(list.SetItemText(1, 1, "招行"), 1);
    EXPECT_EQ(list.GetItemText(1, 1), "招行");
    EXPECT_EQ(list.SetItemText(9, 1, "无"), 0) << "no such row";
    EXPECT_EQ(list.GetItemData(2), 1002u);
    RECT row0{}, row1{};
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    // Four pixels inside the right end of the row, clear of the short names, so the samples show
    // the row's background and not its text.
    int x = row0.right - 4;
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, (row0.top + row0.bottom) / 2}), RGB(255, 255, 255));
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, (row1.top + row1.bottom) / 2}), skin::kListStripe);
    // The list uses the custom draw for its stripes and must still pass it on to the parent
    // dialog.
    EXPECT_GT(dlg.customDraws, 0) << "the dialog still hears the custom draw";
    // The dialog's own row colour wins over the stripe.
    dlg.ownRowColour = true;
    // Setting the flag alone repaints nothing; the list has to be redrawn for the dialog to be
    // asked again.
    list.Invalidate();
    Pump();
    RECT row3{};
    list.GetItemRect(3, &row3, LVIR_BOUNDS);
    // Row 3 is an odd row and would be striped, so this colour can only come from the dialog. Row
    // 1, which the dialog leaves alone, keeps its stripe.
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, (row3.top + row3.bottom) / 2}), RGB(255, 240, 200));
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, (row1.top + row1.bottom) / 2}), skin::kListStripe);
    // Clicking a row selects it as in the platform's list.
    hl::ClickClient(list.m_hWnd, POINT{20, (row1.top + row1.bottom) / 2});
    Pump();
    // Starting from -1 searches the list from its first row.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    list.SetStripes(false);
    // The selection is cleared so that its highlight does not cover the background being checked.
    list.SetItemState(1, 0, LVIS_SELECTED);
    Pump();
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{x, (row1.top + row1.bottom) / 2}), RGB(255, 255, 255));
    // The tree is the platform's.
    EXPECT_EQ(dlg.m_tree.GetCount(), 2u);
    dlg.DestroyWindow();
}

}  // namespace

namespace {

// Checks only that both pictures could be written; how they look is left to the eye. The fields
// are filled and row 2 is selected so that the pictures show those states too.
TEST_F(DeskcoreTest, GalleryPictures) {
    // Pictures of the two sample dialogs beside the test program, to look at.
    LoginDialog login;
    ASSERT_TRUE(login.Create(kLoginDialog));
    login.m_chkRemember.SetCheck(1);
    login.m_editUser.SetWindowText("张三");
    login.m_editPassword.SetWindowText("secret");
    Pump();
    EXPECT_TRUE(
        hl::SaveWindowPng(login.m_hWnd, (testsupport::PictureFolder() / "deskcore_login.png").string()));
    ListDialog list;
    ASSERT_TRUE(list.Create(kListDialog));
    list.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    EXPECT_TRUE(
        hl::SaveWindowPng(list.m_hWnd, (testsupport::PictureFolder() / "deskcore_list.png").string()));
    list.DestroyWindow();
    login.DestroyWindow();
}

}  // namespace
