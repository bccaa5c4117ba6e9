/*
 * Lets the user pick the saved layout that opens at start and leaves the answer in two public
 * fields; storing it is up to the caller. OnInitDialog fills the list from g_MyLayoutItemArray and
 * marks the row whose shortcut equals the current start-up layout. UpdateData carries the check
 * box's state to and from m_nUseLayout, which decides whether the list is enabled and what
 * OnOkStep demands before it closes the dialog.
 */
#include "src/mktdesk/SettingLayoutEnterDlg.h"

#include "src/appstate/WordLists.h"
#include "src/mktdesk/Config.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageBox.h"
#include "platform/controls/Button.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/ListCtrl.h"

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

const DialogTemplate& LayoutTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d = platform::ui::DialogFrame("设置初始化版面", 206, 238,
                                                     platform::ui::kModalDialogStyle | DS_CENTER);
        AddDialogItem(d, "Button", CSettingLayoutEnterDlg::kCheckId, "以定制版面为初始进入版面",
                      DlgRect(7, 7, 192, 12), WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
        AddDialogItem(d, "SysListView32", CSettingLayoutEnterDlg::kListId, "", DlgRect(7, 23, 192, 186),
                      WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
        AddDialogItem(d, "Button", IDOK, "确定", DlgRect(88, 217, 50, 14),
                      WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
        AddDialogItem(d, "Button", IDCANCEL, "取消", DlgRect(149, 217, 50, 14),
                      WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
        return d;
    }();
    return t;
}

}  // namespace

CSettingLayoutEnterDlg::CSettingLayoutEnterDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &LayoutTemplate();
    m_pFont = new CFont;
    m_pFont->CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

// The list and the check box use this font without owning it, so it has to outlive their windows;
// it is freed only with the dialog object.
CSettingLayoutEnterDlg::~CSettingLayoutEnterDlg() {
    delete m_pFont;
    m_pFont = nullptr;
}

void CSettingLayoutEnterDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, kCheckId, m_chkUseLayout);
    DDX_Control(pDX, kListId, m_listLayouts);
    DDX_Check(pDX, kCheckId, m_nUseLayout);
}

BOOL CSettingLayoutEnterDlg::OnInitDialog() {
    // The base call comes first because it attaches the control members through DoDataExchange;
    // the list cannot be filled before that.
    CMyDialog::OnInitDialog();
    const CString current = g_MyGetEnteryLayout();
    m_listLayouts.InsertColumn(0, "名称", LVCFMT_LEFT, 180);
    m_listLayouts.InsertColumn(1, "快捷键", LVCFMT_LEFT, 100);
    m_listLayouts.SetExtendedStyle(m_listLayouts.GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                   LVS_EX_GRIDLINES);
    m_listLayouts.SetFont(m_pFont);
    m_chkUseLayout.SetFont(m_pFont);
    int chosen = -1;
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
        const LAYOUTITEM& item = g_MyLayoutItemArray[i];
        const int row = m_listLayouts.InsertItem(static_cast<int>(i), item.m_strName);
        m_listLayouts.SetItemText(row, 1, item.m_strShortCut);
        // The empty test keeps a layout without a shortcut from matching when no start-up layout
        // is set. If several rows carry the shortcut the last one wins: with A, B, B and current
        // B, chosen ends at 2.
        if (!current.IsEmpty() && item.m_strShortCut == current) chosen = row;
    }
    m_listLayouts.EnableWindow(chosen >= 0);
    if (chosen >= 0) {
        m_listLayouts.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_listLayouts.EnsureVisible(chosen, FALSE);
        m_nUseLayout = 1;
        m_listLayouts.SetFocus();
    }
    // Carries m_nUseLayout to the check box; without it the box would stay clear although a row
    // was found.
    UpdateData(FALSE);
    return TRUE;
}

void CSettingLayoutEnterDlg::OnOK() {}

const platform::ui::MessageTable* CSettingLayoutEnterDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSettingLayoutEnterDlg>;
    // This table is searched before the base one, so command IDOK reaches OnOkStep and not the
    // empty OnOK.
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CSettingLayoutEnterDlg::OnOkStep>(IDOK),
        Map::Control<&CSettingLayoutEnterDlg::OnCheckClicked>(kCheckId, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CSettingLayoutEnterDlg::OnCheckClicked() {
    UpdateData(TRUE);
    m_listLayouts.EnableWindow(m_nUseLayout != 0);
}

void CSettingLayoutEnterDlg::OnOkStep() {
    UpdateData(TRUE);
    // With the box clear m_strShortCut is left untouched, so the caller has to look at
    // m_nUseLayout first.
    if (!m_nUseLayout) {
        EndDialog(IDOK);
        return;
    }
    POSITION pos = m_listLayouts.GetFirstSelectedItemPosition();
    if (!pos) {
        MessageBox("请选择初始进入的版面", "提示");
        return;
    }
    // Column 1 holds the shortcut, the value that OnInitDialog compares to find the row again. It
    // is read before EndDialog, while the list still has its items.
    m_strShortCut = m_listLayouts.GetItemText(m_listLayouts.GetNextSelectedItem(pos), 1);
    MessageBox("\r\n提示：需要设置的初始版面下次进入系统后才生效!", "提示", MB_OK);
    EndDialog(IDOK);
}
