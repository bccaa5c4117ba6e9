/*
 * Presents one HTTP request and its answer as a readable file with header queries. The request is
 * kept in m_request, where headers, body and size limit are collected; SendRequest then has Start
 * create an HttpTransfer from it, and reading and queries go through that transfer. Before Start
 * and after Close there is no transfer, and the calls that need one fail. Failures in sending and
 * reading are thrown as internet exceptions, while the query methods return FALSE and leave a code
 * for GetLastError.
 */
#include "platform/net/HttpFile.h"

#include "platform/net/HttpTransfer.h"
#include "platform/net/SessionState.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// A line longer than this is handed over in parts (each ReadString call returns one part).
constexpr size_t kMaxLineBytes = 16u << 20;
// The most that ReadString asks of ReadLine at a time. A line of 100 KB (102400 bytes) arrives as
// 65536 and then 36864 bytes, joined into one string.
constexpr size_t kLineChunk = 64 * 1024;

struct HeaderName {
    DWORD id;
    const char* name;
};

// Maps query ids to the header names looked up in the answer. An id that is neither here nor
// handled by InfoText itself is refused as an invalid query, so supporting a further header means
// adding a row.
constexpr HeaderName kHeaderNames[] = {
    {HTTP_QUERY_MIME_VERSION, "MIME-Version"},
    {HTTP_QUERY_CONTENT_TYPE, "Content-Type"},
    {HTTP_QUERY_CONTENT_TRANSFER_ENCODING, "Content-Transfer-Encoding"},
    {HTTP_QUERY_CONTENT_ID, "Content-ID"},
    {HTTP_QUERY_CONTENT_DESCRIPTION, "Content-Description"},
    {HTTP_QUERY_CONTENT_LENGTH, "Content-Length"},
    {HTTP_QUERY_CONTENT_LANGUAGE, "Content-Language"},
    {HTTP_QUERY_ALLOW, "Allow"},
    {HTTP_QUERY_PUBLIC, "Public"},
    {HTTP_QUERY_DATE, "Date"},
    {HTTP_QUERY_EXPIRES, "Expires"},
    {HTTP_QUERY_LAST_MODIFIED, "Last-Modified"},
    {HTTP_QUERY_MESSAGE_ID, "Message-ID"},
    {HTTP_QUERY_URI, "URI"},
    {HTTP_QUERY_DERIVED_FROM, "Derived-From"},
    {HTTP_QUERY_COST, "Cost"},
    {HTTP_QUERY_LINK, "Link"},
    {HTTP_QUERY_PRAGMA, "Pragma"},
    {HTTP_QUERY_CONNECTION, "Connection"},
    {HTTP_QUERY_ACCEPT, "Accept"},
    {HTTP_QUERY_ACCEPT_CHARSET, "Accept-Charset"},
    {HTTP_QUERY_ACCEPT_ENCODING, "Accept-Encoding"},
    {HTTP_QUERY_ACCEPT_LANGUAGE, "Accept-Language"},
    {HTTP_QUERY_AUTHORIZATION, "Authorization"},
    {HTTP_QUERY_CONTENT_ENCODING, "Content-Encoding"},
    {HTTP_QUERY_FORWARDED, "Forwarded"},
    {HTTP_QUERY_FROM, "From"},
    {HTTP_QUERY_IF_MODIFIED_SINCE, "If-Modified-Since"},
    {HTTP_QUERY_LOCATION, "Location"},
    {HTTP_QUERY_ORIG_URI, "Orig-URI"},
    {HTTP_QUERY_REFERER, "Referer"},
    {HTTP_QUERY_RETRY_AFTER, "Retry-After"},
    {HTTP_QUERY_SERVER, "Server"},
    {HTTP_QUERY_TITLE, "Title"},
    {HTTP_QUERY_USER_AGENT, "User-Agent"},
    {HTTP_QUERY_WWW_AUTHENTICATE, "WWW-Authenticate"},
    {HTTP_QUERY_PROXY_AUTHENTICATE, "Proxy-Authenticate"},
    {HTTP_QUERY_ACCEPT_RANGES, "Accept-Ranges"},
    {HTTP_QUERY_SET_COOKIE, "Set-Cookie"},
    {HTTP_QUERY_COOKIE, "Cookie"},
    {HTTP_QUERY_CACHE_CONTROL, "Cache-Control"},
    {HTTP_QUERY_CONTENT_DISPOSITION, "Content-Disposition"},
    {HTTP_QUERY_ETAG, "ETag"},
    {HTTP_QUERY_HOST, "Host"},
    {HTTP_QUERY_TRANSFER_ENCODING, "Transfer-Encoding"},
};

