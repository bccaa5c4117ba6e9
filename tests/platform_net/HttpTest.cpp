// The HTTP classes against the loopback HTTP server: statuses, bodies, lines, header queries,
// redirects, time-outs, cancelling from another thread, size limits, https verification,
// the environment's proxy and downloads into files.
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"
#include "platform/net/UrlDownload.h"

#include "NetTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/ProxyServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using quotesim::HttpReply;
using quotesim::HttpRequestInfo;

// The internet-layer error of an exception thrown by f, or 0 when nothing was thrown.
template <typename F>
DWORD ErrorOf(F&& f) {
    try {
        f();
    } catch (CInternetException* e) {
        // Copied before Delete, which frees the exception object. Exceptions of other types are
        // not caught and fail the test.
        DWORD error = e->m_dwError;
        e->Delete();
        return error;
    }
    return 0;
}

// Reads until Read returns 0. A small chunk forces several reads. An exception from Read passes
// through, and the bytes gathered so far are lost to the caller.
std::string ReadAll(CHttpFile& file, UINT chunk = 4096) {
    std::string body;
    std::string buffer(chunk, '\0');
    while (UINT n = file.Read(buffer.data(), chunk)) body.append(buffer.data(), n);
    return body;
}

// Sets environment variables for the test's duration.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied because setenv may invalidate the pointer getenv returned.
            // nullopt marks a variable that was not set, as opposed to one set to an empty string.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        // Values go back in the order they were saved, so a name should appear only once in the
        // list.
        for (const auto& [name, old] : m_saved) {
            if (old) {
                setenv(name.c_str(), old->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each body is "s" and the status, as in "s404": four bytes, which the content length
        // check relies on. The handler captures the status by value because it runs long after the
        // loop has ended.
        for (int status : {200, 298, 299, 300, 404, 500}) {
            m_http.Route("/status/" + std::to_string(status), [status](const HttpRequestInfo&) {
                return HttpReply{status, "s" + std::to_string(status), "text/plain", {}, 0};
            });
        }
        m_http.Route("/lines", [](const HttpRequestInfo&) {
            return HttpReply{200,
                             "a\r\nb\nc",
                             "text/plain",
                             {{"X-Sim", "yes"}, {"Set-Cookie", "one=1"}, {"Set-Cookie", "two=2"}},
                             0};
        });
        // The Location is a bare path, so the client has to resolve it against the address it
        // asked.
        m_http.Route("/redirect", [](const HttpRequestInfo&) {
            return HttpReply{302, "", "text/plain", {{"Location", "/status/200"}}, 0};
        });
        m_http.Route("/to-file", [](const HttpRequestInfo&) {
            return HttpReply{302, "", "text/plain", {{"Location", "file:///etc/passwd"}}, 0};
        });
        m_http.Route("/slow", [](const HttpRequestInfo&) {
            return HttpReply{200, "late", "text/plain", {}, 0};
        });
        // Far longer than the time-outs and cancel delays of the tests, so a call that returns
        // early did not simply get the answer.
        m_http.SetFault("/slow", {.delayMs = 5000});
        m_http.Route("/drip", [](const HttpRequestInfo&) {
            return HttpReply{200, "0123456789", "text/plain", {}, 0};
        });
        // The ten bytes go out as "01234", a silence of 400 ms, then "56789". Tests place their
        // time-outs and cancels inside that silence.
        m_http.SetFault("/drip", {.pieceBytes = 5, .pieceDelayMs = 400});
        m_http.Route("/cut", [](const HttpRequestInfo&) {
            return HttpReply{200, std::string(1000, 'z'), "text/plain", {}, 0};
        });
        // The connection ends after 100 of the 1000 bytes the answer promises.
        m_http.SetFault("/cut", {.cutAfter = 100});
        m_http.Route("/big", [](const HttpRequestInfo&) {
            // The text is empty and the size comes from the last field: 8u << 20 is 8388608 bytes,
            // which the server generates.
            return HttpReply{200, "", "application/octet-stream", {}, 8u << 20};
        });
        m_http.Route("/echo", [](const HttpRequestInfo& r) {
            // A request without X-Client shows "-" in the last place.
            return HttpReply{
                200, r.method + ":" + r.body + ":" + r.Header("X-Client").value_or("-"), "text/plain", {}, 0};
        });
        ASSERT_TRUE(m_http.Start());
    }

    std::string Url(const std::string& path) const { return m_http.BaseUrl() + path; }
    // The caller owns the returned file. When OpenURL throws, the exception goes on to the caller,
    // so tests that expect a failure wrap this in ErrorOf.
    std::unique_ptr<CHttpFile> Open(CInternetSession& session, const std::string& path,
                                    DWORD flags = 0x80400002) {
        return std::unique_ptr<CHttpFile>(session.OpenURL(Url(path).c_str(), 1, flags));
    }

    quotesim::HttpServer m_http;
};

TEST_F(HttpTest, StatusCodesBodiesAndContentLength) {
    CInternetSession session;
    for (int status : {200, 298, 299, 300, 404, 500}) {
        SCOPED_TRACE(status);
        // Statuses such as 404 and 500 open like 200 and raise no exception; a caller has to ask
        // for the code.
        auto file = Open(session, "/status/" + std::to_string(status));
        DWORD code = 0;
        ASSERT_TRUE(file->QueryInfoStatusCode(code));
        EXPECT_EQ(code, static_cast<DWORD>(status));
        DWORD length = 0;
        DWORD size = sizeof length;
        // With the number flag the value is written as a DWORD instead of text, so size gives the
        // bytes of that DWORD.
        ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size));
        EXPECT_EQ(length, 4u);
        // A chunk of 3 splits the four bytes over at least two reads, as in "s20" and "0".
        EXPECT_EQ(ReadAll(*file, 3), "s" + std::to_string(status));
        EXPECT_EQ(file->Read(&length, 1), 0u);  // stays at the end
    }
}

