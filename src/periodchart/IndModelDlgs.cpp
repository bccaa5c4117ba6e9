#include "src/periodchart/IndModelDlgs.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/panelbase/Module.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Header.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Resources.h"

#include <cstring>

namespace periodchart {

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogFrame;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kReport =
    WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr UINT kListHeaderId = 0;  // the list's header control
constexpr const char* kAskReplace = "确定要替换吗?";
constexpr const char* kNoName = "请填写要存的指标模板名称!";
constexpr const char* kNoRow = "请在列表中,选择需要替换的模板项!";

void RegisterTemplates() {
    static const bool done = [] {
        constexpr UINT kNoId = static_cast<UINT>(-1);
        DialogTemplate manage =
            DialogFrame("指标模板管理", 373, 210, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
        AddDialogItem(manage, "Button", IDOK, "确定", DlgRect(244, 189, 50, 14), kPush | BS_DEFPUSHBUTTON);
        AddDialogItem(manage, "Button", IDCANCEL, "取消", DlgRect(316, 189, 50, 14), kPush);
        AddDialogItem(manage, "Button", kNoId, "指标模板信息", DlgRect(14, 27, 342, 157),
                      WS_VISIBLE | BS_GROUPBOX);
        AddDialogItem(manage, "SysListView32", IDC_MODEL_MANAGE_LIST, "", DlgRect(19, 42, 327, 134), kReport);
        AddDialogItem(manage, "Button", IDC_MODEL_UP, "上移", DlgRect(228, 14, 50, 14), kPush);
        AddDialogItem(manage, "Button", IDC_MODEL_DOWN, "下移", DlgRect(304, 15, 50, 14), kPush);
        AddDialogItem(manage, "Edit", IDC_MODEL_NAME, "", DlgRect(27, 189, 67, 14), kEdit);
        AddDialogItem(manage, "Button", IDC_MODEL_RENAME, "更名", DlgRect(123, 189, 50, 14), kPush);
        AddDialogItem(manage, "Button", IDC_MODEL_DELETE, "删除", DlgRect(181, 189, 50, 14), kPush);
        platform::ui::SetDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(IDD_IND_MODEL_MANAGE), manage);

        DialogTemplate save =
            DialogFrame("另存为指标模板", 326, 198, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
        AddDialogItem(save, "Button", IDOK, "替换", DlgRect(204, 174, 50, 14), kPush | BS_DEFPUSHBUTTON);
        AddDialogItem(save, "Button", IDCANCEL, "取消", DlgRect(266, 174, 50, 14), kPush);
        AddDialogItem(save, "Button", kNoId, "指标模板信息", DlgRect(14, 14, 297, 156),
                      WS_VISIBLE | BS_GROUPBOX);
        AddDialogItem(save, "SysListView32", IDC_MODEL_SAVE_LIST, "", DlgRect(21, 30, 285, 134), kReport);
        AddDialogItem(save, "Button", IDC_MODEL_SAVE, "保存", DlgRect(123, 175, 50, 14), kPush);
        AddDialogItem(save, "Button", IDC_MODEL_BIND_PERIOD, "绑定周期", DlgRect(16, 177, 48, 10),
                      WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
        AddDialogItem(save, "Edit", IDC_MODEL_NAME, "", DlgRect(69, 175, 45, 14), kEdit);
        platform::ui::SetDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(IDD_IND_MODEL_SAVE), save);
        return true;
    }();
    (void)done;
}

int FirstSelected(const CListCtrl& list) {
    POSITION pos = list.GetFirstSelectedItemPosition();
    return pos ? list.GetNextSelectedItem(pos) : -1;
}

void Select(CListCtrl& list, int row) {
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(row);
}

}  // namespace

void FillTemplateList(CListCtrl& list, std::vector<tagTechModeMng>* records) {
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "模板名称", LVCFMT_LEFT, 110);
    list.InsertColumn(1, "组成内容", LVCFMT_LEFT, 360);
    const int count = TemplateCount();
    for (int i = 0; i < count; ++i) {
        const tagTechModeMng rec = ReadTemplate(i);
        list.InsertItem(i, TemplateName(i));
        list.SetItemText(i, 1, TemplateComposition(i));
        list.SetItemData(i, static_cast<DWORD_PTR>(i));
        if (records) records->push_back(rec);
    }
}

}  // namespace periodchart

