#include "src/pickpool/PoolDb.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/core/Process.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace pickpool {

namespace {

constexpr const char* kKeySection = "pickpool";

constexpr PoolModel kModels[4] = {
    {"热点题材", "_hot.db", "1531_1.db", 16, "HotPoolDbKey", "db1531"},
    {"资金异动股", "_fin.db", "1532_1.db", 17, "FundPoolDbKey", "db1532"},
    {"多头共振", "_kline.db", "1533_1.db", 18, "KLinePoolDbKey", "db1533"},
    {"机构股票池", "_org.db", "1530_1.db", 15, "OrgPoolDbKey", "db1530"},
};
constexpr const char* kCompositeTab = "综合选股";

// Copies text into a fixed field, cut to the field.
void CopyField(char* field, size_t size, const char* text) {
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) std::memcpy(field, text, length);
    field[length] = '\0';
}

// Fills the columns every model has; the live change replaces the file's for a listed stock.
CStock* ReadHead(const CRecordstoreQuery& q, POOLSTOCKHEAD& r) {
    char code[256];
    CopyField(code, sizeof code, q.getStringField("ob_code", "--"));
    if (code[0]) {
        r.market[0] = code[0];
        CopyField(r.code, sizeof r.code, code + 1);
    }
    r.id = MakePoolStockId(r.market, r.code);
    CStock* stock = g_MyGetStock(r.id);
    if (stock) {
        CopyField(r.name, sizeof r.name, stock->GetName().GetString());
        if (CStock* industry = stock->m_lIndustryID >= 0 ? g_MyGetStock(stock->m_lIndustryID) : nullptr)
            CopyField(r.industry, sizeof r.industry, industry->GetName().GetString());
    }
    char text[256];
    CopyField(text, sizeof text, q.getStringField("ob_date", "--"));
    const int d = std::atoi(text);
    std::snprintf(r.date, sizeof r.date, "%d-%02d-%02d", d / 10000, (d / 100) % 100, d % 100);
    CopyField(text, sizeof text, q.getStringField("ob_time", "--"));
    const int t = std::atoi(text);
    std::snprintf(r.time, sizeof r.time, "%02d:%02d", t / 100, t % 100);
    r.zf = stock ? stock->GetValue(63) : q.getFloatField("ob_zf", 0);
    return stock;
}

void ReadRow(const CRecordstoreQuery& q, HOTSTOCKPOOLDATA& r) {
    const CStock* stock = ReadHead(q, r);
    r.hsl = stock ? stock->GetValue(71) : q.getFloatField("ob_hsl", 0);
    r.zhenf = stock ? stock->GetValue(67) : q.getFloatField("ob_zhenf", 0);
    r.std = q.getFloatField("ob_std", 0);
}
void ReadRow(const CRecordstoreQuery& q, FINSTOCKPOOLDATA& r) {
    ReadHead(q, r);
    r.jlr = q.getFloatField("ob_jlr", 0);
    r.jlrb = q.getFloatField("ob_jlrb", 0);
    r.dlnl = q.getFloatField("ob_dlnl", 0);
}
void ReadRow(const CRecordstoreQuery& q, KLineSTOCKPOOLDATA& r) {
    ReadHead(q, r);
    char code[32];
    std::snprintf(code, sizeof code, "%d", q.getIntField("ob_type", 0));
    GetPatternName(code, r.type, sizeof r.type);
    r.zcw = q.getFloatField("ob_zcw", 0);
    r.ylw = q.getFloatField("ob_ylw", 0);
}
void ReadRow(const CRecordstoreQuery& q, OrgSTOCKPOOLDATA& r) {
    ReadHead(q, r);
    r.zhpj = q.getFloatField("ob_zhpj", 0);
    r.gzd = q.getFloatField("ob_gzd", 0);
    r.eps = q.getFloatField("ob_eps", 0);
}

void TraceDbError(const CRecordstoreException& e) {
    TRACE("errorCode: %d, errorMessage:%s\n", e.errorCode(), e.errorMessage());
}

