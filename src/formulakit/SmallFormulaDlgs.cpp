#include "src/formulakit/SmallFormulaDlgs.h"

#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/WipeString.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/gdi/Icon.h"

IMPLEMENT_DYNAMIC(CDlgSelectIndicator, CMyDialog)
IMPLEMENT_DYNAMIC(CDlgInputPassword, CMyDialog)
IMPLEMENT_DYNAMIC(CAxeValueDlg, CMyDialog)
IMPLEMENT_DYNAMIC(CExpressionDlg, CMyDialog)

namespace {

// Images of the indicator tree.
enum TreeImage { kImageRoot = 0, kImageGroup = 1, kImageSystem = 2, kImageUser = 3 };

// The groups of the technical indicators, in code order.
const char* GroupLabel(int code) {
    static const char* const labels[] = {"大盘指标", "趋向指标", "反趋向指标", "能量指标", "量价指标",
                                         "压力支撑", "特色指标", nullptr,      "自定指标"};
    return code == 7 ? formulakit::kIndexFamilyGroupName : labels[code];
}

}  // namespace

// ---- CDlgSelectIndicator --------------------------------------------------------------------

CDlgSelectIndicator::CDlgSelectIndicator(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &formulakit::SelectIndicatorTemplate();
}

CDlgSelectIndicator::~CDlgSelectIndicator() = default;

INT_PTR CDlgSelectIndicator::DoModal(bool mainChart, CString& name, short& type) {
    m_bMainChart = mainChart ? 1 : 0;
    m_nType = type;
    const INT_PTR result = CMyDialog::DoModal();
    if (result == IDOK) {
        name = m_strSelName;
        type = m_nType;
    }
    return result;
}

const platform::ui::MessageTable* CDlgSelectIndicator::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgSelectIndicator>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CDlgSelectIndicator::OnDblclkTreeIndicator>(IDC_TREE_INDICATOR, NM_DBLCLK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CDlgSelectIndicator::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE_INDICATOR, m_tree);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDlgSelectIndicator::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_imageList.DeleteImageList();
    m_imageList.Create(16, 16, ILC_MASK | ILC_COLORDDB, 4, 0);
    const HINSTANCE module = formulakit::ResourceModule();
    for (UINT id : {formulakit::IDI_TREE_ROOT, formulakit::IDI_TREE_GROUP, formulakit::IDI_TREE_SYSTEM,
                    formulakit::IDI_LINE_NAME}) {
        HICON icon = ::LoadIcon(module, MAKEINTRESOURCE(id));
        if (icon) m_imageList.Add(icon);
    }
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    InitIndicatorTree();
    return TRUE;
}

void CDlgSelectIndicator::InitIndicatorTree() {
    m_tree.DeleteAllItems();
    enum class Mode { Candles, Systems, MainChart, Technical };
    Mode mode = Mode::Technical;
    const char* rootLabel = "技术指标";
    if (m_nType == 3) {
        mode = Mode::Candles;
        rootLabel = "五彩K线";
    } else if (m_nType == 2) {
        mode = Mode::Systems;
        rootLabel = "交易系统";
    } else if (m_bMainChart) {
        mode = Mode::MainChart;
        rootLabel = "主图指标";
    }
    const HTREEITEM root = m_tree.InsertItem(rootLabel, kImageRoot, kImageRoot);
    const bool markSystem = mode == Mode::Candles || mode == Mode::Systems;
    auto addFormula = [&](CIndicator* ind, HTREEITEM parent) {
        CString label;
        if (!ind->m_SysIndex)
            label.Format("%s %s(用户)", ind->m_strName.GetString(), ind->m_strDesc.GetString());
        else if (markSystem)
            label.Format("%s %s(系统)", ind->m_strName.GetString(), ind->m_strDesc.GetString());
        else
            label.Format("%s %s", ind->m_strName.GetString(), ind->m_strDesc.GetString());
        const int image = ind->m_SysIndex ? kImageSystem : kImageUser;
        const HTREEITEM item = m_tree.InsertItem(label, image, image, parent);
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(ind));
    };
    if (mode == Mode::Technical) {
        for (int code = 0; code <= 8; ++code) {
            const char* label = GroupLabel(code);
            const HTREEITEM group = m_tree.InsertItem(label, kImageGroup, kImageGroup, root);
            const short subType = g_MyGetIndicatorType(label);
            for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
                CIndicator* ind = g_MyIndicatorArray[k];
                if (ind->m_IsEditable && ind->m_MainType == 0 && ind->m_SubType == subType &&
                    ind->m_nPlace != 1)
                    addFormula(ind, group);
            }
        }
    } else {
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
            CIndicator* ind = g_MyIndicatorArray[k];
            bool offered = false;
            switch (mode) {
                case Mode::Candles:
                    offered = ind->m_IsEditable && ind->m_MainType == 3;
                    break;
                case Mode::Systems:
                    offered = ind->m_IsEditable && ind->m_MainType == 2;
                    break;
                default:
                    offered = ind->m_MainType != 2 && ind->m_nPlace == 1;
                    break;
            }
            if (offered) addFormula(ind, root);
        }
    }
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.SelectSetFirstVisible(root);
}

