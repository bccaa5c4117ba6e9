#include "src/widgets/NumEdit.h"

#include "platform/core/CString.h"

#include <string>

bool CNumEdit::Accepts(int type, UINT nChar, const CString& current) {
    if (nChar >= '0' && nChar <= '9') return true;
    // A second point is refused even when it would replace a selected first one.
    if (nChar == '.') return current.Find('.') < 0;
    if (type == 1 && (nChar == '-' || nChar == ';')) return true;
    return nChar == 8;  // backspace
}

CString CNumEdit::Tidy(const CString& text) {
    std::string s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (s.empty()) return text;
    const size_t first = s.find_first_not_of('0');
    if (first == std::string::npos) return CString("0");
    s.erase(0, first);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s.empty() || s.front() == '.') s.insert(0, "0");
    return CString(s.c_str());
}

void CNumEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CString current;
    GetWindowText(current);
    if (Accepts(m_nType, nChar, current)) CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CNumEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    const CString tidy = Tidy(text);
    SetSel(0, -1, FALSE);  // selecting scrolls the caret into view
    ReplaceSel(tidy, FALSE);
}

void CNumEdit::OnNcPaint() {
    CEdit::OnNcPaint();
}
void CNumEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
}
void CNumEdit::OnMouseMove(UINT nFlags, CPoint point) {
    CEdit::OnMouseMove(nFlags, point);
}
void CNumEdit::OnMouseLeave() {
    CEdit::OnMouseLeave();
}
void CNumEdit::OnEnable(BOOL bEnable) {
    CEdit::OnEnable(bEnable);
}
