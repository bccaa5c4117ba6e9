#include "src/blocksets/ColorListBox.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/SysMetrics.h"

IMPLEMENT_DYNAMIC(CColorListBox, CListBox)

CColorListBox::CColorListBox()
    : m_clrFrame(RGB(188, 188, 188)),
      m_clrBack(RGB(255, 255, 255)),
      m_clrText(RGB(0, 0, 255)),
      m_clrSelBack(RGB(0, 0, 255)),
      m_clrSelText(RGB(255, 215, 0)) {}

int CColorListBox::AddItem(LPCTSTR lpszText, DWORD_PTR dwData) {
    int index = AddString(lpszText);
    if (index >= 0) SetItemData(index, dwData);
    return index;
}

int CColorListBox::InsertItem(int nIndex, LPCTSTR lpszText, DWORD_PTR dwData) {
    int index = InsertString(nIndex, lpszText);
    if (index >= 0) SetItemData(index, dwData);
    return index;
}

void CColorListBox::SetItemDataRedraw(int nIndex, DWORD_PTR dwData) {
    SetItemData(nIndex, dwData);
    RedrawWindow();
}

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENUCHECK));
}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const UINT action = lpDrawItemStruct->itemAction;
    // An unselected item drawn whole keeps the background the list box erased.
    if (selected && (action & (ODA_DRAWENTIRE | ODA_SELECT)))
        dc->FillSolidRect(item, m_clrSelBack);
    else if (!selected && (action & ODA_SELECT))
        dc->FillSolidRect(item, m_clrBack);

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF text = m_clrText;
    if (selected)
        text = m_clrSelText;
    else if (lpDrawItemStruct->itemState & ODS_DISABLED)
        text = ::GetSysColor(COLOR_GRAYTEXT);
    const COLORREF oldText = dc->SetTextColor(text);

    CString label;
    if (GetSafeHwnd()) GetText(static_cast<int>(lpDrawItemStruct->itemID), label);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (GetSafeHwnd() && (GetStyle() & LBS_USETABSTOPS)) format |= DT_EXPANDTABS;
    // Measured first: the copy shrinks to the text, which is then drawn into it.
    CRect box = item;
    dc->DrawText(label, box, format | DT_CALCRECT);
    dc->DrawText(label, box, format);

    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

void CColorListBox::DrawFrame(CDC* pParentDC) {
    CWnd* parent = GetParent();
    if (!pParentDC || !parent) return;
    CRect r;
    GetWindowRect(r);
    parent->ScreenToClient(r);
    r.InflateRect(1, 1);
    CBrush brush(m_clrFrame);
    pParentDC->FrameRect(r, &brush);
}

BOOL CColorListBox::OnEraseBkgnd(CDC* pDC) {
    if (CWnd* parent = GetParent()) {
        CDC* parentDC = parent->GetDC();
        DrawFrame(parentDC);
        parent->ReleaseDC(parentDC);
    }
    return CListBox::OnEraseBkgnd(pDC);
}