CIndicator* CDlgSelectIndicator::ItemIndicator(HTREEITEM item) const {
    if (!item || !m_tree.GetSafeHwnd()) return nullptr;
    return reinterpret_cast<CIndicator*>(m_tree.GetItemData(item));
}

void CDlgSelectIndicator::OnOK() {
    m_strSelName.Empty();
    if (CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem())) {
        m_strSelName = ind->m_strName;
        m_nType = ind->m_MainType;
    }
    EndDialog(IDOK);
}

void CDlgSelectIndicator::OnDblclkTreeIndicator(NMHDR*, LRESULT* pResult) {
    m_strSelName.Empty();
    if (CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem())) {
        m_strSelName = ind->m_strName;
        EndDialog(IDOK);
    }
    if (pResult) *pResult = 0;
}

// ---- CDlgInputPassword ----------------------------------------------------------------------

CDlgInputPassword::CDlgInputPassword(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &formulakit::InputPasswordTemplate();
}

CDlgInputPassword::~CDlgInputPassword() {
    platform::WipeString(m_strPassword);
}

INT_PTR CDlgInputPassword::DoModal(CString& typed) {
    const INT_PTR result = CMyDialog::DoModal();
    if (result == IDOK) typed = m_strPassword;
    platform::WipeString(m_strPassword);
    return result;
}

void CDlgInputPassword::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_PASSWORD, m_edit);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_EDIT_PASSWORD, m_strPassword);
}

BOOL CDlgInputPassword::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_edit.LimitText(128);
    m_edit.SetFocus();
    return FALSE;
}

void CDlgInputPassword::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// ---- CAxeValueDlg ---------------------------------------------------------------------------

CAxeValueDlg::CAxeValueDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &formulakit::AxeValueTemplate();
}

CAxeValueDlg::~CAxeValueDlg() = default;

void CAxeValueDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_VALUE, m_edit);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_EDIT_VALUE, m_nValue);
    DDX_Check(pDX, IDC_CHECK_CRITICAL, m_bCritical);
}

BOOL CAxeValueDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(m_strTitle);
    return TRUE;
}

void CAxeValueDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_nValue <= kMaxValue) {
        EndDialog(IDOK);
        return;
    }
    MessageBox("请输入一个0到10000之间的数 ", nullptr, MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
}

// ---- CExpressionDlg -------------------------------------------------------------------------

CExpressionDlg::CExpressionDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &formulakit::ExpressionTemplate();
}

CExpressionDlg::~CExpressionDlg() = default;

void CExpressionDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_NAME, m_editName);
    DDX_Control(pDX, IDC_EDIT_EXPRESSION, m_editExpression);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_EDIT_NAME, m_strName);
    DDX_Text(pDX, IDC_EDIT_EXPRESSION, m_strExpression);
    DDX_Radio(pDX, IDC_RADIO_STYLE, m_nStyle);
}

BOOL CExpressionDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(m_strTitle);
    return TRUE;
}
