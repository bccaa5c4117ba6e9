#pragma once
// CAutoSelectDialog2: the narrow second form of the 智能选股 dialog (template 6004). It shows the
// condition tree, the scope tree, a date picker and the period box, prepared as the first
// form prepares them; it holds no conditions and no engine, and its run buttons do nothing.
// "关闭" ends it as a cancel.

#include "src/condselect/SelDialogIds.h"

#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"

class CAutoSelectDialog2 : public CMyDialog {
    DECLARE_DYNAMIC(CAutoSelectDialog2)

public:
    static constexpr UINT IDD = condselect::kNarrowTemplate;

    explicit CAutoSelectDialog2(CWnd* pParent = nullptr);
    ~CAutoSelectDialog2() override;

    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParent);
    using CMyDialog::Create;

    CTreeCtrl m_treeCondition;
    CDateTimeCtrl m_date;
    CComboBox m_cmbPeriod;
    CImageList m_ImageList;
    CTreeCtrl m_treeScope;

protected:
    // CDialog overrides
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
