#include "src/pricegrid/UserDefMarkDlg.h"

#include "src/blocksets/MarketDefAddTextDlg.h"
#include "src/pricegrid/PricegridResources.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Resources.h"

#include <cstring>
#include <mutex>

namespace pricegrid {

namespace {

using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// Every control of the two dialogs is visible from the start.
void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    platform::ui::AddDialogItem(t, cls, id, text, r, style | WS_VISIBLE);
}

DialogTemplate AddTextTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("添加标记文本", 316, 180);
    Add(t, "Button", IDOK, "添加标记", DlgRect(113, 164, 62, 14), WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(250, 164, 60, 14), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Edit", IDC_MARK_TEXT_EDIT, "", DlgRect(1, 1, 313, 157),
        WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
    Add(t, "Button", IDC_MARK_DELETE, "删除标记", DlgRect(182, 164, 62, 14), WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

// The manager's buttons: id, text, place.
struct ButtonPlace {
    UINT id;
    const char* text;
    int x, y, cx;
};
constexpr ButtonPlace kManagerButtons[] = {
    {IDC_MARK_1, "标记1", 209, 7, 50},
    {IDC_MARK_2, "标记2", 209, 24, 50},
    {IDC_MARK_3, "标记3", 209, 41, 50},
    {IDC_MARK_4, "标记4", 209, 58, 50},
    {IDC_MARK_5, "标记5", 209, 75, 50},
    {IDC_MARK_6, "标记6", 209, 92, 50},
    {IDC_MARK_TEXT_BUTTON, "标记文字", 209, 109, 50},
    {IDC_MARK_NONE, "取消标记", 208, 127, 50},
    {IDC_MARK_CHANGE, "更改标记", 205, 151, 56},
};

DialogTemplate ManagerTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("标记管理", 280, 206);
    Add(t, "SysListView32", IDC_MARK_LIST, "", DlgRect(7, 7, 179, 185),
        WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS);
    for (const ButtonPlace& b : kManagerButtons)
        Add(t, "Button", b.id, b.text, DlgRect(b.x, b.y, b.cx, 14), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Button", IDCANCEL, "关闭", DlgRect(205, 185, 57, 14), WS_TABSTOP | BS_DEFPUSHBUTTON);
    return t;
}

// The mark type a manager button sets (1..6), or 0 for another control.
LONG TypeOfButton(UINT id) {
    switch (id) {
        case IDC_MARK_1:
            return 1;
        case IDC_MARK_2:
            return 2;
        case IDC_MARK_3:
            return 3;
        case IDC_MARK_4:
            return 4;
        case IDC_MARK_5:
            return 5;
        case IDC_MARK_6:
            return 6;
        default:
            return 0;
    }
}

// The list's symbol of a mark type: the circled digit (GBK 0xA2D9 + n - 1), "T", or empty.
CString Symbol(LONG type) {
    if (type >= 1 && type <= 6) {
        const char digit[3] = {static_cast<char>(0xA2), static_cast<char>(0xD9 + type - 1), '\0'};
        return digit;
    }
    return type == 7 ? "T" : "";
}

void FillBack(CWnd* wnd, CDC* pDC) {
    CRect rc;
    wnd->GetClientRect(&rc);
    pDC->FillSolidRect(rc, kMarkDialogBack);
}

}  // namespace

void RegisterMarkDialogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE module = ResourceModule();
        platform::ui::SetDialogTemplate(module, MAKEINTRESOURCE(IDD_ADD_MARK_TEXT), AddTextTemplate());
        platform::ui::SetDialogTemplate(module, MAKEINTRESOURCE(IDD_MARK_MANAGER), ManagerTemplate());
    });
}

}  // namespace pricegrid

// ---- CAddUserDefMarkDlg ----

IMPLEMENT_DYNAMIC(CAddUserDefMarkDlg, CMyDialog)

CAddUserDefMarkDlg::CAddUserDefMarkDlg(CWnd* pParent) : CMyDialog(pricegrid::IDD_ADD_MARK_TEXT, pParent) {
    pricegrid::RegisterMarkDialogs();
}

void CAddUserDefMarkDlg::SetText(const char* text) {
    blocksets::CopyMarkText(m_szText, text);
}

BOOL CAddUserDefMarkDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_btnAdd.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnDelete.SubclassDlgItem(pricegrid::IDC_MARK_DELETE, this);
    if (m_szText[0]) {
        SetDlgItemText(pricegrid::IDC_MARK_TEXT_EDIT, m_szText);
        m_btnAdd.SetWindowText("修改标记");
        SetWindowText("修改标记文本");
    }
    return TRUE;
}

void CAddUserDefMarkDlg::OnOK() {
    // Read with one byte more than the limit allows, so that an over-long text is seen as such.
    char typed[kBufferSize] = {};
    GetDlgItemText(pricegrid::IDC_MARK_TEXT_EDIT, typed, sizeof typed);
    if (!blocksets::AcceptMarkText(this, typed)) return;
    SetText(typed);
    EndDialog(IDOK);
}

