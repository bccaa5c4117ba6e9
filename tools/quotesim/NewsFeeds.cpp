/*
 * Serves three news feeds as JSON and a page for each of their items. Nothing is stored: title,
 * time and id are computed from the feed number and the item's position k, and the page route
 * turns the id back into that pair. The list and the pages therefore agree as long as both use the
 * same options and formulas.
 */
#include "tools/quotesim/NewsFeeds.h"

#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsCorpus.h"

#include <cstdlib>
#include <string_view>

namespace quotesim {

namespace {

// A name's position is the feed number, which also picks the heading in Title and gives the
// classid, so the orders must match.
constexpr const char* kFeedNames[3] = {"gsxw", "yb", "hyzx"};
constexpr const char* kPageRoot = "/larkmoor/feeds";

std::string Title(int feed, int k) {
    static const std::u8string_view kHeads[3] = {u8"要闻", u8"研报", u8"快讯"};
    static const std::u8string_view kTopics[5] = {u8"市场成交活跃 两市指数震荡", u8"央行公开市场操作平稳",
                                                  u8"科技板块午后走强", u8"多家公司披露季度业绩",
                                                  u8"北向资金净流入"};
    // Topics repeat every five items while the number keeps counting: k 7 gives number 8 with the
    // third topic.
    return Utf8(kHeads[feed]) + " " + std::to_string(k + 1) + " " + Utf8(kTopics[k % 5]);
}

}  // namespace

std::string NewsFeedText(int feed, int64_t since, const std::string& host, const NewsFeedOptions& options) {
    std::string json = "{\"host\":\"" + host + "\",\"news_list\":[";
    bool first = true;
    // Counts down so that, with a positive time step, the newest item comes first.
    for (int k = options.count - 1; k >= 0; --k) {
        const int64_t time = options.firstTime + options.timeStep * k;
        // A since of 0 asks for all items; otherwise only strictly later ones pass. With times
        // 1000, 1060 and 1120, since 1060 leaves just the last.
        if (since != 0 && time <= since) continue;
        const int id = feed * 10000 + k + 1;
        if (!first) json += ",";
        first = false;
        json += "{\"id\":\"" + std::to_string(id) + "\",\"classid\":\"" + std::to_string(feed + 1) +
                "\",\"title\":\"" + Title(feed, k) + "\",\"content_url\":\"" + kPageRoot + "/" +
                std::to_string(id) + ".html\",\"newstime\":\"" + std::to_string(time) + "\"}";
    }
    json += "]}";
    return options.prePrefix ? "<pre/>" + json : json;
}

void InstallNewsFeeds(HttpServer& server, const NewsFeedOptions& options) {
    // The options are captured by value because the handler runs after this call has returned.
    server.RoutePrefix(kNewsFeedRoot, [options](const HttpRequestInfo& request) {
        // <root>/<feed>[/newstime/<seconds>]
        std::string_view rest = std::string_view(request.path).substr(std::string_view(kNewsFeedRoot).size());
        if (rest.empty() || rest[0] != '/') return HttpReply{404, "no feed", "text/plain"};
        rest.remove_prefix(1);
        const size_t slash = rest.find('/');
        // Without a second slash the substring runs to the end, so the whole rest is the feed
        // name.
        const std::string_view name = rest.substr(0, slash);
        int feed = -1;
        for (int i = 0; i < 3; ++i)
            if (name == kFeedNames[i]) feed = i;
        int64_t since = 0;
        if (slash != std::string_view::npos) {
            const std::string_view tail = rest.substr(slash);
            constexpr std::string_view kSince = "/newstime/";
            // A tail of another form makes the feed invalid, so it ends in the 404 below and not
            // in a full list.
            if (tail.substr(0, kSince.size()) != kSince)
                feed = -1;
            else
                since = std::strtoll(std::string(tail.substr(kSince.size())).c_str(), nullptr, 10);
        }
        if (feed < 0) return HttpReply{404, "no feed", "text/plain"};
        const std::string host = "http://" + request.Header("Host").value_or("127.0.0.1");
        return HttpReply{200, NewsFeedText(feed, since, host, options), "application/json; charset=utf-8"};
    });
    server.RoutePrefix(kPageRoot, [options](const HttpRequestInfo& request) {
        // <root>/<id>.html: item k of feed f has id f * 10000 + k + 1.
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        const int id = std::atoi(name.c_str());
        // Id 10005 gives feed 1 and k 4.
        const int feed = id / 10000, k = id % 10000 - 1;
        // Comparing with the rebuilt name refuses spellings such as "00005.html". A negative id
        // always gives a negative k, so that test also keeps negative feeds away from the tables
        // in Title.
        if (name != std::to_string(id) + ".html" || feed > 2 || k < 0 || k >= options.count)
            return HttpReply{404, "not found", "text/plain"};
        const std::string body =
            "<p class=\"note\">" + ShortDateTime(options.firstTime + options.timeStep * k) + "</p><p>" +
            HtmlText(Title(feed, k)) +
            Utf8(
                u8"。据统计，今日两市成交保持活跃，市场人士认为，政策面与基本面共同支撑市场稳定运行，"
                u8"投资者可关注业绩确定性较高的优质公司。") +
            "</p>";
        return HttpReply{200, ServicePageHtml(Title(feed, k), body), "text/html; charset=utf-8"};
    });
}

}  // namespace quotesim
