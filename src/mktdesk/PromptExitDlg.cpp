/*
 * Shows a modal prompt with a web page above three buttons and hands the pressed button's id back
 * to the caller. The object from MakeExitPrompt builds a fresh CPromptExitDlg for each showing:
 * the constructor prepares the template, the page address and the browser object, and OnInitDialog
 * then creates the browser window, opens the page and lays everything out. Close reaches a shown
 * prompt through a pointer that is set only while DoModal runs.
 */
#include "src/mktdesk/PromptExitDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/TextUtil.h"
#include "src/mktdesk/FrameCommands.h"
#include "src/mktdesk/MainFrame.h"
#include "outside/webhost/MyWebBrowser2.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/DialogTemplateBuilder.h"

#include <cstring>

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

constexpr const char* kExitPagePath = "/zhongduan/index.php/index/dmrsubpage/exitad";
constexpr UINT kBrowserId = 0xE900;
constexpr int kWidth = 610;
constexpr int kHeight = 360;
constexpr int kPageHeight = 310;
constexpr int kButtonWidth = 74;
constexpr int kButtonHeight = 22;
constexpr int kReloginX = 280;
constexpr int kExitX = 380;
constexpr int kCancelX = 480;

// The static is built on the first call and lives until the program ends, which matters because
// the dialog keeps only a pointer to it. Its positions are dialog units and hold only until
// OnInitDialog sets pixel positions.
const DialogTemplate& PromptTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d = platform::ui::DialogFrame("", 404, 229);
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        AddDialogItem(d, "Button", IDOK, "退出", DlgRect(252, 206, 49, 15), button);
        AddDialogItem(d, "Button", IDCANCEL, "取消", DlgRect(318, 206, 49, 15), button);
        AddDialogItem(d, "Button", CPromptExitDlg::kRelogin, "重新登录", DlgRect(186, 206, 49, 15), button);
        return d;
    }();
    return t;
}

}  // namespace

CString CPromptExitDlg::m_strExitPageUrl;

CPromptExitDlg::CPromptExitDlg(CWnd* pParent) {
    m_pParentWnd = pParent;
    m_lpDialogTemplate = &PromptTemplate();
    m_strExitPageUrl = mktdesk::ServiceBaseAddress() + kExitPagePath;
    m_pBrowser = new CmyWebBrowser2;
}

CPromptExitDlg::~CPromptExitDlg() {
    delete m_pBrowser;
    m_pBrowser = nullptr;
}

CString CPromptExitDlg::MakePageAddress() {
    CString address;
    // Uses the static address that a constructor fills, so a dialog must have been made first.
    // strnlen stops at the array's size, so a user code that fills g_MyUserCode without a
    // terminator is not read past its end.
    address.Format(
        "%s?prd=%d&comp=%d&lid=%s", m_strExitPageUrl.GetString(), g_MySysVerType, g_MyAgentID,
        util::UrlEncode(std::string(g_MyUserCode, strnlen(g_MyUserCode, sizeof g_MyUserCode))).c_str());
    return address;
}

void CPromptExitDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRelogin, m_btnRelogin);
    DDX_Control(pDX, IDOK, m_btnExit);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CPromptExitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pBrowser ||
        !m_pBrowser->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId))
        return FALSE;
    m_pBrowser->SetSilent(1);
    m_pBrowser->Navigate(MakePageAddress());
    m_pBrowser->ShowWindow(SW_SHOW);
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() && main != this) {
        CString caption;
        main->GetWindowText(caption);
        SetWindowText(caption);
    }
    // Sized before it is centred, since centring works from the current size. The buttons start
    // where the page ends; their left edges are 100 apart, which leaves 26 pixels between them
    // (280 + 74 = 354, the next at 380).
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow(m_pParentWnd);
    m_pBrowser->MoveWindow(0, 0, kWidth, kPageHeight);
    m_btnRelogin.MoveWindow(kReloginX, kPageHeight, kButtonWidth, kButtonHeight);
    m_btnExit.MoveWindow(kExitX, kPageHeight, kButtonWidth, kButtonHeight);
    m_btnCancel.MoveWindow(kCancelX, kPageHeight, kButtonWidth, kButtonHeight);
    return TRUE;
}

const platform::ui::MessageTable* CPromptExitDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPromptExitDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CPromptExitDlg::OnRelogin>(kRelogin),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

void CPromptExitDlg::OnRelogin() {
    EndDialog(kRelogin);
}

namespace mktdesk {

namespace {

class PromptExit : public ExitPrompt {
public:
    int DoModal(CWnd* parent) override {
        CPromptExitDlg dialog(parent);
        m_pDialog = &dialog;
        const int result = static_cast<int>(dialog.DoModal());
        m_pDialog = nullptr;
        return result;
    }
    void Close() override {
        // Posted, so that the dialog closes from its own message loop and DoModal above returns
        // normally and clears the pointer. With no prompt shown nothing happens.
        if (m_pDialog && m_pDialog->GetSafeHwnd()) m_pDialog->PostMessage(WM_CLOSE, 0, 0);
    }

private:
    CPromptExitDlg* m_pDialog = nullptr;
};

}  // namespace

std::unique_ptr<ExitPrompt> MakeExitPrompt() {
    return std::make_unique<PromptExit>();
}

}  // namespace mktdesk
