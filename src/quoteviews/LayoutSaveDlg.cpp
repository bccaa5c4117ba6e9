/*
 * Builds the save dialog from a template held in memory and keeps it open until name and shortcut
 * pass the checks. Opening fills the fields and remembers the starting name; OK reads them back,
 * reloads the shared layout list and lets CheckLayoutNaming choose between closing, a label text
 * and a message box. The check and the shortcut proposal are free functions over data passed in,
 * so they need no window.
 */
#include "src/quoteviews/LayoutSaveDlg.h"

#include "src/appstate/FilePaths.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"

#include <cstdio>

namespace quoteviews {

namespace {

// The loop starts at the zero, not the dot: ".012" passes, ".12" fails on its second character and
// ".0a" fails in the loop. The length test comes first, which keeps the two index reads in range
// for an empty or one-character text.
bool IsShortcutForm(const CString& shortcut) {
    const int length = shortcut.GetLength();
    if (length < 2 || shortcut[0] != '.' || shortcut[1] != '0') return false;
    for (int i = 1; i < length; ++i) {
        if (shortcut[i] < '0' || shortcut[i] > '9') return false;
    }
    return true;
}

LayoutNamingVerdict Label(const char* text) {
    return LayoutNamingVerdict{LayoutNamingVerdict::Kind::Label, CString(text)};
}

}  // namespace

LayoutNamingVerdict CheckLayoutNaming(const CString& name, const CString& shortcut,
                                      const CString& initialName, bool rename, const CString& folder,
                                      const CArray<LAYOUTITEM>& items) {
    if (name.IsEmpty()) return Label("版面名称不能为空!");
    if (shortcut.IsEmpty()) return Label("快捷键不能为空!");
    // The name becomes "<folder><name>.ws": it must be one safe file-name component.
    if (!platform::IsSafeName(name.View())) return Label("版面名称包含无效字符!");
    if (!IsShortcutForm(shortcut)) return Label("快捷键格式为 .0xx");
    // The path is built only after the safe-name check. The starting name is exempt, so a layout
    // can be saved again although its file exists.
    if (name != initialName && PathFileExists(folder + name + ".ws"))
        return LayoutNamingVerdict{LayoutNamingVerdict::Kind::Box, CString("版面名称有重复，请重新输入!")};
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const LAYOUTITEM& item = items[i];
        // An entry of the same name is the layout being overwritten, so it may keep its shortcut.
        if (item.m_strName == name || item.m_strShortCut != shortcut) continue;
        // Renaming "A" with .003 to "B" meets the old entry "A" holding .003 and skips it; saving
        // a copy as "B" with .003 is refused.
        if (rename && item.m_strName == initialName) continue;
        CString text;
        text.Format("快捷键[%s]已经使用!", static_cast<LPCTSTR>(shortcut));
        return LayoutNamingVerdict{LayoutNamingVerdict::Kind::Label, text};
    }
    return {};
}

CString ProposeLayoutShortcut(const CArray<LAYOUTITEM>& items) {
    // The form check accepts ".0" and digits only, so proposals end at .099.
    for (int i = 1; i <= 99; ++i) {
        char text[8];
        // Digits are written one by one: 7 gives ".007" and 42 gives ".042". With i at most 99 the
        // first digit stays 0, as the form check demands.
        std::snprintf(text, sizeof(text), ".%d%d%d", i / 100, i % 100 / 10, i % 10);
        bool used = false;
        for (INT_PTR j = 0; j < items.GetSize() && !used; ++j) used = items[j].m_strShortCut == text;
        if (!used) return CString(text);
    }
    return CString();
}

}  // namespace quoteviews

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

