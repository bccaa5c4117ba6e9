/*
 * Runs a dialog with two trees, a date picker and a period box, either modally or modeless, with
 * its template found through a resource library held for the length of the call. OnInitDialog
 * fills the controls, which relies on the base class binding them through DoDataExchange first.
 */
#include "src/condselect/AutoSelectDialog2.h"

#include "src/condselect/SelCommon.h"
#include "src/condselect/SelScope.h"
#include "src/condselect/SelTrees.h"

#include "platform/afx/DataExchange.h"
#include "platform/user/Resources.h"

using namespace condselect;

IMPLEMENT_DYNAMIC(CAutoSelectDialog2, CDialog)

CAutoSelectDialog2::CAutoSelectDialog2(CWnd* pParent) : CMyDialog(IDD, pParent) {
    SelResources();
}

CAutoSelectDialog2::~CAutoSelectDialog2() = default;

INT_PTR CAutoSelectDialog2::DoModal() {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::DoModal();
}

BOOL CAutoSelectDialog2::Create(CWnd* pParent) {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::Create(IDD, pParent);
}

void CAutoSelectDialog2::DoDataExchange(CDataExchange* pDX) {
    // The base's data exchange is not run: only the four controls are bound.
    DDX_Control(pDX, kIdConditionTree, m_treeCondition);
    DDX_Control(pDX, kIdBeginDate, m_date);
    DDX_Control(pDX, kIdPeriod, m_cmbPeriod);
    DDX_Control(pDX, kIdScopeTree, m_treeScope);
}

BOOL CAutoSelectDialog2::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // The image list has to exist before the trees are set up, since both tree calls take it.
    MakeSelImageList(m_ImageList, 0);
    InitConditionTree(m_treeCondition, m_ImageList);
    InitScopeTree(m_treeScope, m_ImageList);
    FillPeriodBox(m_cmbPeriod);
    return TRUE;
}
