/*
 * Renders the service's HTML pages afresh from the market for each request. A page function takes
 * a Snapshot, a copy made under the market's lock, then ranks or filters its rows, builds a body
 * from the shared table and card helpers and wraps it with Page. Requests arrive through the
 * routes of InstallContentPages or through ServiceContentPage, which picks a page by key or kind.
 * Figures the market doesn't hold, such as seat trades or margin balances, are computed from a
 * share's amount and id, so they need no stored state.
 */
#include "tools/quotesim/ContentPages.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/NewsCorpus.h"
#include "tools/quotesim/PoolDatabases.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace quotesim {

namespace {

// The look of every page: the terminal's black, red for up, green for down, yellow headings.
constexpr std::u8string_view kStyle =
    u8"<style>"
    u8"body{margin:0;background:#07090d;color:#d7dce4;font:14px 'WenQuanYi Micro Hei',sans-serif}"
    u8"header{background:#161b24;border-bottom:2px solid #b8141f;padding:8px 16px}"
    u8"h1{font-size:18px;margin:0;color:#ffd200;display:inline-block}"
    u8"header .when{float:right;color:#8c96a5;font-size:12px;margin-top:4px}"
    u8"nav{padding:6px 16px;background:#10141b;border-bottom:1px solid #262d3a}"
    u8"nav a{color:#9fb3cc;margin-right:14px;text-decoration:none}nav a.on{color:#ffd200}"
    u8"main{padding:8px 16px}h2{font-size:15px;color:#ffd200;margin:14px 0 6px}"
    u8"table{border-collapse:collapse;width:100%}"
    u8"th{color:#8c96a5;font-weight:normal;text-align:right;padding:4px 8px;border-bottom:1px solid #262d3a}"
    u8"td{text-align:right;padding:4px 8px;border-bottom:1px solid #151a22}"
    u8"th:first-child,td:first-child,th.l,td.l{text-align:left}"
    u8"tr.row:hover{background:#1a2230;cursor:pointer}"
    u8".up{color:#ff4444}.down{color:#22cc66}.flat{color:#d7dce4}.code{color:#e8c15a}"
    u8".news{list-style:none;margin:0;padding:0}"
    u8".news li{padding:6px 0;border-bottom:1px solid #151a22}"
    u8".news a{color:#d7dce4;text-decoration:none}.news a:hover{color:#ffd200}"
    u8".news .t{color:#8c96a5;margin-right:12px;font-size:12px}"
    u8".tag{color:#07090d;background:#e8c15a;border-radius:2px;padding:0 4px;margin-right:8px;font-size:12px}"
    u8".card{display:inline-block;vertical-align:top;background:#10141b;border:1px solid #262d3a;"
    u8"padding:8px 12px;margin:0 10px 10px 0;min-width:170px}"
    u8".card .n{color:#8c96a5;font-size:12px}.card .v{font-size:20px}"
    u8"p{line-height:1.7}.note{color:#8c96a5;font-size:12px}"
    u8"button,input{background:#1a2230;color:#d7dce4;border:1px solid #3a4556;padding:4px 10px}"
    u8"</style>";

// The page bridge's helpers: a share to the chart page, a page to the web view.
constexpr std::u8string_view kScript =
    u8"<script>"
    u8"function host(m){var h=window.webkit&&window.webkit.messageHandlers&&"
    u8"window.webkit.messageHandlers.mktdesk;if(h)h.postMessage(JSON.stringify(m));}"
    u8"function openStock(id){host({msg:1134,code:String(id)});}"
    u8"function openPage(url,title){host({msg:1148,kind:0,url:url,title:title});}"
    u8"</script>";

HttpReply Html(std::string body) {
    return HttpReply{200, std::move(body), "text/html; charset=utf-8"};
}

// Text written with u8 has a character type of its own and can't be joined to a std::string
// directly, so page wording passes through here.
std::string U(std::u8string_view text) {
    return Utf8(text);
}

// Text beyond the buffer's 47 characters would be cut, not overrun it.
std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Only a gain needs its sign added, as a loss brings its own minus: 1.5 becomes +1.50% and zero
// 0.00%.
std::string Pct(double value) {
    return (value > 0 ? "+" : "") + Fixed(value, 2) + "%";
}

// The band around zero matches the two decimals shown: a change of 0.004 prints as 0.00 and stays
// neutral instead of turning red.
const char* Tone(double change) {
    return change > 0.005 ? "up" : change < -0.005 ? "down" : "flat";
}

// A share of the market as the pages show it.
struct Row {
    // The market's stock id, which openStock sends to the terminal; several pages also derive
    // their made-up figures from its remainders.
    uint32_t id = 0;
    Exchange exchange = Exchange::Shanghai;
    std::string code;
    std::string name;  // UTF-8
    float prevClose = 0, open = 0, high = 0, low = 0, last = 0;
    double amount = 0;
    double lots = 0;
    std::string industry, region, conceptName;  // UTF-8
    // Without reports unless the snapshot was taken with companies.
    SimCompany company;
    // In percent, and 0 without a previous close: 10.00 to 10.25 is 2.5.
    double Change() const { return prevClose > 0 ? (last - prevClose) / prevClose * 100.0 : 0.0; }
    double OpenChange() const { return prevClose > 0 ? (open - prevClose) / prevClose * 100.0 : 0.0; }
};

// The pages' sorted lists are pointers into these vectors, so a snapshot must stay alive and
// unchanged until its page is built.
struct Snapshot {
    uint32_t date = 0;
    uint32_t clock = 0;  // hhmmss
    int64_t unixTime = 0;
    std::vector<Row> indices;  // the main indices of both exchanges
    std::vector<Row> shares;   // A shares and the boards, no index and no sector
};

// What the pages read of the market, taken at once under its lock. Companies only when asked
// (they take a little longer to make).
Snapshot Take(const Market& market, bool companies = false) {
    Snapshot out;
    // One lock covers the date, clock and prices, so a page shows a single moment. It is released
    // on return; a page function that needs it again must lock after Take, since a std::mutex
    // can't be locked twice by one thread.
    std::lock_guard<std::mutex> lock(market.Mutex());
    out.date = market.TradeDate();
    out.clock = market.ClockTime();
    out.unixTime = market.ClockUnixTime();
    // Built once for all stocks, because PlacementOf would rebuild the map for each.
    const auto placements = Placements(market);
    for (const SimStock& s : market.Stocks()) {
        // Sector indices are blocks and not shares; left in, they would appear among the main
        // indices or the rankings.
        if (s.market == Exchange::Sector) continue;
        Row r;
        r.id = s.id;
        r.exchange = s.market;
        r.code = s.codeText;
        r.name = platform::GbkToUtf8(s.name);
        r.prevClose = s.prevClose;
        r.open = s.open;
        r.high = s.high;
        r.low = s.low;
        r.last = s.last;
        r.amount = s.amount;
        r.lots = LotsOf(s, static_cast<double>(s.volume));
        // Indices leave the loop here, without a placement or a company.
        if (s.isIndex) {
            out.indices.push_back(std::move(r));
            continue;
        }
        auto it = placements.find(s.id);
        if (it != placements.end()) {
            r.industry = platform::GbkToUtf8(it->second.industry);
            r.region = platform::GbkToUtf8(it->second.region);
            r.conceptName = platform::GbkToUtf8(it->second.conceptName);
        }
        if (companies) r.company = CompanyOf(s);
        out.shares.push_back(std::move(r));
    }
    return out;
}

// Date 20140520 and clock 93105 give 2014-05-20 09:31. LivePage cuts the time out at character 11,
// so the layout has to stay.
std::string Clock(const Snapshot& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", s.date / 10000, s.date / 100 % 100,
                  s.date % 100, s.clock / 10000, s.clock / 100 % 100);
    return text;
}

