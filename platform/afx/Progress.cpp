/*
 * Wraps the msctls_progress32 window, with each operation sent as one PBM_ message. Range,
 * position, step and colours are held by the window, not by this object, so Create has to succeed
 * before the other calls have an effect.
 */
#include "platform/afx/Progress.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Registers the window class that the next line names; creation would fail without it.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Both limits share one LPARAM, 16 bits each. The WORD casts keep the bit pattern of negative
// values: SetRange(-10, 100) sends 0xFFF6 in the low word and 0x0064 in the high word. Limits
// beyond a short need SetRange32.
void CProgressCtrl::SetRange(short nLower, short nUpper) {
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    PBRANGE r{};
    // TRUE only selects which limit the message returns, and that result is ignored; both limits
    // are read from the structure, which starts zeroed.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(SendMessage(PBM_GETPOS, 0, 0));
}
// Returns the position before the change, as do OffsetPos and StepIt; call GetPos for the new one.
int CProgressCtrl::SetPos(int nPos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::OffsetPos(int nPos) {
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::SetStep(int nStep) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}
int CProgressCtrl::GetStep() const {
    return static_cast<int>(SendMessage(PBM_GETSTEP, 0, 0));
}
// Advances by the amount last given to SetStep.
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0));
}
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar));
}
COLORREF CProgressCtrl::GetBarColor() const {
    return static_cast<COLORREF>(SendMessage(PBM_GETBARCOLOR, 0, 0));
}
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew));
}
COLORREF CProgressCtrl::GetBkColor() const {
    return static_cast<COLORREF>(SendMessage(PBM_GETBKCOLOR, 0, 0));
}
BOOL CProgressCtrl::SetMarquee(BOOL fMarqueeMode, int nInterval) {
    return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval));
}
int CProgressCtrl::SetState(int iState) {
    return static_cast<int>(SendMessage(PBM_SETSTATE, static_cast<WPARAM>(iState), 0));
}
int CProgressCtrl::GetState() const {
    return static_cast<int>(SendMessage(PBM_GETSTATE, 0, 0));
}
