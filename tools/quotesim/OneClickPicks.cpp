/*
 * Answers three levels of stock picking from one constant table in which big types and strategies
 * are known by their index. The click_url of one level carries the indices that the prefix route
 * parses for the next, so building and parsing these addresses must change together. Stock counts,
 * codes and rises are arithmetic on the same indices, so no state is kept between requests. A
 * builder returns an empty string for an index out of range, and the route turns that into a 404.
 */
#include "tools/quotesim/OneClickPicks.h"

#include "tools/quotesim/HttpServer.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quotesim {

namespace {

struct Strategy {
    std::u8string_view name;
    std::u8string_view choice;
    int stars;  // half stars
};

// count tells how many of the four slots are filled. The others hold empty names, so loops and
// range checks must go by count and not by the array's size.
struct BigType {
    std::u8string_view name;
    Strategy strategies[4];
    int count;
};

// A row's position is the <b> of the addresses and a strategy's position in its row is the <s>;
// reordering either changes what an address answers.
const BigType kTypes[] = {
    {u8"技术选股",
     {{u8"均线多头排列", u8"5日、10日、20日均线向上发散", 7},
      {u8"MACD金叉", u8"DIF上穿DEA且位于零轴上方", 8},
      {u8"放量突破", u8"成交量放大两倍并突破前高", 5},
      {u8"底部反转", u8"连续下跌后出现长下影线", 3}},
     4},
    {u8"基本面选股",
     {{u8"业绩预增", u8"季度净利润同比增长超过五成", 9},
      {u8"低估值蓝筹", u8"市盈率低于行业均值的大盘股", 6},
      {u8"高股息", u8"近三年股息率持续高于四厘", 10}},
     3},
    {u8"热点", {{u8"主力资金流入", u8"连续三日大单净买入", 4}, {u8"涨停揭秘", u8"今日涨停且封单坚决", 1}}, 2},
};
constexpr int kTypeCount = static_cast<int>(std::size(kTypes));
constexpr long kChooseDate = 1765762200;  // 2025-12-15 09:30 in Shanghai

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

// An address under the one-click root.
std::string RootUrl(const std::string& tail) {
    std::string url = kOneClickRoot;
    url += tail;
    return url;
}

// The codes of strategy (b, s): a fixed mix of the three boards.
std::string CodeText(int b, int s, int k) {
    // k % 3 picks the board and the seed picks the code in it. For b 1, s 2, k 4 the seed is 17
    // and the board is the second: 2001 + 187 % 90 = 2008, printed as "002008". With at most 12
    // stocks, a board gets four values of k at most, 3 apart, and no code repeats within a
    // strategy.
    const int seed = b * 7 + s * 3 + k;
    char digits[8];
    switch (k % 3) {
        case 0:
            std::snprintf(digits, sizeof digits, "%06d", 600000 + (seed * 13) % 90);
            break;
        case 1:
            std::snprintf(digits, sizeof digits, "%06d", 2001 + (seed * 11) % 90);
            break;
        default:
            std::snprintf(digits, sizeof digits, "%06d", 300001 + (seed * 17) % 90);
            break;
    }
    return digits;
}

// Gives 6 to 12 stocks; b 1, s 1 gives 6 + 5 % 7 = 11. The strategy list's "stock_num" and the
// length of the stock list both come from here, so they agree.
int StockCount(int b, int s) {
    return 6 + (b * 3 + s * 2) % 7;
}

}  // namespace

int OneClickBigTypeCount() {
    return kTypeCount;
}

// The 0 for an unknown type doubles as the range check of the builders below, which call this
// before they index the table.
int OneClickStrategyCount(int bigType) {
    return bigType >= 0 && bigType < kTypeCount ? kTypes[bigType].count : 0;
}

std::string OneClickBigTypes(const std::string& host) {
    std::string json = "{\"host\":" + Quote(host) + ",\"bigtype_list\":[";
    for (int b = 0; b < kTypeCount; ++b) {
        if (b) json += ",";
        json += "{\"tpye_name\":" + Quote(Utf8(kTypes[b].name)) +
                ",\"click_url\":" + Quote(RootUrl("/smalltype/" + std::to_string(b))) + "}";
    }
    return json + "]}";
}