const DialogTemplate& SaveTemplate() {
    // Built on first use and kept until the program ends, because each dialog stores only its
    // address.
    static const DialogTemplate t = [] {
        DialogTemplate d =
            platform::ui::DialogFrame("保存版面", 155, 87, platform::ui::kModalDialogStyle | DS_CENTER);
        constexpr DWORD kShown = WS_VISIBLE;
        constexpr UINT kLabel = static_cast<UINT>(-1);
        constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
        AddDialogItem(d, "Button", IDOK, "确定", DlgRect(23, 66, 47, 14),
                      kShown | WS_TABSTOP | BS_DEFPUSHBUTTON);
        AddDialogItem(d, "Button", IDCANCEL, "取消", DlgRect(86, 66, 47, 14),
                      kShown | WS_TABSTOP | BS_PUSHBUTTON);
        AddDialogItem(d, "Static", kLabel, "版面名称", DlgRect(17, 16, 33, 8), kShown | SS_LEFT);
        AddDialogItem(d, "Edit", CLayoutSavedlg::kNameEdit, "", DlgRect(59, 12, 79, 14), kEdit);
        AddDialogItem(d, "Static", kLabel, "快捷键", DlgRect(25, 36, 25, 8), kShown | SS_LEFT);
        AddDialogItem(d, "Edit", CLayoutSavedlg::kShortcutEdit, "", DlgRect(59, 33, 79, 14), kEdit);
        AddDialogItem(d, "Static", CLayoutSavedlg::kMessageLabel, "", DlgRect(23, 53, 110, 8),
                      kShown | SS_LEFT);
        return d;
    }();
    return t;
}

}  // namespace

IMPLEMENT_DYNAMIC(CLayoutSavedlg, CMyDialog)

CLayoutSavedlg::CLayoutSavedlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &SaveTemplate();
}

CLayoutSavedlg::~CLayoutSavedlg() = default;

void CLayoutSavedlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kMessageLabel, m_stcMessage);
    DDX_Control(pDX, kNameEdit, m_editName);
    DDX_Control(pDX, kShortcutEdit, m_editShortcut);
    DDX_Text(pDX, kNameEdit, m_strName);
    DDX_Text(pDX, kShortcutEdit, m_strShortcut);
}

BOOL CLayoutSavedlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_editName.LimitText(16);
    m_editName.SetFocus();
    m_editShortcut.LimitText(4);
    if (!m_strName.IsEmpty()) {
        char shortcut[64] = {};
        if (platform::IsSafeName(m_strName.View())) {
            const CString path = g_MyGetFilePath(FILE_WORKSPACE_DIR) + m_strName + ".ws";
            GetPrivateProfileString("WORKSPACE", "SHORTCUT", "", shortcut, sizeof(shortcut), path);
        }
        // A name that fails the check, or a file without the key, leaves the buffer empty and the
        // shortcut field blank.
        m_strShortcut = shortcut;
    } else {
        m_strShortcut = quoteviews::ProposeLayoutShortcut(g_MyLayoutItemArray);
    }
    UpdateData(FALSE);
    // Taken once the fields are filled and not changed by OnOK, so repeated attempts are all
    // judged against the name the dialog opened with.
    m_strInitName = m_strName;
    m_strInitShortcut = m_strShortcut;
    // FALSE keeps the focus set on the name edit above; TRUE would let the dialog choose the focus
    // itself.
    return FALSE;
}

void CLayoutSavedlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_strName.Trim();
    m_strShortcut.Trim();
    // Reloaded on each OK, so duplicates are looked for in the current list, not the one from
    // opening.
    g_MyLoadLayoutItem(g_MyLayoutItemArray);
    const quoteviews::LayoutNamingVerdict verdict =
        quoteviews::CheckLayoutNaming(m_strName, m_strShortcut, m_strInitName, m_nRename != 0,
                                      g_MyGetFilePath(FILE_WORKSPACE_DIR), g_MyLayoutItemArray);
    switch (verdict.kind) {
        case quoteviews::LayoutNamingVerdict::Kind::Accepted:
            m_stcMessage.SetWindowText("");
            EndDialog(IDOK);
            return;
        case quoteviews::LayoutNamingVerdict::Kind::Label:
            m_stcMessage.SetWindowText(verdict.text);
            return;
        case quoteviews::LayoutNamingVerdict::Kind::Box:
            MessageBox(verdict.text, "提示", MB_OK);
            return;
    }
}
