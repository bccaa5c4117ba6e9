#include "tools/quotesim/HolderFiles.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/InstallationKeys.h"
#include "tools/quotesim/Market.h"

#include "outside/recordstore/Recordstore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace quotesim {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kHolderFileTime = 1700000000;
// Private funds of the synthetic holders; every share has two of them among its ten.
constexpr int kFunds[] = {7701, 7702, 7703, 7704, 7705};
constexpr const char* kFundNames[] = {"华岳成长私募基金", "青松价值私募基金", "远川稳健私募基金",
                                      "东方红阳私募基金", "明泽量化私募基金"};
constexpr const char* kHolderNames[] = {"中央汇金资产管理有限责任公司", "香港中央结算有限公司",
                                        "全国社保基金一零八组合",       "中国证券金融股份有限公司",
                                        "基本养老保险基金八零二组合",   "大成中证金融资产管理计划",
                                        "工银瑞信中证金融资产管理计划", "易方达中证金融资产管理计划"};

std::string Stem(const SimStock& s) {
    return std::string(s.market == Exchange::Shanghai ? "B" : "A") + s.codeText;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes one database with fill(db) into a scratch file of its own and returns its bytes (""
// on failure). Data servers of one process may write theirs at the same time.
template <class Fill>
std::string MakeDb(const std::string& key, Fill fill) {
    static std::atomic<unsigned> serial{0};
    const fs::path scratch = fs::temp_directory_path() / ("quotesim_holders_" + std::to_string(::getpid()) +
                                                          "_" + std::to_string(serial++) + ".db");
    fs::remove(scratch);
    std::string bytes;
    try {
        CRecordstoreDB db;
        if (!db.open(scratch.string().c_str(), key.c_str())) return {};
        fill(db);
        db.close();
        bytes = ReadAll(scratch);
    } catch (const CRecordstoreException& e) {
        std::fprintf(stderr, "quotesim: a shareholder database could not be written: %s\n", e.errorMessage());
        bytes.clear();
    }
    fs::remove(scratch);
    return bytes;
}

const char kRatiosFolder[] = "\\data\\perd\\tenstockholderzpb\\";
const char kHoldersFolder[] = "\\data\\perd\\tenstockholder\\";
const char kInvestmentsPath[] = "\\data\\perd\\peholdingstocks.db";

// The shares whose files are served: the first `shares` of the market, every share for 0.
std::vector<SimStock> ServedShares(const Market& market, int shares) {
    std::vector<SimStock> stocks;
    std::lock_guard<std::mutex> lock(market.Mutex());
    for (const SimStock& s : market.Stocks())
        if (!s.isIndex && (s.market == Exchange::Shanghai || s.market == Exchange::Shenzhen) &&
            (shares <= 0 || static_cast<int>(stocks.size()) < shares))
            stocks.push_back(s);
    return stocks;
}

// The ranks of a share's ten holders that are private funds, and which fund holds each.
constexpr int kFundRanks[] = {4, 7};
int FundAtRank(const SimStock& s, int rank) {
    return static_cast<int>((s.code % 97 + static_cast<uint32_t>(rank)) % 5);
}

std::string MakeRatios(const std::string& key, const SimStock& s) {
    const uint32_t seed = s.code % 97;
    return MakeDb(key, [&](CRecordstoreDB& db) {
        db.execDML("create table tenstockholderzpb (tsr_noticedate integer, tsr_zpb float)");
        CRecordstoreStatement st = db.compileStatement("insert into tenstockholderzpb values (?, ?)");
        const int dates[] = {20230331, 20230630, 20230930, 20231231, 20240331, 20240630, 20240930, 20241231};
        for (int i = 0; i < 8; ++i) {
            st.bind(1, dates[i]);
            st.bind(2, 35.0 + (seed % 20) + ((i * 7 + static_cast<int>(seed)) % 9) - 4 + i * 0.6);
            st.execDML();
            st.reset();
        }
        st.finalize();
    });
}

std::string MakeHolders(const std::string& key, const SimStock& s) {
    const uint32_t seed = s.code % 97;
    return MakeDb(key, [&](CRecordstoreDB& db) {
        db.execDML(
            "create table tenstockholderInfo (ts_orders integer, ts_name text, ts_peid integer, "
            "ts_holdcount float, ts_changecount float, ts_date integer)");
        CRecordstoreStatement st =
            db.compileStatement("insert into tenstockholderInfo values (?, ?, ?, ?, ?, ?)");
        for (int rank = 1; rank <= 10; ++rank) {
            const bool fund =
                std::find(std::begin(kFundRanks), std::end(kFundRanks), rank) != std::end(kFundRanks);
            const int f = FundAtRank(s, rank);
            st.bind(1, rank);
            st.bind(2, fund ? kFundNames[f] : kHolderNames[(rank + static_cast<int>(seed)) % 8]);
            st.bind(3, fund ? kFunds[f] : 0);
            const double hold = 9000.0 / rank + seed;
            st.bind(4, hold);
            st.bind(5, (rank % 3 == 0) ? 0.0 : (rank % 3 == 1 ? hold * 0.05 : -hold * 0.04));
            st.bind(6, 20240930);
            st.execDML();
            st.reset();
        }
        st.finalize();
    });
}

std::string MakeInvestments(const std::string& key, const std::vector<SimStock>& stocks) {
    return MakeDb(key, [&](CRecordstoreDB& db) {
        db.execDML(
            "create table peholdingstocks (bsa_stock text, bsa_peid integer, bsa_stockvalue float, bsa_yield "
            "float)");
        CRecordstoreStatement st = db.compileStatement("insert into peholdingstocks values (?, ?, ?, ?)");
        // A fund holds the shares whose ten largest holders name it, each with its own value and
        // return. One transaction: a whole market's rows are written in a moment.
        db.execDML("begin transaction");
        for (const SimStock& s : stocks) {
            for (const int rank : kFundRanks) {
                const int k = FundAtRank(s, rank);
                st.bind(1, Stem(s).c_str());
                st.bind(2, kFunds[k]);
                st.bind(3, 300.0 + static_cast<double>(s.code % 1000) + 57.0 * k);
                st.bind(4, (static_cast<int>((s.code + 13 * static_cast<uint32_t>(k)) % 41) - 20) / 100.0);
                st.execDML();
                st.reset();
            }
        }
        st.finalize();
        db.execDML("commit transaction");
    });
}

// The bytes of the file at a server path, "" when the path is none of the served files or the
// file could not be written.
std::string MakeHolderFile(const std::vector<SimStock>& stocks, const std::string& key,
                           const std::string& path) {
    if (key.empty()) return {};
    if (path == kInvestmentsPath) return MakeInvestments(key, stocks);
    for (const SimStock& s : stocks) {
        const std::string name = Stem(s) + ".db";
        if (path == kRatiosFolder + name) return MakeRatios(key, s);
        if (path == kHoldersFolder + name) return MakeHolders(key, s);
    }
    return {};
}

}  // namespace

std::map<std::string, std::string> BuildHolderFiles(const Market& market, const std::string& key,
                                                    int shares) {
    std::map<std::string, std::string> files;
    if (key.empty()) return files;
    const std::vector<SimStock> stocks = ServedShares(market, shares);
    std::vector<std::string> paths{kInvestmentsPath};
    for (const SimStock& s : stocks) {
        paths.push_back(kRatiosFolder + Stem(s) + ".db");
        paths.push_back(kHoldersFolder + Stem(s) + ".db");
    }
    for (const std::string& path : paths)
        if (std::string bytes = MakeHolderFile(stocks, key, path); !bytes.empty())
            files[path] = std::move(bytes);
    return files;
}

void InstallHolderFiles(DataServer& data, const Market& market, const std::string& key, int shares) {
    // Each file is made when it is first asked for, and kept: a database costs a key derivation
    // (about a third of a second), and a server that made all of them on the first request
    // would answer it later than a terminal waits.
    struct Made {
        std::mutex lock;
        std::optional<std::vector<SimStock>> stocks;
        std::map<std::string, std::string> files;
    };
    auto made = std::make_shared<Made>();
    data.SetFileSource(
        "holder databases",
        [&market, key, shares, made](const std::string& path, std::string& bytes, int32_t& fileTime) {
            if (path.rfind("\\data\\perd\\", 0) != 0) return false;
            std::lock_guard<std::mutex> lock(made->lock);
            if (!made->stocks) made->stocks = ServedShares(market, shares);
            auto file = made->files.find(path);
            if (file == made->files.end()) {
                std::string fresh = MakeHolderFile(*made->stocks, key, path);
                if (fresh.empty()) return false;
                file = made->files.emplace(path, std::move(fresh)).first;
            }
            bytes = file->second;
            fileTime = kHolderFileTime;
            return true;
        });
}

std::vector<int32_t> PrivateFundsOf(const SimStock& share) {
    std::vector<int32_t> funds;
    for (const int rank : kFundRanks) funds.push_back(kFunds[FundAtRank(share, rank)]);
    return funds;
}

std::string HolderDbKey() {
    return InstallationKey("holderstats", "ShareholderDbKey");
}

}  // namespace quotesim
