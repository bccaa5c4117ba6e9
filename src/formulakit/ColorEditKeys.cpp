// ColorEditWnd: key routing, cursor keys, typed characters (double-byte characters arrive as two
// WM_CHAR bytes), the clipboard and the context menu.
#include "src/formulakit/ColorEditWnd.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FunctionTip.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/ListCtrl.h"
#include "platform/controls/Menu.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"

#include <cstring>
#include <exception>

namespace {

// GetKeyState sets the high bit of a held key, which makes its signed result negative. It reports
// the state as of the message being handled, not of the physical key at this instant.
bool ControlHeld() {
    return ::GetKeyState(VK_CONTROL) < 0;
}

// A GBK trail byte: 0x40-0x7E or 0x80-0xFE.
bool IsGbkTrail(unsigned char c) {
    return c >= 0x40 && c != 0x7F && c != 0xFF;
}

}  // namespace

// Sees messages before they are translated and dispatched. TRUE ends the handling there, so a
// key-down consumed here produces no WM_CHAR; without that, Enter would break the line here and
// once more in OnChar.
BOOL ColorEditWnd::PreTranslateMessage(MSG* pMsg) {
    // True for messages sent to the reference list while it has a window. The editor handles the
    // list's keys as well, so typing can go on while the list has the focus.
    const bool forList = m_pRefList && m_pRefList->m_hWnd && pMsg->hwnd == m_pRefList->m_hWnd;
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && pMsg->wParam == VK_RETURN) {
        HideEditCaret();
        m_edit.RemoveSelected();
        m_edit.DoEnter();
        AfterEdit();
        ScrollToCursor();
        ShowEditCaret();
        // The new line opens no call: the tip of the line left behind goes.
        HideFunctionTip();
        return TRUE;
    }
    // The shortcut is not consumed: the message goes on through the code below. No letter is typed
    // as well, because OnChar returns early for a plain character while Control is held.
    if (pMsg->message == WM_KEYDOWN && ControlHeld() && (pMsg->hwnd == m_hWnd || forList)) {
        switch (pMsg->wParam) {
            case 'C':
                OnCommand(ID_EDIT_COPY_FORMULA, 0);
                break;
            case 'X':
                OnCommand(ID_EDIT_CUT_FORMULA, 0);
                break;
            case 'V':
                OnCommand(ID_EDIT_PASTE_FORMULA, 0);
                break;
            case 'A':
                OnCommand(ID_EDIT_SELECTALL_FORMULA, 0);
                break;
            default:
                break;
        }
    }
    if (m_pTip) m_pTip->RelayEvent(pMsg);
    if (forList && pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // These four keys work the list and are passed to HandRefTipMsg; the focus stays where it
        // is in this branch.
        if (key == VK_RETURN || key == VK_DOWN || key == VK_UP || key == VK_ESCAPE) {
            HandRefTipMsg(key);
        } else {
            // Any other key types into the editor.
            SetFocus();
            SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        }
        return TRUE;
    }
    if (forList && pMsg->message == WM_LBUTTONDBLCLK) {
        ChooseRefItem();
        return TRUE;
    }
    // Escape in the editor is taken only while accelerators are on and the list is visible. It is
    // consumed, so the same key press does not reach the base class.
    if (m_bAccelerators && pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && pMsg->wParam == VK_ESCAPE &&
        m_pRefList && m_pRefList->IsWindowVisible()) {
        m_pRefList->SetFocus();
        HiddRefTip();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Each handled key hides the caret, changes the text or moves the cursor, and then leaves the
// switch for the common steps at the end. Those also run after an exception, so the caret is shown
// again.
void ColorEditWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const bool control = ControlHeld();
    try {
        switch (nChar) {
            case VK_BACK:
                HideEditCaret();
                // A selection takes the place of the character: when RemoveSelected removed
                // something, no further character is deleted. Delete follows the same rule.
                if (!m_edit.RemoveSelected()) m_edit.DeletePrevCharacter();
                AfterEdit();
                break;
            case VK_DELETE:
                HideEditCaret();
                if (!m_edit.RemoveSelected()) m_edit.DeleteNextChar();
                AfterEdit();
                break;
            case VK_PRIOR:
                HideEditCaret();
                KeyboardAnchorUpdate();
                // PageUp moves the cursor and returns its new line, which is then the line to
                // scroll to. PageDown works the same way.
                ScrollToLine(m_edit.PageUp(VisibleLines(true)));
                break;
            case VK_NEXT:
                HideEditCaret();
                KeyboardAnchorUpdate();
                ScrollToLine(m_edit.PageDown(VisibleLines(true)));
                break;
            case VK_END:
                HideEditCaret();
                m_edit.MoveEnd(control);
                break;
            case VK_HOME:
                HideEditCaret();
                m_edit.MoveHome(control);
                break;
            case VK_LEFT:
                HideEditCaret();
                KeyboardAnchorUpdate();
                m_edit.MoveLeft(control);
                break;
            case VK_RIGHT:
                HideEditCaret();
                KeyboardAnchorUpdate();
                m_edit.MoveRight(control);
                break;
            case VK_UP:
                HideEditCaret();
                KeyboardAnchorUpdate();
                m_edit.MoveUp();
                // The cursor moves first and the key is then offered to the reference list too;
                // Down does the same.
                HandRefTipMsg(VK_UP);
                break;
            case VK_DOWN:
                HideEditCaret();
                KeyboardAnchorUpdate();
                m_edit.MoveDown();
                HandRefTipMsg(VK_DOWN);
                break;
            default:
                CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
                // Keys not handled here skip the common steps, so pressing Shift, or the key-down
                // of a typed letter, does not hide the function tip.
                return;
        }
    } catch (const std::exception&) {
        // The key is cut short; the editor stays usable.
    }
    // The tip describes the call being typed; a move or a deletion leaves it, and the next typed
    // character shows the tip of the call the caret is then in.
    HideFunctionTip();
    ScrollToCursor();
    KeyboardAnchorUpdate();
    ShowEditCaret();
}

