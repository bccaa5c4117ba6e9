/*
 * Restyles a property sheet once its standard initialisation is done: the tab control and the
 * buttons are subclassed, and a CMenuBar replaces the system caption. OnInitDialog runs these
 * steps in an order that matters, since each works on the child windows as the previous one left
 * them. Sheet and page each keep a body colour together with a brush made from it, and the two
 * must change together.
 */
#include "src/legacyctl/MyPropertySheet.h"

#include "src/legacyctl/ChildWindows.h"
#include "src/legacyctl/MenuBar.h"
#include "src/legacyctl/MyTabCtrl.h"
#include "src/legacyctl/TitleButton.h"
#include "src/skinshell/base/NonClientFill.h"

#include "platform/afx/ControlBar.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CMyPropertySheet, CPropertySheet)
IMPLEMENT_DYNCREATE(CMyPropertyPage, CPropertyPage)

namespace {
// The child ids that RepositionBars treats as bars when it docks them and works out the space
// left.
constexpr UINT kBarFirst = 0xE800;
constexpr UINT kBarLast = 0xE8FF;
constexpr COLORREF kTabNormal = 0x996785;
constexpr COLORREF kTabHover = 0xDCFAC8;
constexpr COLORREF kTabSelected = 0xA69B9B;
constexpr int kTabTextHeight = 12;
}  // namespace

// ---- CMyPropertySheet ---------------------------------------------------------------------------

CMyPropertySheet::CMyPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
    SetDefaults();
}

CMyPropertySheet::CMyPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    SetDefaults();
}

void CMyPropertySheet::SetDefaults() {
    m_brushBody.CreateSolidBrush(m_clrBody);
    // The tab object gets its look here, long before it has a window; OnInitDialog attaches it to
    // the sheet's real tab control.
    m_pMainTab = new CMyTabCtrl;
    m_pMainTab->SetBtnColor(kTabNormal, kTabHover, kTabSelected);
    m_pMainTab->SetBorderColor(m_clrBody, m_clrBody, 0);
    m_pMainTab->SetBtnText(RGB(0, 0, 0), kTabTextHeight);
}

CMyPropertySheet::~CMyPropertySheet() {
    delete m_pTitleBar;
    delete m_pMainTab;
    for (COwnerDrawBtn* button : m_buttons) delete button;
    m_buttons.clear();
}

// The text is kept as well as shown, so a title set before the bar exists is applied by
// CreateTitleBar.
void CMyPropertySheet::SetTileText(const CString& text) {
    m_strTitle = text;
    if (m_pTitleBar && m_pTitleBar->m_hWnd) m_pTitleBar->SetTitleText(text);
}

void CMyPropertySheet::SetBodyColor(COLORREF colour) {
    m_clrBody = colour;
    // The old brush must go first, as a CBrush holds one handle at a time. Nothing here asks for a
    // repaint.
    m_brushBody.DeleteObject();
    m_brushBody.CreateSolidBrush(colour);
}

BOOL CMyPropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    // The tab control exists only after the base class has initialised the sheet.
    HWND tab = reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL, 0, 0));
    if (tab && !m_pMainTab->m_hWnd && m_pMainTab->SubclassWindow(tab)) {
        m_pMainTab->SetItemSize(CSize(0, kTabHeight));
        m_pMainTab->Invalidate();
    }
    // Only the style bit changes here; the frame is recalculated by SWP_FRAMECHANGED in
    // CreateTitleBar.
    ModifyStyle(WS_CAPTION, 0);
    CreateTitleBar();
    SubclassButtons();
    LowerFirstPage();
    return TRUE;
}

