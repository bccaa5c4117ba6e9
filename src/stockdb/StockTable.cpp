#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

#include "src/appstate/PacketCodec.h"

#include <cstring>

CTypedPtrArray<CPtrArray, CStock*> g_MyStocksArray;

namespace {

// Binary search over the sorted table. Returns true with the index of the stock when found;
// otherwise false with the index where the search ended (the insertion point). A null entry
// ends the search.
bool FindIndex(LONG id, INT_PTR& index) {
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
        if (middleId < id) low = middle + 1;
        else high = middle - 1;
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
    return static_cast<int>(index);
}

void g_MyRemoveStocks() {
    while (!g_MyStocksArray.IsEmpty()) {
        CStock* stock = g_MyStocksArray[0];
        g_MyStocksArray.RemoveAt(0);
        delete stock;
    }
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

int ApplyCodeListRecords(const char* body, int length, int count) {
    if (count < 0 || length < 0 || (count > 0 && !body)) return -1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(body);

    // First pass: every record must lie inside the body.
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        if (length - pos < 5) return -1;
        const int nameLength = p[pos + 4];
        if (length - pos - 5 < nameLength + 4) return -1;
        pos += 5 + nameLength + 4;
    }

    pos = 0;
    for (int i = 0; i < count; ++i) {
        LONG id = 0;
        g_MyBuf2Int(&id, body + pos, 4);
        const int nameLength = p[pos + 4];
        const char* name = body + pos + 5;
        DWORD bits = 0;
        g_MyBuf2Int(&bits, body + pos + 5 + nameLength, 4);
        float previousClose;
        std::memcpy(&previousClose, &bits, sizeof(previousClose));
        ApplyCodeListRecord(id, name, nameLength, previousClose);
        pos += 5 + nameLength + 4;
    }
    return pos;
}

}  // namespace stockdb
