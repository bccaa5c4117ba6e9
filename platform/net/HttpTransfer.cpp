/*
 * Runs one HTTP request on a libcurl multi handle without a thread of its own, so the exchange
 * advances only while a caller is inside Start or one of the reading methods. Start sets up the
 * handles and pumps until the final response head is in; the reading methods pump again when
 * m_buffer is empty. The static callbacks run inside libcurl's calls on the same thread and record
 * status, headers, body bytes and the time of last activity, which the pump loop then examines.
 * Start comes first and once per object, and nothing is locked, so calls on one object must not
 * overlap.
 */
#include "platform/net/HttpTransfer.h"
#include "platform/core/Mbcs.h"

#include "platform/net/WinInet.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace platform::net {
namespace {

constexpr long kMaxRedirects = 10;
constexpr int kPollSliceMs = 50;
constexpr size_t kMaxHeaderLines = 500;

// The steady clock never jumps, so a change of the system time can neither trigger nor delay a
// time-out.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool HasLimit(DWORD ms) {
    return ms != 0 && ms != INFINITE;
}

// libcurl's global set-up must come before any handle is made; call_once keeps transfers started
// on several threads from running it twice.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Folds only the ASCII letters, so header names compare the same way under every locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Takes the three digits after the first space: "HTTP/1.1 404 Not Found" gives 404 and "HTTP/2
// 200" gives 200. 0 means unreadable, which Start turns into ERROR_HTTP_INVALID_SERVER_RESPONSE.
long ParseStatus(std::string_view statusLine) {
    size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = statusLine.substr(space + 1);
    if (rest.size() < 3) return 0;
    long code = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return 0;
        code = code * 10 + (rest[i] - '0');
    }
    return code;
}

}  // namespace

// Owns the libcurl handles and keeps their types out of the header. The destructor copes with a
// set-up that stopped half way, since each handle may still be null.
struct HttpTransfer::Curl {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // libcurl keeps a pointer to this list rather than a copy, so it has to outlive the easy
    // handle.
    curl_slist* headers = nullptr;
    // True while easy is in multi. Fail, the retry and the destructor rely on it to remove the
    // handle exactly once.
    bool attached = false;
    curl_off_t lastUpload = 0;

    ~Curl() {
        // The order matters: the easy handle leaves the multi handle before either is destroyed,
        // and the header list goes last because the easy handle still refers to it.
        if (multi && easy && attached) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        if (headers) curl_slist_free_all(headers);
    }
};

