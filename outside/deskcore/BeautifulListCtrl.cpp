/*
 * Paints a faint stripe on alternate rows of a report-view list by answering the list's own
 * custom-draw notification. OnChildNotify gets that notification, passes it to the parent first,
 * then adds the stripe to whatever the parent answered. The flags m_stripes and m_askingParent
 * decide whether a notification takes this route or the base class's.
 */
#include "outside/deskcore/BeautifulListCtrl.h"

#include "outside/deskcore/DeskSkin.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CListCtrlBase, CListCtrl)
IMPLEMENT_DYNAMIC(CBeautifulListCtrl, CListCtrlBase)

int CListCtrlBase::SetItemText(int nItem, int nSubItem, const char* lpszText) {
    return CListCtrl::SetItemText(nItem, nSubItem, lpszText) ? 1 : 0;
}

void CBeautifulListCtrl::SetStripes(bool on) {
    m_stripes = on;
    if (m_hWnd) Invalidate();
}

BOOL CBeautifulListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // m_askingParent is true during the nested send below; if the same notification is reflected
    // back meanwhile, it goes to the base class instead of asking the parent endlessly.
    if (message != WM_NOTIFY || m_askingParent || !m_stripes || !nm || nm->hwndFrom != m_hWnd ||
        nm->code != NM_CUSTOMDRAW || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return CListCtrlBase::OnChildNotify(message, wParam, lParam, pResult);
    // The parent answers first (its handlers and colours come before the stripes).
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    COLORREF before = cd->clrTextBk;
    LRESULT answer = 0;
    if (HWND parent = ::GetParent(m_hWnd)) {
        m_askingParent = true;
        answer = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
        m_askingParent = false;
    }
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without CDRF_NOTIFYITEMDRAW the list sends no per-item stage, and the stripe branch
        // below would not run.
        if (!(answer & CDRF_SKIPDEFAULT)) answer |= CDRF_NOTIFYITEMDRAW;
    } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // Items count from 0, so rows 1, 3 and 5 are striped. A clrTextBk that the parent changed
        // is left alone.
        if (cd->clrTextBk == before && (cd->nmcd.dwItemSpec % 2) == 1)
            cd->clrTextBk = deskcore::skin::kListStripe;
    }
    if (pResult) *pResult = answer;
    return TRUE;
}
