/*
 * Turns internet error codes into text and into thrown exceptions. AfxThrowInternetException puts
 * the code and context into a heap object and throws its pointer; a catcher can then call
 * GetErrorMessage, which looks the code up through InternetErrorText and copies the text into the
 * caller's buffer.
 */
#include "platform/net/InternetException.h"

#include "platform/net/WinInet.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Returns string literals that stay valid for the whole run and must not be freed. It never
// returns null: an unlisted code gets the general text, so GetErrorMessage can call strlen on the
// result unchecked.
const char* InternetErrorText(DWORD error) {
    switch (error) {
        case ERROR_INTERNET_OUT_OF_HANDLES:
            return "no more handles could be generated";
        case ERROR_INTERNET_TIMEOUT:
            return "the request timed out";
        case ERROR_INTERNET_INTERNAL_ERROR:
            return "an internal error occurred";
        case ERROR_INTERNET_INVALID_URL:
            return "the URL is invalid";
        case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
            return "the URL scheme is not supported";
        case ERROR_INTERNET_NAME_NOT_RESOLVED:
            return "the server name could not be resolved";
        case ERROR_INTERNET_INVALID_OPTION:
            return "an invalid option was given";
        case ERROR_INTERNET_OPERATION_CANCELLED:
            return "the operation was cancelled";
        case ERROR_INTERNET_INCORRECT_HANDLE_STATE:
            return "the request is not in a state for this operation";
        case ERROR_INTERNET_CANNOT_CONNECT:
            return "the connection to the server could not be made";
        case ERROR_INTERNET_CONNECTION_ABORTED:
            return "the connection was aborted";
        case ERROR_INTERNET_CONNECTION_RESET:
            return "the connection was reset";
        case ERROR_INTERNET_INVALID_CA:
            return "the certificate authority is not trusted";
        case ERROR_INTERNET_SEC_INVALID_CERT:
            return "the server certificate could not be verified";
        case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
            return "the secure channel could not be established";
        case ERROR_HTTP_HEADER_NOT_FOUND:
            return "the header was not found";
        case ERROR_HTTP_INVALID_SERVER_RESPONSE:
            return "the server response could not be parsed";
        case ERROR_HTTP_REDIRECT_FAILED:
            return "the redirection failed";
        case ERROR_INTERNET_BODY_TOO_LARGE:
            return "the response body is larger than allowed";
        case ERROR_NOT_ENOUGH_MEMORY:
            return "not enough memory";
        default:
            return "internet error";
    }
}

}  // namespace platform

// The help context is cleared even when the call then returns FALSE for a missing or zero-sized
// buffer.
BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    const char* text = platform::InternetErrorText(m_dwError);
    // The zero-size check above keeps nMaxError - 1 from wrapping. With nMaxError 8, "the request
    // timed out" is cut to "the req" plus the terminator, and the call still returns TRUE.
    size_t length = std::min<size_t>(std::strlen(text), nMaxError - 1);
    std::memcpy(lpszError, text, length);
    lpszError[length] = '\0';
    return TRUE;
}

// The context comes first here, while the constructor takes the error first. Handlers must catch
// the pointer type, and the one that finishes with the exception calls Delete.
void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
    if (dwError == 0) dwError = GetLastError();
    throw new CInternetException(dwError, dwContext);
}