// The navigation bar of the service's pages; `on` is the key of the page shown.
std::string Nav(const std::string& on) {
    // The keys double as link text and page names. Each must be known to KeyPage, or its link
    // falls back to the day's news.
    static const std::u8string_view kKeys[] = {u8"资讯精选", u8"今日焦点", u8"行情直播", u8"深度资料",
                                               u8"龙虎榜单", u8"主力动向", u8"公告速递", u8"研报中心"};
    std::string nav = "<nav>";
    for (std::u8string_view key : kKeys) {
        const std::string k = U(key);
        // The mark for the current page needs an exact match, so an empty key or a page outside
        // the list highlights nothing.
        nav += "<a href=\"/zhongduan/index.php?s=/index/page/key/" + k + "\"" +
               (k == on ? " class=\"on\"" : "") + ">" + k + "</a>";
    }
    return nav + "</nav>";
}

// Only the title is escaped here. The other three parts go in as markup, so their callers escape
// any plain text first, and a title must arrive unescaped or its entities would show.
std::string Page(const std::string& title, const std::string& when, const std::string& nav,
                 const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + HtmlText(title) + "</title>" +
           U(kStyle) + U(kScript) + "</head><body><header><h1>" + HtmlText(title) +
           "</h1><span class=\"when\">" + when + "</span></header>" + nav + "<main>" + body +
           "</main></body></html>";
}

// A share's name and code, opening its chart page when clicked.
std::string StockCells(const Row& r) {
    return "<td class=\"l\"><span class=\"code\">" + r.code + "</span></td><td class=\"l\">" + r.name +
           "</td>";
}

// Leaves the table row open: the caller adds the cells and the closing tag.
std::string RowOpen(const Row& r) {
    return "<tr class=\"row\" onclick=\"openStock(" + std::to_string(r.id) + ")\">";
}

// The colour comes from the change, not from the price itself, so an opening price can be coloured
// by its own change.
std::string PriceCell(double value, double change) {
    return std::string("<td class=\"") + Tone(change) + "\">" + Fixed(value, 2) + "</td>";
}

std::string ChangeCell(double change) {
    return std::string("<td class=\"") + Tone(change) + "\">" + Pct(change) + "</td>";
}

// In units of 100 million yuan with two decimals: 123,456,789 shows as 1.23.
std::string Yi(double yuan) {
    return Fixed(yuan / 1e8, 2) + U(u8"亿");
}

// In units of 10,000 yuan without decimals: 1,234,567 shows as 123.
std::string Wan(double yuan) {
    return Fixed(yuan / 1e4, 0) + U(u8"万");
}

// The main indices as cards.
std::string IndexCards(const Snapshot& s) {
    // Takes the first four indices in the market's order, or fewer if there are fewer.
    std::string out;
    for (size_t i = 0; i < s.indices.size() && i < 4; ++i) {
        const Row& r = s.indices[i];
        out += "<div class=\"card\"><div class=\"n\">" + r.name + "</div><div class=\"v " + Tone(r.Change()) +
               "\">" + Fixed(r.last, 2) + "</div><div class=\"" + Tone(r.Change()) + "\">" + Pct(r.Change()) +
               " " + U(u8"成交") + Yi(r.amount) + "</div></div>";
    }
    return out;
}

// A table of shares: code, name, price, change, and the columns `extra` adds.
std::string ShareTable(const std::vector<const Row*>& rows, const std::vector<std::string>& extraTitles,
                       const std::function<std::string(const Row&)>& extra) {
    // The extra function must return exactly one cell for each extra title, or the columns shift
    // against their headings.
    std::string out = "<table><tr><th>" + U(u8"代码") + "</th><th class=\"l\">" + U(u8"名称") + "</th><th>" +
                      U(u8"现价") + "</th><th>" + U(u8"涨幅") + "</th>";
    for (const std::string& t : extraTitles) out += "<th>" + t + "</th>";
    out += "</tr>";
    for (const Row* r : rows)
        out += RowOpen(*r) + StockCells(*r) + PriceCell(r->last, r->Change()) + ChangeCell(r->Change()) +
               extra(*r) + "</tr>";
    return out + "</table><p class=\"note\">" + U(u8"点击一行，在终端中打开该股的分时走势。") + "</p>";
}

