#pragma once
// The information mine's hot-news databases of the data server, and the news texts they point
// at: for every share and index a
// database "data/news/stocknews/<SH|SZ>/<B|A><code>_hotnews.db" (a recordstore file under the
// terminal's hot-news key) with a table _hot_news of a few deterministic rows: two of the
// trading date, one of the day before, one a week and one a month before. Made when first asked
// for, so a market of thousands of stocks costs nothing at start-up.
//
// News of the trading date comes out as the market clock passes its time: a database asked for
// at 10:40 holds the morning's item, not the afternoon's, and its file time is the publication
// time of its newest row, so that the terminal's renewal fetches it again once a row is added.

#include <cstdint>
#include <functional>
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
    int64_t published = 0;  // the same moment as seconds since 1970 (Shanghai time)
};
// The clock as hhmmss when every row of the trading date is out.
constexpr uint32_t kWholeDay = 235959;
// The rows out at the market clock `clock` (hhmmss) of the trading date: the earlier days' rows
// and those of `today` published at or before the clock.
std::vector<HotNewsRow> HotNewsRows(const std::string& code, int32_t today, uint32_t clock = kWholeDay);
// The content text of a news item (its ob_id and date folder yyyymmdd), GBK, served at
// "data\new_data\Context\<date>\<ob_id>.txt".
std::string HotNewsContent(int obId, const std::string& date);
// The database file of those rows under the key; false (and a message on standard error) when
// it cannot be written.
bool BuildHotNewsDb(const std::vector<HotNewsRow>& rows, const std::string& key, std::string& bytes);
// Serves every stock's database for the trading date `today` (yyyymmdd), and the news texts.
// Without a key (the "[newsmarks] HotNewsKey" setting of the shipped config_keys.ini when `key`
// is empty) nothing is served. `clock` gives the market clock (hhmmss) at each request; without
// it the whole day is out.
void InstallHotNews(DataServer& data, int32_t today, std::string key = "",
                    std::function<uint32_t()> clock = {});

}  // namespace quotesim
