// The web service's content pages as the terminal's web views ask for them: every address of the
// menus, the tool bar and the pop-up panes answers with a page of its own, made of the market's
// data, in the bridge's conventions; the news ticker, its articles, the pop-up messages and the
// information mine's texts read as news, not as placeholders.
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/HotNews.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/NewsCorpus.h"
#include "tools/quotesim/NewsList.h"
#include "tools/quotesim/PopMessages.h"

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using quotesim::Utf8;

// A percent-encoded UTF-8 key, as the terminal's web views put it into the address.
std::string KeyQuery(std::u8string_view key) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "/zhongduan/index.php?s=/index/page/key/";
    for (char8_t c : key) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

class ContentPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        market = std::make_unique<quotesim::Market>(1, 300);
        market->SetClock(20240105, 1400);
        http = std::make_unique<quotesim::HttpServer>();
        // The routes the quotesim program serves.
        quotesim::InstallHttpRoutes(*http, *market);
        ASSERT_TRUE(http->Start());
    }
    static void TearDownTestSuite() {
        http.reset();
        market.reset();
    }

    static httplib::Result Get(const std::string& address) {
        httplib::Client client("127.0.0.1", http->Port());
        return client.Get(address);
    }
    // The names of the shares of the market, UTF-8.
    static std::vector<std::string> ShareNames() {
        std::vector<std::string> names;
        std::lock_guard<std::mutex> lock(market->Mutex());
        for (const quotesim::SimStock& s : market->Stocks())
            if (!s.isIndex && s.market != quotesim::Exchange::Sector)
                names.push_back(platform::GbkToUtf8(s.name));
        return names;
    }
    static bool NamesAShare(const std::string& page) {
        for (const std::string& name : ShareNames())
            if (page.find(name) != std::string::npos) return true;
        return false;
    }

    static inline std::unique_ptr<quotesim::Market> market;
    static inline std::unique_ptr<quotesim::HttpServer> http;
};

