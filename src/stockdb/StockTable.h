#pragma once
// The table of all securities: g_MyStocksArray holds every CStock, sorted by ascending stock
// id, no two with one id. The table owns its stocks. Used on the user-interface thread.

#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

class CStock;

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

// Reads `count` code-list records from body (each: big-endian u32 stock id, u8 name length,
// the name bytes, big-endian u32 previous close as float bits) and applies them. The records
// are checked against length first: when they do not fit, nothing is applied and -1 is
// returned. Otherwise returns the number of bytes the records took.
int ApplyCodeListRecords(const char* body, int length, int count);

}  // namespace stockdb
