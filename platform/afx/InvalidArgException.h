#pragma once
// CInvalidArgException: the class library's exception for an argument out of its range (an
// index that names no element, say). Thrown as a pointer allocated with new, like the other
// CException classes: catch it as CInvalidArgException* or CException* and call Delete().
//
// A handler that lets one escape loses only its message: the window procedure's catch point
// (AfxWndProc) deletes it there, and the loop and the other windows go on.

#include "platform/core/File.h"

class CInvalidArgException : public CException {
public:
    CInvalidArgException() = default;
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// Throws a new CInvalidArgException.
[[noreturn]] void AfxThrowInvalidArgException();