// Returns pointers into the given rows, so they must outlive the result; a temporary won't do.
// Despite its name, the comparison puts first whatever it calls less, so pages pass a greater-than
// to rank from the top.
std::vector<const Row*> Sorted(const std::vector<Row>& rows,
                               const std::function<bool(const Row&, const Row&)>& less, size_t count) {
    std::vector<const Row*> out;
    for (const Row& r : rows) out.push_back(&r);
    // The stable sort leaves equal rows in the market's order, so ties don't swap places when a
    // page reloads.
    std::stable_sort(out.begin(), out.end(), [&](const Row* a, const Row* b) { return less(*a, *b); });
    if (out.size() > count) out.resize(count);
    return out;
}

// ---- news --------------------------------------------------------------------------------------

std::string NewsList(const std::vector<NewsArticle>& news, const std::string& category) {
    std::string out = "<ul class=\"news\">";
    int shown = 0;
    for (const NewsArticle& a : news) {
        // An empty category lets all articles through; any other must match the article's exactly.
        if (!category.empty() && a.category != category) continue;
        out += "<li><span class=\"t\">" + ShortDateTime(a.time) + "</span><span class=\"tag\">" + a.category +
               "</span><a href=\"" + ArticlePath(a.id) + "\">" + HtmlText(a.title) + "</a></li>";
        ++shown;
    }
    // Keeps the list from being blank when the category has no article yet.
    if (shown == 0) out += "<li>" + U(u8"今日暂无该栏目的资讯，请稍后再来。") + "</li>";
    return out + "</ul>";
}

// A news page of a key: the categories the key stands for, else all of the day's news.
std::string NewsPage(const Market& market, const std::string& title, const std::string& category) {
    const Snapshot s = Take(market);
    // Called after Take has returned, so the market's lock isn't held here.
    const std::vector<NewsArticle> news = MarketNews(market);
    std::string body =
        "<h2>" + (category.empty() ? U(u8"今日资讯") : category) + "</h2>" + NewsList(news, category);
    // Index cards belong to the general news pages only; a category page goes straight to its
    // list.
    if (category.empty()) body = IndexCards(s) + body;
    return Page(title, Clock(s), Nav(title), body);
}

std::string ArticlePage(const NewsArticle& a) {
    std::string body = "<p class=\"note\">" + ShortDateTime(a.time) + U(u8"　来源：") + a.source +
                       U(u8"　栏目：") + a.category + "</p>";
    // Each paragraph is escaped on its own, so the paragraph tags around it remain markup.
    for (const std::string& p : a.paragraphs) body += "<p>" + HtmlText(p) + "</p>";
    // An id of 0 marks an article about no particular stock, which gets no button.
    if (a.stockId)
        body += "<p><button onclick=\"openStock(" + std::to_string(a.stockId) + ")\">" + U(u8"查看该股行情") +
                "</button></p>";
    body += "<p><a href=\"javascript:history.back()\" style=\"color:#9fb3cc\">" + U(u8"返回资讯列表") +
            "</a></p>";
    // The article's title goes in as it is, because Page escapes it.
    return Page(a.title, "", Nav(""), body);
}

// ---- market pages ------------------------------------------------------------------------------

std::string LivePage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    int rising = 0;
    // Counts strict gains only, so that the remainder in the text below covers falling and
    // unchanged shares together.
    for (const Row& r : s.shares) rising += r.Change() > 0 ? 1 : 0;
    auto best = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.Change() > b.Change(); }, 5);
    auto busiest = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.amount > b.amount; }, 5);
    std::string body = IndexCards(s);
    body += "<h2>" + U(u8"盘面直播") + "</h2><ul class=\"news\">";
    // Skips the ten characters of the date and the space after it, leaving hours and minutes.
    const std::string time = Clock(s).substr(11);
    body += "<li><span class=\"t\">" + time + "</span>" + U(u8"两市个股") + std::to_string(rising) +
            U(u8"只上涨，") + std::to_string(static_cast<int>(s.shares.size()) - rising) +
            U(u8"只下跌或平盘。") + "</li>";
    // The guards here and below cover a market without shares, where front() would have nothing to
    // return.
    if (!best.empty())
        body += "<li><span class=\"t\">" + time + "</span>" + best.front()->name + U(u8"领涨，涨幅") +
                Pct(best.front()->Change()) + U(u8"，所属") + best.front()->industry + U(u8"板块表现活跃。") +
                "</li>";
    if (!busiest.empty())
        body += "<li><span class=\"t\">" + time + "</span>" + busiest.front()->name +
                U(u8"成交最为活跃，成交额") + Yi(busiest.front()->amount) + U(u8"。") + "</li>";
    body += "</ul><h2>" + U(u8"涨幅居前") + "</h2>" +
            ShareTable(best, {U(u8"成交额")}, [](const Row& r) { return "<td>" + Yi(r.amount) + "</td>"; });
    body += "<h2>" + U(u8"成交活跃") + "</h2>" + ShareTable(busiest, {U(u8"成交额")}, [](const Row& r) {
                return "<td>" + Yi(r.amount) + "</td>";
            });
    // The broadcast goes on: the page fetches itself again every half minute.
    body += "<script>setTimeout(function(){location.reload()},30000)</script>";
    return Page(title, Clock(s), Nav(title), body);
}

std::string DeepDataPage(const Market& market, const std::string& title) {
    // Asks for companies, so the reports of all shares are built although 30 rows are shown; the
    // other market pages leave this out.
    const Snapshot s = Take(market, true);
    auto rows = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.amount > b.amount; }, 30);
    std::string body = "<h2>" + U(u8"主要公司财务摘要（最新报告期）") + "</h2>";
    body += ShareTable(
        rows,
        {U(u8"行业"), U(u8"总股本(万股)"), U(u8"每股收益"), U(u8"每股净资产"), U(u8"净资产收益率"),
         U(u8"毛利率")},
        [](const Row& r) {
            const SimReport* rep = r.company.reports.empty() ? nullptr : &r.company.reports.front();
            // Industry and five dashes fill the same six columns as a full row.
            if (!rep)
                return "<td class=\"l\">" + r.industry +
                       "</td><td>-</td><td>-</td><td>-</td><td>-</td><td>-</td>";
            return "<td class=\"l\">" + r.industry + "</td><td>" + Fixed(r.company.totalShares, 0) +
                   "</td><td>" + Fixed(rep->Eps(), 3) + "</td><td>" + Fixed(rep->BookPerShare(), 2) +
                   "</td><td>" + Fixed(rep->Roe(), 2) + "%</td><td>" + Fixed(rep->GrossMargin(), 2) +
                   "%</td>";
        });
    return Page(title, Clock(s), Nav(title), body);
}

