#pragma once
// Owner-draw reflection: the parent of an owner-drawn control hands WM_DRAWITEM and
// WM_MEASUREITEM (and, for lists, WM_COMPAREITEM and WM_DELETEITEM) back to the control's own
// object (CWnd::OnChildNotify), and the control class answers from its DrawItem, MeasureItem,
// CompareItem and DeleteItem members:
//
//     BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
//         if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
//         return CWnd::OnChildNotify(message, wParam, lParam, pResult);
//     }
//
// DrawItem(LPDRAWITEMSTRUCT) is required; the other three are used when the class has them
// with those parameter types (a list's DeleteItem(int nItem) is not one of them). Answers:
// TRUE for drawing, measuring and deleting, CompareItem's result for comparing; false (and
// *pResult untouched) for every other message.

#include "platform/controls/ControlBase.h"
#include "platform/user/Msg.h"

namespace platform::ui {

template <class Control>
bool ReflectOwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* pResult) {
    static_assert(
        requires(LPDRAWITEMSTRUCT p) { control.DrawItem(p); }, "an owner-drawn control has DrawItem");
    LRESULT answer = TRUE;
    switch (message) {
        case WM_DRAWITEM:
            control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            break;
        case WM_MEASUREITEM:
            if constexpr (requires(LPMEASUREITEMSTRUCT p) { control.MeasureItem(p); }) {
                control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
                break;
            }
            return false;
        case WM_COMPAREITEM:
            if constexpr (requires(LPCOMPAREITEMSTRUCT p) { control.CompareItem(p); }) {
                answer = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
                break;
            }
            return false;
        case WM_DELETEITEM:
            if constexpr (requires(LPDELETEITEMSTRUCT p) { control.DeleteItem(p); }) {
                control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
                break;
            }
            return false;
        default:
            return false;
    }
    if (pResult) *pResult = answer;
    return true;
}

}  // namespace platform::ui
