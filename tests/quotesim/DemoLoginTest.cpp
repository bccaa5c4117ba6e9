// The demonstration sign-in: the web login page signs in by itself, other pages are unchanged.

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/DemoLogin.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

constexpr const char* kAutoLogin = "addEventListener('load',function(){login()})";

std::string Get(const quotesim::HttpServer& server, const std::string& target) {
    httplib::Client client("127.0.0.1", server.Port());
    auto result = client.Get(target);
    return result && result->status == 200 ? result->body : std::string("<failed>");
}

TEST(DemoLogin, OnlyTheLoginPageSignsInByItself) {
    quotesim::Market market{1, 20};
    quotesim::HttpServer plain;
    quotesim::InstallHttpRoutes(plain, market);
    quotesim::HttpServer demo;
    quotesim::InstallHttpRoutes(demo, market);
    quotesim::InstallDemoLogin(demo);
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(demo.Start());

    const std::string login = "/zhongduan/index.php?s=/index/user/login/theme/rwpm";
    const std::string page = Get(demo, login);
    EXPECT_NE(page.find(kAutoLogin), std::string::npos) << page;
    EXPECT_NE(page.find("function login()"), std::string::npos);
    EXPECT_EQ(Get(plain, login).find(kAutoLogin), std::string::npos);

    const std::string other = "/zhongduan/index.php?s=/index/page/kind/73&uid=demo";
    EXPECT_EQ(Get(demo, other), Get(plain, other));
    EXPECT_EQ(Get(demo, other).find(kAutoLogin), std::string::npos);
}

TEST(DemoLogin, LoginQueries) {
    struct Case {
        const char* query;
        bool login;
    };
    const Case cases[] = {
        {"s=/index/user/login", true},     {"s=/index/user/login/theme/rwpm", true},
        {"x=1&s=/index/user/login", true}, {"s=/index/page/kind/7", false},
        {"q=s=/index/user/login", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(quotesim::IsLoginPageQuery(c.query), c.login) << c.query;
}

}  // namespace
