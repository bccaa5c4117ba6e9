#include "tools/quotesim/WebPages.h"

#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PasswordPage.h"

#include <memory>
#include <optional>
#include <string>

namespace quotesim {

namespace {

// Sends a request to the terminal through the page bridge (nothing when the page is shown
// elsewhere).
constexpr const char* kBridgeScript = R"(<script>
function host(message) {
  var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.mktdesk;
  if (h) h.postMessage(JSON.stringify(message));
}
function field(id) { return document.getElementById(id).value; }
</script>)";

// Page texts are GBK bytes (the sources' literals are compiled to GBK), and say so.
// Every page: a dark page in the terminal's colours with a heading; buttons sit at fixed
// places so tests can press them.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>" + title + "</title>" + kBridgeScript +
           "<style>body{margin:0;background:#10243e;color:#f0f0f0;font:14px sans-serif}"
           "h1{font-size:18px;margin:12px 16px;color:#ffd200}p{margin:8px 16px}"
           "input{position:absolute;left:110px;width:180px;height:22px}input:focus{outline:3px solid #ffd200}"
           "label{position:absolute;left:16px}"
           "button{position:absolute;width:160px;height:40px;background:#c8102e;color:#fff;border:0;font-"
           "size:14px}"
           "</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>";
}

HttpReply Html(std::string body) {
    return HttpReply{200, std::move(body), "text/html; charset=gbk"};
}

// The value of `name` in a raw query ("" when absent).
std::string QueryValue(const std::string& query, const std::string& name) {
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(pos, end - pos);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        pos = end + 1;
    }
    return {};
}

// Query text as it may stand in a page: URL-escape characters only, anything else dropped.
std::string Inert(const std::string& raw) {
    std::string out;
    for (char c : raw) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
                  c == '_' || c == '.' || c == '-';
        if (ok) out.push_back(c);
    }
    return out;
}

std::string AccountFields(const std::string& user) {
    return "<label style=\"top:60px\">用户名</label><input id=\"user\" style=\"top:56px\" value=\"" + user +
           "\"><label style=\"top:96px\">密码</label><input id=\"password\" type=\"password\" "
           "style=\"top:92px\" "
           "value=\"demo123\">";
}

// The web login page of the login dialog (Enter or the button logs in): logging in tells the terminal the web
// user (1230) and the end of the web login with its token (1226); the page can also fill in (1129) or
// remember (1147) the account.
HttpReply LoginPage() {
    return Html(Page(
        "行情终端登录",
        AccountFields("demo") +
            "<script>function login(){host({msg:1230,data:'ok',userid:field('user')});"
            "host({msg:1226,ok:1,token:'tk'+field('user')})}"
            "document.addEventListener('keydown',function(e){if(e.key=='Enter')login()})</script>"
            "<button id=\"login\" style=\"left:16px;top:140px\" onclick=\"login()\">登录</button>"
            "<button id=\"network\" style=\"left:196px;top:140px\" "
            "onclick=\"host({msg:1234})\">网络设置</button>"
            "<button id=\"fill\" style=\"left:16px;top:190px\" "
            "onclick=\"host({msg:1129,user:field('user'),password:field('password')})\">填入账号</button>"
            "<button id=\"save\" style=\"left:196px;top:190px\" "
            "onclick=\"host({msg:1147,user:field('user'),password:field('password')})\">记住账号</button>"));
}

// Quick registration (kind 73) and forgotten password (kind 27): fill in or remember the account,
// close the pop-up. The three buttons fit the narrowest window that shows such a page (458 pixels
// wide). Change password (kind 7 and the 帮助 menu's address) is PasswordPage.h's.
HttpReply AccountPage(const std::string& title, const std::string& user) {
    return Html(Page(title, AccountFields(user.empty() ? "demo" : Inert(user)) +
                                "<button id=\"fill\" style=\"left:16px;top:140px;width:120px\" "
                                "onclick=\"host({msg:1129,user:field('user'),password:field('password')})\">"
                                "填入账号</button>"
                                "<button id=\"save\" style=\"left:152px;top:140px;width:120px\" "
                                "onclick=\"host({msg:1147,user:field('user'),password:field('password')})\">"
                                "记住账号</button>"
                                "<button id=\"close\" style=\"left:288px;top:140px;width:120px\" "
                                "onclick=\"host({msg:1126})\">关闭</button>"));
}

