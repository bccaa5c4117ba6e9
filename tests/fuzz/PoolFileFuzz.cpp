// The pool file the data server publishes ("OptPool_Stock.dat") as the pool lists read it from
// the program folder: a refused file keeps what was loaded; a loaded one gives a record for
// every stock it lists, and a pool row built from it keeps its texts terminated.
//
// Input: the file's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/pickpool/PoolStockFile.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PoolStocks.h"

#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr LONG kStocks[] = {600000, 1000001, 1};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    for (LONG id : kStocks) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        g_MyInsetStock(stock);
    }
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] { g_MyRemoveStocks(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PoolStockFile& file = PoolStockFile::Instance();
    file.Clear();
    fuzz::WriteNativeFile(fuzz::Native(PoolStockFile::GetLocalPath()), fuzz::Bytes(data, size));
    file.Reload();
    if (!file.IsLoaded()) return 0;
    const std::vector<PoolStockRecord>* records = file.GetRecords();
    fuzz::Require(records && pickpool::kPoolHeaderBytes + records->size() * sizeof(PoolStockRecord) == size,
                  "a loaded file is its header and whole records");
    for (const PoolStockRecord& record : *records)
        fuzz::Require(file.FindRecord(record.stockId) != nullptr, "every listed stock has a record");
    std::vector<PoolRow> rows;
    for (LONG id : kStocks) BuildPoolRow(rows, g_MyGetStock(id));
    for (const PoolRow& row : rows)
        fuzz::Require(std::memchr(row.name, 0, sizeof row.name) &&
                          std::memchr(row.style, 0, sizeof row.style) &&
                          std::memchr(row.industry, 0, sizeof row.industry),
                      "a row's texts are terminated");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const std::string file = quotesim::BuildPoolStockFile(market, 20240105);
    return {file, file.substr(0, 8 + 64 * 3), file.substr(0, 8 + 64 * 3 + 10), file.substr(0, 8)};
}