// Takes an int so that the header needs no libcurl include. A write error, which libcurl reports
// when a callback refuses data, has no case and ends in the default.
DWORD InternetErrorFromCurl(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK:
            return 0;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        case CURLE_URL_MALFORMAT:
            return ERROR_INTERNET_INVALID_URL;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_PEER_FAILED_VERIFICATION:
            return ERROR_INTERNET_SEC_INVALID_CERT;
        case CURLE_SSL_CONNECT_ERROR:
            return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
        case CURLE_SSL_CACERT_BADFILE:
            return ERROR_INTERNET_INVALID_CA;
        case CURLE_TOO_MANY_REDIRECTS:
            return ERROR_HTTP_REDIRECT_FAILED;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        // The connection broke after it was made, including a body that stopped short of its
        // announced length (CURLE_PARTIAL_FILE).
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return ERROR_INTERNET_CONNECTION_RESET;
        case CURLE_ABORTED_BY_CALLBACK:
            return ERROR_INTERNET_OPERATION_CANCELLED;
        case CURLE_OUT_OF_MEMORY:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

HttpTransfer::HttpTransfer() = default;

HttpTransfer::~HttpTransfer() {
    delete m_curl;
}

bool HttpTransfer::Start(const HttpRequest& request) {
    // One object makes one exchange: a second call fails and, through Fail, also ends an exchange
    // that is still running.
    if (m_started) {
        Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    m_started = true;
    // The copy keeps the request's limits and strings available to the later reads, long after the
    // caller's object may be gone.
    m_request = request;
    if (!Configure() || !Launch()) return false;
    if (!PumpUntil([this] { return m_headersDone; })) return false;
    // PumpUntil also returns true when the transfer ended without a complete head, and OnBody
    // marks the head as done even if no status line came. Both cases are caught here. A status
    // such as 404 is a success at this level.
    if (!m_headersDone || m_status == 0) {
        Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return false;
    }
    return true;
}

bool HttpTransfer::Configure() {
    GlobalInit();
    m_curl = new Curl;
    m_curl->easy = curl_easy_init();
    m_curl->multi = curl_multi_init();
    if (!m_curl->easy || !m_curl->multi) {
        Fail(ERROR_INTERNET_OUT_OF_HANDLES);
        return false;
    }
    CURL* e = m_curl->easy;
    bool ok = true;
    // curl_easy_setopt is variadic, so the value must already have the exact type libcurl expects,
    // hence 1L and the casts at the calls. After the first refusal the remaining options are
    // skipped and Configure fails as a whole.
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, m_request.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    // Only web addresses; a redirect cannot lead to files or other protocols either.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_FOLLOWLOCATION, m_request.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Without a limit the option stays unset, and libcurl's own default for connecting applies.
    if (HasLimit(m_request.connectTimeoutMs))
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_request.connectTimeoutMs));
    set(CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
    set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    if (!m_request.userAgent.empty()) set(CURLOPT_USERAGENT, m_request.userAgent.c_str());
    if (!m_request.user.empty()) {
        set(CURLOPT_USERNAME, m_request.user.c_str());
        set(CURLOPT_PASSWORD, m_request.password.c_str());
    }
    switch (m_request.proxyMode) {
        case ProxyMode::Environment:
            break;  // libcurl reads http_proxy, https_proxy and no_proxy itself
        case ProxyMode::Direct:
            set(CURLOPT_PROXY, "");
            break;
        case ProxyMode::Explicit:
            set(CURLOPT_PROXY, m_request.proxy.c_str());
            if (!m_request.proxyBypass.empty()) set(CURLOPT_NOPROXY, m_request.proxyBypass.c_str());
            break;
    }
    for (const std::string& line : m_request.headers) {
        // The append returns null on failure and leaves the old list intact, so the result is
        // checked before it replaces the list head.
        curl_slist* grown = curl_slist_append(m_curl->headers, line.c_str());
        if (!grown) {
            ok = false;
            break;
        }
        m_curl->headers = grown;
    }
    if (m_request.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (m_request.method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else {
        // A POST takes this path even with an empty body, so that it goes out with length 0. The
        // size is set before the copy because libcurl then copies that many bytes; otherwise it
        // would stop at the first NUL in the body.
        if (m_request.method == "POST" || !m_request.body.empty()) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
            set(CURLOPT_COPYPOSTFIELDS, m_request.body.c_str());
            // Send the body at once rather than waiting for "100 Continue".
            curl_slist* grown = curl_slist_append(m_curl->headers, "Expect:");
            if (grown) m_curl->headers = grown;
        }
        // Setting post fields turns the request into a POST; this puts the wanted verb, such as
        // PUT, back on the request line.
        if (m_request.method != "POST") set(CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
    }
    if (m_curl->headers) set(CURLOPT_HTTPHEADER, m_curl->headers);
    if (!ok) {
        Fail(ERROR_INTERNET_INVALID_OPTION);
        return false;
    }
    return true;
}

// Also used to retry a failed connection, so it clears what the previous attempt recorded.
// m_attempt is left alone, as it counts across launches.
bool HttpTransfer::Launch() {
    m_connected = false;
    m_headersDone = false;
    m_status = 0;
    m_statusLine.clear();
    m_headerLines.clear();
    m_lastActivityMs = NowMs();
    if (curl_multi_add_handle(m_curl->multi, m_curl->easy) != CURLM_OK) {
        Fail(ERROR_INTERNET_INTERNAL_ERROR);
        return false;
    }
    m_curl->attached = true;
    return true;
}

template <typename Ready>
bool HttpTransfer::PumpUntil(Ready ready) {
    for (;;) {
        // What arrived before a failure is handed over first; the failure comes after it.
        if (ready()) return true;
        if (m_error) return false;
        if (m_finished) return true;
        if (m_request.cancel.IsCancelled()) {
            Fail(ERROR_INTERNET_OPERATION_CANCELLED);
            return false;
        }
        int running = 0;
        if (curl_multi_perform(m_curl->multi, &running) != CURLM_OK) {
            Fail(ERROR_INTERNET_INTERNAL_ERROR);
            return false;
        }
        // Results are collected before the time-out check, so bytes already waiting in the socket
        // count as activity and are not mistaken for silence.
        CollectResult();
        if (ready()) return true;
        if (m_error) return false;
        if (m_finished) return true;

        int waitMs = kPollSliceMs;
        DWORD limit = m_headersDone ? m_request.bodyTimeoutMs : m_request.headerTimeoutMs;
        // The clock runs only on a connected, unpaused transfer: connecting has its own limit, and
        // during a pause it is the caller who is slow, not the server.
        if (m_connected && !m_paused && HasLimit(limit)) {
            int64_t silent = NowMs() - m_lastActivityMs;
            if (silent >= static_cast<int64_t>(limit)) {
                Fail(ERROR_INTERNET_TIMEOUT);
                return false;
            }
            // Shortens the last wait so the time-out fires on time: with a limit of 30000 ms and
            // 29980 ms of silence, it waits 20 ms instead of 50.
            waitMs = static_cast<int>(std::min<int64_t>(waitMs, static_cast<int64_t>(limit) - silent));
        }
        // Returns early when a socket becomes active, and waits even if libcurl has no socket open
        // yet, so the loop does not spin.
        curl_multi_poll(m_curl->multi, nullptr, 0, std::max(waitMs, 1), nullptr);
    }
}

void HttpTransfer::CollectResult() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_curl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out first, because the message does not survive curl_multi_remove_handle, which
        // the branches below may call.
        CURLcode result = message->data.result;
        if (result == CURLE_OK) {
            m_finished = true;
            // A response without a body may end before its head was seen as complete.
            if (m_status != 0) m_headersDone = true;
            continue;
        }
        // The callback could only set m_error and refuse the data; this keeps its precise error
        // instead of libcurl's general write error, and detaches the handle.
        if (m_error) {
            Fail(m_error);  // recorded by a callback (body too large)
            continue;
        }
        // OnConnected runs before the request is sent, so while m_connected is false nothing has
        // reached the server and a retry cannot submit a POST twice.
        bool connectFailed =
            !m_connected && (result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT);
        // With connectAttempts 3, m_attempt 0 and 1 lead to a retry and 2 does not, which makes
        // three attempts in all. A value of 0 counts as 1.
        if (connectFailed && m_attempt + 1 < std::max<DWORD>(m_request.connectAttempts, 1) &&
            !m_request.cancel.IsCancelled()) {
            ++m_attempt;
            curl_multi_remove_handle(m_curl->multi, m_curl->easy);
            m_curl->attached = false;
            if (!Launch()) return;
            continue;
        }
        Fail(InternetErrorFromCurl(result));
    }
}

// The first error wins; later calls only make sure the transfer is stopped. m_buffer is kept, so
// bytes that arrived earlier can still be read.
void HttpTransfer::Fail(DWORD error) {
    if (!m_error) m_error = error;
    m_finished = true;
    if (m_curl && m_curl->attached) {
        curl_multi_remove_handle(m_curl->multi, m_curl->easy);
        m_curl->attached = false;
    }
}

// Works before Start too, as Fail checks m_curl. Bytes already buffered are still handed out
// before the reads report the cancellation.
void HttpTransfer::Abort() {
    Fail(ERROR_INTERNET_OPERATION_CANCELLED);
}

// libcurl calls this once per header line, including the blank line that ends a head. Any return
// value other than the full size makes libcurl fail the transfer.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    size_t total = size * count;
    t->m_lastActivityMs = NowMs();
    std::string_view line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response head: an interim answer or a redirect came before it.
        t->m_statusLine.assign(line);
        t->m_status = ParseStatus(line);
        t->m_headerLines.clear();
        t->m_headersDone = false;
        return total;
    }
    // The blank line completes the head only if no other head will follow. For 100 then 200, the
    // first blank line is passed over and the second sets m_headersDone. A redirect without a
    // Location header cannot be followed, so it counts as final.
    if (line.empty()) {
        if (t->m_status >= 100 && t->m_status < 200) return total;
        if (t->m_request.followRedirects && IsRedirect(t->m_status) && t->Header("Location")) return total;
        t->m_headersDone = true;
        return total;
    }
    // A folded header: the line continues the previous one, so "A: x" followed by " y" is stored
    // as "A: x y".
    if ((line.front() == ' ' || line.front() == '\t') && !t->m_headerLines.empty()) {
        t->m_headerLines.back().append(" ").append(platform::TrimBlanks(line));
        return total;
    }
    // No m_error is set here, so CollectResult reports the refusal as
    // ERROR_INTERNET_INTERNAL_ERROR. The count starts again with each new head.
    if (t->m_headerLines.size() >= kMaxHeaderLines) return 0;  // a hostile head: fail the transfer
    t->m_headerLines.emplace_back(line);
    return total;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    size_t total = size * count;
    t->m_headersDone = true;
    // Checked before anything is stored, so m_bodyBytes never exceeds the limit. With a limit of
    // 1000 and 900 bytes received, a chunk of 100 passes and one of 101 fails.
    if (t->m_request.maxBodyBytes && t->m_bodyBytes + total > t->m_request.maxBodyBytes) {
        t->m_error = ERROR_INTERNET_BODY_TOO_LARGE;
        return 0;
    }
    // A paused chunk is not taken: libcurl keeps it and delivers it again after the resume, so it
    // must not be counted or appended here. As the test comes before the append, the buffer can
    // pass the cap by up to one chunk.
    if (t->Buffered() >= kBufferCap) {
        t->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Drops the consumed front only once it is at least half of the buffer, so no more bytes are
    // moved than are freed. In a buffer of 100000 bytes, 60000 read are erased, while 40000 read
    // stay for now.
    if (t->m_readPos > 0 && t->m_readPos >= t->m_buffer.size() / 2) {
        t->m_buffer.erase(0, t->m_readPos);
        t->m_readPos = 0;
    }
    t->m_buffer.append(data, total);
    t->m_bodyBytes += total;
    t->m_lastActivityMs = NowMs();
    return total;
}