std::string DragonTigerPage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    auto up = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.Change() > b.Change(); }, 10);
    // The same ranking with the comparison turned round, so the deepest fall comes first.
    auto down = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.Change() < b.Change(); }, 10);
    auto amountCols = [](const Row& r) {
        // The seats' buying and selling: shares of the day's amount, fixed by the code.
        const double buy = r.amount * (0.08 + (r.id % 7) * 0.01),
                     sell = r.amount * (0.05 + (r.id % 5) * 0.01);
        return "<td>" + Yi(r.amount) + "</td><td class=\"up\">" + Wan(buy) + "</td><td class=\"down\">" +
               Wan(sell) + "</td>";
    };
    const std::vector<std::string> cols = {U(u8"成交额"), U(u8"买入前五"), U(u8"卖出前五")};
    std::string body = "<h2>" + U(u8"涨幅偏离值居前") + "</h2>" + ShareTable(up, cols, amountCols);
    body += "<h2>" + U(u8"跌幅偏离值居前") + "</h2>" + ShareTable(down, cols, amountCols);
    return Page(title, Clock(s), Nav(title), body);
}

std::string MainForcePage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    // The main force's net buying follows the price's move and the amount.
    auto net = [](const Row& r) { return r.amount * r.Change() / 100.0 * 3.0; };
    auto in = Sorted(
        s.shares, [&](const Row& a, const Row& b) { return net(a) > net(b); }, 12);
    auto out = Sorted(
        s.shares, [&](const Row& a, const Row& b) { return net(a) < net(b); }, 12);
    // Uses the same net function as the two sorts, so the figures shown agree with the order of
    // the rows.
    auto cols = [&](const Row& r) {
        return std::string("<td class=\"") + Tone(net(r)) + "\">" + Wan(net(r)) + "</td><td>" + Yi(r.amount) +
               "</td>";
    };
    std::string body =
        "<h2>" + U(u8"主力净流入居前") + "</h2>" + ShareTable(in, {U(u8"主力净额"), U(u8"成交额")}, cols);
    body +=
        "<h2>" + U(u8"主力净流出居前") + "</h2>" + ShareTable(out, {U(u8"主力净额"), U(u8"成交额")}, cols);
    return Page(title, Clock(s), Nav(title), body);
}

std::string MarginPage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    auto rows = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.amount > b.amount; }, 20);
    std::string body = "<h2>" + U(u8"融资融券余额（前一交易日）") + "</h2>";
    body += ShareTable(rows, {U(u8"融资余额"), U(u8"融资买入"), U(u8"融券余量(股)")}, [](const Row& r) {
        // The balance is 2.5 to 4.9 times the day's amount and the buying 10% to 16% of it. Id
        // 1600000 leaves 7 by 9 and 0 by 4: 4.6 times and 10%.
        const double balance = r.amount * (2.5 + r.id % 9 * 0.3), bought = r.amount * (0.1 + r.id % 4 * 0.02);
        return "<td>" + Yi(balance) + "</td><td>" + Wan(bought) + "</td><td>" +
               std::to_string(10000 + r.id % 97 * 1300) + "</td>";
    });
    return Page(title, Clock(s), Nav(title), body);
}

std::string UnlockPage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    std::vector<const Row*> rows;
    // Picks by id, not by price, so the same shares are listed on each load: the first 15 in the
    // market's order whose remainder by 11 is 3.
    for (const Row& r : s.shares)
        if (r.id % 11 == 3 && rows.size() < 15) rows.push_back(&r);
    std::string body = "<h2>" + U(u8"近期限售股解禁") + "</h2>";
    body += ShareTable(rows, {U(u8"解禁日期"), U(u8"解禁数量(万股)"), U(u8"类型")}, [&s](const Row& r) {
        // One to twenty calendar days after the trade date. Counting in seconds carries over month
        // ends by itself: ten days after May 25 is June 4.
        const int64_t when = ShanghaiTime(s.date, 9, 30) + static_cast<int64_t>(1 + r.id % 20) * 86400;
        return "<td>" + ShortDateTime(when).substr(0, 5) + "</td><td>" +
               std::to_string(500 + r.id % 37 * 120) + "</td><td class=\"l\">" +
               (r.id % 2 ? U(u8"首发原股东限售") : U(u8"定向增发限售")) + "</td>";
    });
    return Page(title, Clock(s), Nav(title), body);
}

std::string HoldingChangesPage(const Market& market, const std::string& title) {
    const Snapshot s = Take(market);
    std::vector<const Row*> rows;
    // Another divisor and remainder than the unlock page's, so the two pages list different
    // selections.
    for (const Row& r : s.shares)
        if (r.id % 13 == 5 && rows.size() < 15) rows.push_back(&r);
    static const std::u8string_view kRoles[] = {u8"董事长", u8"总经理", u8"董事", u8"监事", u8"财务总监"};
    std::string body = "<h2>" + U(u8"董事、监事及高管持股变动") + "</h2>";
    body +=
        ShareTable(rows, {U(u8"变动人"), U(u8"职务"), U(u8"变动股数"), U(u8"成交均价")}, [](const Row& r) {
            // About one share in three is shown as a sale, with a negative count in the falling
            // colour.
            const bool sold = r.id % 3 == 0;
            // The count is turned into a signed long before the sign is applied; in the id's
            // unsigned type a minus would wrap round. Remainder 12 by 29 gives 5,000 + 18,000 =
            // 23,000.
            const long shares = (sold ? -1 : 1) * static_cast<long>(5000 + r.id % 29 * 1500);
            return "<td class=\"l\">" + U(u8"张") + U(r.id % 2 ? u8"明" : u8"华") + "</td><td class=\"l\">" +
                   U(kRoles[r.id % 5]) + "</td><td class=\"" + (sold ? "down" : "up") + "\">" +
                   std::to_string(shares) + "</td><td>" + Fixed(r.prevClose, 2) + "</td>";
        });
    return Page(title, Clock(s), Nav(title), body);
}