const platform::ui::MessageTable* CAddUserDefMarkDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CAddUserDefMarkDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CAddUserDefMarkDlg::OnDeleteMark>(pricegrid::IDC_MARK_DELETE, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CAddUserDefMarkDlg::OnDeleteMark() {
    std::memset(m_szText, 0, sizeof m_szText);
    EndDialog(IDOK);
}

BOOL CAddUserDefMarkDlg::OnEraseBkgnd(CDC* pDC) {
    pricegrid::FillBack(this, pDC);
    return TRUE;
}

// ---- CUserDefMarkMngDlg ----

IMPLEMENT_DYNAMIC(CUserDefMarkMngDlg, CMyDialog)

CUserDefMarkMngDlg::CUserDefMarkMngDlg(CWnd* pParent) : CMyDialog(pricegrid::IDD_MARK_MANAGER, pParent) {
    pricegrid::RegisterMarkDialogs();
}

BOOL CUserDefMarkMngDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_wndList.SubclassDlgItem(pricegrid::IDC_MARK_LIST, this);
    int b = 0;
    for (const pricegrid::ButtonPlace& place : pricegrid::kManagerButtons)
        m_btn[b++].SubclassDlgItem(place.id, this);
    m_btn[b].SubclassDlgItem(IDCANCEL, this);
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    const char* titles[] = {"股票代码", "股票名称", "标记类型", "标记文字"};
    for (int c = 0; c < 4; ++c) m_wndList.InsertColumn(c, titles[c], LVCFMT_LEFT, 70);
    if (!m_pMarkMng) return TRUE;
    const int count = m_pMarkMng->GetSize();
    int row = 0;
    for (int n = 0; n < count; ++n) {
        _tagUsersDefMarksMng record{};
        if (!m_pMarkMng->GetData(n, record)) continue;
        const CStock* stock = g_MyGetStock(record.lStockID);
        if (!stock) continue;
        record.szText[sizeof record.szText - 1] = '\0';
        m_wndList.InsertItem(row, stock->GetCode());
        m_wndList.SetItemText(row, 1, stock->GetName());
        m_wndList.SetItemData(row, static_cast<DWORD_PTR>(static_cast<DWORD>(record.lStockID)));
        ShowRow(row, record.lType, record.szText);
        ++row;
    }
    return TRUE;
}

void CUserDefMarkMngDlg::ShowRow(int row, LONG type, const char* text) {
    m_wndList.SetItemText(row, 2, pricegrid::Symbol(type));
    m_wndList.SetItemText(row, 3, type == 7 && text ? text : "");
}

std::vector<int> CUserDefMarkMngDlg::RowsActedOn() const {
    std::vector<int> rows;
    for (int i = 0; i < m_wndList.GetItemCount(); ++i)
        if (m_wndList.GetCheck(i) || (m_wndList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED))
            rows.push_back(i);
    return rows;
}

void CUserDefMarkMngDlg::SetMarkOnRows(LONG type) {
    if (!m_pMarkMng) return;
    for (int row : RowsActedOn()) {
        const LONG id = static_cast<LONG>(m_wndList.GetItemData(row));
        if (type == 0)
            m_pMarkMng->Delete(id);
        else
            m_pMarkMng->ModifyType(id, type, "");
        ShowRow(row, type, "");
    }
}

void CUserDefMarkMngDlg::TextMarkOnRows(bool emptyRemoves) {
    const std::vector<int> rows = RowsActedOn();
    if (rows.empty()) {
        MessageBox("请选择要更改选项的列", nullptr, MB_OK);
        return;
    }
    if (!m_pMarkMng) return;
    char current[CAddUserDefMarkDlg::kBufferSize] = {};
    m_pMarkMng->GetDataText(static_cast<LONG>(m_wndList.GetItemData(rows.front())), current);
    current[sizeof current - 1] = '\0';
    CAddUserDefMarkDlg dialog(this);
    dialog.SetText(current);
    if (dialog.DoModal() != IDOK) return;
    const CString text = dialog.GetText();
    if (text.IsEmpty() && emptyRemoves) {
        SetMarkOnRows(0);
        return;
    }
    for (int row : rows) {
        m_pMarkMng->ModifyType(static_cast<LONG>(m_wndList.GetItemData(row)), 7, text);
        ShowRow(row, 7, text);
    }
}

void CUserDefMarkMngDlg::OnChangeMenuChoice(UINT choice) {
    if (choice == 1)
        SetMarkOnRows(0);
    else if (choice == 2)
        TextMarkOnRows(false);
    else if (choice >= 3 && choice <= 8)
        SetMarkOnRows(static_cast<LONG>(choice - 2));
}

const platform::ui::MessageTable* CUserDefMarkMngDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CUserDefMarkMngDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_1, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_2, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_3, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_4, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_5, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkButton>(pricegrid::IDC_MARK_6, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnMarkNone>(pricegrid::IDC_MARK_NONE, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnTextMarkButton>(pricegrid::IDC_MARK_TEXT_BUTTON, BN_CLICKED),
        Map::Control<&CUserDefMarkMngDlg::OnChangeButton>(pricegrid::IDC_MARK_CHANGE, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CUserDefMarkMngDlg::OnMarkButton(UINT nID) {
    SetMarkOnRows(pricegrid::TypeOfButton(nID));
}

void CUserDefMarkMngDlg::OnMarkNone() {
    SetMarkOnRows(0);
}

void CUserDefMarkMngDlg::OnTextMarkButton() {
    TextMarkOnRows(true);
}

void CUserDefMarkMngDlg::OnChangeButton() {
    CMenu menu;
    menu.CreatePopupMenu();
    const char* texts[] = {"取消标记", "标记文字", "标记1", "标记2", "标记3", "标记4", "标记5", "标记6"};
    for (UINT i = 0; i < 8; ++i) menu.AppendMenu(MF_STRING, i + 1, texts[i]);
    CRect button;
    GetDlgItem(pricegrid::IDC_MARK_CHANGE)->GetWindowRect(&button);
    OnChangeMenuChoice(static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN, button.left, button.top, this)));
}

BOOL CUserDefMarkMngDlg::OnEraseBkgnd(CDC* pDC) {
    pricegrid::FillBack(this, pDC);
    return TRUE;
}