TEST_F(HttpTest, ReadStringSplitsLinesAndKeepsCarriageReturns) {
    CInternetSession session;
    auto file = Open(session, "/lines");
    CString line;
    std::vector<std::string> lines;
    while (file->ReadString(line)) lines.push_back(line.ToStdString());
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "b", "c"}));

    // The buffer form keeps the line feed and cuts long lines at the buffer.
    auto again = Open(session, "/lines");
    // Room for two characters and the terminating zero. "a\r\n" therefore comes as "a\r" and then
    // "\n" alone, while "b\n" just fits.
    char buffer[3];
    std::vector<std::string> parts;
    while (again->ReadString(buffer, sizeof buffer)) parts.push_back(buffer);
    EXPECT_EQ(parts, (std::vector<std::string>{"a\r", "\n", "b\n", "c"}));
}

TEST_F(HttpTest, HeaderQueries) {
    CInternetSession session;
    auto file = Open(session, "/lines");
    CString raw;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, raw));
    EXPECT_EQ(raw.Left(12), "HTTP/1.1 200");
    EXPECT_EQ(raw.Right(4), "\r\n\r\n");

    // The buffer works both ways: it carries the header's name in and its value out.
    char buffer[64] = "X-Sim";
    // In goes the whole buffer's size, out comes the value's length without the terminating zero,
    // 3 for "yes".
    DWORD size = sizeof buffer;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CUSTOM, buffer, &size));
    EXPECT_STREQ(buffer, "yes");
    EXPECT_EQ(size, 3u);

    // Too small a buffer tells the size needed, with the terminating zero.
    char tiny[4];
    size = sizeof tiny;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, tiny, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // "text/plain" has 10 characters, so 11 bytes are asked for. On success the size leaves the
    // zero out, on this failure it counts it.
    EXPECT_EQ(size, std::string("text/plain").size() + 1);

    CString value;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_LOCATION, value));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);

    // Repeated headers by index; the index moves on.
    DWORD index = 0;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_SET_COOKIE, value, &index));
    EXPECT_EQ(value, "one=1");
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_SET_COOKIE, value, &index));
    EXPECT_EQ(value, "two=2");
    // Each hit moves the index one on: 0 gives "one=1", 1 gives "two=2". The query at 2 then
    // fails, which is how a caller's loop ends.
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_SET_COOKIE, value, &index));
}

