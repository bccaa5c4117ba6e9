#include "src/newsmarks/RichEditCtrlEx.h"

#include "platform/afx/MessageTable.h"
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

const platform::ui::MessageTable* CRichEditCtrlEx::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CRichEditCtrlEx>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CRichEditCtrlEx::OnUndoCommand>(kUndo),
        Map::Command<&CRichEditCtrlEx::OnCutCommand>(kCut),
        Map::Command<&CRichEditCtrlEx::OnCopyCommand>(kCopy),
        Map::Command<&CRichEditCtrlEx::OnPasteCommand>(kPaste),
        Map::Command<&CRichEditCtrlEx::OnDeleteCommand>(kDelete),
        Map::Command<&CRichEditCtrlEx::OnSelectAllCommand>(kSelectAll),
    };
    static const platform::ui::MessageTable kTable(kEntries, CRichEditCtrl::GetMessageTable());
    return &kTable;
}

// The context menu's commands leave the caret at the end of what was selected.
void CRichEditCtrlEx::CaretToSelectionEnd() {
    long start = 0, end = 0;
    GetSel(start, end);
    SetSel(end, end);
}

void CRichEditCtrlEx::OnUndoCommand() {
    CaretToSelectionEnd();
}

void CRichEditCtrlEx::OnCutCommand() {
    long start = 0, end = 0;
    GetSel(start, end);
    SendMessage(WM_CUT, 0, 0);
    SetSel(end, end);
}

void CRichEditCtrlEx::OnCopyCommand() {
    SendMessage(WM_COPY, 0, 0);
}

void CRichEditCtrlEx::OnPasteCommand() {
    long start = 0, end = 0;
    GetSel(start, end);
    PasteSpecial(CF_TEXT);
    SetSel(end, end);
}

void CRichEditCtrlEx::OnDeleteCommand() {
    long start = 0, end = 0;
    GetSel(start, end);
    SendMessage(WM_CLEAR, 0, 0);
    SetSel(end, end);
}

void CRichEditCtrlEx::OnSelectAllCommand() {
    SetSel(0, -1);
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