// Types one byte at a time and joins double-byte characters. For the bytes 0xB9 and 0xAB the first
// call only stores 0xB9, and the second inserts both as one string, so the text never holds half a
// character in between.
void ColorEditWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const unsigned char c = static_cast<unsigned char>(nChar);
    // This test must come before the one for a lead byte, because the ranges overlap: 0xB5 can be
    // either, and only the pending flag tells which.
    if (m_bPendingLead && IsGbkTrail(c)) {
        // The second byte of a double-byte character, whatever its value.
        const char pair[3] = {static_cast<char>(m_pendingLead), static_cast<char>(c), '\0'};
        m_bPendingLead = false;
        HideEditCaret();
        m_edit.RemoveSelected();
        m_edit.InsertString(pair);
        AfterEdit();
        ScrollToCursor();
        ShowEditCaret();
        UpdateFunctionTip();
        return;
    }
    if (formulakit::IsGbkLead(c)) {
        m_bPendingLead = true;
        m_pendingLead = c;
        return;
    }
    // A lone lead byte followed by something that cannot end it is dropped.
    m_bPendingLead = false;
    HideEditCaret();
    // Control with a letter arrives as a control code, and the shortcuts were already carried out
    // on key-down, so nothing may be typed here.
    if (ControlHeld()) {
        ShowEditCaret();
        return;
    }
    try {
        bool edited = true;
        switch (nChar) {
            case 8:
            case 27:
                edited = false;
                break;  // Backspace deleted on its key-down; Escape types nothing
            case 9:
                m_edit.RemoveSelected();
                // The selection has to go first: the blanks are counted from the column where the
                // cursor stands after the removal.
                m_edit.InsertString(m_edit.MakeTab(m_edit.m_cursor.x));
                break;
            case 13:
                m_edit.RemoveSelected();
                m_edit.DoEnter();
                break;
            default:
                // Control codes and 0x7F change nothing, but the caret is still scrolled into
                // view.
                edited = c >= 0x20 && c != 0x7F;
                if (edited) {
                    m_edit.RemoveSelected();
                    m_edit.InsertString(std::string(1, static_cast<char>(c)));
                }
                break;
        }
        if (edited) {
            AfterEdit();
        }
        ScrollToCursor();
    } catch (const std::exception&) {
        // The character is dropped; the editor stays usable.
    }
    ShowEditCaret();
    CWnd::OnChar(nChar, nRepCnt, nFlags);
    UpdateFunctionTip();
}

// ---- Clipboard ----------------------------------------------------------------------------