template <class Record>
bool ReadModel(int kind, const char* path, std::vector<Record>& list) {
    const PoolModel& model = ModelOf(kind);
    // The library makes a new, empty database for a path without a file: a missing file is
    // left alone, as one that cannot be opened.
    if (!path || _access(path, 0) != 0) return true;
    std::string key;
    if (!util::GetConfigKey(kKeySection, model.keyEntry, key)) return true;
    CRecordstoreDB db;
    try {
        if (!db.open(path, key.c_str())) return true;
    } catch (const CRecordstoreException& e) {
        TraceDbError(e);
        return true;
    }
    CRecordstoreQuery q;
    try {
        q = db.execQuery((std::string("select * from ") + model.table).c_str());
    } catch (const CRecordstoreException& e) {
        TraceDbError(e);
        q.finalize();
        db.close();
        return false;
    }
    list.clear();
    list.shrink_to_fit();
    try {
        while (!q.eof()) {
            Record r;
            std::memset(static_cast<void*>(&r), 0, sizeof r);
            ReadRow(q, r);
            list.push_back(r);
            q.nextRow();
        }
    } catch (const CRecordstoreException& e) {
        TraceDbError(e);
        q.finalize();
        db.close();
        return false;
    }
    q.finalize();
    db.close();
    return true;
}

}  // namespace

const PoolModel& ModelOf(int kind) {
    return kModels[kind >= kFundPool && kind <= kOrgPool ? kind : kHotPool];
}

const char* TabTextOf(int kind) {
    return kind == kCompositePool ? kCompositeTab : ModelOf(kind).tab;
}

CString PoolLocalPath(int kind, int date) {
    CString path;
    path.Format("%sdata\\info\\stockpool\\%d%s", g_MyExePath, date, ModelOf(kind).localSuffix);
    return path;
}

CString PoolServerPath(int kind, int date) {
    CString path;
    path.Format("\\data\\blockfile\\%d\\%s", date, ModelOf(kind).serverFile);
    return path;
}

}  // namespace pickpool

bool ReadPoolDb(const char* path, CHotPoolArray& list) {
    return pickpool::ReadModel(pickpool::kHotPool, path, list);
}
bool ReadPoolDb(const char* path, CFinPoolArray& list) {
    return pickpool::ReadModel(pickpool::kFundPool, path, list);
}
bool ReadPoolDb(const char* path, CKLinePoolArray& list) {
    return pickpool::ReadModel(pickpool::kKLinePool, path, list);
}
bool ReadPoolDb(const char* path, COrgPoolArray& list) {
    return pickpool::ReadModel(pickpool::kOrgPool, path, list);
}

int MakePoolStockId(const char* market, const char* code) {
    const int value = std::atoi(code ? code : "");
    return market && std::strcmp(market, "B") == 0 ? value : value + 1000000;
}

void GetPatternName(const char* code, char* out, size_t size) {
    static constexpr struct {
        const char* code;
        const char* name;
    } kPatterns[] = {
        {"301", "经典锤头"}, {"300", "普通共振"}, {"399", "多头共振"}, {"307", "早晨之星"},
        {"303", "阳包阴"},   {"304", "秋影金波"}, {"305", "好友反攻"}, {"306", "十字星"},
        {"302", "阴包阳"},   {"308", "黄昏之星"}, {"309", "牛市孕育"}, {"310", "熊市孕育"},
        {"311", "曙光初现"}, {"312", "乌云盖顶"},
    };
    const char* name = "未知类型";
    for (const auto& p : kPatterns) {
        if (code && std::strcmp(code, p.code) == 0) {
            name = p.name;
            break;
        }
    }
    if (out && size) std::snprintf(out, size, "%s", name);
}

int DateOfTime(time_t time) {
    const CTime t(time);
    return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
}

time_t MidnightOfDate(int date) {
    return CTime(date / 10000, (date / 100) % 100, date % 100, 0, 0, 0).GetTime();
}

int ShiftDateSkipWeekend(int date, int days) {
    if (days == 0) return date;
    if (date < 19000101 || days < 0) return 0;
    // Calendar arithmetic on the local day, so a daylight-saving change moves no date.
    std::tm day{};
    day.tm_year = date / 10000 - 1900;
    day.tm_mon = (date / 100) % 100 - 1;
    day.tm_mday = date % 100 - days;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    if (std::mktime(&day) == -1) return 0;
    if (day.tm_wday == 0 || day.tm_wday == 6) return ShiftDateSkipWeekend(date, days + 1);
    return (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
}
