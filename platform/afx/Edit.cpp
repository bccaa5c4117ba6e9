/*
 * Wraps the standard edit control: methods pass their arguments on as EM_ or clipboard messages
 * and cast the answer back. Text, selection, undo state and limits live in the control, not in the
 * object, so the window must exist first. What needs care is the packing, since several messages
 * carry two values in one 32-bit number or expect arguments in another order than the method takes
 * them.
 */
#include "platform/afx/Edit.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

// ---------------------------------------------------------------------------------------
// CEdit.

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const {
    return static_cast<BOOL>(SendMessage(EM_CANUNDO, 0, 0));
}
int CEdit::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0));
}
BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY, 0, 0));
}
void CEdit::SetModify(BOOL bModified) {
    SendMessage(EM_SETMODIFY, bModified, 0);
}
void CEdit::GetRect(LPRECT lpRect) const {
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
// Packs the start into the low word and the end into the high word: a selection from 3 to 7 gives
// 0x00070003. Each half holds 16 bits, so use the two-int overload for texts longer than 65535
// characters.
DWORD CEdit::GetSel() const {
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}
// EM_GETLINE reads the buffer's size from its first WORD, so the caller must store it there
// beforehand; the overload below does this. The copied line gets no terminating null, so rely on
// the returned length.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const {
    return static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The buffer must at least hold the WORD written into it, so a size of 0 or 1 returns 0
    // without touching it. Sizes above 65535 are capped to fit that WORD.
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD))) return 0;
    auto max = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &max, sizeof max);
    return GetLine(nIndex, lpszBuffer);
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT, 0, 0));
}
void CEdit::SetLimitText(UINT nMax) {
    SendMessage(EM_LIMITTEXT, nMax, 0);
}
void CEdit::LimitText(int nChars) {
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
int CEdit::LineFromChar(int nIndex) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex), 0));
}
// Gives the character index at which a line starts; -1 stands for the line with the caret.
int CEdit::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine), 0));
}
// Despite the parameter's name, EM_LINELENGTH takes a character index and measures the line
// containing it. For line n, pass LineIndex(n).
int CEdit::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine), 0));
}
// The message wants the horizontal amount in wParam and the vertical one in lParam, the reverse of
// the parameter order.
void CEdit::LineScroll(int nLines, int nChars) {
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}
// Going through unsigned char stops sign extension: a character of 0xB7 is sent as 0xB7 and not as
// a huge value.
void CEdit::SetPasswordChar(TCHAR ch) {
    SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch), 0);
}
TCHAR CEdit::GetPasswordChar() const {
    return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR, 0, 0));
}
void CEdit::SetRect(LPCRECT lpRect) {
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
// Differs from SetRect in that the control is not redrawn.
void CEdit::SetRectNP(LPCRECT lpRect) {
    SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect));
}
// Takes the packed form that GetSel() returns, so a saved selection can be put back. Unless
// bNoScroll is set, the caret is then scrolled into view.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
    if (!bNoScroll) SendMessage(EM_SCROLLCARET, 0, 0);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    if (!bNoScroll) SendMessage(EM_SCROLLCARET, 0, 0);
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly, 0));
}
int CEdit::GetFirstVisibleLine() const {
    return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
}
// Both flags are sent, so each call sets both margins; to change one, pass the other's present
// value from GetMargins.
void CEdit::SetMargins(UINT nLeft, UINT nRight) {
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                MAKELONG(static_cast<WORD>(nLeft), static_cast<WORD>(nRight)));
}
DWORD CEdit::GetMargins() const {
    return static_cast<DWORD>(SendMessage(EM_GETMARGINS, 0, 0));
}
CPoint CEdit::PosFromChar(UINT nChar) const {
    LRESULT r = SendMessage(EM_POSFROMCHAR, nChar, 0);
    // The halves are signed, because a character scrolled out of view lies at negative
    // coordinates: 0xFFFB becomes -5.
    return CPoint(static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)));
}
// The answer is packed too: the character index is in the low word and the line index in the high
// word.
int CEdit::CharFromPos(CPoint pt) const {
    return static_cast<int>(
        SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
}
BOOL CEdit::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return static_cast<BOOL>(
        SendMessage(EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}
void CEdit::EmptyUndoBuffer() {
    SendMessage(EM_EMPTYUNDOBUFFER, 0, 0);
}
BOOL CEdit::Undo() {
    return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0));
}
void CEdit::Clear() {
    SendMessage(WM_CLEAR, 0, 0);
}
void CEdit::Copy() {
    SendMessage(WM_COPY, 0, 0);
}
void CEdit::Cut() {
    SendMessage(WM_CUT, 0, 0);
}
void CEdit::Paste() {
    SendMessage(WM_PASTE, 0, 0);
}
