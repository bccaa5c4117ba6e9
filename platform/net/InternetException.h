#pragma once
// CInternetException: what the HTTP classes throw, as a pointer, the way the class library
// does (`catch (CInternetException* e) { ...; e->Delete(); }`).

#include "platform/core/WinDef.h"

class CInternetException {
public:
    explicit CInternetException(DWORD dwError, DWORD_PTR dwContext = 1)
        : m_dwError(dwError), m_dwContext(dwContext) {}
    virtual ~CInternetException() = default;

    // Copies a short English description (for debug traces) cut to nMaxError - 1 bytes.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // Frees a thrown exception; the catcher calls it.
    void Delete() { delete this; }

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// Throws `new CInternetException(dwError, dwContext)`; dwError 0 takes GetLastError().
[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

namespace platform {
// A short English description of an internet-layer error.
const char* InternetErrorText(DWORD error);
}  // namespace platform
