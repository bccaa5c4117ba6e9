#include "platform/afx/PropertySheet.h"

#include "platform/afx/App.h"
#include "platform/afx/Button.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/TabCtrl.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

constexpr int kMargin = 7;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 6;

}  // namespace

// ---------------------------------------------------------------------------------------
// CPropertyPage.

CPropertyPage::CPropertyPage() {
    m_psp.dwSize = sizeof m_psp;
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) {
    Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD) {
    Construct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
    Construct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
    m_psp.dwSize = sizeof m_psp;
    m_psp.pszTemplate = lpszTemplateName;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption.GetString();
    }
}

CString CPropertyPage::Title() const {
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return CString(m_psp.pszTitle);
    const platform::ui::DialogTemplate* t = FindTemplate();
    return t ? CString(t->caption.c_str()) : CString();
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged != FALSE;
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
    if (m_pSheet && m_pSheet->m_hWnd) m_pSheet->SendMessage(PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    return m_pSheet && m_pSheet->m_hWnd ? m_pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
    // The first time the page shows, OnInitDialog has just filled it.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}
BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}
LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}
LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}
BOOL CPropertyPage::OnWizardFinish() {
    return TRUE;
}
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // The sheet (or the dialog around it) runs the keyboard for its pages.
    CWnd::PreTranslateMessage(pMsg);
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// CPropertySheet.

