/*
 * Turns one reading of the market into the day's articles, and holds the time helpers they are
 * dated with. MarketNews copies shares and indices under the market's lock, releases it, ranks the
 * shares by change and by amount, writes a fixed schedule of articles around the leaders, and
 * drops those dated after the market clock. An article's id comes from its place in that schedule,
 * so it holds through the day, while the figures in its text are those of the current call.
 */
#include "tools/quotesim/NewsCorpus.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketPath.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace quotesim {

namespace {

// A share as the articles speak of it (UTF-8 name).
struct Share {
    uint32_t id = 0;
    std::string code;
    std::string name;
    float prevClose = 0;
    float last = 0;
    double amount = 0;
    std::string industry;  // UTF-8
    // Percent against the previous close: 10 to 10.5 gives 5. Without a positive previous close
    // the result is 0 instead of a division by zero, so such a share ranks with the unchanged
    // ones.
    double Change() const { return prevClose > 0 ? (last - prevClose) / prevClose * 100.0 : 0.0; }
};

struct IndexLevel {
    std::string name;
    float prevClose = 0;
    float last = 0;
    double amount = 0;
    double Change() const { return prevClose > 0 ? (last - prevClose) / prevClose * 100.0 : 0.0; }
};

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The format writes a minus itself, so only the plus is added. The sign is taken before rounding:
// 0.001 at two decimals gives "+0.00", while 0 gives "0.00".
std::string Signed(double value, int decimals) {
    return (value > 0 ? "+" : "") + Fixed(value, decimals);
}

// "上涨"/"下跌"/"平收" for a change in percent.
std::string Move(double change) {
    // The threshold is half of the last digit shown at two decimals, so a change of 0.004, printed
    // as 0.00, is worded as flat and not as a rise.
    if (change > 0.005) return Utf8(u8"上涨");
    if (change < -0.005) return Utf8(u8"下跌");
    return Utf8(u8"持平");
}

// Amounts are shown in units of 1e8 yuan: 123456789 is written as 1.23.
std::string Yi(double yuan) {
    return Fixed(yuan / 1e8, 2) + Utf8(u8"亿元");
}

// One article plan: its place in the day (minutes after 07:30), category and source.
struct Plan {
    int minute;
    const char8_t* category;
    const char8_t* source;
};

}  // namespace

std::string ArticlePath(int id) {
    return "/zhongduan/news/" + std::to_string(id) + ".html";
}

// Shanghai time is eight hours ahead of UTC. 07:30 is 27000 seconds into the day; less 28800 that
// leaves -1800, which is 23:30 UTC on the day before.
int64_t ShanghaiTime(uint32_t yyyymmdd, int hour, int minute) {
    return DayNumber(yyyymmdd) * 86400 + hour * 3600 + minute * 60 - 8 * 3600;
}

std::string ShortDateTime(int64_t time) {
    // Undoes the shift of ShanghaiTime and then reads the result as UTC, so the text does not
    // depend on the time zone of the machine.
    const std::time_t t = static_cast<std::time_t>(time + 8 * 3600);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
    return text;
}

// The result points into the caller's list, so that list must stay alive and unchanged while the
// article is in use.
const NewsArticle* FindArticle(const std::vector<NewsArticle>& news, int id) {
    for (const NewsArticle& a : news)
        if (a.id == id) return &a;
    return nullptr;
}

