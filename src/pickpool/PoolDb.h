#pragma once
// The stock-pool databases: four selection models on the data server publish, per trading day,
// the stocks they picked as one small encrypted database each (hot topics, fund-flow movers,
// K-line patterns, institution ratings). A fifth, composite model is built from three of them
// (SelStockMngMode.h). This file holds the records, the file names, the readers and the dates.
//
//   kind  tab          local "<exe>data\info\stockpool\<date>..."  server "\data\blockfile\<date>\..."
//   0     热点题材      _hot.db                                       1531_1.db (key 16, table db1531)
//   1     资金异动股    _fin.db                                       1532_1.db (key 17, table db1532)
//   2     多头共振      _kline.db                                     1533_1.db (key 18, table db1533)
//   3     机构股票池    _org.db                                       1530_1.db (key 15, table db1530)
//   4     综合选股      (none: built from kinds 0 to 2 of three days)
//
// The databases' keys are the data server's; the terminal keeps them in config_keys.ini,
// section [pickpool]. Without its key a model's file reads as missing.

#include "platform/core/CString.h"

#include <cstdint>
#include <ctime>
#include <vector>

namespace pickpool {

enum PoolKind { kHotPool = 0, kFundPool = 1, kKLinePool = 2, kOrgPool = 3, kCompositePool = 4 };
constexpr int kPoolKinds = 5;

struct PoolModel {
    const char* tab;          // tab text
    const char* localSuffix;  // after the date in the local name
    const char* serverFile;   // in the server's date folder
    int downloadKey;
    const char* keyEntry;  // entry of the database key in config_keys.ini [pickpool]
    const char* table;
};
// The model of a kind; kinds other than 1 to 3 give the hot-topic model (the composite model
// downloads hot-topic files).
const PoolModel& ModelOf(int kind);
// The tab text of every kind, 0 to 4.
const char* TabTextOf(int kind);

// "<program folder>data\info\stockpool\<date>_hot.db" and the like.
CString PoolLocalPath(int kind, int date);
// "\data\blockfile\<date>\1531_1.db" and the like.
CString PoolServerPath(int kind, int date);

}  // namespace pickpool

// The columns every pool record starts with. Texts are zero-terminated GBK.
struct POOLSTOCKHEAD {
    int32_t id;         // market x 1000000 + code
    char code[32];      // six digits
    char market[32];    // one letter: "B" Shanghai, any other Shenzhen
    char name[32];      // from the stock table, empty when the stock is not in it
    char industry[32];  // the stock's industry block, empty when none
    char date[32];      // "yyyy-mm-dd"
    char time[32];      // "hh:mm"
    double zf;          // change, percent
};
struct HOTSTOCKPOOLDATA : POOLSTOCKHEAD {
    double hsl;    // turnover, percent
    double zhenf;  // amplitude, percent
    double std;    // hot-topic penetration
};
struct FINSTOCKPOOLDATA : POOLSTOCKHEAD {
    double jlr;   // net inflow, millions
    double jlrb;  // net inflow ratio
    double dlnl;  // momentum energy
};
struct OrgSTOCKPOOLDATA : POOLSTOCKHEAD {
    double zhpj;  // rating code: 4 增持, else 买入
    double gzd;   // attention
    double eps;   // forecast EPS
};
struct KLineSTOCKPOOLDATA : POOLSTOCKHEAD {
    char type[64];  // pattern name
    double zcw;     // support price
    double ylw;     // resistance price
};
// A composite pick: how many lists of the last three days hold the stock.
struct SynSTOCKPOOLDATA {
    int32_t id;
    char code[32];
    char market[32];
    char name[32];
    char industry[32];
    char date[32];  // the earliest selection date, "yyyy-mm-dd"
    int32_t count;
    double zf;
    double price;
};

using CHotPoolArray = std::vector<HOTSTOCKPOOLDATA>;
using CFinPoolArray = std::vector<FINSTOCKPOOLDATA>;
using CKLinePoolArray = std::vector<KLineSTOCKPOOLDATA>;
using COrgPoolArray = std::vector<OrgSTOCKPOOLDATA>;
using CSynPoolArray = std::vector<SynSTOCKPOOLDATA>;

// Reads every row of a model's database into list, emptied first. A file that does not exist,
// cannot be opened or has no key leaves list as it was and gives true; a failed query gives
// false with list as it was; a row that fails gives false with the rows before it kept.
bool ReadPoolDb(const char* path, CHotPoolArray& list);
bool ReadPoolDb(const char* path, CFinPoolArray& list);
bool ReadPoolDb(const char* path, CKLinePoolArray& list);
bool ReadPoolDb(const char* path, COrgPoolArray& list);

// The code's value, plus 1000000 unless market is exactly "B".
int MakePoolStockId(const char* market, const char* code);
// The pattern name of a decimal code text; "未知类型" for an unknown one. out holds 64 bytes.
void GetPatternName(const char* code, char* out, size_t size);
// The weekday `days` calendar days before date (yyyymmdd), moved further back off a weekend;
// date itself for 0 days, 0 for a date before 19000101 or negative days.
int ShiftDateSkipWeekend(int date, int days);
// yyyymmdd of a time's local calendar day.
int DateOfTime(time_t time);
// Local midnight of yyyymmdd; -1 for a date mktime cannot give.
time_t MidnightOfDate(int date);