int HttpTransfer::OnConnected(void* self, char*, char*, int, int) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->m_connected = true;
    t->m_lastActivityMs = NowMs();
    return CURL_PREREQFUNC_OK;
}

// OnProgress reaches libcurl through a variadic call, where the compiler would not notice a
// mismatch of the signature.
static_assert(std::is_same_v<curl_off_t, int64_t>, "the progress callback takes curl_off_t as int64_t");

int HttpTransfer::OnProgress(void* self, int64_t, int64_t, int64_t, int64_t uploaded) {
    auto* t = static_cast<HttpTransfer*>(self);
    // libcurl calls this regularly even when nothing moves, so only a changed upload count is
    // activity. This keeps headerTimeoutMs from ending a long upload.
    if (uploaded != t->m_uploaded) {
        t->m_uploaded = uploaded;
        t->m_lastActivityMs = NowMs();
    }
    return 0;
}

// count must not exceed Buffered(), or the unsigned subtraction there would wrap. Emptying the
// buffer also resets m_readPos, so the next chunk starts at the front.
void HttpTransfer::Consume(size_t count) {
    m_readPos += count;
    if (m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    }
}

void HttpTransfer::ResumeIfPaused() {
    if (!m_paused || !m_curl || !m_curl->attached) return;
    // Cleared before the call, because curl_easy_pause may deliver the held chunk at once and
    // OnBody may then set the flag again. The activity time is renewed so that the pause does not
    // count as silence.
    m_paused = false;
    m_lastActivityMs = NowMs();
    curl_easy_pause(m_curl->easy, CURLPAUSE_CONT);
}

