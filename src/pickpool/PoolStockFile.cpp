#include "src/pickpool/PoolStockFile.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/StockStyleCache.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/FileSystem.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace pickpool {

int32_t TruncateToInt(float value) {
    return platform::CheckedTruncate<int32_t>(value).value_or(0);
}

CBufGroupOfStock& PoolStyleBuffer() {
    static CBufGroupOfStock buffer;
    return buffer;
}

}  // namespace pickpool

PoolStockFile& PoolStockFile::Instance() {
    static PoolStockFile file;
    return file;
}

CString PoolStockFile::GetLocalPath() {
    CString path;
    path.Format("%sdata\\info\\stockpool\\OptPool_Stock.dat", g_MyExePath);
    return path;
}

CString PoolStockFile::GetServerPath() {
    return "newhqdata/data/info/stockpool/OptPool_Stock.dat";
}

PoolStockFile::LoadResult PoolStockFile::Parse(std::string_view bytes) {
    if (bytes.size() < pickpool::kPoolHeaderBytes || bytes.size() > pickpool::kMaxPoolFileBytes ||
        (bytes.size() - pickpool::kPoolHeaderBytes) % sizeof(PoolStockRecord) != 0) {
        TRACE("pickpool: pool file of %zu bytes is not a header and whole records; kept the old one\n",
              bytes.size());
        return LoadResult::Refused;
    }
    const size_t count = (bytes.size() - pickpool::kPoolHeaderBytes) / sizeof(PoolStockRecord);
    std::vector<PoolStockRecord> records(count);
    if (count)
        std::memcpy(records.data(), bytes.data() + pickpool::kPoolHeaderBytes,
                    count * sizeof(PoolStockRecord));
    std::memcpy(m_header, bytes.data(), sizeof(m_header));
    m_records = std::move(records);
    m_loaded = true;
    return LoadResult::Loaded;
}

PoolStockFile::LoadResult PoolStockFile::Load() {
    const CString path = GetLocalPath();
    if (_access(path, 0) != 0) {
        m_records.clear();
        return LoadResult::Missing;
    }
    FILE* file = platform::OpenCFile(path, "rb");
    if (!file) {
        m_records.clear();
        return LoadResult::Missing;
    }
    // Read at most one byte past the limit: enough to know the file is too long.
    std::string bytes;
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.append(chunk, n);
        if (bytes.size() > pickpool::kMaxPoolFileBytes) break;
    }
    std::fclose(file);
    return Parse(bytes);
}

void PoolStockFile::Reload() {
    const bool wasLoaded = m_loaded;
    m_loaded = false;
    if (Load() == LoadResult::Refused) m_loaded = wasLoaded;
}

void PoolStockFile::Clear() {
    m_records.clear();
    m_header[0] = m_header[1] = 0;
    m_loaded = false;
}

const int32_t* PoolStockFile::GetHeader() {
    if (!m_loaded) Load();
    return m_loaded ? m_header : nullptr;
}

const PoolStockRecord* PoolStockFile::FindRecord(int32_t stockId) {
    if (!m_loaded) Load();
    if (!m_loaded) return nullptr;
    for (const PoolStockRecord& r : m_records)
        if (r.stockId == stockId) return &r;
    return nullptr;
}

const std::vector<PoolStockRecord>* PoolStockFile::GetRecords() {
    if (!m_loaded) Load();
    return m_loaded ? &m_records : nullptr;
}

CString GetIndustryName(CStock* stock) {
    if (!stock) return "";
    CStock* block = g_MyGetStock(stock->m_lIndustryID);
    return block ? block->GetName() : CString("");
}

void ApplyPoolRecord(PoolRow& row) {
    const PoolStockRecord* r = PoolStockFile::Instance().FindRecord(row.stockId);
    if (!r) return;
    using pickpool::TruncateToInt;
    row.selectDate = r->selectDate;
    row.selectTime = r->selectTime;
    row.daysLong = TruncateToInt(r->daysLong);
    row.profit = r->profit;
    row.hotDate = TruncateToInt(r->hotDate);
    row.orgCount = TruncateToInt(r->orgCount);
    row.orgDate = TruncateToInt(r->orgDate);
    row.longShort = static_cast<int8_t>(TruncateToInt(r->longShort));
    row.stage = r->stage;
}

void BuildPoolRow(std::vector<PoolRow>& list, CStock* stock) {
    if (!stock) return;
    PoolRow row;
    row.stockId = stock->GetID();
    panelbase::SafeStrCopy(row.name, sizeof(row.name), stock->GetName());
    panelbase::SafeStrCopy(row.industry, sizeof(row.industry), GetIndustryName(stock));
    CBufGroupOfStock& buffer = pickpool::PoolStyleBuffer();
    panelbase::SafeStrCopy(row.style, sizeof(row.style), buffer.find_stock_style(row.stockId, "风格"));
    panelbase::SafeStrCopy(row.concepts, sizeof(row.concepts), buffer.find_stock_style(row.stockId, "概念"));
    ApplyPoolRecord(row);
    row.position = static_cast<int32_t>(list.size());
    list.push_back(row);
}
