#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

#include "platform/core/ByteReader.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

CTypedPtrArray<CPtrArray, CStock*> g_MyStocksArray;

namespace {

// Other threads (the selection engine's worker, the download workers, the formula engine they
// run) look stocks up while the user-interface thread changes the table. This lock guards the
// table's entries and the id copy below: look-ups share it, the table functions take it alone.
// The user-interface thread, the only one that changes the table, reads the array without it.
std::shared_mutex& TableLock() {
    static std::shared_mutex lock;
    return lock;
}

// The ids of g_MyStocksArray in its order. The binary search runs over this contiguous copy
// (6,000 ids stay in the first-level cache) instead of dereferencing a stock at every step.
// It is kept in step by the table functions, which are the only ones that change the table; a
// table changed behind their back is noticed by its size or by a found entry of another id and
// the copy rebuilt, and a table holding a null entry is searched through the stocks themselves.
std::vector<LONG> g_ids;
bool g_idsUsable = true;

// Stock holds alive, and the stocks replaced or removed while there were any: a CStock a worker
// may still hold is never freed under it (see stockdb::StockHold).
std::atomic<int> g_holds{0};
std::vector<CStock*> g_retired;

// New trading days the terminal was told of (stockdb::TradingDaySerial).
std::atomic<uint32_t> g_tradingDays{0};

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

bool IdsInStep() {
    return g_idsUsable && g_ids.size() == static_cast<size_t>(g_MyStocksArray.GetSize());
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

enum class Found { Yes, No, Stale };

// The same search over the id copy, which is in step with the table. Reads only, so it runs
// under the shared lock; Stale when the entry found holds another id (the table changed
// without the table functions).
Found FindInIds(LONG id, INT_PTR& index) {
    const LONG* ids = g_ids.data();
    INT_PTR low = 0;
    INT_PTR high = static_cast<INT_PTR>(g_ids.size()) - 1;
    while (low <= high) {
        const INT_PTR middle = (low + high) / 2;
        const LONG middleId = ids[middle];
        if (middleId == id) {
            if (static_cast<const CStock*>(g_MyStocksArray.GetData()[middle])->GetID() != id)
                return Found::Stale;
            index = middle;
            return Found::Yes;
        }
        if (middleId < id)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return Found::No;
}

// The search with the table lock held alone: the id copy is brought in step first.
bool FindIndex(LONG id, INT_PTR& index) {
    if (!IdsInStep()) RebuildIds();
    if (!g_idsUsable) return FindInStocks(id, index);
    const Found found = FindInIds(id, index);
    if (found != Found::Stale) return found == Found::Yes;
    RebuildIds();
    return FindInStocks(id, index);
}

// A stock leaving the table goes to `doomed` (deleted once the lock is let go, so a destructor
// never runs under it), or is set aside while a hold is alive.
void Discard(CStock* stock, std::vector<CStock*>& doomed) {
    if (g_holds.load() > 0)
        g_retired.push_back(stock);
    else
        doomed.push_back(stock);
}

// The stocks set aside join `doomed` once no hold is left. Called by the table functions, with
// the lock held alone, on the user-interface thread, where a stock's destruction belongs.
void TakeRetired(std::vector<CStock*>& doomed) {
    if (g_retired.empty() || g_holds.load() > 0) return;
    doomed.insert(doomed.end(), g_retired.begin(), g_retired.end());
    g_retired.clear();
}

void Delete(const std::vector<CStock*>& doomed) {
    for (CStock* stock : doomed) delete stock;
}

}  // namespace

CStock* g_MyGetStock(LONG id) {
    INT_PTR index = 0;
    {
        std::shared_lock lock(TableLock());
        if (IdsInStep()) {
            const Found found = FindInIds(id, index);
            if (found == Found::Yes) return static_cast<CStock*>(g_MyStocksArray.GetData()[index]);
            if (found == Found::No) return nullptr;
        }
    }
    // The id copy is not in step with the table (changed past the table functions, or holding
    // a null entry): it is brought in step, or given up, with the lock held alone.
    std::unique_lock lock(TableLock());
    return FindIndex(id, index) ? static_cast<CStock*>(g_MyStocksArray.GetData()[index]) : nullptr;
}

int g_MyInsetStock(CStock* stock) {
    if (!stock) return -1;
    std::vector<CStock*> doomed;
    INT_PTR index = 0;
    {
        std::unique_lock lock(TableLock());
        TakeRetired(doomed);
        if (FindIndex(stock->GetID(), index)) {
            CStock* old = g_MyStocksArray[index];
            if (old != stock) {
                g_MyStocksArray.SetAt(index, stock);
                Discard(old, doomed);
            }
        } else {
            g_MyStocksArray.InsertAt(index, stock);
            if (g_idsUsable && g_ids.size() + 1 == static_cast<size_t>(g_MyStocksArray.GetSize()))
                g_ids.insert(g_ids.begin() + index, stock->GetID());
        }
    }
    Delete(doomed);
    return static_cast<int>(index);
}

void g_MyRemoveStocks() {
    // Every entry leaves the table before any stock is deleted, so nothing ever meets a deleted
    // stock in the table, and the array is emptied once (removing the first element one at a
    // time would move the whole array for every stock).
    std::vector<CStock*> doomed;
    {
        std::unique_lock lock(TableLock());
        g_ids.clear();
        g_idsUsable = true;
        doomed.reserve(static_cast<size_t>(g_MyStocksArray.GetSize()));
        for (void* p : g_MyStocksArray)
            if (p) Discard(static_cast<CStock*>(p), doomed);
        g_MyStocksArray.RemoveAll();
        TakeRetired(doomed);
    }
    Delete(doomed);
}

void g_MyInitStocks() {
    for (void* p : g_MyStocksArray) {
        if (p) static_cast<CStock*>(p)->init();
    }
    stockdb::NoteNewTradingDay();
}

namespace stockdb {

StockHold::StockHold() {
    g_holds.fetch_add(1);
}

StockHold::~StockHold() {
    g_holds.fetch_sub(1);
}

uint32_t TradingDaySerial() {
    return g_tradingDays.load(std::memory_order_relaxed);
}

void NoteNewTradingDay() {
    g_tradingDays.fetch_add(1, std::memory_order_relaxed);
}

size_t RetiredStockCount() {
    std::shared_lock lock(TableLock());
    return g_retired.size();
}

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