// The stocks of one of the selection pools, with a reason per model.
std::string PoolPage(const Market& market, const std::string& title, int kind, const std::string& heading) {
    const Snapshot s = Take(market);
    std::vector<PoolPick> picks;
    {
        // PoolPicks runs under the market's lock, taken here because Take has already given it
        // back. The snapshot's date is passed on so that the picks belong to the day shown.
        std::lock_guard<std::mutex> lock(market.Mutex());
        picks = PoolPicks(market, kind, static_cast<int>(s.date));
    }
    static const std::map<int, std::u8string_view> kPatterns = {
        {300, u8"普通共振"}, {301, u8"经典锤头"}, {302, u8"阴包阳"},   {303, u8"阳包阴"},
        {304, u8"秋影金波"}, {305, u8"好友反攻"}, {306, u8"十字星"},   {307, u8"早晨之星"},
        {308, u8"黄昏之星"}, {309, u8"牛市孕育"}, {310, u8"熊市孕育"}, {311, u8"曙光初现"},
        {312, u8"乌云盖顶"}, {313, u8"多头共振"}, {399, u8"多头共振"}};
    std::map<uint32_t, const PoolPick*> pickOf;
    std::vector<const Row*> rows;
    for (const PoolPick& p : picks) {
        // Turns a pick's code into a stock id: the digits after the first letter, plus 1,000,000
        // when that letter is A. A600000 becomes 1600000.
        const uint32_t id =
            static_cast<uint32_t>(std::atoi(p.obCode.c_str() + 1)) + (p.obCode[0] == 'A' ? 1000000u : 0u);
        // Rows keep the order of the picks, and a pick with no row among the shares is left out.
        for (const Row& r : s.shares)
            if (r.id == id) {
                rows.push_back(&r);
                // Points into picks, which must not change until the table is built. The lookup in
                // the cell function finds an entry for each row because both are filled here.
                pickOf[id] = &p;
            }
    }
    std::string body = "<h2>" + heading + "</h2>";
    body += ShareTable(rows, {U(u8"入选时间"), kind == 2 ? U(u8"形态") : U(u8"所属板块")}, [&](const Row& r) {
        const PoolPick* p = pickOf[r.id];
        char when[16];
        // The time is hours and minutes as one number: 935 prints as 09:35.
        std::snprintf(when, sizeof when, "%02d:%02d", p->time / 100, p->time % 100);
        // The concept is the preferred reason; the industry stands in for a share without one.
        std::string reason = r.conceptName.empty() ? r.industry : r.conceptName;
        if (kind == 2) {
            auto it = kPatterns.find(p->type);
            // A type outside the table still gets a pattern name, the same one as for 313 and 399.
            reason = it != kPatterns.end() ? U(it->second) : U(u8"多头共振");
        }
        return "<td>" + std::string(when) + "</td><td class=\"l\">" + reason + "</td>";
    });
    return Page(title, Clock(s), "", body);
}

std::string HotSpotsPage(const Market& market) {
    const Snapshot s = Take(market);
    struct Block {
        std::string name, kind;
        int members = 0, rising = 0;
        double sum = 0;
        const Row* leader = nullptr;
    };
    std::map<std::string, Block> blocks;
    auto count = [&](const std::string& name, const std::string& kind, const Row& r) {
        // A share without a concept or an industry adds nothing, so no nameless block arises.
        if (name.empty()) return;
        // Kind and name together form the key, so a concept and an industry of the same name stay
        // two blocks. A block is created and given its first member in one call, which is why
        // members is above zero and the leader set wherever they are used later.
        Block& b = blocks[kind + name];
        b.name = name;
        b.kind = kind;
        ++b.members;
        b.rising += r.Change() > 0 ? 1 : 0;
        b.sum += r.Change();
        // Only a strictly larger change takes the lead, so on a tie the share met first keeps it.
        if (!b.leader || r.Change() > b.leader->Change()) b.leader = &r;
    };
    for (const Row& r : s.shares) {
        count(r.conceptName, U(u8"概念"), r);
        count(r.industry, U(u8"行业"), r);
    }
    std::vector<const Block*> order;
    // Pointers to the map's values stay valid since nothing is added after this.
    for (const auto& [key, b] : blocks) order.push_back(&b);
    std::stable_sort(order.begin(), order.end(), [](const Block* a, const Block* b) {
        // Ranks by average change, so size alone doesn't win: 12 points over 4 members (3%) come
        // before 20 over 10 (2%).
        return a->sum / a->members > b->sum / b->members;
    });
    std::string body = "<h2>" + U(u8"今日热点板块") + "</h2><table><tr><th class=\"l\">" + U(u8"板块") +
                       "</th><th class=\"l\">" + U(u8"类别") + "</th><th>" + U(u8"平均涨幅") + "</th><th>" +
                       U(u8"上涨家数") + "</th><th class=\"l\">" + U(u8"领涨股") + "</th><th>" +
                       U(u8"领涨股涨幅") + "</th></tr>";
    for (size_t i = 0; i < order.size() && i < 15; ++i) {
        const Block& b = *order[i];
        const double avg = b.sum / b.members;
        // A block has no chart page here; its row opens the leading share instead.
        body += RowOpen(*b.leader) + "<td class=\"l\">" + b.name + "</td><td class=\"l\">" + b.kind +
                "</td>" + ChangeCell(avg) + "<td>" + std::to_string(b.rising) + "/" +
                std::to_string(b.members) + "</td><td class=\"l\">" + b.leader->name + "</td>" +
                ChangeCell(b.leader->Change()) + "</tr>";
    }
    body += "</table><p class=\"note\">" + U(u8"点击一行，在终端中打开该板块的领涨股。") + "</p>";
    return Page(U(u8"热点渗透"), Clock(s), "", body);
}