std::string OneClickStrategies(int bigType, const std::string& host) {
    if (OneClickStrategyCount(bigType) == 0) return {};
    const BigType& type = kTypes[bigType];
    std::string json = "{\"host\":" + Quote(host) + ",\"smalltype_list\":[";
    for (int s = 0; s < type.count; ++s) {
        if (s) json += ",";
        const Strategy& st = type.strategies[s];
        json += "{\"type_name\":" + Quote(Utf8(st.name)) + ",\"choose_name\":" + Quote(Utf8(st.choice)) +
                ",\"stock_num\":" + Quote(std::to_string(StockCount(bigType, s))) +
                ",\"start_lv\":" + Quote(std::to_string(st.stars)) + ",\"click_url\":" +
                Quote(RootUrl("/stocks/" + std::to_string(bigType) + "/" + std::to_string(s))) + "}";
    }
    return json + "]}";
}

std::string OneClickStocks(int bigType, int strategy) {
    // An unknown big type has 0 strategies, so this one test rejects a bad type as well as a bad
    // strategy.
    if (strategy < 0 || strategy >= OneClickStrategyCount(bigType)) return {};
    const Strategy& st = kTypes[bigType].strategies[strategy];
    // The date goes back one day for each step of type and strategy: type 2, strategy 1 lies three
    // days before kChooseDate. The same value returns below as a string in "updateDateTime".
    std::string json = "{\"smalltype_info\":{\"type_name\":" + Quote(Utf8(st.name)) +
                       ",\"fititle\":" + Quote(Utf8(st.choice)) +
                       ",\"choose_date\":" + std::to_string(kChooseDate - 86400L * (bigType + strategy)) +
                       "},\"code_list\":[";
    const int n = StockCount(bigType, strategy);
    for (int k = 0; k < n; ++k) {
        if (k) json += ",";
        char most[16], total[16];
        // Keeps the values within 2.00 to 10.90 here and -3.00 to 11.90 for the total. For type 1,
        // strategy 0, k 2 they are 2.0 + 19 / 10 = 3.90 and -3.0 + 37 / 10 = 0.70.
        std::snprintf(most, sizeof most, "%.2f", 2.0 + ((bigType * 5 + strategy * 3 + k * 7) % 90) / 10.0);
        std::snprintf(total, sizeof total, "%.2f", -3.0 + ((bigType * 11 + strategy + k * 13) % 150) / 10.0);
        json += "{\"stock_code\":" + Quote(CodeText(bigType, strategy, k)) + ",\"most_rise\":" + Quote(most) +
                ",\"total_rise\":" + Quote(total) +
                ",\"updateDateTime\":" + Quote(std::to_string(kChooseDate - 86400L * (bigType + strategy))) +
                "}";
    }
    return json + "]}";
}

void InstallOneClickPicks(HttpServer& server) {
    auto hostOf = [](const HttpRequestInfo& request) {
        return "http://" + request.Header("Host").value_or("127.0.0.1");
    };
    server.Route(kOneClickBigTypePath, [hostOf](const HttpRequestInfo& request) {
        return HttpReply{200, OneClickBigTypes(hostOf(request)), "application/json; charset=utf-8"};
    });
    server.RoutePrefix(kOneClickRoot, [hostOf](const HttpRequestInfo& request) {
        // <root>/smalltype/<b> or <root>/stocks/<b>/<s>
        std::string_view rest = std::string_view(request.path).substr(std::string_view(kOneClickRoot).size());
        // Takes "/<digits>" off the front of rest and returns the number, or -1 when there is
        // none. "/2/1" gives 2 and leaves "/1". At most four digits are taken: "/12345" gives 1234
        // and leaves "5", which then fails the rest.empty() test.
        auto number = [&rest]() -> int {
            if (rest.empty() || rest[0] != '/') return -1;
            rest.remove_prefix(1);
            size_t digits = 0;
            while (digits < rest.size() && digits < 4 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            if (digits == 0) return -1;
            const int value = std::atoi(std::string(rest.substr(0, digits)).c_str());
            rest.remove_prefix(digits);
            return value;
        };
        std::string body;
        constexpr std::string_view kSmall = "/smalltype", kStocks = "/stocks";
        if (rest.substr(0, kSmall.size()) == kSmall) {
            rest.remove_prefix(kSmall.size());
            const int b = number();
            if (rest.empty()) body = OneClickStrategies(b, hostOf(request));
        } else if (rest.substr(0, kStocks.size()) == kStocks) {
            rest.remove_prefix(kStocks.size());
            // Each call consumes part of rest, so the two stand in separate statements; as
            // arguments of one call their order would be unspecified.
            const int b = number();
            const int s = number();
            if (rest.empty()) body = OneClickStocks(b, s);
        }
        // A malformed path leaves body empty, and so does a well-formed one with unknown indices;
        // both end here.
        if (body.empty()) return HttpReply{404, "no such list", "text/plain"};
        return HttpReply{200, body, "application/json; charset=utf-8"};
    });
}

}  // namespace quotesim
