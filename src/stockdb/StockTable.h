#pragma once
// The table of all securities: g_MyStocksArray holds every CStock, sorted by ascending stock
// id, no two with one id. The table owns its stocks.
//
// Threads: the user-interface thread alone changes the table (g_MyInsetStock, g_MyRemoveStocks,
// g_MyInitStocks, ApplyCodeListRecord) and reads the array directly. Any thread may look a
// stock up with g_MyGetStock; a thread other than the user-interface thread keeps a
// stockdb::StockHold alive while it uses the stocks it finds, so that none is freed under it.

#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <string_view>
#include <vector>

class CStock;

namespace platform {
class ByteReader;
}

extern CTypedPtrArray<CPtrArray, CStock*> g_MyStocksArray;

// The stock of that id (binary search), null when absent. Safe on any thread.
CStock* g_MyGetStock(LONG id);
// Inserts stock at its sorted place and returns its index. A stock with the same id is
// removed and deleted, the new one taking its index: pointers to the old one dangle, so code
// that updates a known stock changes it in place instead. The table owns stock afterwards.
// While a stock hold is alive the old stock is deleted later instead (see StockHold).
int g_MyInsetStock(CStock* stock);
// Removes and deletes every stock (later, for those removed while a stock hold is alive).
void g_MyRemoveStocks();
// Zeroes the values of every stock (a new trading day) and counts the day
// (stockdb::TradingDaySerial); nothing else changes.
void g_MyInitStocks();
// Creates the eight built-in index stocks (Shanghai 1, 2, 3, 10; Shenzhen 399001, 399002,
// 399003, 399106) and puts them into the stock table, replacing stocks of the same ids.
void g_MyInitIndex();
// The limit-up and limit-down prices of a stock from its previous close (10 % or, for S and
// *ST names and stocks without limits, 5 %). 1 when the stock exists, else 0 (outputs untouched).
int g_myCalcRFLimitPrice(LONG stockId, float& limitUp, float& limitDown);

namespace stockdb {

// While any StockHold is alive, no CStock leaves memory: a stock that g_MyInsetStock replaces
// or g_MyRemoveStocks removes is set aside, and the table functions delete what was set aside
// on the user-interface thread once no hold is left. A worker thread's run takes one (on the
// user-interface thread, before the worker starts) and drops it when the run ends.
class StockHold {
public:
    StockHold();
    ~StockHold();
    StockHold(const StockHold&) = delete;
    StockHold& operator=(const StockHold&) = delete;
};

// Stocks set aside and not yet deleted.
size_t RetiredStockCount();

// A number that changes with each new trading day the terminal is told of (the server's new-day
// command, a time reply with a new trading date): a page that keeps state of the market's day
// (the market monitor) starts again when it differs from the one it began with.
uint32_t TradingDaySerial();
// Counts a new trading day.
void NoteNewTradingDay();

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