using namespace periodchart;

// ---- template manager ----

CIndModelDlgBase::CIndModelDlgBase(UINT idd, UINT listId, CWnd* pParent)
    : CMyDialog(idd, pParent), m_nListId(listId) {
    RegisterTemplates();
}

CIndModelDlgBase::~CIndModelDlgBase() = default;

void CIndModelDlgBase::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(m_nListId), m_List);
    DDX_Control(pDX, IDC_MODEL_NAME, m_edName);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

CIndModelMangeDlg::CIndModelMangeDlg(CWnd* pParent)
    : CIndModelDlgBase(IDD_IND_MODEL_MANAGE, IDC_MODEL_MANAGE_LIST, pParent) {}

CIndModelMangeDlg::~CIndModelMangeDlg() = default;

void CIndModelMangeDlg::DoDataExchange(CDataExchange* pDX) {
    CIndModelDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODEL_UP, m_btnUp);
    DDX_Control(pDX, IDC_MODEL_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_MODEL_RENAME, m_btnRename);
    DDX_Control(pDX, IDC_MODEL_DELETE, m_btnDelete);
}

BOOL CIndModelMangeDlg::OnInitDialog() {
    CIndModelDlgBase::OnInitDialog();
    m_arrModel.clear();
    FillTemplateList(m_List, &m_arrModel);
    return FALSE;
}

int CIndModelMangeDlg::SelectedRow() const {
    return FirstSelected(m_List);
}

void CIndModelMangeDlg::OnRename() {
    const int row = SelectedRow();
    CString text;
    m_edName.GetWindowText(text);
    if (row < 0 || text.IsEmpty()) return;
    m_List.SetItemText(row, 0, text.Left(255));
    m_bChanged = 1;
}

void CIndModelMangeDlg::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) return;
    m_List.DeleteItem(row);
    m_bChanged = 1;
}

void CIndModelMangeDlg::MoveRow(int from, int to) {
    const CString name = m_List.GetItemText(from, 0);
    const CString detail = m_List.GetItemText(from, 1);
    const DWORD_PTR data = m_List.GetItemData(from);
    m_List.DeleteItem(from);
    m_List.InsertItem(to, name);
    m_List.SetItemText(to, 1, detail);
    m_List.SetItemData(to, data);
    Select(m_List, to);
}

void CIndModelMangeDlg::OnMoveUp() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (row >= 1) MoveRow(row, row - 1);
    m_bChanged = 1;
}

void CIndModelMangeDlg::OnMoveDown() {
    const int row = SelectedRow();
    if (row < 0 || row + 1 >= m_List.GetItemCount()) return;
    MoveRow(row, row + 1);
    m_bChanged = 1;
}

void CIndModelMangeDlg::OnOK() {
    if (m_bChanged == 1) {
        const int rows = m_List.GetItemCount();
        WriteTemplateCount(rows);
        for (const tagTechModeMng& rec : m_arrModel) {
            for (int row = 0; row < rows; ++row) {
                if (static_cast<int>(m_List.GetItemData(row)) != rec.nNumber) continue;
                tagTechModeMng out = rec;
                panelbase::SafeStrCopy(out.szName, sizeof out.szName, m_List.GetItemText(row, 0).GetString());
                WriteTemplate(row, out);
                break;
            }
        }
    }
    EndDialog(IDOK);
}

