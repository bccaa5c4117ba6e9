// The panorama's news feeds on the HTTP peer: prefix routes (an exact route wins, the longest
// prefix next, a path that only starts like a prefix is not under it), the "/newstime/"
// filter, unknown feeds, and the "<pre/>" marker.
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsFeeds.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace {

quotesim::HttpReply FeedsReply(const char* text) {
    return quotesim::HttpReply{200, text, "text/plain"};
}

TEST(NewsFeedsTest, PrefixRoutesServeWhatLiesUnderThem) {
    quotesim::HttpServer http;
    http.RoutePrefix("/a", [](const quotesim::HttpRequestInfo&) { return FeedsReply("a"); });
    http.RoutePrefix("/a/b", [](const quotesim::HttpRequestInfo&) { return FeedsReply("ab"); });
    http.Route("/a/b/exact", [](const quotesim::HttpRequestInfo&) { return FeedsReply("exact"); });
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    const struct {
        const char* path;
        int status;
        const char* body;
    } cases[] = {
        {"/a", 200, "a"},      {"/a/x/y", 200, "a"},         {"/a/b", 200, "ab"},
        {"/a/b/c", 200, "ab"}, {"/a/b/exact", 200, "exact"}, {"/ab", 404, "not found"},
        {"/a/bc", 200, "a"},   {"/z", 404, "not found"},
    };
    for (const auto& c : cases) {
        auto reply = client.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->body, c.body) << c.path;
    }
}

TEST(NewsFeedsTest, FeedsAnswerNewestFirstAndOnlyWhatIsNewer) {
    quotesim::HttpServer http;
    quotesim::InstallNewsFeeds(http, {.count = 5, .firstTime = 1000, .timeStep = 100, .prePrefix = false});
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    const std::string root = quotesim::kNewsFeedRoot;
    auto ids = [&](const std::string& path) {
        auto reply = client.Get(path);
        std::string found;
        if (!reply || reply->status != 200)
            return std::string("status ") + (reply ? std::to_string(reply->status) : "none");
        for (size_t at = reply->body.find("\"id\":\""); at != std::string::npos;
             at = reply->body.find("\"id\":\"", at + 1))
            found += reply->body.substr(at + 6, reply->body.find('"', at + 6) - at - 6) + " ";
        return found;
    };
    EXPECT_EQ(ids(root + "/gsxw"), "5 4 3 2 1 ");
    EXPECT_EQ(ids(root + "/yb"), "10005 10004 10003 10002 10001 ");
    EXPECT_EQ(ids(root + "/hyzx/newstime/1200"), "20005 20004 ");  // times 1300 and 1400
    EXPECT_EQ(ids(root + "/hyzx/newstime/1400"), "");
    EXPECT_EQ(ids(root + "/other"), "status 404");
    EXPECT_EQ(ids(root + "/gsxw/since/1"), "status 404");
    EXPECT_EQ(ids(root), "status 404");

    quotesim::InstallNewsFeeds(http, {.count = 1, .prePrefix = true});
    auto marked = client.Get(root + "/gsxw");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->body.rfind("<pre/>{\"host\":\"http://127.0.0.1:", 0), 0u);
}

}  // namespace