std::string AuctionPage(const Market& market) {
    const Snapshot s = Take(market);
    std::vector<const Row*> rows;
    // A share without an opening price has no auction result yet. Counting it would read as a fall
    // of 100%.
    for (const Row& r : s.shares)
        if (r.open > 0) rows.push_back(&r);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row* a, const Row* b) { return a->OpenChange() > b->OpenChange(); });
    auto table = [](const std::vector<const Row*>& list) {
        std::string out = "<table><tr><th>" + U(u8"代码") + "</th><th class=\"l\">" + U(u8"名称") +
                          "</th><th>" + U(u8"昨收") + "</th><th>" + U(u8"竞价开盘") + "</th><th>" +
                          U(u8"竞价涨幅") + "</th><th>" + U(u8"现价") + "</th><th>" + U(u8"涨幅") +
                          "</th></tr>";
        for (const Row* r : list)
            out += RowOpen(*r) + StockCells(*r) + "<td>" + Fixed(r->prevClose, 2) + "</td>" +
                   PriceCell(r->open, r->OpenChange()) + ChangeCell(r->OpenChange()) +
                   PriceCell(r->last, r->Change()) + ChangeCell(r->Change()) + "</tr>";
        return out + "</table>";
    };
    // The cut is limited to the rows there are, so the iterator can't pass the end in a small
    // market.
    std::vector<const Row*> high(rows.begin(),
                                 rows.begin() + static_cast<long>(std::min<size_t>(15, rows.size())));
    // Read from the back, which puts the lowest opening first. With fewer than 30 opened shares
    // some appear in both tables.
    std::vector<const Row*> low(rows.rbegin(),
                                rows.rbegin() + static_cast<long>(std::min<size_t>(15, rows.size())));
    int up = 0;
    for (const Row* r : rows) up += r->OpenChange() > 0 ? 1 : 0;
    std::string body = "<p>" + U(u8"集合竞价（9:15-9:25）高开") + std::to_string(up) + U(u8"只，低开或平开") +
                       std::to_string(static_cast<int>(rows.size()) - up) + U(u8"只。") + "</p>";
    body += "<h2>" + U(u8"竞价涨幅居前") + "</h2>" + table(high) + "<h2>" + U(u8"竞价跌幅居前") + "</h2>" +
            table(low);
    body += "<p class=\"note\">" + U(u8"点击一行，在终端中打开该股的分时走势。页面每分钟刷新。") + "</p>" +
            "<script>setTimeout(function(){location.reload()},60000)</script>";
    return Page(U(u8"竞价监控"), Clock(s), "", body);
}

std::string AccountPage(const std::string& user) {
    // The name may come from a request, so it is escaped before it enters the table; an empty one
    // shows as demo.
    const std::string name = user.empty() ? std::string("demo") : HtmlText(user);
    std::string body = "<table><tr><td class=\"l\">" + U(u8"用户名") + "</td><td class=\"l\">" + name +
                       "</td></tr><tr><td class=\"l\">" + U(u8"账户类型") + "</td><td class=\"l\">" +
                       U(u8"演示账户") + "</td></tr><tr><td class=\"l\">" + U(u8"行情权限") +
                       "</td><td class=\"l\">" + U(u8"沪深Level-1、贵金属") +
                       "</td></tr><tr><td class=\"l\">" + U(u8"有效期至") +
                       "</td><td class=\"l\">2099-12-31</td></tr></table><p><button "
                       "onclick=\"host({msg:1131,flag:1})\">" +
                       U(u8"进入个人中心") + "</button></p>";
    return Page(U(u8"帐号信息"), "", "", body);
}

// Shows the user named in the address above the index cards, the five best shares and six news
// items. The name alters only the greeting.
std::string PersonalPage(const Market& market, const std::string& user) {
    const Snapshot s = Take(market);
    const std::vector<NewsArticle> news = MarketNews(market);
    std::string body = "<p>" + U(u8"您好，") + (user.empty() ? std::string("demo") : HtmlText(user)) +
                       U(u8"！欢迎使用行情终端（演示账户）。") + "</p>";
    body += "<h2>" + U(u8"今日市场") + "</h2>" + IndexCards(s);
    auto best = Sorted(
        s.shares, [](const Row& a, const Row& b) { return a.Change() > b.Change(); }, 5);
    body += "<h2>" + U(u8"涨幅居前") + "</h2>" +
            ShareTable(best, {U(u8"成交额")}, [](const Row& r) { return "<td>" + Yi(r.amount) + "</td>"; });
    // Copies at most the first six articles, in the order MarketNews gives them, since NewsList
    // takes a whole list.
    std::vector<NewsArticle> top(news.begin(),
                                 news.begin() + static_cast<long>(std::min<size_t>(6, news.size())));
    body += "<h2>" + U(u8"最新资讯") + "</h2>" + NewsList(top, "");
    return Page(U(u8"个人中心"), Clock(s), Nav(""), body);
}