HttpReply ServicePage(const HttpRequestInfo& request, const Market* market) {
    const std::string s = QueryValue(request.query, "s");
    if (market) {
        if (std::optional<HttpReply> page = ServiceContentPage(*market, s)) return *std::move(page);
    }
    if (s.rfind("/index/user/login", 0) == 0) return LoginPage();
    if (s.rfind("/index/page/kind/7", 0) == 0 && s.size() == 18)
        return ChangePasswordPage(QueryValue(request.query, "uid"), true);
    if (s.rfind("/index/page/kind/73", 0) == 0)
        return AccountPage("三秒注册", QueryValue(request.query, "uid"));
    if (s.rfind("/index/page/kind/27", 0) == 0 && s.size() == 19)
        return AccountPage("忘记密码", QueryValue(request.query, "uid"));
    if (s.rfind("/index/page/kind/69", 0) == 0 && s.size() == 19)
        return Html(Page("联系我们",
                         "<p>客服电话：400-820-7777</p><p>服务时间：交易日 8:30-17:00</p>"
                         "<button id=\"close\" style=\"left:16px;top:120px\" "
                         "onclick=\"host({msg:1126})\">关闭</button>"));
    if (s.rfind("/index/api/index/", 0) == 0) return ChangePasswordPage(ChangePasswordUser(s), false);
    if (s.rfind("/Index/index/index/", 0) == 0) return Html(Page("我的信息", "<p>模拟用户的个人页面。</p>"));
    if (s.rfind("/index/page/", 0) == 0)
        return Html(
            Page("资讯页面", "<p>模拟网页服务的页面：" + Inert(s.substr(12)) +
                                 "</p>"
                                 "<button id=\"open\" style=\"left:16px;top:100px\" onclick=\"host({msg:1148,"
                                 "kind:0,url:location.href,title:'资讯页面'})\">在网页视图打开</button>"));
    return HttpReply{404, "not found", "text/plain"};
}

// A service page that embeds the frame page of other loopback servers (the query's "ports":
// port numbers separated by dots, at most four), and reports the user code "top" once every
// frame has loaded. For checking that only the service's own frames are obeyed.
HttpReply FrameHostPage(const HttpRequestInfo& request) {
    std::string frames;
    std::string ports = Inert(QueryValue(request.query, "ports"));
    int count = 0;
    for (size_t at = 0; at < ports.size() && count < 4;) {
        size_t end = ports.find('.', at);
        if (end == std::string::npos) end = ports.size();
        const std::string port = ports.substr(at, end - at);
        at = end + 1;
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            continue;
        frames += "<iframe style=\"position:absolute;left:16px;top:" + std::to_string(60 + 50 * count) +
                  "px;width:400px;height:40px;border:0\" onload=\"loaded()\" src=\"http://127.0.0.1:" + port +
                  "/zhongduan/index.php/index/dmrsubpage/framepost\"></iframe>";
        ++count;
    }
    return Html(
        Page("嵌入页面", "<script>var pending=" + std::to_string(count) +
                             ";function loaded(){if(--pending==0)host({msg:1232,usercode:'top'})}</script>" +
                             frames));
}

// The page the frame host embeds: posts the user code "frame <its port>" as it loads.
HttpReply FramePostPage() {
    return Html(Page("框架", "<script>host({msg:1232,usercode:'frame '+location.port})</script>"));
}

}  // namespace

HttpReply ServicePageReply(const HttpRequestInfo& request, const Market* market) {
    return ServicePage(request, market);
}

std::string GbkServicePageHtml(const std::string& title, const std::string& body) {
    return Page(title, body);
}

std::string ServicePageText(const std::string& raw) {
    return Inert(raw);
}

std::shared_ptr<WebAccounts> InstallWebPages(HttpServer& server, const Market* market) {
    auto accounts = std::make_shared<WebAccounts>();
    InstallPasswordChange(server, accounts);
    server.Route("/zhongduan/index.php",
                 [market](const HttpRequestInfo& request) { return ServicePage(request, market); });
    server.Route("/zhongduan/index.php/index/dmrsubpage/exitad", [](const HttpRequestInfo&) {
        return Html(Page("感谢使用", "<p>欢迎再次使用行情终端。</p>"));
    });
    server.Route("/zhongduan/index.php/index/dmrsubpage/disclaimer", [](const HttpRequestInfo&) {
        return Html(Page("免责条款", "<p>行情数据仅供参考，不构成投资建议。</p>"));
    });
    server.Route("/zhongduan/index.php/index/dmrsubpage/framehost", FrameHostPage);
    server.Route("/zhongduan/index.php/index/dmrsubpage/framepost",
                 [](const HttpRequestInfo&) { return FramePostPage(); });
    server.Route("/larkmoor/index.php/index/api/xms_new_content", [](const HttpRequestInfo&) {
        return Html(Page("小秘书消息",
                         "<p>模拟的消息内容。</p>"
                         "<button id=\"close\" style=\"left:16px;top:100px\" "
                         "onclick=\"host({msg:1126})\">关闭</button>"));
    });
    return accounts;
}

}  // namespace quotesim