const char* HeaderNameOf(DWORD id) {
    for (const HeaderName& h : kHeaderNames) {
        if (h.id == id) return h.name;
    }
    return nullptr;
}

// Reads an unsigned decimal number into value, which stays unchanged on failure. Leading spaces
// are skipped, but a sign, a trailing space or other text makes it fail.
bool ParseDecimal(std::string_view text, DWORD& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Ten digits are enough for the largest DWORD, 4294967295, and keep the 64-bit sum far from
    // overflow. A ten-digit text such as 4294967296 passes here and is turned away by the range
    // check below.
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    value = static_cast<DWORD>(v);
    return true;
}

}  // namespace

// Copies the request, so later header and body changes affect this file's copy and not the
// caller's. Nothing is sent yet.
CHttpFile::CHttpFile(std::shared_ptr<platform::net::SessionState> state,
                     const platform::net::HttpRequest& request, std::string object, DWORD_PTR context)
    : m_state(std::move(state)),
      m_request(std::make_unique<platform::net::HttpRequest>(request)),
      m_object(std::move(object)),
      m_context(context) {}

CHttpFile::~CHttpFile() {
    Close();
}

void CHttpFile::Start() {
    m_transfer = std::make_unique<platform::net::HttpTransfer>();
    // On failure the transfer object is kept, because ThrowTransferError takes the error code from
    // it.
    if (!m_transfer->Start(*m_request)) ThrowTransferError();
}

// Does not return. Callers rely on that and go on to use m_transfer without a further check. A
// missing transfer is reported as a wrong handle state, and a transfer without an error code as an
// internal error, so the exception does not carry 0.
void CHttpFile::ThrowTransferError() const {
    DWORD error = m_transfer ? m_transfer->Error() : ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    if (error == 0) error = ERROR_INTERNET_INTERNAL_ERROR;
    SetLastError(error);
    AfxThrowInternetException(m_context, error);
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
    if (!m_transfer || !m_transfer->Started()) ThrowTransferError();
    // Checked before the buffer, so a null pointer with a count of 0 is accepted and reads
    // nothing.
    if (nCount == 0) return 0;
    if (!lpBuf) AfxThrowInternetException(m_context, ERROR_INVALID_PARAMETER);
    long n = m_transfer->Read(lpBuf, nCount);
    if (n < 0) ThrowTransferError();
    return static_cast<UINT>(n);
}

// Joins pieces until a newline, the end of the data or kMaxLineBytes. The newline is removed; a
// last line without one is still returned. At the size limit the rest of the line is left for the
// next call.
BOOL CHttpFile::ReadString(CString& rString) {
    rString.Empty();
    if (!m_transfer || !m_transfer->Started()) ThrowTransferError();
    std::string line;
    // Tells an empty line from the end of the data: both give an empty string, but only the empty
    // line returns TRUE.
    bool any = false;
    while (line.size() < kMaxLineBytes) {
        std::string part;
        int rc = m_transfer->ReadLine(part, std::min(kLineChunk, kMaxLineBytes - line.size()));
        if (rc < 0) ThrowTransferError();
        if (rc == 0) break;
        any = true;
        line += part;
        // Looking at the last byte needs a piece that is not empty, so ReadLine must deliver at
        // least one byte whenever it returns a positive result.
        if (line.back() == '\n') {
            line.pop_back();
            break;
        }
    }
    rString = std::move(line);
    return any ? TRUE : FALSE;
}

