#include "src/basekit/HttpRequest.h"
#include "src/basekit/HttpRequestPool.h"

#include "tests/basekit/BasekitTestSupport.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using basekittest::LifeWatch;
using basekittest::PumpFor;
using basekittest::PumpUntil;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Routes whose answers the server holds until the test opens their gate, so the order in which
// requests finish, and what happens while one is in flight, are the test's and not the
// machine's. Every gate opens when this goes away, so the server's stop never waits on one.
class Gates {
public:
    Gates(quotesim::HttpServer& server, const std::vector<std::pair<std::string, std::string>>& routes)
        : m_state(std::make_shared<State>()) {
        for (const auto& [path, body] : routes) {
            m_paths.push_back(path);
            server.Route(path, [state = m_state, path = path, body = body](const quotesim::HttpRequestInfo&) {
                state->Wait(path);
                return quotesim::HttpReply{200, body, "application/json"};
            });
        }
    }
    Gates(const Gates&) = delete;
    Gates& operator=(const Gates&) = delete;
    ~Gates() {
        for (const std::string& path : m_paths) Open(path);
    }

    void Open(const std::string& path) { m_state->Open(path); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        std::set<std::string> open;
        void Wait(const std::string& path) {
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [&] { return open.count(path) != 0; });
        }
        void Open(const std::string& path) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open.insert(path);
            }
            opened.notify_all();
        }
    };
    std::shared_ptr<State> m_state;  // shared with the routes, which may outlive this
    std::vector<std::string> m_paths;
};

class HttpRequestTest : public testing::Test {
protected:
    void SetUp() override {
        basekittest::PrepareEventCenter();
        // "/status?<code>" answers with that status.
        m_server.Route("/status", [](const quotesim::HttpRequestInfo& request) {
            return quotesim::HttpReply{std::stoi(request.query), "status page", "text/plain"};
        });
        for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
                 {"/bom", "\xEF\xBB\xBF{\"a\":1}"},
                 {"/bomonly", "\xEF\xBB\xBF"},
                 {"/lines", "a\r\nb\n"},
                 {"/a", "A"},
                 {"/b", "B"},
                 {"/c", "C"},
                 {"/d", "D"},
                 {"/slow", "late"},
             }) {
            m_server.Route(path, [body = body](const quotesim::HttpRequestInfo&) {
                return quotesim::HttpReply{200, body, "application/json"};
            });
        }
        ASSERT_TRUE(m_server.Start());
    }

    std::string Url(const std::string& path) const { return m_server.BaseUrl() + path; }
    // The address without its scheme, "127.0.0.1:<port><path>".
    std::string Bare(const std::string& path) const {
        return Url(path).substr(std::string("http://").size());
    }

    quotesim::HttpServer m_server;
};

TEST(HttpResponseTest, SuccessIsTwoHundredToTwoNinetyEight) {
    const std::pair<int, int> cases[] = {{-1, 0},  {0, 0},   {199, 0}, {200, 1},
                                         {298, 1}, {299, 0}, {300, 0}, {404, 0}};
    for (const auto& [code, success] : cases) {
        http::HttpResponse response;
        response.SetHttpCode(code);
        EXPECT_EQ(response.IsSuccess(), success) << code;
    }
    EXPECT_EQ(http::HttpResponse().GetHttpCode(), -1);
}

TEST_F(HttpRequestTest, StatusCodesAreReportedAndJudged) {
    const std::pair<int, int> cases[] = {{200, 1}, {201, 1}, {298, 1}, {299, 0},
                                         {300, 0}, {404, 0}, {500, 0}};
    for (const auto& [code, success] : cases) {
        SCOPED_TRACE(code);
        http::HttpResponse response;
        ASSERT_EQ(http::SynRequest(Url("/status?" + std::to_string(code)).c_str(), response), 1);
        EXPECT_EQ(response.GetHttpCode(), code);
        EXPECT_EQ(response.IsSuccess(), success);
        EXPECT_EQ(response.GetBody(), "status page");  // an error page is a body like any other
    }
}

TEST_F(HttpRequestTest, BodyLosesLineFeedsAndALeadingByteOrderMark) {
    const std::pair<const char*, std::string> cases[] = {
        {"/bom", "{\"a\":1}"},
        {"/bomonly", "\xEF\xBB\xBF"},  // exactly the mark: kept
        {"/lines", "a\rb"},
    };
    for (const auto& [path, body] : cases) {
        SCOPED_TRACE(path);
        http::HttpResponse response;
        ASSERT_EQ(http::SynRequest(Url(path).c_str(), response), 1);
        EXPECT_EQ(response.GetBody(), body);
    }
    http::HttpResponse response;
    ASSERT_EQ(http::SynRequest(Url("/lines").c_str(), response), 1);
    const std::string& header = response.GetHeader();
    EXPECT_EQ(header.rfind("HTTP/1.1 200", 0), 0u) << header;
    EXPECT_NE(header.find("Content-Type: application/json\r\n"), std::string::npos) << header;
}

