/*
 * Turns calls on a header control into HDM_ messages sent to its window, which holds the items,
 * their order and the image list. The class stores nothing itself, so Create has to succeed before
 * the other calls mean anything. Owner drawing runs the other way: a message reflected from the
 * parent enters OnChildNotify, which offers it to ReflectOwnerDraw before the base class.
 */
#include "platform/afx/Header.h"

#include "platform/afx/OwnerDraw.h"

#include "platform/controls/ImageList.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

// ---------------------------------------------------------------------------------------
// CHeaderCtrl.

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class has to be registered before a window of it can be created.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CHeaderCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(HDM_GETITEMCOUNT));
}
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
// The result is the new item's index, or -1 on failure; a position past the end appends.
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
    return static_cast<int>(
        SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
// The control fills in the WINDOWPOS that the structure points to and shrinks its rectangle by the
// header's height; the caller does the actual moving.
BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
}
// Returns the index of the item hit, or -1, and stores the details in the structure passed.
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) {
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
}
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
    auto old = reinterpret_cast<HIMAGELIST>(
        SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle())));
    return CImageList::FromHandle(old);
}
CImageList* CHeaderCtrl::GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)));
}
// Order is the place on screen from left to right, index the item's own number; they differ once
// columns are dragged.
int CHeaderCtrl::OrderToIndex(int nOrder) const {
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
// piArray needs room for iCount ints.
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
BOOL CHeaderCtrl::SetOrderArray(int iCount, LPINT piArray) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
