#pragma once
// The pool file "OptPool_Stock.dat" that the data server publishes, its one in-process cache
// (PoolStockFile), the pool row every pool list shows, filters and sorts (PoolRow), and how a
// row is built from the stock table, the style and concept buffer and the file.
//
// File: an 8-byte header (update date yyyymmdd, update time hhmmss) and 64-byte records, all
// little-endian, no record count. A file is taken only whole: shorter than its header, longer
// than kMaxPoolFileBytes or with a piece after the last whole record, it is refused with a
// debug trace and the cache keeps what it held.
//
// User-interface thread only.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CStock;
class CBufGroupOfStock;

#pragma pack(push, 1)
struct PoolStockRecord {
    int32_t stockId;     // market * 1000000 + code
    int32_t selectDate;  // 入选日期 yyyymmdd, 0 none
    int32_t selectTime;  // 入选时间 hhmmss
    float daysLong;      // 转多天数
    float profit;        // 获利
    float hotDate;       // 热点日期
    float orgCount;      // 机构次数
    float orgDate;       // 最近机构日期
    float longShort;     // 多空状态: 1 long, 2 short
    float stage;         // 形态分析: 1 to 6
    uint8_t reserved[24];
};
#pragma pack(pop)
static_assert(sizeof(PoolStockRecord) == 64, "pool record is 64 bytes");

// One pooled stock as a pool list holds it. Rows start all zero and are copied by value.
struct PoolRow {
    int32_t position = 0;  // rows the list held when this row was built
    int32_t stockId = 0;
    char name[20] = {};
    float rise = 0;         // 涨幅, field 63
    float volumeRatio = 0;  // 量比, field 61
    float turnover = 0;     // 换手%, field 71
    int32_t daysLong = 0;
    int32_t orgCount = 0;
    int32_t orgDate = 0;
    int32_t hotDate = 0;
    int32_t selectDate = 0;
    int32_t selectTime = 0;
    char style[300] = {};
    char concepts[300] = {};
    char industry[50] = {};
    int8_t longShort = 0;  // 1 long, 2 short, other none
    float stage = 0;
    float profit = 0;
};

namespace pickpool {

// The largest pool file taken (a whole market is far below it).
constexpr size_t kMaxPoolFileBytes = 8 + 64 * 100000;
constexpr size_t kPoolHeaderBytes = 8;

// A float of the file as an int, toward zero as a C cast does; values that are not finite or
// beyond the int range give 0 (the cast would be undefined).
int32_t TruncateToInt(float value);

// The library's style and concept buffer (which 风格 and 概念 blocks a stock is in).
CBufGroupOfStock& PoolStyleBuffer();

}  // namespace pickpool

class PoolStockFile {
public:
    enum class LoadResult { Missing, Refused, Loaded };

    static CString GetLocalPath();
    static CString GetServerPath();

    // Reads the local file. Missing or unopenable: no records (the loaded flag is left as it
    // was). Refused (see the top of this file): nothing changes.
    LoadResult Load();
    // Clears the loaded flag, then Load; a refused file keeps the cache as it was, loaded or not.
    void Reload();
    // Takes the file's bytes (Load's check and parse); exposed for the parser's tests.
    LoadResult Parse(std::string_view bytes);

    // These load first when not loaded; null while still not loaded.
    const int32_t* GetHeader();
    const PoolStockRecord* FindRecord(int32_t stockId);  // first record of the stock
    const std::vector<PoolStockRecord>* GetRecords();

    bool IsLoaded() const { return m_loaded; }
    // Empties the cache (tests; the library's unload).
    void Clear();

    static PoolStockFile& Instance();

private:
    std::vector<PoolStockRecord> m_records;
    int32_t m_header[2] = {0, 0};
    bool m_loaded = false;
};

// The name of the stock's industry block; "" when the stock or its block is unknown.
CString GetIndustryName(CStock* stock);
// Copies the file's values of the row's stock into the row; nothing when it has no record.
void ApplyPoolRecord(PoolRow& row);
// Appends the row of the stock to list (its position the list's size before); null: nothing.
// The caller loads the style and concept lists of the buffer before a batch.
void BuildPoolRow(std::vector<PoolRow>& list, CStock* stock);