TEST_F(HttpRequestTest, SchemeIsAddedOnlyWhenMissing) {
    http::HttpResponse response;
    ASSERT_EQ(http::SynRequest(Bare("/lines").c_str(), response), 1);
    EXPECT_EQ(response.GetBody(), "a\rb");
    // "://" further on, in the query, is not a scheme.
    http::HttpResponse other;
    ASSERT_EQ(http::SynRequest(Bare("/lines?u=http://x").c_str(), other), 1);
    EXPECT_EQ(other.GetBody(), "a\rb");
    const auto requests = m_server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/lines");
    EXPECT_EQ(requests.back().query, "u=http://x");
}

TEST_F(HttpRequestTest, HttpsKeepsCertificateVerification) {
    quotesim::HttpServer tls(quotesim::HttpScheme::HttpsSelfSigned);
    tls.Route("/lines", [](const quotesim::HttpRequestInfo&) {
        return quotesim::HttpReply{200, "x", "text/plain"};
    });
    ASSERT_TRUE(tls.Start());
    ASSERT_EQ(tls.BaseUrl().rfind("https://", 0), 0u);
    http::HttpResponse response;
    EXPECT_EQ(http::SynRequest((tls.BaseUrl() + "/lines").c_str(), response), 0);  // an untrusted certificate
    EXPECT_EQ(response.GetHttpCode(), -1);
}

TEST_F(HttpRequestTest, TransportFailuresLeaveTheResponseAlone) {
    quotesim::HttpServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string refused = closed.BaseUrl() + "/a";
    closed.Stop();

    m_server.SetFault("/a", quotesim::HttpFault{.dropAfterHead = true});
    m_server.SetFault("/b", quotesim::HttpFault{.announceLength = 100});  // closes after 1 of 100 bytes
    for (const std::string& url : {refused, Url("/a"), Url("/b")}) {
        SCOPED_TRACE(url);
        http::HttpResponse response;
        response.SetHttpCode(7);
        response.SetBody("earlier");
        EXPECT_EQ(http::SynRequest(url.c_str(), response), 0);
        EXPECT_EQ(response.GetHttpCode(), 7);
        EXPECT_EQ(response.GetBody(), "earlier");
        EXPECT_EQ(response.GetHeader(), "");
    }
    http::HttpResponse response;
    EXPECT_EQ(http::SynRequest(nullptr, response), 0);
}

TEST_F(HttpRequestTest, AServerThatDoesNotAnswerTimesOut) {
    m_server.SetFault("/slow", quotesim::HttpFault{.delayMs = 9000});
    http::HttpResponse response;
    const auto start = Clock::now();
    EXPECT_EQ(http::SynRequest(Url("/slow").c_str(), response), 0);
    const auto waited = MsSince(start);
    EXPECT_GE(waited, 4500);  // the 5 s receive time-out
    EXPECT_LT(waited, 8500);
    EXPECT_EQ(response.GetHttpCode(), -1);
}

TEST_F(HttpRequestTest, AsyncCallbackRunsOnTheOwnersThread) {
    CLifeCycle owner;
    const DWORD mine = GetCurrentThreadId();
    DWORD ranOn = 0;
    std::string body;
    int code = 0;
    ASSERT_EQ(http::AsynRequest(
                  Url("/bom").c_str(),
                  [&](http::HttpResponse& response) {
                      ranOn = GetCurrentThreadId();
                      body = response.GetBody();
                      code = response.GetHttpCode();
                  },
                  &owner),
              1);
    EXPECT_TRUE(PumpUntil([&] { return ranOn != 0; }));
    EXPECT_EQ(ranOn, mine);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "{\"a\":1}");
}

TEST_F(HttpRequestTest, AsyncWithoutUrlOrOwnerIsRefused) {
    bool called = false;
    CLifeCycle owner;
    EXPECT_EQ(http::AsynRequest(
                  Url("/a").c_str(), [&](http::HttpResponse&) { called = true; }, nullptr),
              0);
    EXPECT_EQ(http::AsynRequest(
                  nullptr, [&](http::HttpResponse&) { called = true; }, &owner),
              0);
    // An empty address is queued but gets neither a request nor a callback.
    EXPECT_EQ(http::AsynRequest(
                  "", [&](http::HttpResponse&) { called = true; }, &owner),
              1);
    PumpFor(150);
    EXPECT_FALSE(called);
    EXPECT_EQ(m_server.RequestCount(), 0u);
}