TEST_F(HttpTest, RedirectsFollowedUnlessRefused) {
    CInternetSession session;
    auto followed = Open(session, "/redirect");
    DWORD code = 0;
    followed->QueryInfoStatusCode(code);
    EXPECT_EQ(code, 200u);
    EXPECT_EQ(ReadAll(*followed), "s200");

    // With automatic redirects off, the 302 itself is the answer and its Location can be read as
    // the server sent it.
    auto refused = Open(session, "/redirect", INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT);
    refused->QueryInfoStatusCode(code);
    EXPECT_EQ(code, 302u);
    CString location;
    ASSERT_TRUE(refused->QueryInfo(HTTP_QUERY_LOCATION, location));
    EXPECT_EQ(location, "/status/200");

    // A redirect never leads away from the web.
    EXPECT_NE(ErrorOf([&] { Open(session, "/to-file"); }), 0u);
}

TEST_F(HttpTest, AddressesOtherThanWebAddressesAreRefused) {
    CInternetSession session;
    // OpenURL is expected to throw, so the delete never runs; it frees the file if the call
    // returns one after all.
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL("file:///etc/passwd"); }),
              ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL("ftp://127.0.0.1/x"); }),
              ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL("127.0.0.1/status/200"); }), ERROR_INTERNET_INVALID_URL);
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(nullptr); }), ERROR_INTERNET_INVALID_URL);
}

TEST_F(HttpTest, ConnectFailuresAndRetries) {
    CInternetSession session;
    // Refused attempts keep their own error: after the retries the caller still sees "cannot
    // connect", not a time-out.
    session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 3);
    std::string closed = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/";
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(closed.c_str()); }), ERROR_INTERNET_CANNOT_CONNECT);

    // Two attempts of 150 ms each against a server that never answers the handshake.
    nettest::Blackhole hole;
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 150);
    session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 2);
    std::string silent = "http://127.0.0.1:" + std::to_string(hole.Port()) + "/";
    auto start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(silent.c_str()); }), ERROR_INTERNET_TIMEOUT);
    auto elapsed = Clock::now() - start;
    // Two attempts take about 300 ms and one about 150, so the lower limit shows that the second
    // took place. The 20 ms below 300 allow for timer tolerance.
    EXPECT_GE(elapsed, std::chrono::milliseconds(280));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

TEST_F(HttpTest, ReceiveTimeOutsForTheHeadAndForTheBody) {
    CInternetSession session;
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 200);
    auto start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { Open(session, "/slow"); }), ERROR_INTERNET_TIMEOUT);
    // Well below the server's delay of 5000 ms, so the time-out ended the wait and not the answer.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));

    // The body stalls for 400 ms after its first 5 bytes.
    session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 150);
    auto file = Open(session, "/drip");
    char buffer[16];
    // Bytes already received are handed over before the time-out is reported. The buffer has room
    // for 16, but Read returns 5, and only the next call throws.
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 5u);  // what came before the silence
    EXPECT_EQ(std::string(buffer, 5), "01234");
    EXPECT_EQ(ErrorOf([&] { file->Read(buffer, sizeof buffer); }), ERROR_INTERNET_TIMEOUT);

    // With a patient session the same body arrives whole.
    session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 2000);
    // A new file is opened because this checks the new time-out on a fresh request; 2000 ms
    // outlasts the silence of 400 ms. The temporary file lives until ReadAll has returned.
    EXPECT_EQ(ReadAll(*Open(session, "/drip")), "0123456789");
}

