#pragma once
// The pages of the web service that the terminal's embedded browsers open: the web login page
// (which reports the web user and the login's end), quick registration and change password
// (which fill in or remember an account and close the pop-up), the personal page, the pages
// of the web page panels by kind and key, the exit page, the disclaimer and the message page;
// and a page that embeds frames of other loopback servers, whose pages post too.
// Buttons post the terminal's page requests through the page bridge
// (window.webkit.messageHandlers.mktdesk); pages are GBK. Served over HTTP and, by the quotesim
// program, over HTTPS as well.

namespace quotesim {

class HttpServer;
class Market;
struct HttpReply;
struct HttpRequestInfo;

// With a market, the pages of page keys and of the content kinds, and the personal page, are
// the content pages made of its data (ContentPages.h); without one they name what was asked.
void InstallWebPages(HttpServer& server, const Market* market = nullptr);
// The reply of the page address "/zhongduan/index.php" to a request.
HttpReply ServicePageReply(const HttpRequestInfo& request, const Market* market = nullptr);

}  // namespace quotesim
