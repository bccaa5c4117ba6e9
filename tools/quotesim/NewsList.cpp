/*
 * Builds the news list's JSON by plain string concatenation and serves it along with one HTML page
 * per numbered entry. The route keeps a copy of the options and makes the text anew for each
 * request, so "host" follows the Host header and an articles callback is asked again each time.
 * Numbered entries and their pages agree through the same id rule, 1000 + i, and one path helper.
 */
#include "tools/quotesim/NewsList.h"

#include "tools/quotesim/HttpServer.h"

#include <string_view>

namespace quotesim {

namespace {

// Adds the quotes only; the text must already be valid inside a JSON string.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string NumberedArticlePath(int newsId) {
    return "/larkmoor/news/" + std::to_string(newsId) + ".html";
}

}  // namespace

std::string NewsListText(const std::string& host, const NewsListOptions& options) {
    if (options.kind == NewsListKind::NotJson) return "<html><body>502 Bad Gateway</body></html>";
    std::string json = "{\"host\":" + Quoted(host) + ",\"news_list\":[";
    // This branch returns on its own, so revision, badEntry and the kinds PrePrefix and WrongTypes
    // have no effect on callback articles.
    if (options.articles) {
        const std::vector<NewsArticle> news = options.articles();
        for (size_t i = 0; i < news.size() && static_cast<int>(i) < options.count; ++i) {
            const NewsArticle& a = news[i];
            if (i) json += ",";
            // Titles are the service's own text: no quote or backslash to escape.
            json += "{\"classid\":\"1\",\"newsid\":\"" + std::to_string(a.id) +
                    "\",\"title\":" + Quoted(a.title) + ",\"content_url\":" + Quoted(ArticlePath(a.id)) +
                    ",\"newstime\":\"" + std::to_string(a.time) + "\"}";
        }
        return json + "]}";
    }
    for (int i = 0; i < options.count; ++i) {
        const int newsId = 1000 + i;
        std::string title = Utf8(u8"市场快讯 第") + std::to_string(i + 1) + Utf8(u8"条");
        if (options.revision) title += " r" + std::to_string(options.revision);
        // An empty title is a marker that becomes the object {"text":1} below. With badEntry 3,
        // entries 0 to 2 keep string titles and those from 3 on get the object.
        if (options.kind == NewsListKind::WrongTypes && i >= options.badEntry) title.clear();
        if (i) json += ",";
        json += "{\"classid\":\"" + std::to_string(1 + i % 3) + "\",\"newsid\":\"" + std::to_string(newsId) +
                "\",\"title\":" + (title.empty() ? std::string("{\"text\":1}") : Quoted(title)) +
                ",\"content_url\":" + Quoted(NumberedArticlePath(newsId)) + ",\"newstime\":\"" +
                std::to_string(options.firstTime + options.timeStep * i) + "\"}";
    }
    json += "]}";
    if (options.kind == NewsListKind::PrePrefix) json = "<pre>" + json;
    return json;
}

void InstallNewsList(HttpServer& server, const NewsListOptions& options) {
    server.Route(kNewsListPath, [options](const HttpRequestInfo& request) {
        const std::string host = "http://" + request.Header("Host").value_or("127.0.0.1");
        return HttpReply{200, NewsListText(host, options), "application/json; charset=utf-8"};
    });
    for (int i = 0; i < options.count; ++i) {
        const int newsId = 1000 + i;
        // newsId is captured by value because the handler runs after the loop has ended.
        server.Route(NumberedArticlePath(newsId), [newsId](const HttpRequestInfo&) {
            const std::string page = "<html><head><meta charset=\"utf-8\"><title>" + std::to_string(newsId) +
                                     "</title></head><body style=\"background:#1e1e1e;color:#ddd\"><p>" +
                                     Utf8(u8"快讯正文 ") + std::to_string(newsId) + "</p></body></html>";
            return HttpReply{200, page, "text/html; charset=utf-8"};
        });
    }
}

}  // namespace quotesim
