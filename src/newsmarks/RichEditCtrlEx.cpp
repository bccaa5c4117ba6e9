#include "src/newsmarks/RichEditCtrlEx.h"

#include "platform/controls/Menu.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Msg.h"

void CRichEditCtrlEx::SetColors(COLORREF back, COLORREF text) {
    m_backColor = back;
    m_textColor = text;
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    GetDefaultCharFormat(cf);
    cf.dwMask = CFM_COLOR;
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    cf.crTextColor = text;
    SetDefaultCharFormat(cf);
    SetBackgroundColor(FALSE, back);
}

void CRichEditCtrlEx::OnRButtonUp(UINT nFlags, CPoint point) {
    CMenu menu;
    if (menu.CreatePopupMenu()) {
        menu.AppendMenu(MF_STRING, kUndo, "撤销");
        menu.AppendMenu(MF_STRING, kCut, "剪切");
        menu.AppendMenu(MF_STRING, kCopy, "复制");
        menu.AppendMenu(MF_STRING, kPaste, "粘贴");
        menu.AppendMenu(MF_STRING, kDelete, "删除");
        menu.AppendMenu(MF_STRING, kSelectAll, "全选");
        long start = 0, end = 0;
        GetSel(start, end);
        menu.EnableMenuItem(kCopy, MF_BYCOMMAND | (start < end ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        CPoint screen = point;
        ClientToScreen(&screen);
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
        menu.DestroyMenu();
    }
    CRichEditCtrl::OnRButtonUp(nFlags, point);
}

BOOL CRichEditCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam) {
    long start = 0, end = 0;
    GetSel(start, end);
    switch (LOWORD(wParam)) {
        case kUndo:
            SetSel(end, end);
            return TRUE;
        case kCut:
            SendMessage(WM_CUT, 0, 0);
            SetSel(end, end);
            return TRUE;
        case kCopy:
            SendMessage(WM_COPY, 0, 0);
            return TRUE;
        case kPaste:
            PasteSpecial(CF_TEXT);
            SetSel(end, end);
            return TRUE;
        case kDelete:
            SendMessage(WM_CLEAR, 0, 0);
            SetSel(end, end);
            return TRUE;
        case kSelectAll:
            SetSel(0, -1);
            return TRUE;
        default:
            return CRichEditCtrl::OnCommand(wParam, lParam);
    }
}

BOOL CRichEditCtrlEx::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CRichEditCtrlEx::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1) {
        KillTimer(1);
        SendMessage(WM_NCPAINT, 0, 0);
    }
    CRichEditCtrl::OnTimer(nIDEvent);
}