TEST_F(ContentPagesTest, EveryPageTheTerminalAsksForHasContentOfItsOwn) {
    struct Case {
        std::string address;
        std::u8string_view title;
        bool shares;    // lists shares of the market, each opening its chart through the bridge
        bool articles;  // lists the day's articles, each a link to its page
    };
    const Case cases[] = {
        // The pop-up panes of the 特色 menu and the account pane.
        {"/zhongduan/index.php?s=/index/page/kind/5&uid=demo", u8"热点渗透", true, false},
        {"/zhongduan/index.php?s=/index/page/kind/4&uid=demo", u8"形态选股", true, false},
        {"/zhongduan/index.php?s=/index/page/kind/8&uid=demo", u8"资讯快递", false, true},
        {"/zhongduan/index.php?s=/index/page/kind/9&uid=demo", u8"帐号信息", false, false},
        {"/auction/monitor.html", u8"竞价监控", true, false},
        // The pages of the child view by page key: 资讯 menu, tool bar, further views.
        {KeyQuery(u8"资讯中心"), u8"资讯中心", false, true},
        {KeyQuery(u8"资讯精选"), u8"资讯精选", false, true},
        {KeyQuery(u8"行情直播"), u8"行情直播", true, false},
        {KeyQuery(u8"深度资料"), u8"深度资料", true, false},
        {KeyQuery(u8"龙虎榜单"), u8"龙虎榜单", true, false},
        {KeyQuery(u8"主力动向"), u8"主力动向", true, false},
        {KeyQuery(u8"融资融券"), u8"融资融券", true, false},
        {KeyQuery(u8"限售解禁"), u8"限售解禁", true, false},
        {KeyQuery(u8"持股变动"), u8"持股变动", true, false},
        {KeyQuery(u8"Quorix操盘策略"), u8"Quorix操盘策略", true, false},
        {KeyQuery(u8"今日焦点"), u8"今日焦点", false, true},
        {KeyQuery(u8"公告速递"), u8"公告速递", false, true},
        {KeyQuery(u8"页面浏览"), u8"最新活动", false, false},
        {KeyQuery(u8"新的栏目"), u8"新的栏目", false, true},  // a key the service does not know
        // The personal page (个人中心), the diagnosis pages, the service's home page.
        {"/zhongduan/index.php?s=/Index/index/index/id/demo/rnd/tkdemo", u8"个人中心", true, true},
        {"/zhongduan/index.php/index/api/index/zhengu/1000?id=demo&rnd=tk", u8"智能诊股", false, false},
        {"/zhongduan/index.php/index/api/index/jietao/1000?id=demo&rnd=tk", u8"解套策略", false, false},
        {"/", u8"行情终端官方网站", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto reply = Get(c.address);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
        const std::string& page = reply->body;
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(page.find("<h1>" + Utf8(c.title) + "</h1>"), std::string::npos);
        // Nothing of the placeholder, nothing from outside.
        EXPECT_EQ(page.find(Utf8(u8"模拟网页服务的页面")), std::string::npos);
        EXPECT_EQ(page.find("src=\"http"), std::string::npos);
        EXPECT_EQ(page.find("href=\"http"), std::string::npos);
        if (c.shares) {
            EXPECT_TRUE(NamesAShare(page));
            EXPECT_NE(page.find("onclick=\"openStock("), std::string::npos);
            EXPECT_NE(page.find("host({msg:1134,code:String(id)})"), std::string::npos);
        }
        if (c.articles) {
            EXPECT_NE(page.find("href=\"/zhongduan/news/"), std::string::npos);
        }
    }
}

TEST_F(ContentPagesTest, ArticlesOfTheListsAndTheTickerOpenOnTheirOwnPages) {
    const std::vector<quotesim::NewsArticle> news = quotesim::MarketNews(*market);
    ASSERT_GE(news.size(), 10u);
    // Out by 14:00 of the trade date, newest first, none later than the clock.
    const int64_t now = market->ClockUnixTime();
    for (size_t i = 0; i < news.size(); ++i) {
        EXPECT_LE(news[i].time, now);
        EXPECT_GE(news[i].time, quotesim::ShanghaiTime(20240105, 7, 30));
        if (i) {
            EXPECT_LE(news[i].time, news[i - 1].time);
        }
    }
    // The news list of 资讯精选 links each article; each article page shows its title and text.
    auto list = Get(KeyQuery(u8"资讯精选"));
    ASSERT_TRUE(list);
    for (const quotesim::NewsArticle& a : news) {
        SCOPED_TRACE(a.title);
        EXPECT_NE(list->body.find("href=\"" + quotesim::ArticlePath(a.id) + "\">" + a.title + "</a>"),
                  std::string::npos);
        auto page = Get(quotesim::ArticlePath(a.id));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->status, 200);
        EXPECT_NE(page->body.find("<h1>" + a.title + "</h1>"), std::string::npos);
        EXPECT_NE(page->body.find(a.paragraphs.front().substr(0, 30)), std::string::npos);
    }
    EXPECT_EQ(Get("/zhongduan/news/1.html")->status, 404);
    EXPECT_EQ(Get(quotesim::ArticlePath(news.front().id) + "x")->status, 404);

    // The information bar's ticker: the same articles, timed on the trade date.
    auto ticker = Get(std::string(quotesim::kNewsListPath) + "?bname=ttxw");
    ASSERT_TRUE(ticker);
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(ticker->body, root));
    const Json::Value& items = root["news_list"];
    ASSERT_EQ(items.size(), news.size());
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]["title"].asString(), news[i].title);
        EXPECT_EQ(items[i]["newstime"].asString(), std::to_string(news[i].time));
        EXPECT_EQ(items[i]["content_url"].asString(), quotesim::ArticlePath(news[i].id));
    }
}

