/*
 * Turns calls on a rich edit object into window messages: arguments are packed into WPARAM and
 * LPARAM, and the result is cast back to the declared type. The text, the selection and the
 * formats live in the control, so a query reads them afresh. Create or CreateEx must come first,
 * since the messages need a window. Format calls stamp the structure size before sending. The
 * string getters size a buffer, let the control fill it and trim it to the returned count.
 */
#include "platform/afx/RichEdit.h"

#include "platform/core/CString.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

// ---------------------------------------------------------------------------------------
// CRichEditCtrl.

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Registration comes first because CWnd::Create looks the window class up by name. The null
    // argument is the window text, so the control starts empty.
    platform::ui::RegisterStandardControls();
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CanUndo() const {
    return static_cast<BOOL>(SendMessage(EM_CANUNDO));
}
BOOL CRichEditCtrl::CanRedo() const {
    return static_cast<BOOL>(SendMessage(EM_CANREDO));
}
int CRichEditCtrl::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}
BOOL CRichEditCtrl::GetModify() const {
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY));
}
void CRichEditCtrl::SetModify(BOOL bModified) {
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}
void CRichEditCtrl::GetRect(LPRECT lpRect) const {
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
void CRichEditCtrl::SetRect(LPCRECT lpRect) {
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
// A rich edit wants the address of a POINTL in WPARAM and the character index in LPARAM, whereas a
// plain edit control packs the point into its result. The point stays (0, 0) if the control writes
// nothing.
CPoint CRichEditCtrl::GetCharPos(long lChar) const {
    POINTL p{0, 0};
    SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), lChar);
    return CPoint(p.x, p.y);
}
// The point is in client coordinates and goes by address, widened into a POINTL.
int CRichEditCtrl::CharFromPos(CPoint pt) const {
    POINTL p{pt.x, pt.y};
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)));
}
UINT CRichEditCtrl::GetOptions() const {
    return static_cast<UINT>(SendMessage(EM_GETOPTIONS));
}
// wOp says how dwFlags meets the current options: ECOOP_SET replaces them, ECOOP_OR adds,
// ECOOP_AND masks and ECOOP_XOR toggles.
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags) {
    SendMessage(EM_SETOPTIONS, wOp, static_cast<LPARAM>(dwFlags));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
int CRichEditCtrl::GetFirstVisibleLine() const {
    return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
}
long CRichEditCtrl::GetEventMask() const {
    return static_cast<long>(SendMessage(EM_GETEVENTMASK));
}
// Returns the previous mask, so a caller can mute notifications around a change and then put the
// old value back. EN_CHANGE, for one, reaches the parent just while ENM_CHANGE is set.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}

// cbSize tells the control which structure version it was handed, so it must be set before the
// message goes out. The result is the dwMask of the attributes filled in.
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
// The size stamped here is that of the longer structure, which asks the control for the extra
// fields as well.
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2& cf) const {
    cf.cbSize = sizeof(CHARFORMAT2);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
// The caller chooses the attributes through dwMask; those whose bit is clear stay as they were. cf
// is not const because cbSize is written into it.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& cf) {
    cf.cbSize = sizeof(CHARFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
// Over mixed text, dwMask marks the attributes that are uniform across the selection, so test the
// bit before using a field.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& cf) const {
    cf.cbSize = sizeof(CHARFORMAT2);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
// With an empty selection the format goes to the insertion point and shows in the text typed next.
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& cf) {
    cf.cbSize = sizeof(CHARFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
// SCF_WORD has to be combined with SCF_SELECTION. It widens the change to the whole word around
// the caret or the selected words.
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(
        SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
}
// Paragraph messages act on the paragraphs the selection touches, so no scope flag is sent.
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
    pf.cbSize = sizeof(PARAFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const {
    pf.cbSize = sizeof(PARAFORMAT2);
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
    pf.cbSize = sizeof(PARAFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf) {
    pf.cbSize = sizeof(PARAFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

// Positions lie between characters: the selected length is end minus start, and equal values mean
// a bare caret.
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const {
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}
// The pair 0 and -1 selects the whole text.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) {
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

// Asks for the range first, because EM_GETSELTEXT takes no buffer size and writes as much as is
// selected.
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    // Two bytes per selected position plus a terminator: a selection from 4 to 10 gives 6 * 2 + 1
    // = 13 bytes. The clamp to 0 keeps a reversed range from turning into a huge size_t.
    std::string buffer(static_cast<size_t>(std::max<LONG>(cr.cpMax - cr.cpMin, 0)) * 2 + 1, '\0');
    LRESULT n = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    // The message returns the count copied without the terminator, so this drops the unused tail.
    buffer.resize(static_cast<size_t>(n));
    return CString(std::move(buffer));
}

WORD CRichEditCtrl::GetSelectionType() const {
    return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE));
}
long CRichEditCtrl::GetTextLength() const {
    return static_cast<long>(SendMessage(WM_GETTEXTLENGTH));
}
// The request structure travels in WPARAM here, not LPARAM. dwFlags selects what is counted, for
// example GTL_NUMBYTES for bytes instead of characters.
long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT uCodePage) const {
    GETTEXTLENGTHEX g{dwFlags, uCodePage};
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g)));
}

