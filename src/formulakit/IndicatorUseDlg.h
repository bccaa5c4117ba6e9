#pragma once
// CIndicatorUseDlg: a small modal dialog that shows one indicator's usage text in a read-only
// rich-text box, with the caption "<name>指数用法". The caller sets the name and the text,
// runs DoModal and destroys the object afterwards. The close button (IDCANCEL) ends it.

#include "platform/afx/Dialog.h"
#include "platform/afx/RichEdit.h"
#include "platform/core/CString.h"

#include <memory>

class CFont;

class CIndicatorUseDlg : public CDialog {
    DECLARE_DYNAMIC(CIndicatorUseDlg)

public:
    static constexpr UINT IDD = 6006;
    static constexpr UINT IDC_USAGE_TEXT = 6001;

    explicit CIndicatorUseDlg(CWnd* pParent = nullptr);
    ~CIndicatorUseDlg() override;

    void SetIndicatorName(CString name) { m_strName = std::move(name); }
    void SetUsageText(CString text) { m_strUsage = std::move(text); }

    // CDialog overrides
    BOOL OnInitDialog() override;

    CRichEditCtrl m_richEdit;

protected:
    // CWnd overrides
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_strName;
    CString m_strUsage;
    std::unique_ptr<CFont> m_pFont;
};
