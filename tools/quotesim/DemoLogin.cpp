#include "tools/quotesim/DemoLogin.h"

#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/WebPages.h"

namespace quotesim {

namespace {
// Runs the page's own login with the account fields as shipped.
constexpr const char* kAutoLogin = "<script>window.addEventListener('load',function(){login()})</script>";
}  // namespace

bool IsLoginPageQuery(const std::string& query) {
    // The "s" parameter as the service reads it.
    return query.rfind("s=/index/user/login", 0) == 0 ||
           query.find("&s=/index/user/login") != std::string::npos;
}

void InstallDemoLogin(HttpServer& server) {
    // The pages installed before (the content pages of a market among them) stay as they are.
    HttpHandler pages = server.Handler("/zhongduan/index.php");
    server.Route("/zhongduan/index.php", [pages](const HttpRequestInfo& request) {
        HttpReply reply = pages ? pages(request) : ServicePageReply(request);
        if (reply.status != 200 || !IsLoginPageQuery(request.query)) return reply;
        const size_t end = reply.body.rfind("</body>");
        reply.body.insert(end == std::string::npos ? reply.body.size() : end, kAutoLogin);
        return reply;
    });
}

}  // namespace quotesim