TEST_F(HttpRequestTest, FailedAsyncRequestStillCallsBack) {
    quotesim::HttpServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string refused = closed.BaseUrl() + "/a";
    closed.Stop();

    CLifeCycle owner;
    int code = 0;
    bool called = false;
    const auto start = Clock::now();
    ASSERT_EQ(http::AsynRequest(
                  refused.c_str(),
                  [&](http::HttpResponse& response) {
                      called = true;
                      code = response.GetHttpCode();
                  },
                  &owner),
              1);
    EXPECT_TRUE(PumpUntil([&] { return called; }));
    EXPECT_GE(MsSince(start), 100);  // the pause after a failure
    EXPECT_EQ(code, -1);
}

TEST_F(HttpRequestTest, ThreeWorkersServeFourRequestsInOrderOfCompletion) {
    // a, b and c finish in the order the test opens them; d is answered at once.
    Gates gates(m_server, {{"/a", "A"}, {"/b", "B"}, {"/c", "C"}});

    CLifeCycle owner;
    std::vector<std::string> done;
    for (const char* path : {"/a", "/b", "/c", "/d"}) {
        ASSERT_EQ(http::AsynRequest(
                      Url(path).c_str(),
                      [&done](http::HttpResponse& response) { done.push_back(response.GetBody()); }, &owner),
                  1);
    }
    // Three workers take a, b and c; d waits for one of them to be free.
    ASSERT_TRUE(m_server.WaitForRequests(3, 5000));
    PumpFor(200);
    EXPECT_EQ(m_server.RequestCount(), 3u);
    EXPECT_TRUE(done.empty());

    gates.Open("/b");
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 2; }, 5000));
    gates.Open("/c");
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 3; }, 5000));
    gates.Open("/a");
    EXPECT_TRUE(PumpUntil([&] { return done.size() == 4; }, 5000));
    EXPECT_EQ(done, (std::vector<std::string>{"B", "D", "C", "A"}));
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].path, "/d");
}

TEST_F(HttpRequestTest, CallbackNeverReachesADestroyedOwner) {
    // The answer is held until the owner is gone, so the owner dies with its request in flight.
    Gates gates(m_server, {{"/held", "late"}});
    bool called = false;
    LifeWatch watch;
    {
        CLifeCycle owner;
        ASSERT_EQ(http::AsynRequest(
                      Url("/held").c_str(),
                      [&called, t = watch.Take()](http::HttpResponse&) { called = true; }, &owner),
                  1);
    }
    ASSERT_TRUE(m_server.WaitForRequests(1, 30000));  // the request still runs
    EXPECT_FALSE(watch.Deleted());
    gates.Open("/held");
    EXPECT_TRUE(PumpUntil([&] { return watch.Deleted(); }));  // freed at the delivery
    EXPECT_FALSE(called);
}

TEST_F(HttpRequestTest, PoolTeardownCancelsTransfersAndDropsTheQueue) {
    // The transfers stay in flight until cancelled: once the head is in, the body trickles in a
    // byte every half second for minutes, so no silence ends them however long a loaded machine
    // takes to reach the teardown. Workers that were not cancelled would hold the pool for its
    // whole stop wait.
    m_server.Route("/trickle", [](const quotesim::HttpRequestInfo&) {
        return quotesim::HttpReply{200, {}, "text/plain", {}, 1000};
    });
    m_server.SetFault("/trickle", quotesim::HttpFault{.pieceBytes = 1, .pieceDelayMs = 500});
    constexpr DWORD kStopWaitMs = 30000;
    auto pool = std::make_unique<http::CHttpRequestPool>(3, kStopWaitMs);
    auto owner = std::make_unique<CLifeCycle>();
    int calls = 0;
    std::vector<LifeWatch> watches(4);
    for (auto& watch : watches) {
        auto* event = new http::CHttpBack([&calls, t = watch.Take()](http::HttpResponse&) { ++calls; });
        owner->RecordEvent(event);
        ASSERT_TRUE(pool->Queue(Url("/trickle"), event, owner.get()));
    }
    ASSERT_TRUE(m_server.WaitForRequests(3, 30000));  // three in flight, one queued
    EXPECT_EQ(pool->RunningWorkers(), 3);

    const auto start = Clock::now();
    pool.reset();
    EXPECT_LT(MsSince(start), kStopWaitMs / 2);  // the transfers were cancelled, not waited for
    PumpFor(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_server.RequestCount(), 3u);
    owner.reset();
    for (const auto& watch : watches) EXPECT_TRUE(watch.Deleted());
}

}  // namespace
