// The web service's login and account pages: what each one offers the terminal through the page
// bridge (fill in, remember, close the pop-up), by page kind; the change-password page and the
// service's answers to it.
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PasswordPage.h"
#include "tools/quotesim/WebPages.h"

#include "src/mktdesk/MktdeskResources.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

namespace {

TEST(WebPagesTest, LoginAndAccountPagesOfferTheirRequests) {
    quotesim::HttpServer http;
    quotesim::InstallWebPages(http);
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    struct Case {
        const char* query;
        const char* title;  // GBK, as the page is
        bool closes;        // offers 1126
    };
    for (const Case& c : {Case{"/index/user/login/theme/rwpm", "行情终端登录", false},
                          Case{"/index/page/kind/27&uid=u1", "忘记密码", true},
                          Case{"/index/page/kind/73", "三秒注册", true}}) {
        SCOPED_TRACE(c.query);
        auto reply = client.Get(std::string("/zhongduan/index.php?s=") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find(c.title), std::string::npos);
        EXPECT_NE(reply->body.find("msg:1129"), std::string::npos);
        EXPECT_NE(reply->body.find("msg:1147"), std::string::npos);
        EXPECT_EQ(reply->body.find("msg:1126") != std::string::npos, c.closes);
    }
    // The contact page (kind 69) and a plain information page; the server keeps every query.
    for (const Case& c : {Case{"/index/page/kind/69&uid=u1", "联系我们", true},
                          Case{"/index/page/kind/5&uid=u1", "资讯页面", false}}) {
        SCOPED_TRACE(c.query);
        auto reply = client.Get(std::string("/zhongduan/index.php?s=") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find(c.title), std::string::npos);
        EXPECT_EQ(reply->body.find("msg:1126") != std::string::npos, c.closes);
    }
    const auto requests = http.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().query, "s=/index/page/kind/5&uid=u1");
    // The contact page gives the support number the terminal's menu bar shows.
    auto contact = client.Get("/zhongduan/index.php?s=/index/page/kind/69&uid=u1");
    ASSERT_TRUE(contact);
    EXPECT_NE(contact->body.find(mktdesk::kSupportTelephone), std::string::npos) << contact->body;
}

// The 修改密码 pages (the login dialogs' kind 7 and the 帮助 menu's address) ask for the old
// password and the new one twice, send them to the service and close their pop-up; the login
// dialogs' one also hands a changed password to the dialog.
TEST(WebPagesTest, TheChangePasswordPagesAskForTheOldAndTheNewPassword) {
    quotesim::HttpServer http;
    quotesim::InstallWebPages(http);
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    struct Case {
        const char* query;
        bool fillsInTheLogin;
    };
    for (const Case& c : {Case{"/index/page/kind/7&uid=demo", true},
                          Case{"/index/api/index/id/demo/rnd/t1/resetPwd/t1", false}}) {
        SCOPED_TRACE(c.query);
        auto reply = client.Get(std::string("/zhongduan/index.php?s=") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        for (const char* part :
             {"<title>修改密码</title>", "id=\"oldpwd\"", "id=\"newpwd\"", "id=\"confirm\"", "确认修改",
              quotesim::kChangePasswordPath, "msg:1126", "USER='demo'"})
            EXPECT_NE(reply->body.find(part), std::string::npos) << part;
        EXPECT_EQ(reply->body.find("msg:1129") != std::string::npos, c.fillsInTheLogin);
        EXPECT_EQ(reply->body.find("msg:1147"), std::string::npos);
    }
    // A user id that is no plain name never reaches the page's script.
    auto odd = client.Get("/zhongduan/index.php?s=/index/api/index/id/a'%3Cb/rnd/t/resetPwd/t");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->body.find("a'"), std::string::npos);
}

// The service changes a password only for the account's right old password and a new one of 6
// to 16 printable characters other than the old one; the old one is then refused.
TEST(WebPagesTest, TheServiceChangesAPasswordOnlyForTheRightOldOne) {
    quotesim::HttpServer http;
    const std::shared_ptr<quotesim::WebAccounts> accounts = quotesim::InstallWebPages(http);
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    struct Case {
        const char* body;
        const char* answer;
    };
    for (const Case& c : {Case{"user=nobody&old=demo123&new=abcdef", "{\"ok\":0,\"why\":\"user\"}"},
                          Case{"user=demo&old=wrong1&new=abcdef", "{\"ok\":0,\"why\":\"old\"}"},
                          Case{"user=demo&old=demo123&new=abc", "{\"ok\":0,\"why\":\"length\"}"},
                          Case{"user=demo&old=demo123&new=a%20bcdef", "{\"ok\":0,\"why\":\"length\"}"},
                          Case{"user=demo&old=demo123&new=demo123", "{\"ok\":0,\"why\":\"same\"}"},
                          Case{"user=demo&old=demo123&new=n%26w%2B1234", "{\"ok\":1}"},
                          Case{"user=demo&old=demo123&new=abcdef", "{\"ok\":0,\"why\":\"old\"}"}}) {
        SCOPED_TRACE(c.body);
        auto reply = client.Post(quotesim::kChangePasswordPath, c.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, c.answer);
    }
    EXPECT_TRUE(accounts->Matches("demo", "n&w+1234"));
    EXPECT_FALSE(accounts->Matches("demo", "demo123"));
    auto get = client.Get(quotesim::kChangePasswordPath);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
}

}  // namespace