const platform::ui::MessageTable* CIndModelMangeDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CIndModelMangeDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CIndModelMangeDlg::OnRename>(IDC_MODEL_RENAME, BN_CLICKED),
        Map::Control<&CIndModelMangeDlg::OnDelete>(IDC_MODEL_DELETE, BN_CLICKED),
        Map::Control<&CIndModelMangeDlg::OnMoveUp>(IDC_MODEL_UP, BN_CLICKED),
        Map::Control<&CIndModelMangeDlg::OnMoveDown>(IDC_MODEL_DOWN, BN_CLICKED),
        Map::Notify<&CIndModelMangeDlg::OnListItemChanged>(IDC_MODEL_MANAGE_LIST, LVN_ITEMCHANGED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CIndModelDlgBase::GetMessageTable());
    return &kTable;
}

void CIndModelMangeDlg::OnListItemChanged(NMHDR* pNMHDR, LRESULT*) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED)) {
        const CString name = m_List.GetItemText(change->iItem, 0);
        if (!name.IsEmpty()) m_edName.SetWindowText(name);
    }
}

// ---- save-as dialog ----

CIndModelSaveDlg::CIndModelSaveDlg(CWnd* pParent)
    : CIndModelDlgBase(IDD_IND_MODEL_SAVE, IDC_MODEL_SAVE_LIST, pParent) {}

CIndModelSaveDlg::~CIndModelSaveDlg() = default;

void CIndModelSaveDlg::DoDataExchange(CDataExchange* pDX) {
    CIndModelDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODEL_SAVE, m_btnSave);
}

BOOL CIndModelSaveDlg::OnInitDialog() {
    CIndModelDlgBase::OnInitDialog();
    FillTemplateList(m_List, nullptr);
    return FALSE;
}

CString CIndModelSaveDlg::EnteredName() const {
    CString text;
    m_edName.GetWindowText(text);
    return text.Left(511);
}

int CIndModelSaveDlg::BoundPeriod() const {
    CHisQuotes* chart = m_pView ? m_pView->GetChart() : nullptr;
    if (!chart || IsDlgButtonChecked(IDC_MODEL_BIND_PERIOD) != BST_CHECKED) return -1;
    return chart->m_nPeriod;
}

void CIndModelSaveDlg::OnOK() {
    const int row = FirstSelected(m_List);
    if (row < 0) {
        MessageBox(kNoRow, nullptr, MB_OK);
        return;
    }
    if (CHisQuotes* chart = m_pView ? m_pView->GetChart() : nullptr) {
        const CString name = EnteredName();
        if (name.IsEmpty()) {
            MessageBox(kNoName, nullptr, MB_OK);
            return;
        }
        WriteTemplateFromChart(*chart, row, name, BoundPeriod());
    }
    EndDialog(IDOK);
}

void CIndModelSaveDlg::OnSave() {
    CHisQuotes* chart = m_pView ? m_pView->GetChart() : nullptr;
    if (!chart) return;
    const CString name = EnteredName();
    if (name.IsEmpty()) {
        MessageBox(kNoName, nullptr, MB_OK);
        return;
    }
    const int rows = m_List.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        if (m_List.GetItemText(row, 0) != name) continue;
        Select(m_List, row);
        if (MessageBox(kAskReplace, nullptr, MB_YESNO) == IDYES) OnOK();
        return;
    }
    // The new template goes after every listed one (the file's count), so that no template of
    // the list, named or not, is overwritten.
    WriteTemplateFromChart(*chart, rows, name, BoundPeriod());
    WriteTemplateCount(rows + 1);
    EndDialog(IDOK);
}

const platform::ui::MessageTable* CIndModelSaveDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CIndModelSaveDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CIndModelSaveDlg::OnSave>(IDC_MODEL_SAVE, BN_CLICKED),
        Map::Notify<&CIndModelSaveDlg::OnHeaderDblClk>(kListHeaderId, HDN_ITEMDBLCLICK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CIndModelDlgBase::GetMessageTable());
    return &kTable;
}

BOOL CIndModelSaveDlg::OnHeaderDblClk(UINT, NMHDR*, LRESULT*) {
    if (FirstSelected(m_List) < 0) return FALSE;
    if (MessageBox(kAskReplace, nullptr, MB_YESNO) == IDYES) OnOK();
    return TRUE;
}