// Rebuilt from the parsed lines, so folded headers appear joined. Empty as long as no status line
// has arrived.
std::string HttpTransfer::RawHeaders() const {
    std::string raw;
    if (m_statusLine.empty()) return raw;
    raw.append(m_statusLine).append("\r\n");
    for (const std::string& line : m_headerLines) raw.append(line).append("\r\n");
    raw.append("\r\n");
    return raw;
}

std::optional<std::string> HttpTransfer::Header(std::string_view name) const {
    // Searches from the end, so the last of several equal names wins. A line without a colon is
    // ignored.
    for (auto it = m_headerLines.rbegin(); it != m_headerLines.rend(); ++it) {
        std::string_view line = *it;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (EqualsNoCase(platform::TrimBlanks(line.substr(0, colon)), name))
            return std::string(platform::TrimBlanks(line.substr(colon + 1)));
    }
    return std::nullopt;
}

std::vector<std::string> HttpTransfer::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const std::string& text : m_headerLines) {
        std::string_view line = text;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (EqualsNoCase(platform::TrimBlanks(line.substr(0, colon)), name))
            values.emplace_back(platform::TrimBlanks(line.substr(colon + 1)));
    }
    return values;
}

std::optional<uint64_t> HttpTransfer::ContentLength() const {
    std::optional<std::string> text = Header("Content-Length");
    // Nineteen digits always fit into 64 bits, so the loop below cannot overflow. A sign, a list
    // or any other non-digit counts as no length.
    if (!text || text->empty() || text->size() > 19) return std::nullopt;
    uint64_t value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

long HttpTransfer::Read(void* buffer, size_t size) {
    // An error is reported only once the buffer is empty.
    if (!m_started || (m_error && Buffered() == 0)) {
        if (!m_error) m_error = ERROR_INTERNET_INCORRECT_HANDLE_STATE;
        return -1;
    }
    // Keeps the count within a 32-bit long, the size of long on Windows.
    size = std::min<size_t>(size, 0x7FFFFFFF);
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        size_t take = std::min(size - done, Buffered());
        if (take) {
            std::memcpy(out + done, m_buffer.data() + m_readPos, take);
            Consume(take);
            done += take;
            continue;
        }
        // If 100 bytes are wanted and the connection breaks after 40, this call returns 40 and the
        // next one -1.
        if (m_error) return done ? static_cast<long>(done) : -1;
        if (m_finished) break;
        ResumeIfPaused();
        if (!PumpUntil([this] { return Buffered() > 0; }) && Buffered() == 0) {
            // Bytes read before the failure are handed over; the error comes with the next read.
            return done ? static_cast<long>(done) : -1;
        }
    }
    return static_cast<long>(done);
}

