#pragma once
// CDialog: the MFC class over the window class of platform/controls/Dialog.h.

#include "platform/afx/Wnd.h"
#include "platform/controls/Dialog.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless creation from the template given to the constructor or named here.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate,
                                CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);

    // Modal run; returns the EndDialog result, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Sets a template to use instead of a resource for the next DoModal.
    BOOL InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr,
                           void* lpDialogInit = nullptr);
    // Ends a modal run (or hides a modeless dialog) with this result.
    void EndDialog(int nResult);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    // The default OK reads and checks the controls (UpdateData(TRUE)) and ends with IDOK; the
    // default Cancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // CCmdTarget overrides: IDOK and IDCANCEL commands run OnOK and OnCancel.
    const platform::ui::MessageTable* GetMessageTable() const override;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    const platform::ui::DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    HWND m_hWndTop = nullptr;

protected:
    // Called just before OnInitDialog.
    virtual void PreInitDialog();
    // The owner a modal run disables (m_pParentWnd's top-level window, else the main window).
    HWND PreModal();
    void PostModal();
    // The template of m_lpszTemplateName (or m_lpDialogTemplate), or null.
    const platform::ui::DialogTemplate* FindTemplate() const;

private:
    std::string m_templateNameStore;  // keeps a string template name alive
};
