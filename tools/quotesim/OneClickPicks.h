#pragma once
// One-click stock picking on the web service, three levels of JSON (UTF-8, numbers in strings
// except "choose_date"):
//   GET /larkmoor/index.php/index/apijson/get_jpjb_bigtype
//       {"host": "http://<Host header>", "bigtype_list": [{"tpye_name", "click_url"}, ...]}
//   GET /larkmoor/yjxg/smalltype/<b>            the strategies of big type b (0 first)
//       {"host", "smalltype_list": [{"type_name", "choose_name", "stock_num", "start_lv",
//        "click_url"}, ...]}
//   GET /larkmoor/yjxg/stocks/<b>/<s>           the stocks of strategy s of type b
//       {"smalltype_info": {"type_name", "fititle", "choose_date": number},
//        "code_list": [{"stock_code", "most_rise", "total_rise", "updateDateTime"}, ...]}
// Everything is fixed data: the same path always gives the same reply. Codes mix Shanghai A
// shares (6000xx), SME shares (0020xx, Shenzhen ids 10020xx) and ChiNext shares (3000xx). An
// unknown type or strategy answers 404.

#include <string>

namespace quotesim {

class HttpServer;

constexpr const char* kOneClickBigTypePath = "/larkmoor/index.php/index/apijson/get_jpjb_bigtype";
constexpr const char* kOneClickRoot = "/larkmoor/yjxg";

std::string OneClickBigTypes(const std::string& host);
// Empty for an unknown type or strategy.
std::string OneClickStrategies(int bigType, const std::string& host);
std::string OneClickStocks(int bigType, int strategy);
// The number of strategies of a big type (0 for an unknown one) and of big types.
int OneClickStrategyCount(int bigType);
int OneClickBigTypeCount();

// Routes the three levels; calling it again replaces them.
void InstallOneClickPicks(HttpServer& server);

}  // namespace quotesim