// Copies a range without moving the selection, and returns the length that refString ends up with.
int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const {
    int n = std::max(nLast - nFirst, 0);
    // Sized as in GetSelText: 3 to 8 gives 5 * 2 + 1 = 11 bytes.
    std::string buffer(static_cast<size_t>(n) * 2 + 1, '\0');
    TEXTRANGE tr{CHARRANGE{nFirst, nLast}, buffer.data()};
    auto len = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
    buffer.resize(static_cast<size_t>(len));
    refString = std::move(buffer);
    return len;
}

long CRichEditCtrl::GetLimitText() const {
    return static_cast<long>(SendMessage(EM_GETLIMITTEXT));
}
// Zero restores the control's default limit; it does not forbid text.
void CRichEditCtrl::LimitText(long nChars) {
    SendMessage(EM_EXLIMITTEXT, 0, nChars);
}

// The caller must have stored the buffer's capacity in its first WORD, because EM_GETLINE reads it
// from there before overwriting it with text.
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer) const {
    return static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The capacity WORD written below takes two bytes, so a smaller buffer could not hold it.
    if (!lpszBuffer || nMaxLength < 2) return 0;
    // Clamped to what a WORD can carry: 70000 becomes 65535 instead of wrapping round to 4464.
    WORD cap = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &cap, sizeof cap);
    // EM_GETLINE adds no terminator, so the caller must go by the returned count.
    return GetLine(nIndex, lpszBuffer);
}

// EM_AUTOURLDETECT answers zero on success, hence the negation: TRUE here means it worked.
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL bEnable) {
    return !static_cast<BOOL>(SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(bEnable)));
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return static_cast<COLORREF>(
        SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), static_cast<LPARAM>(cr)));
}

BOOL CRichEditCtrl::SetTargetDevice(HDC hDC, long lLineWidth) {
    return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC), lLineWidth));
}

UINT CRichEditCtrl::SetUndoLimit(UINT nLimit) {
    return static_cast<UINT>(SendMessage(EM_SETUNDOLIMIT, nLimit));
}
BOOL CRichEditCtrl::CanPaste(UINT nFormat) const {
    return static_cast<BOOL>(SendMessage(EM_CANPASTE, nFormat));
}
// Deletes the selection without touching the clipboard, unlike Cut.
void CRichEditCtrl::Clear() {
    SendMessage(WM_CLEAR);
}
void CRichEditCtrl::Copy() {
    SendMessage(WM_COPY);
}
void CRichEditCtrl::Cut() {
    SendMessage(WM_CUT);
}
void CRichEditCtrl::Paste() {
    SendMessage(WM_PASTE);
}
void CRichEditCtrl::PasteSpecial(UINT nClipFormat, DWORD, HANDLE) {
    SendMessage(EM_PASTESPECIAL, nClipFormat, 0);
}
void CRichEditCtrl::EmptyUndoBuffer() {
    SendMessage(EM_EMPTYUNDOBUFFER);
}
BOOL CRichEditCtrl::Undo() {
    return static_cast<BOOL>(SendMessage(EM_UNDO));
}
BOOL CRichEditCtrl::Redo() {
    return static_cast<BOOL>(SendMessage(EM_REDO));
}
// Returns the match position or -1. The searched range comes from pFindText->chrg, and the match
// is written to chrgText.
long CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const {
    return static_cast<long>(SendMessage(EM_FINDTEXTEX, dwFlags, reinterpret_cast<LPARAM>(pFindText)));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL) {
    SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(bHide));
}
long CRichEditCtrl::LineFromChar(long nIndex) const {
    return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
}
int CRichEditCtrl::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
// EM_LINELENGTH takes a character index inside the line, whatever the parameter name suggests. For
// a line number, pass LineIndex(n).
int CRichEditCtrl::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
// The message wants the horizontal amount in WPARAM and the vertical one in LPARAM, the reverse of
// the parameter order.
void CRichEditCtrl::LineScroll(int nLines, int nChars) {
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
// The control calls the callback in es repeatedly for data before this returns, so es and what its
// cookie refers to must outlive just this call. Failures are reported in es.dwError.
long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es) {
    return static_cast<long>(
        SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es) {
    return static_cast<long>(
        SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