void ColorEditWnd::DoCopy() {
    // Another program may hold the clipboard open; the copy is then given up without a message.
    if (!::OpenClipboard(m_hWnd)) return;
    const std::string text = m_edit.SelectedText();
    // SetClipboardData needs a movable block, and CF_TEXT ends at a zero byte, hence the one byte
    // more than the text.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (block) {
        if (char* bytes = static_cast<char*>(::GlobalLock(block))) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            ::GlobalUnlock(block);
        }
        ::EmptyClipboard();
        // On success the system owns the block and it must not be freed here. On failure it still
        // belongs to this code, so it is released.
        if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
    }
    ::CloseClipboard();
}

// The copy has to come first, since RemoveSelected takes away the selection that DoCopy reads.
void ColorEditWnd::DoCut() {
    HideEditCaret();
    DoCopy();
    m_edit.RemoveSelected();
    AfterEdit();
    ShowEditCaret();
}

// When there is nothing to paste it returns before ReplaceSelText, so the selected text is not
// lost.
void ColorEditWnd::DoPaste() {
    std::string text;
    // The platform's paste: it tells this window when characters were left out of the text.
    if (!platform::ui::ClipboardTextForPaste(m_hWnd, &text) || text.empty()) return;
    HideEditCaret();
    m_edit.ReplaceSelText(text.c_str());
    AfterEdit();
    ScrollToCursor();
    ShowEditCaret();
}

// The anchor goes to the start and the cursor to the end of the last line, so ScrollToCursor
// brings the end of the text into view.
void ColorEditWnd::SelectAll() {
    m_edit.m_anchor = CPoint(0, 0);
    const int last = m_edit.LineCount() - 1;
    m_edit.m_cursor = CPoint(m_edit.LineLength(last), last);
    ScrollToCursor();
    Selected();
    ShowEditCaret();
    Invalidate(FALSE);
}

// Called after cutting and pasting, which change the text, but not after copying or selecting all.
// An editor without a dialog skips it.
void ColorEditWnd::RefreshDialog() {
    if (!m_pDialog) return;
    m_pDialog->SetButtonStyle(1);
    m_pDialog->SetExplanationText(GetTranslate());
}

// Ties the four command ids to their handlers. The context menu and the Control keys use the same
// ids, so both end in the same methods. The base class table is passed on as the parent for
// everything else.
const platform::ui::MessageTable* ColorEditWnd::GetMessageTable() const {
    using Map = platform::ui::MessageMap<ColorEditWnd>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&ColorEditWnd::OnCopyFormula>(ID_EDIT_COPY_FORMULA),
        Map::Command<&ColorEditWnd::OnCutFormula>(ID_EDIT_CUT_FORMULA),
        Map::Command<&ColorEditWnd::OnPasteFormula>(ID_EDIT_PASTE_FORMULA),
        Map::Command<&ColorEditWnd::OnSelectAllFormula>(ID_EDIT_SELECTALL_FORMULA),
    };
    // Static because callers keep only a pointer: table and entries must outlive the call.
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

namespace {

// A clipboard operation cut short by an exception ends there: none crosses the message dispatch.
template <class Operation>
void Guarded(Operation operation) {
    try {
        operation();
    } catch (const std::exception&) {
    }
}

}  // namespace

void ColorEditWnd::OnCopyFormula() {
    Guarded([this] { DoCopy(); });
}

void ColorEditWnd::OnCutFormula() {
    Guarded([this] {
        DoCut();
        RefreshDialog();
    });
}

// An exception in DoPaste ends the whole lambda, so the dialog is not refreshed after a paste that
// was cut short. Cutting behaves alike.
void ColorEditWnd::OnPasteFormula() {
    Guarded([this] {
        DoPaste();
        RefreshDialog();
    });
}

void ColorEditWnd::OnSelectAllFormula() {
    Guarded([this] { SelectAll(); });
}

// The position is in screen coordinates, which TrackPopupMenu expects too, so it is not converted.
// Cut and copy are greyed without a selection.
void ColorEditWnd::OnContextMenu(CWnd* /*pWnd*/, CPoint pos) {
    SetFocus();
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const UINT selection = m_edit.Selected() ? MF_STRING : MF_STRING | MF_GRAYED;
    menu.AppendMenu(selection, ID_EDIT_CUT_FORMULA, "剪切");
    menu.AppendMenu(selection, ID_EDIT_COPY_FORMULA, "复制");
    menu.AppendMenu(MF_STRING, ID_EDIT_PASTE_FORMULA, "粘贴");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EDIT_SELECTALL_FORMULA, "全选");
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, this);
}
