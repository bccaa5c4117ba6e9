/*
 * Wraps a trackbar window: the methods send it a TBM_ message and cast the answer, keeping no copy
 * of range, position or tics. Create must have succeeded before the others are used. Paired
 * settings, such as range and selection, go out as two messages, with repainting held back until
 * the second.
 */
#include "platform/afx/Slider.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The class must be registered before CWnd::Create can find it by name.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSliderCtrl::GetLineSize() const {
    return static_cast<int>(SendMessage(TBM_GETLINESIZE, 0, 0));
}
// Returns the previous size, so a caller can restore it.
int CSliderCtrl::SetLineSize(int nSize) {
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize));
}
int CSliderCtrl::GetPageSize() const {
    return static_cast<int>(SendMessage(TBM_GETPAGESIZE, 0, 0));
}
int CSliderCtrl::SetPageSize(int nSize) {
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize));
}
int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX, 0, 0));
}
int CSliderCtrl::GetRangeMin() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN, 0, 0));
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) {
    SendMessage(TBM_SETRANGEMIN, bRedraw, nMin);
}
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) {
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
}
// Two messages carry full int limits, where TBM_SETRANGE would pack both into 16-bit halves. The
// first passes FALSE so that the half-updated range is not painted.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
}
void CSliderCtrl::GetSelection(int& nMin, int& nMax) const {
    nMin = static_cast<int>(SendMessage(TBM_GETSELSTART, 0, 0));
    nMax = static_cast<int>(SendMessage(TBM_GETSELEND, 0, 0));
}
// The start goes out without a redraw and the end with one, so the slider repaints once with both
// ends in place.
void CSliderCtrl::SetSelection(int nMin, int nMax) {
    SendMessage(TBM_SETSELSTART, FALSE, nMin);
    SendMessage(TBM_SETSELEND, TRUE, nMax);
}
void CSliderCtrl::GetChannelRect(LPRECT lprc) const {
    SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc));
}
void CSliderCtrl::GetThumbRect(LPRECT lprc) const {
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc));
}
int CSliderCtrl::GetPos() const {
    return static_cast<int>(SendMessage(TBM_GETPOS, 0, 0));
}
void CSliderCtrl::SetPos(int nPos) {
    SendMessage(TBM_SETPOS, TRUE, nPos);
}
UINT CSliderCtrl::GetNumTics() const {
    return static_cast<UINT>(SendMessage(TBM_GETNUMTICS, 0, 0));
}
// The array belongs to the control: do not free it, and fetch it again after the tics change.
DWORD* CSliderCtrl::GetTicArray() const {
    return reinterpret_cast<DWORD*>(SendMessage(TBM_GETPTICS, 0, 0));
}
// Gives the tic's logical position, while GetTicPos gives its place in client pixels. Both take a
// zero-based index.
int CSliderCtrl::GetTic(int nTic) const {
    return static_cast<int>(SendMessage(TBM_GETTIC, static_cast<WPARAM>(nTic), 0));
}
int CSliderCtrl::GetTicPos(int nTic) const {
    return static_cast<int>(SendMessage(TBM_GETTICPOS, static_cast<WPARAM>(nTic), 0));
}
BOOL CSliderCtrl::SetTic(int nTic) {
    return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic));
}
// Takes effect on a slider created with TBS_AUTOTICKS.
void CSliderCtrl::SetTicFreq(int nFreq) {
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0);
}
void CSliderCtrl::ClearSel(BOOL bRedraw) {
    SendMessage(TBM_CLEARSEL, bRedraw, 0);
}
void CSliderCtrl::ClearTics(BOOL bRedraw) {
    SendMessage(TBM_CLEARTICS, bRedraw, 0);
}