// Reads into a caller's buffer of nMax bytes, terminator included: with nMax 10 at most 9 bytes
// are asked for. Unlike the CString form it does not strip a newline, and a longer line continues
// in the next call. Null means the end of the data or no usable buffer.
LPTSTR CHttpFile::ReadString(LPTSTR pstr, UINT nMax) {
    if (!m_transfer || !m_transfer->Started()) ThrowTransferError();
    if (!pstr || nMax == 0) return nullptr;
    // There is room for the terminator alone, so an empty string is returned and nothing is taken
    // from the transfer.
    if (nMax == 1) {
        pstr[0] = '\0';
        return pstr;
    }
    std::string part;
    int rc = m_transfer->ReadLine(part, nMax - 1);
    if (rc < 0) ThrowTransferError();
    if (rc == 0) return nullptr;
    std::memcpy(pstr, part.data(), part.size());
    pstr[part.size()] = '\0';
    return pstr;
}

// The number comes from the transfer's WaitAvailable and not from the Content-Length header, which
// QueryInfo can return.
ULONGLONG CHttpFile::GetLength() const {
    if (!m_transfer || !m_transfer->Started()) ThrowTransferError();
    long n = m_transfer->WaitAvailable();
    if (n < 0) ThrowTransferError();
    return static_cast<ULONGLONG>(n);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    // A status of 0 is treated as no answer yet; dwStatusCode is then left unchanged.
    if (!m_transfer || !m_transfer->Started() || m_transfer->Status() == 0) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    dwStatusCode = static_cast<DWORD>(m_transfer->Status());
    return TRUE;
}

namespace {

// The text of one query, or nothing with the error set.
std::optional<std::string> InfoText(const platform::net::HttpTransfer& t, DWORD id,
                                    std::string_view customName, LPDWORD index) {
    DWORD which = index ? *index : 0;
    // For items that occur once per answer: index 0 gives the text, a higher index gives nothing.
    auto single = [&](std::string text) -> std::optional<std::string> {
        if (which != 0) return std::nullopt;
        return text;
    };
    switch (id) {
        case HTTP_QUERY_STATUS_CODE:
            return single(std::to_string(t.Status()));
        case HTTP_QUERY_STATUS_TEXT: {
            std::string_view line = t.StatusLine();
            size_t first = line.find(' ');
            size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
            // The text after the second space. In "HTTP/1.1 404 Not Found" the spaces are at 8 and
            // 12, so the result starts at 13 and is "Not Found". With fewer than two spaces the
            // text is empty.
            return single(second == std::string_view::npos ? std::string()
                                                           : std::string(line.substr(second + 1)));
        }
        case HTTP_QUERY_VERSION: {
            std::string_view line = t.StatusLine();
            return single(std::string(line.substr(0, line.find(' '))));
        }
        case HTTP_QUERY_RAW_HEADERS_CRLF:
            return single(t.RawHeaders());
        case HTTP_QUERY_RAW_HEADERS: {
            // Lines separated by NUL, the list ended by an empty line.
            std::string raw = t.RawHeaders();
            std::string out;
            size_t start = 0;
            while (start < raw.size()) {
                size_t end = raw.find("\r\n", start);
                if (end == std::string::npos || end == start) break;
                // "A: 1" and "B: 2" become "A: 1", NUL, "B: 2", NUL. The buffer form of QueryInfo
                // adds its own terminator after that, which makes the closing empty line.
                out.append(raw, start, end - start).push_back('\0');
                start = end + 2;
            }
            return single(out);
        }
        default:
            break;
    }
    std::string name;
    if (id == HTTP_QUERY_CUSTOM) {
        name.assign(customName);
    } else if (const char* known = HeaderNameOf(id)) {
        name = known;
    } else {
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return std::nullopt;
    }
    std::vector<std::string> values = t.HeaderValues(name);
    // A header may occur several times. With two Set-Cookie lines, indexes 0 and 1 each give one
    // of them and index 2 reports that the header was not found.
    if (which >= values.size()) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return std::nullopt;
    }
    return values[which];
}

}  // namespace

