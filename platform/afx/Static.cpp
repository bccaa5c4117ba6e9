/*
 * Wraps a static control that shows text, an icon, a bitmap or a cursor. The image calls send STM_
 * messages and return handles. Drawing requests come back from the parent through OnChildNotify,
 * which offers them to the owner-draw helper before the base class.
 */
#include "platform/afx/Static.h"

#include "platform/afx/OwnerDraw.h"

#include "platform/gdi/Icon.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

// ---------------------------------------------------------------------------------------
// CStatic.

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the handle shown before, as the other image setters do, so the caller can release it if
// it owns it.
HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}
HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0));
}
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
}
// Sets the picture the control displays, not the mouse pointer.
HCURSOR CStatic::SetCursor(HCURSOR hCursor) {
    return reinterpret_cast<HCURSOR>(
        SendMessage(STM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(hCursor)));
}
HCURSOR CStatic::GetCursor() {
    return reinterpret_cast<HCURSOR>(SendMessage(STM_GETIMAGE, IMAGE_CURSOR, 0));
}

// Does nothing by default; a derived class overrides it to paint an owner-draw static.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A message taken by the helper stops here with its answer in pResult; the rest go on to CWnd.
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
