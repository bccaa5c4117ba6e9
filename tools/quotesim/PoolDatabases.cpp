#include "tools/quotesim/PoolDatabases.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/InstallationKeys.h"
#include "tools/quotesim/Market.h"

#include "outside/recordstore/Recordstore.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quotesim {

namespace {

struct Model {
    const char* table;
    const char* serverFile;
    const char* keyEntry;
    const char* columns[3];
};
constexpr Model kModels[4] = {
    {"db1531", "1531_1.db", "HotPoolDbKey", {"ob_hsl", "ob_zhenf", "ob_std"}},
    {"db1532", "1532_1.db", "FundPoolDbKey", {"ob_jlr", "ob_jlrb", "ob_dlnl"}},
    {"db1533", "1533_1.db", "KLinePoolDbKey", {"ob_zcw", "ob_ylw", nullptr}},
    {"db1530", "1530_1.db", "OrgPoolDbKey", {"ob_zhpj", "ob_gzd", "ob_eps"}},
};
// The files were written at 9:00 (Beijing time) of their trade date.
int32_t FileTimeOf(int date) {
    using namespace std::chrono;
    const sys_days day{year_month_day{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                                      std::chrono::day{static_cast<unsigned>(date % 100)}}};
    return static_cast<int32_t>(day.time_since_epoch().count() * 86400 + 3600);
}

std::string KeyOf(int kind) {
    return InstallationKey("pickpool", kModels[kind].keyEntry);
}

// The weekday `back` weekdays before date.
int WeekdayBefore(int date, int back) {
    std::tm day{};
    day.tm_year = date / 10000 - 1900;
    day.tm_mon = (date / 100) % 100 - 1;
    day.tm_mday = date % 100;
    day.tm_hour = 12;
    while (back > 0) {
        --day.tm_mday;
        std::mktime(&day);
        if (day.tm_wday != 0 && day.tm_wday != 6) --back;
    }
    return (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
}

}  // namespace

std::vector<PoolPick> PoolPicks(const Market& market, int kind, int date, bool withUnknownStock) {
    std::vector<PoolPick> picks;
    const auto& stocks = market.Stocks();
    int n = 0;
    for (size_t i = 0; i < stocks.size(); ++i) {
        const SimStock& s = stocks[i];
        if (s.isIndex || s.market == Exchange::Sector) continue;
        ++n;
        // Hot topics every 5th stock from a day-dependent start, fund flow every 6th, K-line
        // every 7th, institutions every 9th: the three-day lists overlap.
        const int step[4] = {5, 6, 7, 9};
        if ((n + date % 3 * (kind == 3 ? 1 : 0)) % step[kind] != 0 || picks.size() >= 24) continue;
        PoolPick p;
        p.obCode = std::string(s.market == Exchange::Shanghai ? "B" : "A") + s.codeText;
        p.date = date;
        p.time = 930 + (n % 5) * 100 + n % 30;  // 09:30 to 13:59
        p.zf = s.prevClose > 0 ? (s.last - s.prevClose) / s.prevClose * 100 : 0;
        p.a = 1.5 + n % 17 * 0.37;
        p.b = 2.25 + n % 11 * 0.41;
        p.c = 40 + n % 53 + 0.6;
        if (kind == 2) {
            p.type = n % 4 == 0 ? 399 : 300 + n % 14;
            p.a = s.prevClose * 0.95;
            p.b = s.prevClose * 1.08;
        }
        if (kind == 3) p.a = n % 2 ? 4.0 : 3.0;
        picks.push_back(p);
    }
    if (!withUnknownStock) return picks;
    // A stock the market does not hold: listed with the file's own values.
    PoolPick outside;
    outside.obCode = "B609999";
    outside.date = date;
    outside.time = 1455;
    outside.zf = -1.25;
    outside.a = 3.5;
    outside.b = 4.75;
    outside.c = 87.6;
    outside.type = 313;
    picks.push_back(outside);
    return picks;
}

std::string BuildPoolDatabase(int kind, const std::vector<PoolPick>& picks, const std::string& key) {
    if (kind < 0 || kind > 3 || key.empty()) return {};
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec) / "quotesim-pool";
    std::filesystem::create_directories(folder, ec);
    char name[64];
    std::snprintf(name, sizeof name, "%d-%p.db", kind, static_cast<const void*>(&picks));
    const auto path = folder / name;
    std::filesystem::remove(path, ec);
    const Model& m = kModels[kind];
    try {
        CRecordstoreDB db;
        if (!db.open(path.string().c_str(), key.c_str())) return {};
        std::string create =
            std::string("create table ") + m.table + " (ob_code text, ob_date text, ob_time text, ob_zf real";
        for (const char* c : m.columns)
            if (c) create += std::string(", ") + c + " real";
        if (kind == 2) create += ", ob_type integer";
        create += ")";
        db.execDML(create.c_str());
        std::string insert = std::string("insert into ") + m.table + " values (?, ?, ?, ?, ?, ?" +
                             (kind == 2 ? ", ?)" : ", ?)");
        CRecordstoreStatement st = db.compileStatement(insert.c_str());
        for (const PoolPick& p : picks) {
            st.bind(1, p.obCode.c_str());
            st.bind(2, std::to_string(p.date).c_str());
            st.bind(3, std::to_string(p.time).c_str());
            st.bind(4, p.zf);
            st.bind(5, p.a);
            st.bind(6, p.b);
            if (kind == 2)
                st.bind(7, p.type);
            else
                st.bind(7, p.c);
            st.execDML();
            st.reset();
        }
        st.finalize();
        db.close();
    } catch (const CRecordstoreException&) {
        std::filesystem::remove(path, ec);
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(path, ec);
    return bytes;
}

void InstallPoolDatabases(DataServer& data, const Market& market, int tradeDate, bool withUnknownStock) {
    // Made when first asked for: each database costs a key derivation.
    data.SetFileSource("pool databases", [&market, tradeDate, withUnknownStock](
                                             const std::string& path, std::string& bytes, int32_t& fileTime) {
        for (int back = 0; back < 3; ++back) {
            const int date = WeekdayBefore(tradeDate, back);
            for (int kind = 0; kind < 4; ++kind) {
                if (path != "\\data\\blockfile\\" + std::to_string(date) + "\\" + kModels[kind].serverFile)
                    continue;
                bytes = BuildPoolDatabase(kind, PoolPicks(market, kind, date, withUnknownStock), KeyOf(kind));
                fileTime = FileTimeOf(date);
                return !bytes.empty();
            }
        }
        return false;
    });
}

}  // namespace quotesim