void CMyPropertySheet::CreateTitleBar() {
    delete m_pTitleBar;
    m_pTitleBar = new legacyctl::CMenuBar;
    if (!m_pTitleBar->Create(this, kTitleBarStyle, kTitleBarId)) return;
    m_pTitleBar->SetTitleText(m_strTitle);

    // Where the bars leave the rest of the client area: the other children move by as much.
    CRect start, left;
    GetClientRect(&start);
    // reposQuery only computes the rectangle the bars would leave and moves nothing.
    RepositionBars(kBarFirst, kBarLast, 0, reposQuery, &left);
    // A bar 30 high at the top gives an offset of (0, 30), so the children move down by 30. The
    // loop shifts the title bar too, and the last RepositionBars call docks it again.
    const CPoint offset(left.left - start.left, left.top - start.top);
    for (HWND c : legacyctl::ChildWindows(m_hWnd)) {
        CRect r = legacyctl::PlaceInParent(this, c);
        r.OffsetRect(offset);
        ::MoveWindow(c, r.left, r.top, r.Width(), r.Height(), FALSE);
    }
    CRect window;
    GetWindowRect(&window);
    // The window grows by kExtraHeight to make room for the children that were moved down.
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kExtraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RepositionBars(kBarFirst, kBarLast, 0);
    m_pTitleBar->Invalidate();
}

void CMyPropertySheet::SubclassButtons() {
    for (HWND c : legacyctl::ChildWindows(m_hWnd)) {
        // A bare control gets a temporary plain CWnd here, which is none of the three.
        CWnd* child = CWnd::FromHandle(c);
        // Pages, tabs and bars keep their own look. The tab is recognised because it was
        // subclassed earlier, so FromHandle returns the sheet's own object; run before that step,
        // this loop would take it for a button.
        if (!child || child->IsKindOf(RUNTIME_CLASS(CPropertyPage)) ||
            child->IsKindOf(RUNTIME_CLASS(CTabCtrl)) || child->IsKindOf(RUNTIME_CLASS(CControlBar)))
            continue;
        CWnd::ModifyStyle(c, 0, BS_OWNERDRAW, 0);
        auto* button = new COwnerDrawBtn;
        // On failure no window refers to the object, so it is freed at once. Otherwise it must
        // outlive the subclassing and is kept in m_buttons for the destructor.
        if (!button->SubclassWindow(c)) {
            delete button;
            continue;
        }
        button->Invalidate();
        m_buttons.push_back(button);
    }
}

void CMyPropertySheet::LowerFirstPage() {
    if (GetPageCount() == 0) return;
    CPropertyPage* first = GetPage(0);
    // A page has no window until it is first shown, so a sheet that opens on another page moves
    // nothing here.
    if (!first || !first->m_hWnd) return;
    CRect r;
    first->GetWindowRect(&r);
    ScreenToClient(&r);
    // Only the top edge moves, so the page loses kFirstPageDrop in height and its bottom stays
    // put.
    r.top += kFirstPageDrop;
    first->MoveWindow(&r);
}

HBRUSH CMyPropertySheet::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (pWnd && pWnd->m_hWnd == m_hWnd) return static_cast<HBRUSH>(m_brushBody.GetSafeHandle());
    return CPropertySheet::OnCtlColor(pDC, pWnd, nCtlColor);
}

// OnPaint fills the client area itself, so a separate erase would only add flicker.
BOOL CMyPropertySheet::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyPropertySheet::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_pMainTab && m_pMainTab->m_hWnd) {
        CRect tab;
        m_pMainTab->GetWindowRect(&tab);
        ScreenToClient(&tab);
        // Must precede the fill, which would otherwise paint over the tab control.
        dc.ExcludeClipRect(&tab);
    }
    dc.FillSolidRect(&client, m_clrBody);
}

void CMyPropertySheet::OnNcPaint() {
    skinshell::FillNonClient(this, m_clrBorder);
}

// ---- CMyPropertyPage ----------------------------------------------------------------------------

CMyPropertyPage::CMyPropertyPage() {
    m_brushBody.CreateSolidBrush(m_clrBody);
}

CMyPropertyPage::CMyPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {
    m_brushBody.CreateSolidBrush(m_clrBody);
}

CMyPropertyPage::CMyPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption) {
    m_brushBody.CreateSolidBrush(m_clrBody);
}

CMyPropertyPage::~CMyPropertyPage() = default;

void CMyPropertyPage::SetBodyColor(COLORREF colour) {
    m_brushBody.DeleteObject();
    m_clrBody = colour;
    m_brushBody.CreateSolidBrush(colour);
}

HBRUSH CMyPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The page's own background gets the body brush; its controls keep the base class's choice.
    // The brush stays owned by the page, so the receiver must not delete it.
    if (pWnd && pWnd->m_hWnd == m_hWnd) return static_cast<HBRUSH>(m_brushBody.GetSafeHandle());
    return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
