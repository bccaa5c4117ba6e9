#pragma once
// The table of all securities: g_MyStocksArray holds every CStock, sorted by ascending stock
// id, no two with one id. The table owns its stocks. Used on the user-interface thread.

#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <string_view>
#include <vector>

class CStock;

namespace platform {
class ByteReader;
}

extern CTypedPtrArray<CPtrArray, CStock*> g_MyStocksArray;

// The stock of that id (binary search), null when absent.
CStock* g_MyGetStock(LONG id);
// Inserts stock at its sorted place and returns its index. A stock with the same id is
// removed and deleted, the new one taking its index: pointers to the old one dangle, so code
// that updates a known stock changes it in place instead. The table owns stock afterwards.
int g_MyInsetStock(CStock* stock);
// Removes and deletes every stock.
void g_MyRemoveStocks();
// Zeroes the values of every stock (a new trading day); nothing else changes.
void g_MyInitStocks();

namespace stockdb {

// The table side of one code-list record of the quote server: a known id gets its name and
// previous close (value 0) updated in place; a new id gets a new stock (market = id / 1000000,
// code = id % 1000000), named, classified and inserted. At most 22 name bytes are kept.
// Returns the stock.
CStock* ApplyCodeListRecord(LONG id, const char* name, int nameLength, float previousClose);

// One record of the quote server's code list as it stands in the frame (the name points into it).
struct CodeListRecord {
    LONG id = 0;
    std::string_view name;
    float previousClose = 0;
};

// Reads `count` code-list records through r (each: u32 stock id, u8 name length, the name
// bytes, u32 previous close as float bits, in r's byte order) into records. All or nothing:
// when they do not all fit in the bytes left, r fails and false is returned.
bool ReadCodeListRecords(platform::ByteReader& r, size_t count, std::vector<CodeListRecord>& records);

// Reads `count` big-endian code-list records from body and applies them. The records are all
// read before any is applied: when they do not fit in length, nothing is applied and -1 is
// returned. Otherwise returns the number of bytes the records took.
int ApplyCodeListRecords(const char* body, int length, int count);

}  // namespace stockdb
