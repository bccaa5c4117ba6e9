#pragma once
// The pages of the web service that the terminal's embedded browsers open: the web login page
// (which reports the web user and the login's end), quick registration and forgotten password
// (which fill in or remember an account and close the pop-up), change password (PasswordPage.h),
// the personal page, the pages of the web page panels by kind and key, the exit page, the
// disclaimer and the message page; and a page that embeds frames of other loopback servers, whose
// pages post too.
// Buttons post the terminal's page requests through the page bridge
// (window.webkit.messageHandlers.mktdesk); pages are GBK. Served over HTTP and, by the quotesim
// program, over HTTPS as well.

#include <memory>
#include <string>

namespace quotesim {

class HttpServer;
class Market;
class WebAccounts;
struct HttpReply;
struct HttpRequestInfo;

// Installs the pages; the web accounts whose passwords the change-password page changes. With a
// market, the pages of page keys and of the content kinds, and the personal page, are the content
// pages made of its data (ContentPages.h); without one they name what was asked.
std::shared_ptr<WebAccounts> InstallWebPages(HttpServer& server, const Market* market = nullptr);
// The reply of the page address "/zhongduan/index.php" to a request.
HttpReply ServicePageReply(const HttpRequestInfo& request, const Market* market = nullptr);
// A page in the account pages' look (GBK title and body) with the page bridge; the content
// pages' own look is ContentPages.h's ServicePageHtml.
std::string GbkServicePageHtml(const std::string& title, const std::string& body);
// Text from a query as it may stand in a page: letters, digits and "%_.-" only.
std::string ServicePageText(const std::string& raw);

}  // namespace quotesim