CPropertySheet::CPropertySheet() {
    m_psh.dwSize = sizeof m_psh;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(pszCaption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    CString caption;
    caption.LoadString(nIDCaption);
    Construct(caption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    m_psh.dwSize = sizeof m_psh;
    m_strCaption = pszCaption ? pszCaption : "";
    m_psh.pszCaption = m_strCaption.GetString();
    m_psh.hwndParent = SafeHwnd(pParentWnd);
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd) DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    m_psh.nPages = static_cast<UINT>(m_pages.size());
    if (m_tab) {
        CString title = pPage->Title();
        TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(title.GetString()), 0, -1, 0};
        ::SendMessage(m_tab, TCM_INSERTITEM, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (nPage == m_active && GetPageCount() > 1) Activate(nPage == 0 ? 1 : nPage - 1, false);
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    m_psh.nPages = static_cast<UINT>(m_pages.size());
    if (m_active > nPage)
        --m_active;
    else if (m_active == nPage)
        m_active = -1;
    if (m_tab) {
        ::SendMessage(m_tab, TCM_DELETEITEM, static_cast<WPARAM>(nPage), 0);
        if (m_active >= 0) ::SendMessage(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(m_active), 0);
    }
}

int CPropertySheet::GetPageCount() const {
    return static_cast<int>(m_pages.size());
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return m_active >= 0 ? GetPage(m_active) : GetPage(static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const {
    return m_active >= 0 ? m_active : static_cast<int>(m_psh.nStartPage);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return Activate(nPage, true) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = lpszText ? lpszText : "";
    m_psh.pszCaption = m_strCaption.GetString();
    if (nStyle & PSH_PROPTITLE) m_psh.dwFlags |= PSH_PROPTITLE;
    if (m_hWnd) {
        CString caption = (m_psh.dwFlags & PSH_PROPTITLE) ? CString(m_strCaption + " 属性") : m_strCaption;
        SetWindowText(caption);
    }
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    if (!m_tab) return nullptr;
    return FromHandleAs<CTabCtrl>(m_tab);
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (m_hWnd || m_pages.empty()) return FALSE;
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    m_modal = false;
    platform::ui::DialogTemplate t;
    const platform::ui::DialogTemplate* first = m_pages.front()->PageTemplate();
    if (first) {
        t.fontName = first->fontName;
        t.fontSize = first->fontSize;
    }
    bool child = (dwStyle & WS_CHILD) != 0;
    t.caption = child ? std::string() : std::string(m_strCaption.GetString());
    t.style = dwStyle | (child ? DS_CONTROL : 0);
    t.exStyle = dwExStyle | WS_EX_CONTROLPARENT;
    HWND parent = SafeHwnd(pParentWnd);
    if (!parent && !child) {
        if (CWnd* main = AfxGetMainWnd()) parent = SafeHwnd(main);
    }
    HINSTANCE lib = AfxGetResourceHandle();
    return platform::ui::CreateDialogWindow(lib, t, parent, nullptr, 0, this) != nullptr;
}

INT_PTR CPropertySheet::DoModal() {
    if (m_hWnd || m_pages.empty()) return -1;
    CWnd* parentWnd = CWnd::FromHandle(m_psh.hwndParent);
    if (!parentWnd) parentWnd = AfxGetMainWnd();
    HWND owner = SafeHwnd(parentWnd);
    if (owner) owner = ::GetAncestor(owner, GA_ROOT);
    bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);
    m_result = IDCANCEL;
    m_nFlags |= WF_CONTINUEMODAL;
    BOOL created =
        Create(CWnd::FromHandle(owner), WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0);
    m_modal = true;
    if (created && (m_nFlags & WF_CONTINUEMODAL)) RunModalLoop(MLF_SHOWONIDLE);
    m_nFlags &= ~WF_CONTINUEMODAL;
    bool wasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner && (wasActive || m_modalEndedActive || !::GetActiveWindow())) ::SetActiveWindow(owner);
    m_modalEndedActive = false;
    if (m_hWnd) DestroyWindow();
    m_modal = false;
    return created ? m_result : -1;
}

void CPropertySheet::EndDialog(int nEndID) {
    m_result = nEndID;
    if (m_modal || (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))) {
        m_modalEndedActive = ::GetActiveWindow() == m_hWnd;
        EndModalLoop(nEndID);
        ShowWindow(SW_HIDE);
    } else if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL CPropertySheet::OnInitDialog() {
    bool child = (GetStyle() & WS_CHILD) != 0;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    // The page area: the largest page.
    SIZE pageSize{100, 60};
    for (CPropertyPage* page : m_pages) {
        if (const platform::ui::DialogTemplate* t = page->PageTemplate()) {
            SIZE base = platform::ui::DialogBaseUnits(t->fontName.empty() ? "宋体" : t->fontName,
                                                      t->fontSize > 0 ? t->fontSize : 9);
            RECT px = platform::ui::DialogUnitsToPixels(
                RECT{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top}, base);
            pageSize.cx = std::max<LONG>(pageSize.cx, px.right);
            pageSize.cy = std::max<LONG>(pageSize.cy, px.bottom);
        }
    }
    m_tab = ::CreateWindowEx(
        0, "SysTabControl32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 10, 10, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDC_TAB_CONTROL)), nullptr, nullptr);
    if (!m_tab) return FALSE;
    ::SendMessage(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CString title = m_pages[i]->Title();
        TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(title.GetString()), 0, -1, 0};
        ::SendMessage(m_tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    int margin = child ? 0 : kMargin;
    RECT disp{margin, margin, margin + pageSize.cx, margin + pageSize.cy};
    RECT tabRect = disp;
    ::SendMessage(m_tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    ::OffsetRect(&tabRect, margin - tabRect.left, margin - tabRect.top);
    ::MoveWindow(m_tab, tabRect.left, tabRect.top, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top,
                 FALSE);
    m_pageRect = tabRect;
    ::SendMessage(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_pageRect));
    int width = tabRect.right + margin, height = tabRect.bottom + margin;
    if (!child) {
        // OK, Cancel and Apply along the bottom, from the right.
        int y = tabRect.bottom + kButtonGap;
        int x = tabRect.right;
        struct Def {
            int id;
            const char* text;
        };
        std::vector<Def> buttons = {{IDOK, "确定"}, {IDCANCEL, "取消"}};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, "应用(&A)"});
        x -= static_cast<int>(buttons.size()) * kButtonW + static_cast<int>(buttons.size() - 1) * kButtonGap;
        for (const Def& d : buttons) {
            DWORD style =
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | (d.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            HWND b = ::CreateWindowEx(0, "Button", d.text, style, x, y, kButtonW, kButtonH, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(d.id)), nullptr, nullptr);
            ::SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            ::SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
            x += kButtonW + kButtonGap;
        }
        if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
        ::SendMessage(m_hWnd, DM_SETDEFID, IDOK, 0);
        height = y + kButtonH + kMargin;
    }
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!child) {
        if (m_psh.dwFlags & PSH_PROPTITLE) SetTitle(m_strCaption, PSH_PROPTITLE);
        CenterWindow();
    }
    int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, GetPageCount() - 1);
    Activate(start, false);
    return TRUE;
}

