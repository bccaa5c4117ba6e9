#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

#include "platform/core/ByteReader.h"

#include <cstring>
#include <vector>

CTypedPtrArray<CPtrArray, CStock*> g_MyStocksArray;

namespace {

// The ids of g_MyStocksArray in its order. The binary search runs over this contiguous copy
// (6,000 ids stay in the first-level cache) instead of dereferencing a stock at every step.
// It is kept in step by the table functions, which are the only ones that change the table; a
// table changed behind their back is noticed by its size or by a found entry of another id and
// the copy rebuilt, and a table holding a null entry is searched through the stocks themselves.
std::vector<LONG> g_ids;
bool g_idsUsable = true;

void RebuildIds() {
    g_ids.clear();
    g_idsUsable = true;
    for (void* p : g_MyStocksArray) {
        if (!p) {
            g_idsUsable = false;
            return;
        }
        g_ids.push_back(static_cast<const CStock*>(p)->GetID());
    }
}

// Binary search over the stocks (low 0, high count - 1, middle (low + high) / 2). Returns true
// with the index of the stock when found; otherwise false with the index where the search
// ended (the insertion point). A null entry ends the search.
bool FindInStocks(LONG id, INT_PTR& index) {
    void* const* data = g_MyStocksArray.GetData();
    INT_PTR low = 0;
    INT_PTR high = g_MyStocksArray.GetSize() - 1;
    while (low <= high) {
        const INT_PTR middle = (low + high) / 2;
        const CStock* stock = static_cast<const CStock*>(data[middle]);
        if (!stock) break;
        const LONG middleId = stock->GetID();
        if (middleId == id) {
            index = middle;
            return true;
        }
        if (middleId < id)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return false;
}

// The same search over the id copy.
bool FindIndex(LONG id, INT_PTR& index) {
    if (!g_idsUsable || g_ids.size() != static_cast<size_t>(g_MyStocksArray.GetSize())) RebuildIds();
    if (!g_idsUsable) return FindInStocks(id, index);
    const LONG* ids = g_ids.data();
    INT_PTR low = 0;
    INT_PTR high = static_cast<INT_PTR>(g_ids.size()) - 1;
    while (low <= high) {
        const INT_PTR middle = (low + high) / 2;
        const LONG middleId = ids[middle];
        if (middleId == id) {
            if (static_cast<const CStock*>(g_MyStocksArray.GetData()[middle])->GetID() != id) {
                RebuildIds();  // the table changed without the table functions
                return FindInStocks(id, index);
            }
            index = middle;
            return true;
        }
        if (middleId < id)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return false;
}

}  // namespace

CStock* g_MyGetStock(LONG id) {
    INT_PTR index = 0;
    return FindIndex(id, index) ? static_cast<CStock*>(g_MyStocksArray.GetData()[index]) : nullptr;
}

int g_MyInsetStock(CStock* stock) {
    if (!stock) return -1;
    INT_PTR index = 0;
    if (FindIndex(stock->GetID(), index)) {
        CStock* old = g_MyStocksArray[index];
        if (old != stock) {
            g_MyStocksArray.SetAt(index, stock);
            delete old;
        }
        return static_cast<int>(index);
    }
    g_MyStocksArray.InsertAt(index, stock);
    if (g_idsUsable && g_ids.size() + 1 == static_cast<size_t>(g_MyStocksArray.GetSize())) {
        g_ids.insert(g_ids.begin() + index, stock->GetID());
    }
    return static_cast<int>(index);
}

void g_MyRemoveStocks() {
    // First element first; each entry is cleared before its stock is deleted, so nothing ever
    // meets a deleted stock in the table, and the array is emptied once at the end (removing
    // the first element one at a time would move the whole array for every stock).
    g_ids.clear();
    g_idsUsable = true;
    void** data = g_MyStocksArray.GetData();
    for (INT_PTR i = 0, n = g_MyStocksArray.GetSize(); i < n; ++i) {
        CStock* stock = static_cast<CStock*>(data[i]);
        data[i] = nullptr;
        delete stock;
    }
    g_MyStocksArray.RemoveAll();
}

void g_MyInitStocks() {
    for (void* p : g_MyStocksArray) {
        if (p) static_cast<CStock*>(p)->init();
    }
}

namespace stockdb {

CStock* ApplyCodeListRecord(LONG id, const char* name, int nameLength, float previousClose) {
    char buffer[23] = {};
    if (name && nameLength > 0) std::memcpy(buffer, name, nameLength < 22 ? nameLength : 22);

    if (CStock* known = g_MyGetStock(id)) {
        known->SetName(buffer);
        known->m_fValue[0] = previousClose;
        return known;
    }
    CStock* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(buffer);
    stock->m_fValue[0] = previousClose;
    stock->Init();
    g_MyInsetStock(stock);
    return stock;
}

bool ReadCodeListRecords(platform::ByteReader& r, size_t count, std::vector<CodeListRecord>& records) {
    constexpr size_t kShortestRecord = 4 + 1 + 4;
    records.clear();
    if (!r.Fits(count, kShortestRecord)) return false;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        CodeListRecord record;
        uint8_t nameLength = 0;
        if (!r.Int(record.id) || !r.U8(nameLength) || !r.Bytes(nameLength, record.name) ||
            !r.F32(record.previousClose)) {
            records.clear();
            return false;
        }
        records.push_back(record);
    }
    return true;
}

int ApplyCodeListRecords(const char* body, int length, int count) {
    if (count < 0 || length < 0 || (count > 0 && !body)) return -1;
    platform::ByteReader r(body, static_cast<size_t>(length), platform::ByteOrder::Big);
    std::vector<CodeListRecord> records;
    if (!ReadCodeListRecords(r, static_cast<size_t>(count), records)) return -1;
    for (const CodeListRecord& record : records)
        ApplyCodeListRecord(record.id, record.name.data(), static_cast<int>(record.name.size()),
                            record.previousClose);
    return static_cast<int>(r.Position());
}

}  // namespace stockdb
