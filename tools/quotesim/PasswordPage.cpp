/*
 * Keeps the web accounts' passwords in memory and provides both sides of changing one: an HTML
 * page whose script posts the form, and the route that parses the post and answers in JSON. The
 * two sides share kChangePasswordPath, the field names user, old and new, and the refusal codes,
 * which are keys of the script's WHY table. InstallPasswordChange routes the post alone;
 * ChangePasswordPage just returns the page to its caller.
 */
#include "tools/quotesim/PasswordPage.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/WebPages.h"

#include <utility>

namespace quotesim {

namespace {

// The page's script and its message text repeat these limits as literals, so a change here must be
// made there too.
constexpr size_t kShortest = 6;
constexpr size_t kLongest = 16;

// The field `name` of a form-encoded body, decoded ("" when absent).
std::string FormField(const std::string& body, const std::string& name) {
    // Splits at '&' before decoding, so an encoded '&' inside a value does not cut it. The '=' is
    // part of the comparison, which keeps "old" from matching a field such as "older"; the first
    // match wins. For a body ending in '&', pos equals the size once, yields an empty pair and
    // then passes the end.
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        if (pair.compare(0, name.size() + 1, name + "=") == 0)
            return DataServer::DecodeField(pair.substr(name.size() + 1));
        pos = end + 1;
    }
    return {};
}

// The range leaves out the space as well as control characters. Bytes of non-ASCII text fail
// whether char is signed (below 0x21) or unsigned (above 0x7E).
bool Printable(const std::string& text) {
    for (char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

const char* Why(WebAccounts::Refusal refusal) {
    switch (refusal) {
        case WebAccounts::Refusal::UnknownUser:
            return "user";
        case WebAccounts::Refusal::WrongPassword:
            return "old";
        case WebAccounts::Refusal::Length:
            return "length";
        case WebAccounts::Refusal::Same:
            return "same";
        case WebAccounts::Refusal::None:
            break;
    }
    return "";
}

}  // namespace

WebAccounts::WebAccounts() : m_passwords{{"demo", "demo123"}} {}

WebAccounts::Refusal WebAccounts::Change(const std::string& user, const std::string& oldPassword,
                                         const std::string& newPassword) {
    // The lock spans the check and the write. Of two simultaneous changes from the same old
    // password one succeeds, and the other then finds the old password wrong.
    std::lock_guard<std::mutex> lock(m_lock);
    const auto account = m_passwords.find(user);
    if (account == m_passwords.end()) return Refusal::UnknownUser;
    if (account->second != oldPassword) return Refusal::WrongPassword;
    // The order of the tests decides the reason given. An unprintable character is reported as
    // Length too, and a new password equal to the old one gets Same only if it passes this rule
    // first.
    if (newPassword.size() < kShortest || newPassword.size() > kLongest || !Printable(newPassword))
        return Refusal::Length;
    if (newPassword == oldPassword) return Refusal::Same;
    account->second = newPassword;
    return Refusal::None;
}

bool WebAccounts::Matches(const std::string& user, const std::string& password) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto account = m_passwords.find(user);
    return account != m_passwords.end() && account->second == password;
}

std::string ChangePasswordUser(const std::string& s) {
    const std::string marker = "/id/";
    const size_t at = s.find(marker);
    if (at == std::string::npos) return {};
    const size_t from = at + marker.size();
    // "/index/api/index/id/demo/rnd/5" gives "demo". With no slash after the user, find returns
    // npos and the count is still larger than what remains, so substr takes the rest.
    return s.substr(from, s.find('/', from) - from);
}

HttpReply ChangePasswordPage(const std::string& user, bool fillInLogin) {
    // Filtered once, up front, because the name goes both into a quoted script string and into the
    // markup.
    const std::string account = ServicePageText(user);
    // The script counts characters but does not test for printable ones, so six Chinese characters
    // pass here and are refused by the service with "length". An unknown code or a failed request
    // shows WHY.failed.
    const std::string script =
        "<script>var USER='" + account + "';var PATH='" + kChangePasswordPath +
        "';"
        "var WHY={user:'没有这个账号',old:'原密码不正确',length:'新密码应为6到16个字符',"
        "same:'新密码不能与原密码相同',differ:'两次输入的新密码不一致',failed:'修改未完成，请稍后再试'};"
        "function say(text,done){document.getElementById('status').textContent=text;"
        "document.title=done?'密码已修改':'修改密码 - '+text}"
        "function change(){var o=field('oldpwd'),n=field('newpwd');"
        "if(n!=field('confirm')){say(WHY.differ);return}"
        "if(n.length<6||n.length>16){say(WHY.length);return}"
        "fetch(PATH,{method:'POST',headers:{'Content-Type':'application/x-www-form-urlencoded'},"
        "body:'user='+encodeURIComponent(USER)+'&old='+encodeURIComponent(o)+'&new='+encodeURIComponent(n)})"
        ".then(function(r){return "
        "r.json()}).then(function(a){if(a.ok){say('密码已修改，下次登录请使用新密码。',true);" +
        std::string(fillInLogin ? "host({msg:1129,user:USER,password:n});" : "") +
        "}else say(WHY[a.why]||WHY.failed)}).catch(function(){say(WHY.failed)})}"
        "document.addEventListener('keydown',function(e){if(e.key=='Enter')change()})</script>";
    const std::string body =
        "<label style=\"top:60px\">账号</label><span style=\"position:absolute;left:110px;top:60px\">" +
        account +
        "</span>"
        "<label style=\"top:96px\">原密码</label><input id=\"oldpwd\" type=\"password\" style=\"top:92px\">"
        "<label style=\"top:132px\">新密码</label><input id=\"newpwd\" type=\"password\" style=\"top:128px\">"
        "<label style=\"top:168px\">确认新密码</label><input id=\"confirm\" type=\"password\" "
        "style=\"top:164px\">"
        "<button id=\"change\" style=\"left:16px;top:204px;width:120px\" "
        "onclick=\"change()\">确认修改</button>"
        "<button id=\"close\" style=\"left:152px;top:204px;width:120px\" onclick=\"host({msg:1126})\">关闭"
        "</button><p id=\"status\" style=\"position:absolute;left:0;top:250px\"></p>" +
        script;
    return HttpReply{200, GbkServicePageHtml("修改密码", body), "text/html; charset=gbk"};
}

void InstallPasswordChange(HttpServer& server, std::shared_ptr<WebAccounts> accounts) {
    // The handler holds its own shared_ptr, so the accounts live at least as long as the route.
    server.Route(kChangePasswordPath, [accounts = std::move(accounts)](const HttpRequestInfo& request) {
        if (request.method != "POST") return HttpReply{405, "POST only", "text/plain"};
        // An absent field reads as "". Refusals are also sent with status 200, since the script
        // parses the JSON and goes by "ok", not by the status.
        const WebAccounts::Refusal refusal = accounts->Change(
            FormField(request.body, "user"), FormField(request.body, "old"), FormField(request.body, "new"));
        const std::string answer = refusal == WebAccounts::Refusal::None
                                       ? "{\"ok\":1}"
                                       : std::string("{\"ok\":0,\"why\":\"") + Why(refusal) + "\"}";
        return HttpReply{200, answer, "application/json"};
    });
}

}  // namespace quotesim