// Writes the value to lpvBuffer as text or, with HTTP_QUERY_FLAG_NUMBER, as a DWORD. The buffer
// length is input and output: it gives the room available and receives the size written, or the
// size needed when the buffer is too small.
BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength,
                          LPDWORD lpdwIndex) const {
    if (!m_transfer || !m_transfer->Started() || m_transfer->Status() == 0) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (!lpdwBufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD modifiers = dwInfoLevel & HTTP_QUERY_MODIFIER_FLAGS_MASK;
    DWORD id = dwInfoLevel & HTTP_QUERY_HEADER_MASK;
    // Queries on the request's own headers and dates as SYSTEMTIME are not supported and are
    // refused before any lookup.
    if (modifiers & (HTTP_QUERY_FLAG_REQUEST_HEADERS | HTTP_QUERY_FLAG_SYSTEMTIME)) {
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return FALSE;
    }
    std::string customName;
    if (id == HTTP_QUERY_CUSTOM) {
        if (!lpvBuffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // For a custom query the buffer first holds the header name, which the result later
        // overwrites, so the name is copied out. The copy stops at the buffer's end if no
        // terminator comes before it.
        const char* text = static_cast<const char*>(lpvBuffer);
        customName.assign(text, strnlen(text, *lpdwBufferLength));
    }
    std::optional<std::string> value = InfoText(*m_transfer, id, customName, lpdwIndex);
    if (!value) {
        // These items give nothing when the index is above 0, and InfoText sets no error in that
        // case. For named headers it has already set one, which must not be replaced.
        if (id == HTTP_QUERY_STATUS_CODE || id == HTTP_QUERY_STATUS_TEXT || id == HTTP_QUERY_VERSION ||
            id == HTTP_QUERY_RAW_HEADERS || id == HTTP_QUERY_RAW_HEADERS_CRLF) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        }
        return FALSE;
    }
    if (modifiers & HTTP_QUERY_FLAG_NUMBER) {
        DWORD number = 0;
        // The value is parsed before the buffer is examined, so text that is not a number is
        // reported as an invalid header even when the buffer is too small.
        if (!ParseDecimal(*value, number)) {
            SetLastError(ERROR_HTTP_INVALID_HEADER);
            return FALSE;
        }
        if (!lpvBuffer || *lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(lpvBuffer, &number, sizeof number);
        *lpdwBufferLength = sizeof(DWORD);
    } else {
        // The size needed includes the terminator, the size reported on success does not: for
        // "404" a short buffer is answered with 4, a filled one with 3.
        DWORD needed = static_cast<DWORD>(value->size() + 1);
        if (!lpvBuffer || *lpdwBufferLength < needed) {
            *lpdwBufferLength = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(lpvBuffer, value->data(), value->size());
        static_cast<char*>(lpvBuffer)[value->size()] = '\0';
        *lpdwBufferLength = static_cast<DWORD>(value->size());
    }
    // Moves on only after success. A caller can repeat the query until it fails to walk through
    // all headers of one name, and a retry with a larger buffer gets the same value again.
    if (lpdwIndex) ++*lpdwIndex;
    return TRUE;
}

// Returns the value as text; the number flag has no effect here. Custom names are refused because
// this form has no buffer to pass the name in. On failure str is left empty.
BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const {
    str.Empty();
    if (!m_transfer || !m_transfer->Started() || m_transfer->Status() == 0) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    DWORD id = dwInfoLevel & HTTP_QUERY_HEADER_MASK;
    if (id == HTTP_QUERY_CUSTOM ||
        (dwInfoLevel & (HTTP_QUERY_FLAG_REQUEST_HEADERS | HTTP_QUERY_FLAG_SYSTEMTIME))) {
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return FALSE;
    }
    std::optional<std::string> value = InfoText(*m_transfer, id, {}, lpdwIndex);
    if (!value) return FALSE;
    str = std::move(*value);
    if (lpdwIndex) ++*lpdwIndex;
    return TRUE;
}

// Changes the stored request, so the headers go out with the next SendRequest. A negative length
// means that the text ends at its terminator.
BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
    if (!pstrHeaders) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string_view text = dwHeadersLen < 0
                                ? std::string_view(pstrHeaders)
                                : std::string_view(pstrHeaders, static_cast<size_t>(dwHeadersLen));
    std::vector<std::string> lines;
    platform::net::AppendHeaderLines(text, lines);
    for (std::string& line : lines) {
        std::string_view name = std::string_view(line).substr(0, line.find(':'));
        // Compares the parts before the colon without regard to case, as header names require, so
        // "accept" matches "Accept".
        auto sameName = [&](const std::string& existing) {
            std::string_view other = std::string_view(existing).substr(0, existing.find(':'));
            return other.size() == name.size() && strncasecmp(other.data(), name.data(), name.size()) == 0;
        };
        auto& headers = m_request->headers;
        auto found = std::find_if(headers.begin(), headers.end(), sameName);
        // Replace removes every header of that name and then adds the new one, also when there was
        // none before. Two lines of one name in the same call therefore leave only the second.
        // Without either flag the line is added beside the existing ones.
        if (dwFlags & HTTP_ADDREQ_FLAG_REPLACE) {
            headers.erase(std::remove_if(headers.begin(), headers.end(), sameName), headers.end());
        } else if ((dwFlags & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && found != headers.end()) {
            continue;
        }
        headers.push_back(std::move(line));
    }
    return TRUE;
}

// Returns TRUE or throws; a failed start does not come back as FALSE. Without optional data the
// body already stored in the request is kept.
BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
    if (pstrHeaders) {
        // Both 0 and -1 as length mean terminated text. The overload taking a CString depends on
        // this: an empty string passes length 0 and adds no lines.
        std::string_view text = (dwHeadersLen == 0 || dwHeadersLen == static_cast<DWORD>(-1))
                                    ? std::string_view(pstrHeaders)
                                    : std::string_view(pstrHeaders, dwHeadersLen);
        platform::net::AppendHeaderLines(text, m_request->headers);
    }
    if (lpOptional && dwOptionalLen)
        m_request->body.assign(static_cast<const char*>(lpOptional), dwOptionalLen);
    // Sending again (after reading an answer) repeats the request.
    m_transfer.reset();
    Start();
    return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen) {
    return SendRequest(strHeaders.GetString(), static_cast<DWORD>(strHeaders.GetLength()), lpOptional,
                       dwOptionalLen);
}

// Stored in the request, so it has to be set before SendRequest for Start to pass it on.
void CHttpFile::SetMaxBodySize(ULONGLONG nMaxBytes) {
    m_request->maxBodyBytes = nMaxBytes;
}

CString CHttpFile::GetFileURL() const {
    return CString(m_request->url);
}

CString CHttpFile::GetVerb() const {
    return CString(m_request->method);
}

CString CHttpFile::GetObject() const {
    return CString(m_object);
}

// Aborts a running transfer and then drops it, together with its status and headers. It may be
// called repeatedly. Later reads throw a wrong handle state, while the request remains and can be
// sent again.
void CHttpFile::Close() {
    if (m_transfer) m_transfer->Abort();
    m_transfer.reset();
}

void CHttpFile::Abort() {
    Close();
}
