#include "tools/quotesim/PopMessages.h"

#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsCorpus.h"

#include <cstdlib>
#include <string_view>

namespace quotesim {

namespace {

// The value of a query parameter ("" when missing).
std::string Param(const std::string& query, const std::string& name) {
    size_t at = 0;
    while (at <= query.size()) {
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string_view pair(query.data() + at, end - at);
        if (pair.substr(0, name.size() + 1) == name + "=") return std::string(pair.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

const std::u8string_view kTitles[] = {u8"系统维护通知", u8"新功能上线：一键选股", u8"今日盘前提示",
                                      u8"节假日休市安排", u8"行情服务器升级完成"};
const std::u8string_view kTexts[] = {
    u8"本周六晚间将进行系统维护，届时行情服务暂停约两小时，请提前做好安排。",
    u8"终端新增一键选股页面，按技术面、基本面和热点三类策略精选个股，欢迎体验。",
    u8"两市昨日小幅收涨，成交额温和放大；今日关注科技板块与北向资金的动向，注意控制仓位，理性投资。",
    u8"根据交易所安排，节假日期间休市，节后首个交易日照常开市。",
    u8"行情服务器已完成升级，数据刷新更加及时。"};

}  // namespace

int NewestPopMessage(const PopMessageOptions& options) {
    if (!options.now || options.timeStep <= 0) return options.count;
    const int64_t passed = options.now() - options.firstTime;
    return passed < 0 ? 0 : static_cast<int>(passed / options.timeStep) + 1;
}

std::string PopMessageText(int afterId, const std::string& host, const PopMessageOptions& options) {
    std::string json = "{\"host\":\"" + host + "\",\"news_list\":[";
    bool first = true;
    const int newest = NewestPopMessage(options);
    for (int k = newest; k >= 1 && k > newest - options.count && k > afterId; --k) {
        if (!first) json += ",";
        first = false;
        const size_t text = static_cast<size_t>(k - 1) % std::size(kTitles);
        json += "{\"classid\":\"1\",\"id\":\"" + std::to_string(k) + "\",\"title\":\"" + Utf8(kTitles[text]) +
                "\",\"content_url\":\"/zhongduan/msg/" + std::to_string(k) + ".html\",\"newstime\":\"" +
                std::to_string(options.firstTime + options.timeStep * (k - 1)) + "\",\"smalltext\":\"" +
                Utf8(kTexts[text]) + "\"}";
    }
    json += "]}";
    if (options.prePrefix) json = "<pre/>" + json;
    if (options.bom) json = "\xEF\xBB\xBF" + json;
    return json;
}

void InstallPopMessages(HttpServer& server, const PopMessageOptions& options) {
    server.Route(kPopMessagePath, [options](const HttpRequestInfo& request) {
        const std::string host = "http://" + request.Header("Host").value_or("127.0.0.1");
        const int after = std::atoi(Param(request.query, "id").c_str());
        return HttpReply{200, PopMessageText(after, host, options), "application/json; charset=utf-8"};
    });
    // The recent messages, newest first, each opening its page.
    server.Route("/zhongduan/index.php/index/api/xms_new_content", [options](const HttpRequestInfo&) {
        std::string body = "<ul class=\"news\">";
        const int newest = NewestPopMessage(options);
        for (int k = newest; k >= 1 && k > newest - options.count; --k) {
            const size_t text = static_cast<size_t>(k - 1) % std::size(kTitles);
            body += "<li><span class=\"t\">" + ShortDateTime(options.firstTime + options.timeStep * (k - 1)) +
                    "</span><a href=\"/zhongduan/msg/" + std::to_string(k) + ".html\">" +
                    Utf8(kTitles[text]) + "</a></li>";
        }
        if (newest < 1) body += "<li>" + Utf8(u8"暂无消息。") + "</li>";
        body += "</ul>";
        return HttpReply{200, ServicePageHtml(Utf8(u8"小秘书消息"), body), "text/html; charset=utf-8"};
    });
    server.RoutePrefix("/zhongduan/msg", [options](const HttpRequestInfo& request) {
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        const int k = std::atoi(name.c_str());
        if (k < 1 || k > NewestPopMessage(options) || name != std::to_string(k) + ".html")
            return HttpReply{404, "not found", "text/plain"};
        const size_t text = static_cast<size_t>(k - 1) % std::size(kTitles);
        const std::string body = "<p class=\"note\">" +
                                 ShortDateTime(options.firstTime + options.timeStep * (k - 1)) +
                                 Utf8(u8"　小秘书") + "</p><p>" + Utf8(kTexts[text]) +
                                 "</p><p><a href=\"/zhongduan/index.php/index/api/xms_new_content\" "
                                 "style=\"color:#9fb3cc\">" +
                                 Utf8(u8"全部消息") + "</a></p>";
        return HttpReply{200, ServicePageHtml(Utf8(kTitles[text]), body), "text/html; charset=utf-8"};
    });
}

}  // namespace quotesim
