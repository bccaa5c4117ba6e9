// The shareholder databases the data server provides, as the three shareholder panels read
// them: the float-holder ratios, the ten largest holders and a holder's investments, each row
// with values of any type a damaged or foreign database may hold. The panels' rows are then
// sorted by every column both ways and their cells made; every text stays terminated.
//
// Input: byte 0 the table (0 ratios, 1 holders, 2 investments); the rest pieces (SplitPieces),
// one a row, each a run of cells: a type byte (0 null, 1 integer, 2 real, 3 text) and a length
// byte, then that many bytes (the number's bytes, little-endian, or the text).

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SMOwnerStockDetailGrid.h"
#include "src/holderstats/ShareholderFiles.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/core/Profile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A raw key (no key derivation), so that each input's database opens at once.
constexpr const char* kKey = "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";
constexpr int kHolder = 7;

struct Table {
    const char* name;
    std::vector<const char*> columns;
};
const Table kTables[] = {
    {"tenstockholderzpb", {"tsr_noticedate", "tsr_zpb"}},
    {"tenstockholderInfo", {"ts_orders", "ts_name", "ts_peid", "ts_holdcount", "ts_changecount", "ts_date"}},
    {"peholdingstocks", {"bsa_peid", "bsa_stock", "bsa_stockvalue", "bsa_yield"}},
};

void BindCell(CRecordstoreStatement& st, int param, uint8_t type, const char* bytes, size_t length) {
    uint64_t bits = 0;
    std::memcpy(&bits, bytes, std::min<size_t>(length, 8));
    switch (type % 4) {
        case 1:
            st.bind(param, static_cast<int64_t>(bits));
            break;
        case 2: {
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            st.bind(param, value);
            break;
        }
        case 3:
            st.bind(param, std::string(bytes, length).c_str());
            break;
        default:
            break;  // an unbound value is null
    }
}

// Writes the input's rows into a fresh database of the table.
bool WriteDatabase(const CString& path, const Table& table, const std::vector<std::vector<char>>& rows) {
    std::error_code ec;
    std::filesystem::remove(fuzz::Native(path), ec);
    CRecordstoreDB db;
    if (!db.open(path, kKey)) return false;
    std::string create = std::string("create table ") + table.name + " (";
    std::string insert = std::string("insert into ") + table.name + " values (";
    for (size_t c = 0; c < table.columns.size(); ++c) {
        create += (c ? ", " : "") + std::string(table.columns[c]);
        insert += c ? ", ?" : "?";
    }
    db.execDML((create + ")").c_str());
    db.execDML("begin");  // one write of the file, not one a row
    CRecordstoreStatement st = db.compileStatement((insert + ")").c_str());
    for (const std::vector<char>& row : rows) {
        size_t at = 0;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (at + 2 > row.size()) break;
            const uint8_t type = static_cast<uint8_t>(row[at]);
            const size_t length = std::min<size_t>(static_cast<uint8_t>(row[at + 1]), row.size() - at - 2);
            BindCell(st, static_cast<int>(c + 1), type, row.data() + at + 2, length);
            at += 2 + length;
        }
        st.execDML();
        st.reset();
    }
    st.finalize();
    db.execDML("commit");
    db.close();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    ::WritePrivateProfileString("holderstats", "ShareholderDbKey", kKey,
                                CString(g_MyExePath) + "config_keys.ini");
    for (LONG id : {600000, 1000001, 9880001}) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        stock->m_lIndustryID = 9880001;
        g_MyInsetStock(stock);
    }
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] { g_MyRemoveStocks(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int which = data[0] % 3;
    const CString path = CString(g_MyExePath) + "holders.db";
    if (!WriteDatabase(path, kTables[which], fuzz::SplitPieces(fuzz::Bytes(data + 1, size - 1), 24)))
        return 0;
    std::string key;
    fuzz::Require(holderstats::ShareholderDbKey(key), "the key is configured");
    int colour = 0;
    if (which == 0) {
        std::vector<BIGSTOCKOWNERCHART> points;
        double top = 0, bottom = 0;
        (void)holderstats::LoadRatioPoints(path, key.c_str(), points, top, bottom);
    } else if (which == 1) {
        std::vector<BIGSTOCKOWNERRATIO> holders;
        (void)holderstats::LoadHolders(path, key.c_str(), holders);
        for (int column = 0; column < 5; ++column) {
            for (int asc = 0; asc < 2; ++asc) holderstats::SortHolders(holders, column, asc);
            for (const BIGSTOCKOWNERRATIO& h : holders) {
                fuzz::Require(std::memchr(h.name, 0, sizeof h.name) != nullptr,
                              "a holder's name is terminated");
                (void)holderstats::HolderCellText(h, column, &colour);
            }
        }
    } else {
        std::vector<BIGSTOCKOWNERDETAIL> rows;
        (void)holderstats::LoadHoldings(path, key.c_str(), kHolder, rows);
        for (int column = 0; column < 6; ++column) {
            for (int asc = 0; asc < 2; ++asc) holderstats::SortHoldings(rows, column, asc);
            for (const BIGSTOCKOWNERDETAIL& r : rows) {
                fuzz::Require(std::memchr(r.code, 0, sizeof r.code) &&
                                  std::memchr(r.name, 0, sizeof r.name) &&
                                  std::memchr(r.industry, 0, sizeof r.industry),
                              "an investment's texts are terminated");
                (void)holderstats::HoldingCellText(r, column, &colour);
            }
        }
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto integer = [](int64_t v) {
        std::string cell{1, 8};
        fuzz::PutLe(cell, static_cast<uint64_t>(v), 8);
        return cell;
    };
    auto real = [](double v) {
        std::string cell{2, 8};
        fuzz::PutLe(cell, std::bit_cast<uint64_t>(v), 8);
        return cell;
    };
    auto text = [](const std::string& v) { return std::string{3, static_cast<char>(v.size())} + v; };
    const std::string null{0, 0};
    auto seed = [](char which, const std::vector<std::string>& rows) {
        return std::string(1, which) + fuzz::JoinPieces(rows);
    };
    return {
        seed(0, {integer(20230331) + real(45.5), integer(20230630) + real(47.25),
                 integer(20230930) + real(44.0)}),
        seed(0, {integer(20230331) + text("45.5"), null + real(-3)}),
        seed(1, {integer(1) + text("中央汇金") + integer(0) + real(1234.5) + real(12.5) + integer(20230930),
                 integer(2) + text("某私募基金") + integer(kHolder) + real(88.8) + real(-3.25) +
                     integer(20230930),
                 integer(3) + null + null + text("many") + null + null}),
        seed(2, {integer(kHolder) + text("B600000") + real(1500.0) + real(0.125),
                 integer(kHolder) + text("A000001") + real(20.5) + real(-0.5),
                 integer(kHolder) + text("X") + real(1.0) + real(0.0),
                 integer(8) + text("B600036") + real(1) + real(1)}),
    };
}