TEST_F(HttpTest, AnotherThreadCancelsWaitsAndReads) {
    CInternetSession session;
    // Aborts after 100 ms, while the main thread waits in Open for the head of an answer that is
    // 5000 ms away.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        session.Abort();
    });
    auto start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { Open(session, "/slow"); }), ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    canceller.join();
    // The session stays cancelled until its token is reset.
    EXPECT_EQ(ErrorOf([&] { Open(session, "/status/200"); }), ERROR_INTERNET_OPERATION_CANCELLED);

    platform::HttpCancelToken token;
    // Replaces the cancelled token before the next request, which makes the session usable again.
    session.SetCancelToken(token);
    auto file = Open(session, "/drip");
    // The lambda holds a copy of the token. Copies share one cancelled state, so cancelling this
    // one stops the read on the session's side.
    std::thread stopper([token] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        token.Cancel();
    });
    char buffer[16];
    start = Clock::now();
    // The first read gets "01234" and the next one waits in the silence of 400 ms, where the
    // cancel after 100 ms reaches it.
    DWORD error = ErrorOf([&] {
        while (file->Read(buffer, sizeof buffer)) {
        }
    });
    stopper.join();
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(HttpTest, LargeBodiesStreamAndLimitsHold) {
    CInternetSession session;
    auto file = Open(session, "/big");
    EXPECT_GT(file->GetLength(), 0u);
    std::string chunk(65536, '\0');
    uint64_t total = 0;
    bool pattern = true;
    while (UINT n = file->Read(chunk.data(), static_cast<UINT>(chunk.size()))) {
        // Looks at one byte in 4097 to stay quick. The byte at position p of the body is 'a' + p %
        // 26, and 4097 % 26 is 15, so the expected letter changes from sample to sample: position
        // 4097 holds 'p'. Adding total makes the check independent of how the reads are cut.
        for (UINT i = 0; i < n; i += 4097)
            pattern = pattern && chunk[i] == static_cast<char>('a' + (total + i) % 26);
        total += n;
    }
    EXPECT_EQ(total, 8u << 20);
    EXPECT_TRUE(pattern);

    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(m_http.Port())));
    std::unique_ptr<CHttpFile> limited(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/big"));
    // Set before the request is sent, and lower than the 8 MiB the server will deliver.
    limited->SetMaxBodySize(1u << 20);
    // Sending succeeds although the body is too large; the limit shows as an exception while
    // reading.
    ASSERT_TRUE(limited->SendRequest());
    EXPECT_EQ(ErrorOf([&] { ReadAll(*limited, 65536); }), ERROR_INTERNET_BODY_TOO_LARGE);
}

TEST_F(HttpTest, ATruncatedBodyIsAnErrorAfterItsBytes) {
    CInternetSession session;
    auto file = Open(session, "/cut");
    std::string got;
    // ReadAll throws before it returns, so `got` stays empty. The bytes before the cut are
    // therefore checked with a single Read on a second request.
    DWORD error = ErrorOf([&] { got = ReadAll(*file, 64); });
    EXPECT_EQ(error, ERROR_INTERNET_CONNECTION_RESET);
    auto again = Open(session, "/cut");
    char buffer[1000];
    // Asked for 1000 bytes, Read returns the 100 that arrived and does not throw yet.
    EXPECT_EQ(again->Read(buffer, sizeof buffer), 100u);
    EXPECT_EQ(std::string(buffer, 100), std::string(100, 'z'));
}

TEST_F(HttpTest, RequestsThroughAConnection) {
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(m_http.Port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("POST", "/echo"));
    ASSERT_TRUE(file->AddRequestHeaders("X-Client: terminal\r\n"));
    std::string body = "code=600000";
    // The null and 0 mean no further headers here; X-Client was added above. The body is passed
    // with its length.
    ASSERT_TRUE(file->SendRequest(nullptr, 0, body.data(), static_cast<DWORD>(body.size())));
    // The echo route joins method, body and X-Client with colons, so one comparison covers all
    // three.
    EXPECT_EQ(ReadAll(*file), "POST:code=600000:terminal");
    EXPECT_EQ(file->GetVerb(), "POST");
    EXPECT_EQ(file->GetObject(), "/echo");
    EXPECT_EQ(file->GetFileURL(), CString(Url("/echo")));
}

TEST_F(HttpTest, HttpsVerifiesTheServerCertificate) {
    quotesim::HttpServer tls(quotesim::HttpScheme::HttpsSelfSigned);
    tls.Route("/x", [](const HttpRequestInfo&) { return HttpReply{200, "secret", "text/plain", {}, 0}; });
    ASSERT_TRUE(tls.Start());
    // A direct session, so a proxy in the environment of the test run cannot change the outcome.
    CInternetSession session(nullptr, 1, LOCAL_INTERNET_ACCESS);
    std::string url = tls.BaseUrl() + "/x";
    // These flags forgive a wrong name and a wrong date. A certificate signed by itself is
    // neither, so the connection must still be refused.
    DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID;
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(url.c_str(), 1, flags); }),
              ERROR_INTERNET_SEC_INVALID_CERT);
    // The check fails during the handshake, before the request is sent.
    EXPECT_EQ(tls.RequestCount(), 0u);
}

