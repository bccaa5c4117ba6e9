// Reading a whole answer body: exactly the asked length, over chunk borders and slow pieces;
// a body that ends early, a connection cut in the middle and missing arguments are failures.
#include "src/fetchpack/DataServerFetch.h"

#include "tools/quotesim/HttpServer.h"

#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
}

TEST(ReadHttpFileAllTest, ReadsExactlyTheAskedLengthOrFails) {
    quotesim::HttpServer http;
    struct Case {
        const char* name;
        size_t bodyBytes;
        quotesim::HttpFault fault;
        int length;
        bool ok;
    };
    const Case cases[] = {
        {"whole body", 10, {}, 10, true},
        {"over chunk borders", 5000, {}, 5000, true},
        {"slow pieces", 300, {.pieceBytes = 64, .pieceDelayMs = 5}, 300, true},
        {"longer body, first part", 20, {}, 10, true},
        {"body ends early", 4, {}, 10, false},
        {"connection cut", 4000, {.cutAfter = 1000}, 4000, false},
        {"zero length", 10, {}, 0, false},
        {"negative length", 10, {}, -1, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = "/body" + std::to_string(i);
        const std::string body = Pattern(cases[i].bodyBytes);
        http.Route(path, [body](const quotesim::HttpRequestInfo&) { return quotesim::HttpReply{200, body}; });
        http.SetFault(path, cases[i].fault);
    }
    ASSERT_TRUE(http.Start());

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CInternetSession session("test", 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
        const std::string url = http.BaseUrl() + "/body" + std::to_string(i);
        std::unique_ptr<CHttpFile> file(
            session.OpenURL(url.c_str(), 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY));
        ASSERT_TRUE(file);
        std::vector<char> buffer(c.bodyBytes + 16, '#');
        EXPECT_EQ(fetchpack::ReadHttpFileAll(file.get(), buffer.data(), c.length), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(c.length)),
                      Pattern(c.bodyBytes).substr(0, c.length));
            EXPECT_EQ(buffer[static_cast<size_t>(c.length)], '#');  // nothing written past the length
        }
    }

    // Missing arguments: nothing is read.
    CInternetSession session("test", 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    std::unique_ptr<CHttpFile> file(session.OpenURL((http.BaseUrl() + "/body0").c_str(), 1,
                                                    INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY));
    ASSERT_TRUE(file);
    char buffer[16];
    EXPECT_FALSE(fetchpack::ReadHttpFileAll(nullptr, buffer, 10));
    EXPECT_FALSE(fetchpack::ReadHttpFileAll(file.get(), nullptr, 10));
    EXPECT_TRUE(fetchpack::ReadHttpFileAll(file.get(), buffer, 10));  // the body is still there
}

}  // namespace