// 诊股 and 解套: one share (the code of the query, else the busiest) looked at from its prices.
std::string DiagnosisPage(const Market& market, const std::string& code, bool unwind) {
    const Snapshot s = Take(market);
    const Row* stock = nullptr;
    // Searches shares only, so the code of an index counts as not found.
    for (const Row& r : s.shares)
        if (r.code == code) stock = &r;
    // The busiest share stands in for an empty or unknown code. The sorted list is a temporary,
    // but the pointer taken from it leads into the snapshot and stays valid.
    if (!stock && !s.shares.empty())
        stock = Sorted(
                    s.shares, [](const Row& a, const Row& b) { return a.amount > b.amount; }, 1)
                    .front();
    const std::string title = unwind ? U(u8"解套策略") : U(u8"智能诊股");
    // A GET form sends just its own fields and drops the old query, so the id travels as a hidden
    // one.
    std::string body = "<form method=\"get\"><input type=\"hidden\" name=\"id\" value=\"demo\">" +
                       U(u8"股票代码 ") + "<input name=\"code\" maxlength=\"6\" value=\"" +
                       (stock ? stock->code : std::string()) + "\"> <button type=\"submit\">" +
                       (unwind ? U(u8"生成策略") : U(u8"诊断")) + "</button></form>";
    // An empty market still gets a page, with the form alone.
    if (!stock) return Page(title, Clock(s), "", body);
    // The day's spread against the previous close: high 10.50, low 9.90 and close 10.00 give 6%.
    const double range = stock->prevClose > 0 ? (stock->high - stock->low) / stock->prevClose * 100.0 : 0.0;
    // Starts at 60, adds four points for each percent of change and 0 to 14 by id, held within 30
    // to 95. A gain of 2.6% with a remainder of 10 scores 60 + 10 + 10 = 80; a 10% gain would make
    // 110 and is cut to 95.
    const int score =
        std::clamp(60 + static_cast<int>(stock->Change() * 4) + static_cast<int>(stock->id % 15), 30, 95);
    body += "<h2><span class=\"code\">" + stock->code + "</span> " + stock->name + "</h2>";
    body += "<div class=\"card\"><div class=\"n\">" + U(u8"现价") + "</div><div class=\"v " +
            Tone(stock->Change()) + "\">" + Fixed(stock->last, 2) + "</div><div class=\"" +
            Tone(stock->Change()) + "\">" + Pct(stock->Change()) +
            "</div></div><div class=\"card\"><div class=\"n\">" + U(u8"综合评分") +
            "</div><div class=\"v\">" + std::to_string(score) + "</div><div class=\"n\">" + U(u8"满分100") +
            "</div></div><div class=\"card\"><div "
            "class=\"n\">" +
            U(u8"今日振幅") + "</div><div class=\"v\">" + Fixed(range, 2) + "%</div></div>";
    if (unwind) {
        // The holder is assumed to have paid 15% above the previous close. With a close of 10.00
        // the cost is 11.50, a price of 10.00 means a loss of 13.04%, and the levels named are
        // 10.50 for selling and 9.20 for the stop.
        const double cost = stock->prevClose * 1.15;
        body += "<p>" + U(u8"以成本价") + Fixed(cost, 2) + U(u8"元计，当前亏损") +
                Fixed((cost - stock->last) / cost * 100.0, 2) + U(u8"%。建议在") + Fixed(stock->low, 2) +
                U(u8"元附近分批补仓以摊低成本，反弹至") + Fixed(stock->prevClose * 1.05, 2) +
                U(u8"元附近逐步减仓；若跌破") + Fixed(stock->prevClose * 0.92, 2) + U(u8"元，应严格止损。") +
                "</p>";
    } else {
        body += "<p>" + U(u8"技术面：") +
                (stock->Change() > 0 ? U(u8"股价位于昨收之上，短线走势偏强。")
                                     : U(u8"股价位于昨收之下，短线走势偏弱。")) +
                "</p><p>" + U(u8"资金面：今日成交") + Yi(stock->amount) + U(u8"，所属") + stock->industry +
                U(u8"板块。") + "</p>";
    }
    body += "<p><button onclick=\"openStock(" + std::to_string(stock->id) + ")\">" + U(u8"查看该股行情") +
            "</button></p><p class=\"note\">" +
            U(u8"以上内容由行情数据计算得出，仅供参考，不构成投资建议。") + "</p>";
    return Page(title, Clock(s), "", body);
}

std::string ActivitiesPage(const Market& market, const std::string& title) {
    // Needed only for the date and time in the heading; the activities are fixed text.
    const Snapshot s = Take(market);
    std::string body = "<h2>" + U(u8"最新活动") + "</h2><ul class=\"news\">";
    const std::u8string_view items[][2] = {
        {u8"一键选股全新上线", u8"技术面、基本面、热点三类策略，每日盘中更新。"},
        {u8"Level-2行情体验", u8"十档买卖盘与逐笔成交，登录即可体验。"},
        {u8"投资者教育月", u8"每晚八点直播讲解K线形态与指标用法。"}};
    for (const auto& item : items)
        body += "<li><span class=\"tag\">" + U(u8"活动") + "</span>" + U(item[0]) + U(u8"：") + U(item[1]) +
                "</li>";
    body += "</ul>";
    return Page(title, Clock(s), Nav(""), body);
}

// Links to two pages by key, so those keys must keep matching what KeyPage knows.
std::string HomePage(const Market& market) {
    const Snapshot s = Take(market);
    std::string body = "<h2>" + U(u8"行情终端") + "</h2><p>" +
                       U(u8"覆盖沪深两市与贵金属市场的行情分析终端：报价、分时与K线、指标公式、条件选股、"
                         u8"信息地雷和资讯服务。") +
                       "</p><h2>" + U(u8"今日市场") + "</h2>" + IndexCards(s) + "<h2>" + U(u8"服务") +
                       "</h2><ul class=\"news\"><li><a href=\"/zhongduan/index.php?s=/index/page/key/" +
                       U(u8"资讯精选") + "\">" + U(u8"资讯精选") +
                       "</a></li><li><a href=\"/zhongduan/index.php?s=/index/page/key/" + U(u8"行情直播") +
                       "\">" + U(u8"行情直播") + "</a></li><li>" + U(u8"客服电话：400-820-7777") +
                       "</li></ul>";
    return Page(U(u8"行情终端官方网站"), Clock(s), "", body);
}

// The page of a key (UTF-8): what each key of the terminal's views stands for.
std::string KeyPage(const Market& market, const std::string& key) {
    struct News {
        std::u8string_view key;
        std::u8string_view category;  // "" all
    };
    // Several keys may share a category, and an empty one means all news. A key found here is
    // answered before the market pages below are tried.
    static const News kNews[] = {{u8"资讯精选", u8""},     {u8"资讯中心", u8""},     {u8"今日焦点", u8"要闻"},
                                 {u8"行业资讯", u8"行业"}, {u8"港股资讯", u8"港股"}, {u8"期货资讯", u8"期货"},
                                 {u8"基金资讯", u8"基金"}, {u8"债券资讯", u8"债券"}, {u8"外汇资讯", u8"外汇"},
                                 {u8"黄金资讯", u8"期货"}, {u8"理财资讯", u8"理财"}, {u8"公告速递", u8"公告"},
                                 {u8"研报中心", u8"研报"}, {u8"机构调研", u8"研报"}, {u8"资讯快递", u8""}};
    for (const News& n : kNews)
        if (key == U(n.key)) return NewsPage(market, key, U(n.category));
    if (key == U(u8"行情直播")) return LivePage(market, key);
    if (key == U(u8"深度资料")) return DeepDataPage(market, key);
    if (key == U(u8"龙虎榜单")) return DragonTigerPage(market, key);
    if (key == U(u8"主力动向")) return MainForcePage(market, key);
    if (key == U(u8"融资融券")) return MarginPage(market, key);
    if (key == U(u8"限售解禁")) return UnlockPage(market, key);
    if (key == U(u8"持股变动")) return HoldingChangesPage(market, key);
    // The page carries its own title, not the key it was asked by.
    if (key == U(u8"页面浏览")) return ActivitiesPage(market, U(u8"最新活动"));
    // A partial match: any key that contains these words gets the pool page, under the full key as
    // its title.
    if (key.find(U(u8"操盘策略")) != std::string::npos)
        return PoolPage(market, key, 1, U(u8"今日操盘策略：资金流向模型入选个股"));
    // Any other key: the day's news under the key's name.
    return NewsPage(market, key, "");
}

