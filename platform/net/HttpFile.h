#pragma once
// CHttpFile: one HTTP request and the answer's body, read as a file.
//
// Read blocks until the requested bytes are there or the body ends (0 at the end), as the
// Windows internet functions do; ReadString reads a line. A transport failure while reading
// (time-out, connection reset, cancel) throws CInternetException*; bytes that arrived
// before it are handed over first. GetLength gives the number of body bytes that can be
// read at once (waiting for the first ones), not the size of the whole body.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"
#include "platform/net/InternetException.h"
#include "platform/net/WinInet.h"

#include <memory>
#include <string>

class CInternetSession;
class CHttpConnection;

namespace platform::net {
struct SessionState;
struct HttpRequest;
class HttpTransfer;
}  // namespace platform::net

class CHttpFile {
public:
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;
    virtual ~CHttpFile();

    // Body bytes into lpBuf; nCount is filled unless the body ends first.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // One line without its line feed (a carriage return before it stays); FALSE at the end.
    virtual BOOL ReadString(CString& rString);
    // Up to nMax - 1 bytes, stopping after a line feed (which is kept), NUL-terminated;
    // null at the end of the body.
    virtual LPTSTR ReadString(LPTSTR pstr, UINT nMax);
    // Body bytes readable now, after waiting for the first ones; 0 at the end.
    virtual ULONGLONG GetLength() const;

    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
    // HTTP_QUERY_... levels, with HTTP_QUERY_FLAG_NUMBER for a DWORD; HTTP_QUERY_CUSTOM takes
    // the header name in the buffer. FALSE with GetLastError ERROR_HTTP_HEADER_NOT_FOUND,
    // or ERROR_INSUFFICIENT_BUFFER and the size needed in *lpdwBufferLength.
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength,
                   LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = nullptr) const;

    // Before SendRequest: adds header lines ("Name: value", CR LF separated).
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW,
                           int dwHeadersLen = -1);
    // Sends the request (with extra headers and an optional body) and waits for the head
    // of the answer. Throws CInternetException* on failure.
    BOOL SendRequest(LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLen = 0, LPVOID lpOptional = nullptr,
                     DWORD dwOptionalLen = 0);
    BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = nullptr, DWORD dwOptionalLen = 0);

    // Limits the body this request accepts (0: no limit); more fails the read with
    // ERROR_INTERNET_BODY_TOO_LARGE. Before SendRequest.
    void SetMaxBodySize(ULONGLONG nMaxBytes);

    CString GetFileURL() const;
    CString GetVerb() const;
    CString GetObject() const;
    DWORD_PTR GetContext() const { return m_context; }

    virtual void Close();
    // Ends the transfer at once.
    virtual void Abort();

private:
    friend class CInternetSession;
    friend class CHttpConnection;
    CHttpFile(std::shared_ptr<platform::net::SessionState> state, const platform::net::HttpRequest& request,
              std::string object, DWORD_PTR context);
    // Starts the transfer; throws on failure.
    void Start();
    [[noreturn]] void ThrowTransferError() const;

    std::shared_ptr<platform::net::SessionState> m_state;
    std::unique_ptr<platform::net::HttpRequest> m_request;
    std::unique_ptr<platform::net::HttpTransfer> m_transfer;
    std::string m_object;
    DWORD_PTR m_context;
};
