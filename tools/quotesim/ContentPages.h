#pragma once
// The web service's content pages, made of the market's own data, for every page the terminal's
// web views ask for: the pages of page keys (news lists by category, 深度资料, 行情直播,
// 龙虎榜单, 融资融券, ...; a key the service does not know gets the day's news under its name),
// the pages of page kinds (4 形态选股 from the K-line selection pool, 5 热点渗透 from the
// blocks, 8 the news flash, 9 the account), the personal page, the auction monitor, the stock
// diagnosis and unwinding pages, the news articles and the service's home page.
//
// Pages are UTF-8 HTML in the terminal's dark look, with a little script and nothing from
// outside. A page speaks to the terminal only through the page bridge
// (window.webkit.messageHandlers.mktdesk.postMessage): a share is opened with
// {"msg":1134,"code":"<stock id>"} (the terminal shows it on its chart page), a page in the web
// view with {"msg":1148,...}, the personal page with {"msg":1131,"flag":1}. Links between pages
// stay on the service.
//
// Addresses:
//   /zhongduan/index.php?s=/index/page/key/<key, UTF-8, percent-encoded>   ServiceContentPage
//   /zhongduan/index.php?s=/index/page/kind/<4|5|8|9>[&uid=..]             ServiceContentPage
//   /zhongduan/index.php?s=/Index/index/index/id/<user>/rnd/<token>        ServiceContentPage
//   /auction/monitor.html, /zhongduan/news/<id>.html,
//   /zhongduan/index.php/index/api/index/{zhengu|jietao}/1000?id=..&rnd=..[&code=<six digits>],
//   / (the service's home page, the terminal's 官方网站)                    InstallContentPages

#include <optional>
#include <string>

namespace quotesim {

class HttpServer;
class Market;
struct HttpReply;
struct HttpRequestInfo;

// The page of the service's "s" parameter (raw, as the query carries it) when it is one of
// the content pages above; nullopt otherwise.
std::optional<HttpReply> ServiceContentPage(const Market& market, const std::string& s);
// Routes the content pages that have addresses of their own.
void InstallContentPages(HttpServer& server, const Market& market);

// Text as it may stand in a page: &, <, >, " and ' written as entities.
std::string HtmlText(const std::string& text);
// A percent-encoded text decoded ('+' a space); broken escapes stay as they are.
std::string PercentDecoded(const std::string& text);
// A whole page in the service's look: UTF-8, the page bridge's helpers, the title as heading.
std::string ServicePageHtml(const std::string& title, const std::string& body);

}  // namespace quotesim
