/*
 * Supplies the exception's fixed message, shortened to fit the caller's buffer, and the function
 * that throws it.
 */
#include "InvalidArgException.h"

#include "platform/core/ByteReader.h"

#include <cstring>

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    static const char kText[] = "参数无效。";
    // One byte is held back for the terminator, and the cut splits no double-byte character.
    const size_t n = platform::CutOnGbkBoundary(kText, sizeof(kText) - 1, nMaxError - 1);
    std::memcpy(lpszError, kText, n);
    lpszError[n] = '\0';
    return TRUE;
}

void AfxThrowInvalidArgException() {
    throw new CInvalidArgException;
}
