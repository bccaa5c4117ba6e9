// The HTTP server's own time: what its handlers took to make their replies, without the pauses
// of the fault rules.
#include "tools/quotesim/HttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(HttpHandlingTimeTest, SumsTheHandlersTimeOnly) {
    quotesim::HttpServer http;
    http.Route("/slow", [](const quotesim::HttpRequestInfo&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return quotesim::HttpReply{200, "done", "text/plain", {}, 0};
    });
    ASSERT_TRUE(http.Start());
    EXPECT_EQ(http.HandlingTime().count(), 0);
    httplib::Client client("127.0.0.1", http.Port());
    auto missing = client.Get("/nothing-here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(http.HandlingTime().count(), 0);

    for (int i = 0; i < 2; ++i) {
        auto reply = client.Get("/slow");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, "done");
    }
    // Counted before the reply is written, so both are in once the second reply arrived.
    EXPECT_GE(http.HandlingTime(), std::chrono::milliseconds(80));
}

}  // namespace
