#pragma once
// Property sheets: CPropertySheet and CPropertyPage.
//
// The sheet is a dialog window holding a tab control (one tab per page, titled with the page's
// caption or PSP_USETITLE title), the pages as child dialogs over the tab's display area, and
// the buttons 确定, 取消 and 应用(&A) (the last disabled until a page calls SetModified; none with
// PSH_NOAPPLYNOW). Its size follows the largest page. A page is created the first time it is
// shown (its OnInitDialog runs then); changing tabs asks the page being left (OnKillActive,
// which by default checks its data exchange) and may be refused, then the new page hears
// OnSetActive. OK asks the current page, then applies every created page (OnApply, which calls
// OnOK) and ends the sheet; Cancel asks OnQueryCancel, resets every created page (OnReset, which
// calls OnCancel) and ends it; Apply applies the modified pages. Ctrl+Tab and Ctrl+Page Down
// move to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the one before.
//
// A sheet made with Create and WS_CHILD (usually with WS_EX_CONTROLPARENT, inside a dialog) has
// no buttons and no caption; the dialog around it moves the focus into and out of its pages.
// PSM_GETTABCONTROL, PSM_SETCURSEL, PSM_CHANGED, PSM_UNCHANGED, PSM_PRESSBUTTON, PSM_SETTITLE,
// PSM_GETCURRENTPAGEHWND, PSM_APPLY and PSM_QUERYSIBLINGS are answered.

#include "platform/core/CString.h"
#include "platform/afx/Dialog.h"

#include <vector>

class CTabCtrl;
class CPropertySheet;

constexpr DWORD PSP_DEFAULT = 0x00000000;
constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
constexpr DWORD PSP_USEHICON = 0x00000002;
constexpr DWORD PSP_USETITLE = 0x00000008;
constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr DWORD PSP_PREMATURE = 0x00000400;

constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_MODELESS = 0x00000400;
constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
constexpr UINT PSM_ADDPAGE = WM_USER + 103;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLE = WM_USER + 111;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;

constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETPAGE {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCSTR pszTemplate;
    HICON hIcon;
    LPCSTR pszTitle;
    LPARAM lParam;
};

struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    HICON hIcon;
    LPCSTR pszCaption;
    UINT nPages;
    UINT nStartPage;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)

public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0,
                           DWORD dwSize = sizeof(PROPSHEETPAGE));
    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    PROPSHEETPAGE m_psp{};

    // The sheet holding this page (null before it is added).
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // Marks the page changed (the sheet enables Apply) or unchanged.
    void SetModified(BOOL bChanged = TRUE);
    void CancelToClose();
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // The page's part in the sheet's life.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    // CDialog overrides: a page never ends a dialog itself.
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The tab title: PSP_USETITLE's title, else the template's caption.
    CString Title() const;
    // The page's dialog template (null when it cannot be found).
    const platform::ui::DialogTemplate* PageTemplate() const { return FindTemplate(); }
    bool IsModified() const { return m_bModified; }

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
    bool m_bModified = false;
    CString m_strCaption;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)

public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADER m_psh{};

    // Modeless (or, with WS_CHILD, embedded). dwStyle -1: a captioned pop-up.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1),
                        DWORD dwExStyle = 0);
    // Modal run; IDOK or IDCANCEL (-1 when it could not be made).
    virtual INT_PTR DoModal();
    void EndDialog(int nEndID);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageIndex(CPropertyPage* pPage) const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;
    BOOL PressButton(int nButton);

    virtual BOOL OnInitDialog();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // CCmdTarget overrides: the sheet's buttons and its tab control's page changes.
    const platform::ui::MessageTable* GetMessageTable() const override;

protected:
    // CWnd overrides
    void OnClose() override;

private:
    // OK, Cancel and Apply from the sheet's own buttons, Enter, Escape or an accelerator.
    BOOL OnSheetButton(UINT nID);
    // The tab control asks before the page changes (a page may refuse) and tells after.
    BOOL OnTabSelChanging(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnTabSelChange(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    bool Activate(int index, bool askCurrent);
    bool ApplyAll(bool onlyModified);
    void UpdateApply();
    void Layout();
    // Where a page goes: the tab control's display area, in the sheet's client coordinates.
    RECT PageArea() const;
    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    HWND m_tab = nullptr;
    bool m_modal = false;
    int m_result = IDCANCEL;
    bool m_modalEndedActive = false;  // the sheet was active when its modal run ended
    RECT m_pageRect{};
};