long HttpTransfer::WaitAvailable() {
    if (!m_started) return -1;
    if (Buffered() == 0 && !m_finished) {
        ResumeIfPaused();
        // The result can be ignored: the buffer and m_error, tested below, tell the three outcomes
        // apart.
        PumpUntil([this] { return Buffered() > 0; });
    }
    if (Buffered() > 0) return static_cast<long>(std::min<size_t>(Buffered(), 0x7FFFFFFF));
    return m_error ? -1 : 0;
}

// A line longer than maxBytes comes in pieces: with a limit of 4, "abcdef\n" gives "abcd" and then
// "ef\n". A last line without '\n' still returns 1, so a caller has to look at the end of `line`
// to know whether it is complete.
int HttpTransfer::ReadLine(std::string& line, size_t maxBytes) {
    line.clear();
    if (!m_started) return -1;
    while (line.size() < maxBytes) {
        size_t available = std::min(Buffered(), maxBytes - line.size());
        if (available) {
            const char* start = m_buffer.data() + m_readPos;
            const void* newline = std::memchr(start, '\n', available);
            size_t take =
                newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) + 1 : available;
            line.append(start, take);
            Consume(take);
            if (newline) return 1;
            continue;
        }
        // The part of a line that came before the failure is returned as read; the next call, with
        // nothing left, gives -1.
        if (m_error) return line.empty() ? -1 : 1;
        if (m_finished) break;
        ResumeIfPaused();
        if (!PumpUntil([this] { return Buffered() > 0; }) && Buffered() == 0) return line.empty() ? -1 : 1;
    }
    return line.empty() ? 0 : 1;
}

}  // namespace platform::net
