/*
 * Builds its dialog template in code and fills a rich-text box with one indicator's usage text as
 * the window opens. The constructor just stores the template's address and the parent. Window
 * creation then leads to OnInitDialog, whose base call runs DoDataExchange and so attaches
 * m_richEdit; caption, font and text follow, which is why name and text must be set beforehand.
 */
#include "src/formulakit/IndicatorUseDlg.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/RichEdit.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CIndicatorUseDlg, CDialog)

namespace {

const platform::ui::DialogTemplate& UsageTemplate() {
    // Built on first use and kept for the whole process, because the dialog stores only a pointer
    // to it.
    static const platform::ui::DialogTemplate t = [] {
        platform::ui::DialogTemplate d;
        d.caption = "Dialog";
        d.rect = platform::ui::DlgRect(0, 0, 256, 152);
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.fontName = "MS Shell Dlg";
        d.fontSize = 8;
        d.items.push_back({"Button", IDCANCEL, "关闭", platform::ui::DlgRect(199, 131, 50, 14),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0});
        d.items.push_back(
            {RICHEDIT_CLASS, CIndicatorUseDlg::IDC_USAGE_TEXT, "", platform::ui::DlgRect(7, 2, 242, 130),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_NUMBER,
             WS_EX_CLIENTEDGE});
        return d;
    }();
    return t;
}

}  // namespace

CIndicatorUseDlg::CIndicatorUseDlg(CWnd* pParent) {
    m_lpDialogTemplate = &UsageTemplate();
    m_pParentWnd = pParent;
}

CIndicatorUseDlg::~CIndicatorUseDlg() = default;

void CIndicatorUseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USAGE_TEXT, m_richEdit);
}

BOOL CIndicatorUseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString caption;
    caption.Format("%s指数用法", m_strName.GetString());
    SetWindowText(caption);
    // Kept in a member because WM_SETFONT passes only the handle: a local CFont would delete the
    // font on return, while the control still draws with it.
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreatePointFont(100, "宋体");
    m_richEdit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), TRUE);
    m_richEdit.SetWindowText(m_strUsage);
    return TRUE;
}