std::vector<NewsArticle> MarketNews(const Market& market) {
    std::vector<Share> shares;
    std::vector<IndexLevel> indices;
    uint32_t date = 0;
    int64_t now = 0;
    {
        // Date, clock, prices and placements are read under one lock, so they belong to the same
        // market state. Everything needed later is copied, and the text is written after the lock
        // is released. The mutex is not recursive: a caller already holding it must not come here.
        std::lock_guard<std::mutex> lock(market.Mutex());
        date = market.TradeDate();
        now = market.ClockUnixTime();
        for (const SimStock& s : market.Stocks()) {
            if (s.market == Exchange::Sector) continue;
            if (s.isIndex) {
                if (indices.size() < 4)
                    indices.push_back({platform::GbkToUtf8(s.name), s.prevClose, s.last, s.amount});
                continue;
            }
            shares.push_back(
                {s.id, s.codeText, platform::GbkToUtf8(s.name), s.prevClose, s.last, s.amount, {}});
        }
        const auto placements = Placements(market);
        // A share without a placement keeps an empty industry, and the sentences that name it are
        // then written without one.
        for (Share& s : shares) {
            auto it = placements.find(s.id);
            if (it != placements.end()) s.industry = platform::GbkToUtf8(it->second.industry);
        }
    }
    // The leaders below are taken with front() and back(), which need at least one share.
    if (shares.empty()) return {};
    std::vector<Share> byChange = shares;
    // The stable sort keeps shares with equal changes in market order, so ties pick the same
    // leaders on every call with the same data. With a single share, best and worst are the same
    // one.
    std::stable_sort(byChange.begin(), byChange.end(),
                     [](const Share& a, const Share& b) { return a.Change() > b.Change(); });
    std::vector<Share> byAmount = shares;
    std::stable_sort(byAmount.begin(), byAmount.end(),
                     [](const Share& a, const Share& b) { return a.amount > b.amount; });
    // These are references into the sorted copies, which must not be changed while articles are
    // still being written.
    const Share& best = byChange.front();
    const Share& worst = byChange.back();
    const Share& busiest = byAmount.front();
    int rising = 0;
    // Only a change above 0 counts as rising; flat shares fall into the other number of the
    // breadth text.
    for (const Share& s : shares) rising += s.Change() > 0 ? 1 : 0;
    // With no index in the market, a named one with zero levels stands in and reads as unchanged;
    // with only one, the second is the same as the first.
    const IndexLevel main = indices.empty() ? IndexLevel{Utf8(u8"上证指数"), 0, 0, 0} : indices.front();
    const IndexLevel second = indices.size() > 1 ? indices[1] : main;
    double turnover = 0;
    for (const Share& s : shares) turnover += s.amount;

    std::vector<NewsArticle> out;
    auto add = [&](const Plan& plan, std::string title, std::vector<std::string> paragraphs,
                   uint32_t stock = 0) {
        NewsArticle a;
        // The last five digits of the date leave two digits for the place in the day: 20240315
        // gives 40315, and the first article is 4031501. A day must stay below 100 articles, or
        // its ids run into those of the next date.
        a.id = static_cast<int>(date % 100000) * 100 + static_cast<int>(out.size()) + 1;
        a.category = Utf8(plan.category);
        a.source = Utf8(plan.source);
        // Offsets count from 07:30, so 120 is 09:30 and 450 is 15:00.
        a.time = ShanghaiTime(date, 7, 30) + plan.minute * 60;
        a.title = std::move(title);
        a.paragraphs = std::move(paragraphs);
        a.stockId = stock;
        out.push_back(std::move(a));
    };
    const std::string breadth = std::to_string(rising) + Utf8(u8"只上涨、") +
                                std::to_string(static_cast<int>(shares.size()) - rising) +
                                Utf8(u8"只下跌或平盘");

    // The calls from here on go in rising minute order, which the reversal at the end relies on.
    // Putting an article in the middle also shifts the ids of all later ones.
    add({0, u8"要闻", u8"财经早报"}, Utf8(u8"早间要闻：监管层强调稳市场 中长期资金入市节奏加快"),
        {Utf8(u8"多部门在近期的发布会上表示，将继续推动中长期资金入市，引导保险资金、养老金等加大权益"
              u8"资产配置，提升资本市场内在稳定性。"),
         Utf8(u8"分析人士认为，政策面持续释放积极信号，有助于稳定市场预期，后市可关注业绩确定性较高的"
              u8"蓝筹板块。")});
    add({15, u8"要闻", u8"财经早报"}, Utf8(u8"央行开展公开市场操作 维护银行体系流动性合理充裕"),
        {Utf8(u8"人民银行今日以利率招标方式开展逆回购操作，操作利率保持不变，市场资金面总体平稳。"),
         Utf8(u8"业内人士表示，流动性保持合理充裕，为实体经济和资本市场提供了稳定的货币环境。")});
    add({45, u8"研报", u8"券商研究"},
        best.name + Utf8(u8"：获多家机构调研 关注") + best.industry + Utf8(u8"景气度回升"),
        {Utf8(u8"多家机构近日对") + best.name + "(" + best.code +
             Utf8(u8")进行了调研，关注公司主营业务的订单"
                  u8"情况与产能释放进度。"),
         Utf8(u8"研究机构认为，") + best.industry +
             Utf8(u8"行业景气度有望回升，公司作为行业内的重要企业将充分"
                  u8"受益，维持“增持”评级。"),
         Utf8(u8"风险提示：行业需求不及预期、原材料价格波动。")},
        best.id);
    add({75, u8"行业", u8"行业观察"}, best.industry + Utf8(u8"板块迎来政策利好 产业链有望持续受益"),
        {Utf8(u8"有关部门发布推动") + best.industry +
             Utf8(u8"产业高质量发展的指导意见，提出加快技术升级、优化"
                  u8"产业布局。"),
         Utf8(u8"业内人士表示，相关政策将带动产业链上下游需求，板块内龙头公司有望率先受益。")});
    add({120, u8"要闻", u8"盘前提示"},
        Utf8(u8"开盘：两市指数") + Move(main.Change()) + Utf8(u8" ") + main.name + Utf8(u8"报") +
            Fixed(main.last, 2) + Utf8(u8"点"),
        {main.name + Utf8(u8"开盘后") + Move(main.Change()) + Fixed(std::fabs(main.Change()), 2) +
             Utf8(u8"%，报") + Fixed(main.last, 2) + Utf8(u8"点；") + second.name + Move(second.Change()) +
             Fixed(std::fabs(second.Change()), 2) + Utf8(u8"%。"),
         Utf8(u8"盘面上，") + best.industry + Utf8(u8"等板块表现活跃，") + worst.industry +
             Utf8(u8"板块相对疲弱。")});
    add({140, u8"公司", u8"公司快讯"}, best.name + Utf8(u8"盘中走强 现涨") + Signed(best.Change(), 2) + "%",
        {best.name + "(" + best.code + Utf8(u8")今日盘中走强，现报") + Fixed(best.last, 2) +
             Utf8(u8"元，涨幅") + Signed(best.Change(), 2) + Utf8(u8"%，成交额") + Yi(best.amount) +
             Utf8(u8"。"),
         Utf8(u8"消息面上，公司近期披露的经营数据好于预期，市场关注度明显提升。")},
        best.id);
    add({150, u8"公司", u8"公司快讯"}, worst.name + Utf8(u8"盘中走弱 现跌") + Fixed(worst.Change(), 2) + "%",
        {worst.name + "(" + worst.code + Utf8(u8")今日盘中走弱，现报") + Fixed(worst.last, 2) +
             Utf8(u8"元，跌幅") + Fixed(std::fabs(worst.Change()), 2) + Utf8(u8"%。"),
         Utf8(u8"分析人士提示，短期波动加大，投资者应注意控制仓位。")},
        worst.id);
    add({165, u8"公告", u8"公告速递"}, busiest.name + Utf8(u8"：关于签订重大经营合同的公告"),
        {busiest.name + "(" + busiest.code +
             Utf8(u8")公告，公司近日与客户签订重大经营合同，合同金额约占公司"
                  u8"上一年度经审计营业收入的百分之十二。"),
         Utf8(u8"公司表示，合同的履行将对公司未来经营业绩产生积极影响，但不影响公司业务的独立性。")},
        busiest.id);
    // Half of the shares rising is enough for the warmer word: 3 of 6 passes, 2 of 5 does not.
    add({180, u8"要闻", u8"盘中播报"},
        Utf8(u8"半日成交") + Yi(turnover) + Utf8(u8" 市场情绪") +
            (rising * 2 >= static_cast<int>(shares.size()) ? Utf8(u8"回暖") : Utf8(u8"谨慎")),
        {Utf8(u8"截至目前，两市个股") + breadth + Utf8(u8"，合计成交") + Yi(turnover) + Utf8(u8"。"),
         busiest.name + Utf8(u8"成交最为活跃，成交额") + Yi(busiest.amount) + Utf8(u8"。")});
    add({200, u8"港股", u8"港股快讯"}, Utf8(u8"港股午间：恒生指数小幅波动 科技股表现分化"),
        {Utf8(u8"港股今日窄幅震荡，科技股涨跌互现，南向资金保持净流入。")});
    add({210, u8"期货", u8"期货日报"}, Utf8(u8"国际金价高位震荡 避险需求仍存"),
        {Utf8(u8"国际金价今日在高位震荡，市场关注主要经济体的利率政策走向，避险需求对金价形成支撑。")});
    add({220, u8"基金", u8"基金视点"}, Utf8(u8"权益类基金发行回暖 多只新基金提前结束募集"),
        {Utf8(u8"近期权益类基金发行明显回暖，多只新基金提前结束募集，显示投资者对后市信心有所增强。")});
    add({230, u8"债券", u8"债市观察"}, Utf8(u8"国债收益率窄幅波动 债市情绪平稳"),
        {Utf8(u8"银行间主要利率债收益率窄幅波动，资金面平稳，债市情绪总体稳定。")});
    add({240, u8"外汇", u8"汇市速递"}, Utf8(u8"人民币汇率中间价小幅调整 汇市运行平稳"),
        {Utf8(u8"人民币对美元汇率中间价今日小幅调整，外汇市场供求基本平衡，汇率在合理均衡水平上保持"
              u8"基本稳定。")});
    add({250, u8"理财", u8"理财频道"}, Utf8(u8"稳健理财产品受青睐 投资者风险偏好趋于理性"),
        {Utf8(u8"近期稳健型理财产品认购踊跃，投资者在资产配置上更加注重风险与收益的平衡。")});
    add({330, u8"要闻", u8"盘中播报"},
        Utf8(u8"午后：") + main.name + Move(main.Change()) + Fixed(std::fabs(main.Change()), 2) +
            Utf8(u8"% ") + best.industry + Utf8(u8"板块领涨"),
        {main.name + Utf8(u8"午后报") + Fixed(main.last, 2) + Utf8(u8"点，") + Move(main.Change()) +
             Fixed(std::fabs(main.Change()), 2) + Utf8(u8"%。两市个股") + breadth + Utf8(u8"。"),
         best.industry + Utf8(u8"板块领涨，") + best.name + Utf8(u8"涨幅居前。")});
    add({450, u8"要闻", u8"收盘播报"},
        Utf8(u8"收评：") + main.name + Utf8(u8"收") + Fixed(main.last, 2) + Utf8(u8"点 全天成交") +
            Yi(turnover),
        {main.name + Utf8(u8"收报") + Fixed(main.last, 2) + Utf8(u8"点，") + Move(main.Change()) +
             Fixed(std::fabs(main.Change()), 2) + Utf8(u8"%；") + second.name + Utf8(u8"收报") +
             Fixed(second.last, 2) + Utf8(u8"点。"),
         Utf8(u8"全天两市成交") + Yi(turnover) + Utf8(u8"，个股") + breadth + Utf8(u8"。")});

    // Only what is out at the clock, newest first.
    std::vector<NewsArticle> published;
    // Filtering comes after the ids are given, so an article keeps its id whether or not later
    // ones are out yet. One dated exactly at the clock is included.
    for (NewsArticle& a : out)
        if (a.time <= now) published.push_back(std::move(a));
    std::reverse(published.begin(), published.end());
    return published;
}

}  // namespace quotesim
