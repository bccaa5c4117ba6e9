// The web service's login and account pages: what each one offers the terminal through the page
// bridge (fill in, remember, close the pop-up), by page kind.
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/WebPages.h"

#include "src/mktdesk/MktdeskResources.h"

#include <gtest/gtest.h>
#include <httplib.h>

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
    for (const Case& c :
         {Case{"/index/user/login/theme/rwpm", "行情终端登录", false},
          Case{"/index/page/kind/7&uid=u1", "修改密码", true},
          Case{"/index/page/kind/27&uid=u1", "忘记密码", true}, Case{"/index/page/kind/73", "三秒注册", true},
          Case{"/index/api/index/id/u1/rnd/t/resetPwd/t", "修改密码", true}}) {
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

}  // namespace