TEST_F(ContentPagesTest, WhatARequestCarriesIsShownAsTextOnly) {
    // A key and a user id made of markup, percent-encoded.
    for (const std::string& address :
         {std::string("/zhongduan/index.php?s=/index/page/key/%3Cscript%3Ealert(1)%3C%2Fscript%3E%22"),
          std::string("/zhongduan/index.php?s=/Index/index/index/id/%3Cimg%20src%3Dx%3E/rnd/t")}) {
        SCOPED_TRACE(address);
        auto reply = Get(address);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body.find("<script>alert"), std::string::npos);
        EXPECT_EQ(reply->body.find("<img src"), std::string::npos);
    }
    auto key = Get("/zhongduan/index.php?s=/index/page/key/%3Cb%3E");
    EXPECT_NE(key->body.find("<h1>&lt;b&gt;</h1>"), std::string::npos);
    // A code the diagnosis page does not know (or that is no code) falls back to a listed share.
    auto diagnosis = Get("/zhongduan/index.php/index/api/index/zhengu/1000?code=%3Cx%3E");
    EXPECT_EQ(diagnosis->body.find("<x>"), std::string::npos);
    EXPECT_TRUE(NamesAShare(diagnosis->body));
}

TEST(PopMessagesService, MessagesKeepComingWithTheClockAndTheirPagesShowThem) {
    int64_t clock = 1765760000 + 600 * 9 + 5;  // the tenth message is out
    quotesim::PopMessageOptions options;
    options.timeStep = 600;
    options.now = [&clock] { return clock; };
    EXPECT_EQ(quotesim::NewestPopMessage(options), 10);
    quotesim::HttpServer http;
    quotesim::InstallPopMessages(http, options);
    ASSERT_TRUE(http.Start());
    httplib::Client client("127.0.0.1", http.Port());
    auto ids = [&](int after) {
        auto reply = client.Get(std::string(quotesim::kPopMessagePath) + "?id=" + std::to_string(after));
        Json::Value root;
        EXPECT_TRUE(reply && Json::Reader().parse(reply->body, root));
        std::vector<int> out;
        for (const Json::Value& m : root["news_list"]) out.push_back(std::stoi(m["id"].asString()));
        return out;
    };
    EXPECT_EQ(ids(0), (std::vector<int>{10, 9, 8}));  // the three newest
    EXPECT_EQ(ids(10), std::vector<int>{});           // a terminal that has seen the newest
    clock += 600;                                     // ten minutes later: the next one
    EXPECT_EQ(ids(10), std::vector<int>{11});

    // A message's page: its title and text, not its address.
    auto page = client.Get("/zhongduan/msg/11.html");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(Utf8(u8"<h1>系统维护通知</h1>")), std::string::npos);
    EXPECT_NE(page->body.find(Utf8(u8"本周六晚间将进行系统维护")), std::string::npos);
    EXPECT_EQ(page->body.find("/zhongduan/msg/11.html"), std::string::npos);
    EXPECT_EQ(client.Get("/zhongduan/msg/12.html")->status, 404);  // not out yet
    // The page of the message window before any message: the recent ones, linked.
    auto recent =
        client.Get("/zhongduan/index.php/index/api/xms_new_content?prd=0&comp=0&lib=demo&tm=0&id=0");
    ASSERT_TRUE(recent);
    EXPECT_NE(recent->body.find("href=\"/zhongduan/msg/11.html\""), std::string::npos);
    EXPECT_NE(recent->body.find("href=\"/zhongduan/msg/9.html\""), std::string::npos);
}

TEST(HotNewsTexts, AnItemsTextOpensWithItsHeadlineAndItsDate) {
    for (const quotesim::HotNewsRow& row : quotesim::HotNewsRows("600000", 20240105)) {
        SCOPED_TRACE(row.title);
        const std::string date = row.when.substr(0, 4) + row.when.substr(5, 2) + row.when.substr(8, 2);
        const std::string text = quotesim::HotNewsContent(row.obId, date);
        const std::string head = text.substr(0, text.find("\r\n"));
        EXPECT_EQ(head, row.title);
        const std::string shown = row.when.substr(0, 4) + "年" + row.when.substr(5, 2) + "月" +
                                  row.when.substr(8, 2) + "日 " + row.when.substr(11, 5);
        EXPECT_EQ(text.find(shown), head.size() + 2);
        EXPECT_EQ(text.find("资讯编号"), std::string::npos);
    }
    // A Shenzhen share's item is its own, not the Shanghai share's of the same last digits.
    EXPECT_NE(quotesim::HotNewsRows("000001", 20240105)[0].obId,
              quotesim::HotNewsRows("600001", 20240105)[0].obId);
}

}  // namespace
