/*
 * Declares the C++ face of a rich edit control. It has no data members of its own, so queries and
 * changes act on the window held by the CWnd base. Much of the work goes through the selection:
 * SetSel picks the range that the selection formats, the clipboard calls and ReplaceSel then act
 * on. Character and paragraph formats are accepted in both the short and the longer structure
 * version.
 */
#pragma once
// CRichEditCtrl: the MFC class over the window class of platform/controls/RichEdit.h.

#include "platform/afx/Edit.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/RichEdit.h"

class CRichEditCtrl : public CWnd {
    // Pairs with IMPLEMENT_DYNAMIC in the source file; the two supply the run-time class
    // information behind IsKindOf.
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    // Makes no window. Call Create or CreateEx before the other methods.
    CRichEditCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- Attributes ------------------------------------------------------------------
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetRect(LPRECT lpRect) const;
    void SetRect(LPCRECT lpRect);
    CPoint GetCharPos(long lChar) const;
    int CharFromPos(CPoint pt) const;
    UINT GetOptions() const;
    void SetOptions(WORD wOp, DWORD dwFlags);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetFirstVisibleLine() const;
    long GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask);
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf);
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    DWORD GetParaFormat(PARAFORMAT2& pf) const;
    BOOL SetParaFormat(PARAFORMAT& pf);
    BOOL SetParaFormat(PARAFORMAT2& pf);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const;
    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr);
    CString GetSelText() const;
    WORD GetSelectionType() const;
    long GetTextLength() const;
    long GetTextLengthEx(DWORD dwFlags, UINT uCodePage = 0) const;
    // nLast is exclusive: 3 to 8 asks for the five characters at 3 through 7.
    int GetTextRange(int nFirst, int nLast, CString& refString) const;
    long GetLimitText() const;
    void LimitText(long nChars = 0);
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    // nMaxLength is the buffer's capacity. A null buffer or a capacity below 2 returns 0 and
    // leaves the buffer untouched.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    BOOL SetAutoURLDetect(BOOL bEnable = TRUE);
    // bSysColor: back to the system window colour; returns the previous colour.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    BOOL SetTargetDevice(HDC hDC, long lLineWidth);
    // Zero turns undo off. The return value is the limit the control actually adopted.
    UINT SetUndoLimit(UINT nLimit);

    // ---- Operations -------------------------------------------------------------------
    BOOL CanPaste(UINT nFormat = 0) const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    void PasteSpecial(UINT nClipFormat, DWORD dvAspect = 0, HANDLE hMF = nullptr);
    void EmptyUndoBuffer();
    BOOL Undo();
    BOOL Redo();
    long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const;
    void HideSelection(BOOL bHide, BOOL bPerm);
    long LineFromChar(long nIndex) const;
    // The default -1 means the line that holds the caret.
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    void LineScroll(int nLines, int nChars = 0);
    // By default the replacement cannot be undone; pass TRUE to record it.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    long StreamIn(int nFormat, EDITSTREAM& es);
    long StreamOut(int nFormat, EDITSTREAM& es);
};
