#include "src/notices/MsgListWnd.h"

#include "src/notices/SkinButtons.h"
#include "src/widgets/ListRowHeight.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <algorithm>

// ---- CmyHeadCtrl ------------------------------------------------------------------------------

CmyHeadCtrl::CmyHeadCtrl() {
    notices::CreateCommonFont(m_font);
}

void CmyHeadCtrl::PreSubclassWindow() {
    CHeaderCtrl::PreSubclassWindow();
    ModifyStyle(0, 0x8800);  // HDS_NOSIZING and 0x8000
    HDITEM item{};
    item.mask = HDI_FORMAT;
    if (GetItem(0, &item)) {
        item.fmt |= HDF_OWNERDRAW;
        SetItem(0, &item);
    }
}

BOOL CmyHeadCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && (header->code == HDN_BEGINTRACKA || header->code == HDN_BEGINTRACKW)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CmyHeadCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) return TRUE;  // never the resize shape
    if (message == HDM_LAYOUT) {
        const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (layout && layout->pwpos && layout->prc) {
            layout->pwpos->cy = static_cast<int>(layout->pwpos->cy * 1.5);
            layout->prc->top = layout->pwpos->cy;
        }
        return result;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

void CmyHeadCtrl::OnPaint() {
    AfxPaintClient(this, [this](CDC& mem, const CRect&) {
        CRect client;
        GetClientRect(&client);
        // The last two columns of pixels keep what the header showed there.
        mem.IntersectClipRect(0, 0, std::max(0, client.Width() - 2), client.Height());
        mem.FillSolidRect(&client, RGB(136, 136, 136));
        mem.SetBkMode(TRANSPARENT);
        CFont* oldFont = mem.SelectObject(&m_font);
        for (int i = 0; i < std::min(GetItemCount(), 2); ++i) {
            char text[101] = {};
            HDITEM item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = 100;
            GetItem(i, &item);
            CRect rc;
            GetItemRect(i, &rc);
            if (i == 1) {
                CPen pen(PS_SOLID, 1, RGB(211, 211, 211));
                CPen* oldPen = mem.SelectObject(&pen);
                mem.MoveTo(rc.left, rc.top);
                mem.LineTo(rc.left, rc.bottom);
                mem.SelectObject(oldPen);
            }
            rc.left += 8;
            mem.DrawText(text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        mem.SelectObject(oldFont);
    });
}

namespace notices {

// ---- CWndWithMyScroll -------------------------------------------------------------------------

CWndWithMyScroll::CWndWithMyScroll() {
    CreateCommonFont(m_font);
}

void CWndWithMyScroll::AttachHeader() {
    if (m_header.GetSafeHwnd()) return;
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && header->GetSafeHwnd())
        m_header.SubclassWindow(header->GetSafeHwnd());
}

// The list control paints the part below its last row in its own background colour while it
// paints (where Windows' list leaves it to the erase above); the list's colour is the rows'
// grey, so the empty rows below the messages stay grey as well.
void CWndWithMyScroll::UseRowBackground() {
    if (GetSafeHwnd()) SetBkColor(kRowColor);
}

void CWndWithMyScroll::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    AttachHeader();
    UseRowBackground();
}

int CWndWithMyScroll::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    AttachHeader();
    UseRowBackground();
    return 0;
}

BOOL CWndWithMyScroll::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_DOWN) {
            PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            SetTimer(widgets::kMyScrollKeyDownTimer, kKeyRepeatMs, nullptr);
        } else if (pMsg->wParam == VK_UP) {
            PostMessage(WM_VSCROLL, SB_LINEUP, 0);
            SetTimer(widgets::kMyScrollKeyUpTimer, kKeyRepeatMs, nullptr);
        }
    } else if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYUP) {
        if (pMsg->wParam == VK_UP) KillTimer(widgets::kMyScrollKeyUpTimer);
        if (pMsg->wParam == VK_DOWN) KillTimer(widgets::kMyScrollKeyDownTimer);
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CWndWithMyScroll::set_row_height(int height) {
    m_nRowHeight = height;
    widgets::RemeasureListRows(this);
}

void CWndWithMyScroll::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    widgets::MeasureListRow(lpMeasureItemStruct, m_nRowHeight);
}

BOOL CWndWithMyScroll::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kRowColor);
    return TRUE;
}

void CWndWithMyScroll::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect row(lpDrawItemStruct->rcItem);
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, std::max(1, row.Width()), std::max(1, row.Height()));
    CBitmap* oldCanvas = mem.SelectObject(&canvas);
    CFont* oldFont = mem.SelectObject(&m_font);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CRect local(0, 0, row.Width(), row.Height());
    mem.FillSolidRect(&local, selected ? kSelectedColor : kRowColor);
    mem.SetBkMode(TRANSPARENT);
    CRect label;
    GetSubItemRect(item, 0, LVIR_LABEL, label);
    const CString time = GetItemText(item, 0).Left(600);
    const CString title = GetItemText(item, 1).Left(600);
    CRect first(6, 0, label.right - row.left, row.Height());
    mem.DrawText(time, -1, &first, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    CRect second(first.right + 6, 0, row.Width(), row.Height());
    mem.DrawText(title, -1, &second, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc->BitBlt(row.left, row.top, row.Width(), row.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldCanvas);
}

}  // namespace notices
