#pragma once
// The three news feeds of the market panorama on the web service:
//   GET /larkmoor/index.php/home/apijson/get_news_kblist/bname/{gsxw|yb|hyzx}
//   GET .../bname/<feed>/newstime/<seconds>   only the items newer than <seconds>
// answer UTF-8 JSON {"host": "http://<Host header>", "news_list": [{"id", "classid", "title",
// "content_url", "newstime"}, ...]}, every value a string, newest first. Item k (0 the oldest)
// of feed f has id f * 10000 + k + 1 and newstime firstTime + k * timeStep; its page is
// /larkmoor/feeds/<id>.html. A reply may start with "<pre/>" (prePrefix); an unknown feed
// answers 404.

#include <cstdint>
#include <string>

namespace quotesim {

class HttpServer;

constexpr const char* kNewsFeedRoot = "/larkmoor/index.php/home/apijson/get_news_kblist/bname";

struct NewsFeedOptions {
    int count = 30;                  // items per feed
    int64_t firstTime = 1700000000;  // newstime of the oldest item
    int64_t timeStep = 600;
    bool prePrefix = false;
};

// The reply of a feed (0 gsxw, 1 yb, 2 hyzx) for items newer than `since` (0: all).
std::string NewsFeedText(int feed, int64_t since, const std::string& host, const NewsFeedOptions& options);
// Routes the feeds and their item pages; calling it again replaces them.
void InstallNewsFeeds(HttpServer& server, const NewsFeedOptions& options = {});

}  // namespace quotesim