// The value after "/<name>/" in a path-style parameter ("/Index/index/index/id/u/rnd/t").
std::string PathValue(const std::string& s, const std::string& name) {
    // The slashes on both sides make the name match a whole path segment. In
    // "/Index/index/index/id/u7/rnd/5" the name id gives u7.
    const std::string marker = "/" + name + "/";
    const size_t at = s.find(marker);
    if (at == std::string::npos) return {};
    const size_t from = at + marker.size();
    // Without a further slash the count becomes huge, and substr stops at the end of the text.
    return s.substr(from, s.find('/', from) - from);
}

// Compares at the start of each pair, so code isn't found inside "barcode=1". The value is
// returned as sent, without percent decoding, and the first of several equal names wins.
std::string QueryValue(const std::string& query, const std::string& name) {
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        if (query.compare(pos, name.size() + 1, name + "=") == 0)
            return query.substr(pos + name.size() + 1, end - pos - name.size() - 1);
        pos = end + 1;
    }
    return {};
}

// A six-digit code from a query value, "" for anything else.
std::string SixDigits(const std::string& text) {
    // Six digits or nothing: DiagnosisPage then gets an empty code and shows the busiest share.
    if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return text;
}

}  // namespace

// Fits both element text and quoted attributes, as both kinds of quote are replaced. Escaping
// twice would show the entities themselves, so each text goes through once.
std::string HtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Drops control characters, line breaks included, but keeps the tab. The cast
                // matters where char is signed: the bytes of Chinese text would be negative and be
                // dropped too.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
        }
    }
    return out;
}

// Decodes a single time and yields raw bytes, so three escapes such as %E8%B5%84 join into one
// UTF-8 character. A malformed or cut-off escape like %zz or a final %4 is copied unchanged.
std::string PercentDecoded(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 &&
                   hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            // Skips the two digits just used; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Gives other pages the same frame, without time or navigation. The body is taken as markup, the
// title as plain text.
std::string ServicePageHtml(const std::string& title, const std::string& body) {
    return Page(title, "", "", body);
}

// Tries three prefixes of the s parameter and returns no value for anything else, leaving the
// answer to the caller.
std::optional<HttpReply> ServiceContentPage(const Market& market, const std::string& s) {
    constexpr std::string_view kKey = "/index/page/key/";
    constexpr std::string_view kKind = "/index/page/kind/";
    constexpr std::string_view kPersonal = "/Index/index/index/";
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    if (s.rfind(kKey, 0) == 0) {
        // A key is at most a short name; a longer one is cut before it is shown.
        return Html(KeyPage(market, PercentDecoded(s.substr(kKey.size(), 300))));
    }
    if (s.rfind(kKind, 0) == 0) {
        const std::string rest = s.substr(kKind.size());
        const int kind = std::atoi(rest.c_str());
        // The number must be the whole rest of the path: 4 passes, while 4/x or an empty rest is
        // refused even though atoi reads a number from it.
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        switch (kind) {
            case 4:
                return Html(PoolPage(market, U(u8"形态选股"), 2, U(u8"今日K线形态入选个股")));
            case 5:
                return Html(HotSpotsPage(market));
            case 8:
                return Html(NewsPage(market, U(u8"资讯快递"), ""));
            case 9:
                return Html(AccountPage(""));
            default:
                return std::nullopt;
        }
    }
    // Without an id segment the name is empty and the page greets demo.
    if (s.rfind(kPersonal, 0) == 0) return Html(PersonalPage(market, PercentDecoded(PathValue(s, "id"))));
    return std::nullopt;
}

void InstallContentPages(HttpServer& server, const Market& market) {
    // The handlers keep this pointer and use it on each request, so the market must outlive the
    // server's routes.
    const Market* m = &market;
    server.Route("/auction/monitor.html", [m](const HttpRequestInfo&) { return Html(AuctionPage(*m)); });
    server.Route("/", [m](const HttpRequestInfo&) { return Html(HomePage(*m)); });
    server.RoutePrefix("/zhongduan/news", [m](const HttpRequestInfo& request) {
        // /zhongduan/news/<id>.html
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        const int id = std::atoi(name.c_str());
        const std::vector<NewsArticle> news = MarketNews(*m);
        const NewsArticle* article = FindArticle(news, id);
        // Rebuilding the name from the number rejects whatever atoi overlooks: 12.html is found,
        // while 012.html and 12x.html get a 404 like an unknown id.
        if (!article || name != std::to_string(id) + ".html")
            return HttpReply{404, "not found", "text/plain"};
        return Html(ArticlePage(*article));
    });
    for (const bool unwind : {false, true}) {
        const std::string path =
            std::string("/zhongduan/index.php/index/api/index/") + (unwind ? "jietao" : "zhengu") + "/1000";
        // Both routes share one page function. The flag is captured by value because the loop
        // variable is gone by the time a request comes.
        server.Route(path, [m, unwind](const HttpRequestInfo& request) {
            return Html(DiagnosisPage(*m, SixDigits(QueryValue(request.query, "code")), unwind));
        });
    }
}

}  // namespace quotesim
