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
struct HttpReply;
struct HttpRequestInfo;

void InstallWebPages(HttpServer& server);
// The reply of the page address "/zhongduan/index.php" to a request.
HttpReply ServicePageReply(const HttpRequestInfo& request);

}  // namespace quotesim
