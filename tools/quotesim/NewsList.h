#pragma once
// The news list of the web service, as the information bar's ticker fetches it:
// GET /larkmoor/index.php/Home/Apijson/get_news_list?bname=ttxw answers UTF-8 JSON
//   {"host": "http://<Host header>", "news_list": [{"classid", "newsid", "title",
//    "content_url", "newstime"}, ...]}
// with every value a string; "host" + "content_url" is an article page served here as well
// (/larkmoor/news/<newsid>.html). Faults are data: a "<pre>" prefix before the JSON, text
// that is not JSON, and a list whose entry `badEntry` has an object for its title. Slow and cut
// answers are HttpServer faults on kNewsListPath.

#include "tools/quotesim/NewsCorpus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quotesim {

class HttpServer;

constexpr const char* kNewsListPath = "/larkmoor/index.php/Home/Apijson/get_news_list";

enum class NewsListKind { Json, PrePrefix, NotJson, WrongTypes };

struct NewsListOptions {
    int count = 20;  // entries in the list
    NewsListKind kind = NewsListKind::Json;
    int64_t firstTime = 1700000000;  // newstime of entry 0 (seconds since 1970)
    int64_t timeStep = 60;           // and the step between entries
    int badEntry = 3;                // WrongTypes: the first entry with a wrongly typed title
    int revision = 0;                // changes the titles, so a new list differs from the last
    // When set, the list is these articles as they stand at each request (newest first, at most
    // `count`), each pointing at its article page (NewsCorpus.h), instead of the numbered items.
    std::function<std::vector<NewsArticle>()> articles = {};
};

// The list's text for a host (what the route answers).
std::string NewsListText(const std::string& host, const NewsListOptions& options);
// Routes the list and its article pages; calling it again replaces the list.
void InstallNewsList(HttpServer& server, const NewsListOptions& options = {});

}  // namespace quotesim
