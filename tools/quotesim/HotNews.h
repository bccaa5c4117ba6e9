#pragma once
// The information mine's hot-news databases of the data server, and the news texts they point
// at: for every share and index a
// database "data/news/stocknews/<SH|SZ>/<B|A><code>_hotnews.db" (a recordstore file under the
// terminal's hot-news key) with a table _hot_news of a few deterministic rows: two of the
// trading date, one of the day before, one a week and one a month before. Made when first asked
// for, so a market of thousands of stocks costs nothing at start-up.

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class DataServer;

// The rows' titles of one stock code on a date (yyyymmdd), GBK, in the order they are written.
struct HotNewsRow {
    std::string when;  // "YYYY-MM-DD hh:mm" (the first row also has ":ss")
    std::string author;
    std::string firstPub;
    std::string title;
    int obId = 0;
};
std::vector<HotNewsRow> HotNewsRows(const std::string& code, int32_t today);
// The content text of a news item (its ob_id and date folder yyyymmdd), GBK, served at
// "data\new_data\Context\<date>\<ob_id>.txt".
std::string HotNewsContent(int obId, const std::string& date);
// The database file of those rows under the key; false (and a message on standard error) when
// it cannot be written.
bool BuildHotNewsDb(const std::vector<HotNewsRow>& rows, const std::string& key, std::string& bytes);
// Serves every stock's database for the trading date `today` (yyyymmdd), and the news texts.
// Without a key (the "[newsmarks] HotNewsKey" setting of the shipped config_keys.ini when `key`
// is empty) nothing is served.
void InstallHotNews(DataServer& data, int32_t today, std::string key = "");

}  // namespace quotesim