bool CPropertySheet::Activate(int index, bool askCurrent) {
    if (index < 0 || index >= GetPageCount() || !m_hWnd) return false;
    if (index == m_active) return true;
    CPropertyPage* current = m_active >= 0 ? GetPage(m_active) : nullptr;
    if (askCurrent && current && current->m_hWnd && !current->OnKillActive()) {
        if (m_tab) ::SendMessage(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(m_active), 0);
        return false;
    }
    CPropertyPage* page = GetPage(index);
    if (!page->m_hWnd) {
        const platform::ui::DialogTemplate* t = page->PageTemplate();
        if (!t) return false;
        platform::ui::DialogTemplate pageTemplate = *t;
        // Page templates are usually disabled pop-ups; the sheet makes an enabled child of each,
        // as the common controls do, so its controls take the mouse and keys.
        pageTemplate.style =
            (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                          WS_BORDER | WS_DLGFRAME | DS_CENTER | WS_DISABLED)) |
            WS_CHILD | DS_CONTROL;
        pageTemplate.exStyle = (t->exStyle & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
        pageTemplate.rect = RECT{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top};
        page->m_bFirstSetActive = true;
        if (!page->CreateIndirect(&pageTemplate, this)) return false;
    }
    // After the tabs in the tab order, before the buttons; over the tab control's display area
    // where the tab control is now (a sheet may have moved its children since it was laid out).
    RECT place = PageArea();
    ::SetWindowPos(page->m_hWnd, m_tab ? m_tab : HWND_TOP, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOACTIVATE);
    bool hadFocus = current && current->m_hWnd && ::IsChild(current->m_hWnd, ::GetFocus());
    if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
    m_active = index;
    if (m_tab && ::SendMessage(m_tab, TCM_GETCURSEL, 0, 0) != index)
        ::SendMessage(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
    if (hadFocus) {
        HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
        ::SetFocus(first ? first : m_tab);
    }
    return true;
}

RECT CPropertySheet::PageArea() const {
    if (!m_tab || !::IsWindow(m_tab)) return m_pageRect;
    RECT area{};
    ::GetWindowRect(m_tab, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    ::SendMessage(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

bool CPropertySheet::ApplyAll(bool onlyModified) {
    for (CPropertyPage* page : m_pages) {
        if (!page->m_hWnd) continue;
        if (onlyModified && !page->m_bModified) continue;
        if (!page->OnApply()) return false;
        page->m_bModified = false;
    }
    UpdateApply();
    return true;
}

void CPropertySheet::UpdateApply() {
    HWND apply = m_hWnd ? ::GetDlgItem(m_hWnd, ID_APPLY_NOW) : nullptr;
    if (!apply) return;
    bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bModified; });
    bool hadFocus = ::GetFocus() == apply;
    ::EnableWindow(apply, any);
    // A greyed Apply hands the focus (and the default look) to OK.
    if (hadFocus && !any) platform::ui::DialogSetFocus(m_hWnd, ::GetDlgItem(m_hWnd, IDOK));
}

BOOL CPropertySheet::PressButton(int nButton) {
    CPropertyPage* active = m_active >= 0 ? GetPage(m_active) : nullptr;
    switch (nButton) {
        case PSBTN_OK:
            if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
            if (!ApplyAll(false)) return FALSE;
            EndDialog(IDOK);
            return TRUE;
        case PSBTN_CANCEL:
            if (active && active->m_hWnd && !active->OnQueryCancel()) return FALSE;
            for (CPropertyPage* page : m_pages) {
                if (page->m_hWnd) page->OnReset();
            }
            EndDialog(IDCANCEL);
            return TRUE;
        case PSBTN_APPLYNOW:
            if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
            return ApplyAll(true) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

const platform::ui::MessageTable* CPropertySheet::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPropertySheet>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CPropertySheet::OnSheetButton>(IDOK),
        Map::Command<&CPropertySheet::OnSheetButton>(IDCANCEL),
        Map::Command<&CPropertySheet::OnSheetButton>(ID_APPLY_NOW),
        Map::Notify<&CPropertySheet::OnTabSelChanging>(AFX_IDC_TAB_CONTROL, TCN_SELCHANGING),
        Map::Notify<&CPropertySheet::OnTabSelChange>(AFX_IDC_TAB_CONTROL, TCN_SELCHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

BOOL CPropertySheet::OnSheetButton(UINT nID) {
    // A button of a page (a grandchild) with the same id is not one of the sheet's.
    const MSG* msg = GetCurrentMessage();
    HWND from = msg->message == WM_COMMAND ? reinterpret_cast<HWND>(msg->lParam) : nullptr;
    if (from && ::GetParent(from) != m_hWnd) return FALSE;
    switch (nID) {
        case IDOK:
            PressButton(PSBTN_OK);
            return TRUE;
        case IDCANCEL:
            PressButton(PSBTN_CANCEL);
            return TRUE;
        case ID_APPLY_NOW:
            PressButton(PSBTN_APPLYNOW);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CPropertySheet::OnTabSelChanging(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    if (!m_tab || pNMHDR->hwndFrom != m_tab) return FALSE;
    CPropertyPage* active = m_active >= 0 ? GetPage(m_active) : nullptr;
    bool refuse = active && active->m_hWnd && !active->OnKillActive();
    *pResult = refuse ? TRUE : FALSE;
    return TRUE;
}

BOOL CPropertySheet::OnTabSelChange(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    if (!m_tab || pNMHDR->hwndFrom != m_tab) return FALSE;
    Activate(static_cast<int>(::SendMessage(m_tab, TCM_GETCURSEL, 0, 0)), false);
    *pResult = 0;
    return TRUE;
}

void CPropertySheet::OnClose() {
    PressButton(PSBTN_CANCEL);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up turn the pages.
    if (pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) &&
        GetPageCount() > 1) {
        bool back = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
        int n = GetPageCount();
        SetActivePage((GetActiveIndex() + (back ? n - 1 : 1)) % n);
        return TRUE;
    }
    UINT m = pMsg->message;
    if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST)) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    switch (message) {
        case WM_INITDIALOG:
            r = OnInitDialog();
            break;
        case PSM_GETTABCONTROL:
            r = reinterpret_cast<LRESULT>(m_tab);
            break;
        case PSM_GETCURRENTPAGEHWND: {
            CPropertyPage* p = m_active >= 0 ? GetPage(m_active) : nullptr;
            r = reinterpret_cast<LRESULT>(p ? p->m_hWnd : nullptr);
            break;
        }
        case PSM_SETCURSEL:
            r = SetActivePage(static_cast<int>(wParam));
            break;
        case PSM_CHANGED:
        case PSM_UNCHANGED:
            for (CPropertyPage* page : m_pages) {
                if (page->m_hWnd == reinterpret_cast<HWND>(wParam))
                    page->m_bModified = message == PSM_CHANGED;
            }
            UpdateApply();
            break;
        case PSM_PRESSBUTTON:
            r = PressButton(static_cast<int>(wParam));
            break;
        case PSM_APPLY:
            r = ApplyAll(false);
            break;
        case PSM_SETTITLE:
            SetTitle(reinterpret_cast<LPCTSTR>(lParam), static_cast<UINT>(wParam));
            r = 1;
            break;
        case PSM_CANCELTOCLOSE:
            if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::EnableWindow(cancel, FALSE);
            if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::SetWindowText(ok, "关闭");
            break;
        case PSM_QUERYSIBLINGS:
            for (CPropertyPage* page : m_pages) {
                if (page->m_hWnd && (r = page->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam)) != 0) break;
            }
            break;
        default:
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = r;
    return TRUE;
}