TEST_F(HttpTest, TheEnvironmentsProxyIsUsedUnlessTheSessionIsDirect) {
    // A proxy that is not there: the pre-configured session fails, a direct one does not.
    std::string deadProxy = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort());
    {
        // Both spellings of no_proxy are emptied, since an entry for the loopback address would
        // bypass the proxy. The block restores the variables before the https part sets its own.
        ScopedEnv env{{"http_proxy", deadProxy.c_str()}, {"no_proxy", ""}, {"NO_PROXY", ""}};
        CInternetSession preconfigured;
        EXPECT_EQ(ErrorOf([&] { Open(preconfigured, "/status/200"); }), ERROR_INTERNET_CANNOT_CONNECT);
        CInternetSession direct(nullptr, 1, LOCAL_INTERNET_ACCESS);
        EXPECT_EQ(ReadAll(*Open(direct, "/status/200")), "s200");
    }
    // https goes through the proxy's CONNECT tunnel (and then still checks the certificate).
    quotesim::HttpServer tls(quotesim::HttpScheme::HttpsSelfSigned);
    // No route is needed: the certificate is refused before a request could reach the server.
    ASSERT_TRUE(tls.Start());
    quotesim::ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port());
    ScopedEnv env{{"https_proxy", proxyUrl.c_str()}, {"no_proxy", ""}, {"NO_PROXY", ""}};
    CInternetSession session;
    std::string url = tls.BaseUrl() + "/x";
    EXPECT_EQ(ErrorOf([&] { delete session.OpenURL(url.c_str()); }), ERROR_INTERNET_SEC_INVALID_CERT);
    // Fatal because the next line takes the first element. One handshake also shows that the
    // refused certificate did not lead to a second try through the proxy.
    ASSERT_EQ(proxy.Handshakes().size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the handshake
    // begins with this text.
    EXPECT_EQ(proxy.Handshakes()[0].rfind("CONNECT 127.0.0.1:" + std::to_string(tls.Port()), 0), 0u);
}

class DownloadTest : public HttpTest {
protected:
    // A fixture object is made for each test, so each starts with a folder of its own.
    std::filesystem::path m_folder = testsupport::MakeTempDir("download");
};

TEST_F(DownloadTest, WholeAnswersReplaceTheFileFailuresLeaveItAlone) {
    std::filesystem::path target = m_folder / "HqBaseFile.zip";
    // The old content is the witness: a failed download must leave exactly these bytes.
    testsupport::WriteBytes(target, "old");
    struct Case {
        const char* path;
        HRESULT result;
        const char* content;
    } cases[] = {
        {"/status/404", INET_E_RESOURCE_NOT_FOUND, "old"},
        {"/status/500", INET_E_DOWNLOAD_FAILURE, "old"},
        {"/cut", INET_E_DOWNLOAD_FAILURE, "old"},
        {"/status/200", S_OK, "s200"},
    };
    // The order matters: the failures come first and must find "old" still there, and the one
    // success, which replaces it, comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(URLDownloadToFileA(nullptr, Url(c.path).c_str(), target.c_str(), 0, nullptr), c.result);
        EXPECT_EQ(testsupport::ReadBytes(target), c.content);
    }
    // No temporary file is left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()),
        1);
}

TEST_F(DownloadTest, LimitsAndCancelling) {
    std::filesystem::path target = m_folder / "big.bin";
    platform::DownloadOptions options;
    options.maxBytes = 1u << 20;
    platform::DownloadResult result =
        platform::DownloadUrlToFile(Url("/big").c_str(), target.c_str(), options);
    EXPECT_EQ(result.error, ERROR_INTERNET_BODY_TOO_LARGE);
    // The target did not exist before, so a download stopped at the limit must not leave a partial
    // file under its name.
    EXPECT_FALSE(std::filesystem::exists(target));

    platform::DownloadOptions cancelled;
    // Cancelled before the call, so the download must fail although the address would answer at
    // once.
    cancelled.cancel.Cancel();
    result = platform::DownloadUrlToFile(Url("/status/200").c_str(), target.c_str(), cancelled);
    EXPECT_EQ(result.error, ERROR_INTERNET_OPERATION_CANCELLED);

    // Without options the same 8 MiB pass, so it was maxBytes that stopped the first download. The
    // reported count and the size on disk must agree.
    result = platform::DownloadUrlToFile(Url("/big").c_str(), target.c_str());
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.bytes, 8u << 20);
    EXPECT_EQ(std::filesystem::file_size(target), 8u << 20);
}

}  // namespace
