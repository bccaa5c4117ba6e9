#pragma once
// The message service of the pop-up messages:
//   GET /zhongduan/index.php/index/apijson/func_lkvmq?prd=..&comp=..&lib=..&tm=..&id=<id>&nt=..
//       UTF-8 JSON {"host": "http://<Host header>", "news_list": [{"classid", "id", "title",
//       "content_url", "newstime", "smalltext"}, ...]}, every value a string, newest first, only
//       the messages whose id is above <id>; message k (1 the oldest) has id k, newstime
//       firstTime + (k - 1) * timeStep and its page /zhongduan/msg/<k>.html. The body may start
//       with a byte-order mark and "<pre/>" (options).
//   GET /zhongduan/index.php/index/api/xms_new_content?...   the recent messages, each a link
//       to its page;  /zhongduan/msg/<k>.html   message k's title and text (UTF-8 pages).
// With a clock (`now`), messages keep coming: the newest is the one whose newstime the clock
// has passed last (a new one every timeStep seconds), and the list holds the `count` newest;
// ids go on rising over restarts of the service, so a terminal that remembers the last one it
// saw gets the next.

#include <cstdint>
#include <functional>
#include <string>

namespace quotesim {

class HttpServer;

constexpr const char* kPopMessagePath = "/zhongduan/index.php/index/apijson/func_lkvmq";

struct PopMessageOptions {
    int count = 3;
    int64_t firstTime = 1765760000;
    int64_t timeStep = 3600;
    bool bom = false;
    bool prePrefix = false;
    std::function<int64_t()> now = {};  // seconds since 1970; unset: messages 1 to count only
};
// The id of the newest message.
int NewestPopMessage(const PopMessageOptions& options);

// The reply for messages newer than `afterId`.
std::string PopMessageText(int afterId, const std::string& host, const PopMessageOptions& options);
// Routes the service and its pages; calling it again replaces them.
void InstallPopMessages(HttpServer& server, const PopMessageOptions& options = {});

}  // namespace quotesim
