#pragma once
// The web service's own news: the day's articles written from the market as it stands (the
// indices' moves, the day's strongest and weakest shares, the blocks, the companies' reports),
// dated on the trade date from 07:30 and out as the market clock passes them. The news pages,
// the information bar's ticker and the article pages all take them from here, so a headline
// and its article agree wherever the terminal shows them.
//
// Texts are UTF-8. Every article has its page at ArticlePath(id); ArticleHtml writes it in the
// service's page look (ContentPages.h).

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class Market;

struct NewsArticle {
    int id = 0;
    std::string category;  // "要闻", "公司", "行业", "研报", "公告", "港股", ... (UTF-8)
    std::string title;     // UTF-8
    std::string source;    // UTF-8
    int64_t time = 0;      // seconds since 1970 (Shanghai time of the trade date)
    std::vector<std::string> paragraphs;  // UTF-8
    uint32_t stockId = 0;                 // the share the article is about, 0 for none
};

// The articles of the market's trade date out at its clock, newest first. Call without the
// market's lock held (it takes it).
std::vector<NewsArticle> MarketNews(const Market& market);
// The article of an id among them; null when there is none.
const NewsArticle* FindArticle(const std::vector<NewsArticle>& news, int id);
// "/zhongduan/news/<id>.html".
std::string ArticlePath(int id);
// Seconds since 1970 of a Shanghai time of a yyyymmdd date, and that time as "MM-DD hh:mm".
int64_t ShanghaiTime(uint32_t yyyymmdd, int hour, int minute);
std::string ShortDateTime(int64_t time);

}  // namespace quotesim
