#include "tools/quotesim/PopMessages.h"

#include "tools/quotesim/HttpServer.h"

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

std::string PopMessageText(int afterId, const std::string& host, const PopMessageOptions& options) {
    std::string json = "{\"host\":\"" + host + "\",\"news_list\":[";
    bool first = true;
    for (int k = options.count; k >= 1 && k > afterId; --k) {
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
    auto page = [](const HttpRequestInfo& request) {
        return HttpReply{200,
                         "<html><head><meta charset=\"utf-8\"></head><body style=\"background:#eef2f5\"><p>" +
                             request.path + "</p></body></html>",
                         "text/html; charset=utf-8"};
    };
    server.Route("/zhongduan/index.php/index/api/xms_new_content", page);
    server.RoutePrefix("/zhongduan/msg", page);
}

}  // namespace quotesim
