// The code-list records of the quote server as the stock table takes them: a record count and
// the records (u32 id, u8 name length, name, u32 previous close). Records that do not fit the
// body must be refused whole; accepted ones must lie inside it.
//
// Input: bytes 0-1 the record count (little-endian), the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int count = data[0] | (data[1] << 8);
    const size_t length = size - 2;
    std::unique_ptr<char[]> body(new char[length > 0 ? length : 1]);
    std::copy(data + 2, data + size, body.get());
    const int used = stockdb::ApplyCodeListRecords(body.get(), static_cast<int>(length), count);
    fuzz::Require(used == -1 || (used >= 0 && used <= static_cast<int>(length)),
                  "records lie inside the body");
    fuzz::Require(used != -1 || g_MyStocksArray.GetSize() == 0, "a refused body applies nothing");
    for (INT_PTR i = 1; i < g_MyStocksArray.GetSize(); ++i)
        fuzz::Require(g_MyStocksArray[i - 1]->GetID() < g_MyStocksArray[i]->GetID(),
                      "the table stays sorted");
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) (void)g_MyStocksArray[i]->GetName();
    g_MyRemoveStocks();
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto body = [](const std::vector<std::pair<uint32_t, std::string>>& stocks, int count) {
        std::string out;
        fuzz::PutLe(out, count, 2);
        for (const auto& [id, name] : stocks) {
            fuzz::PutBe(out, id, 4);
            out.push_back(static_cast<char>(name.size()));
            out += name;
            fuzz::PutBe(out, 0x41200000, 4);
        }
        return out;
    };
    const std::vector<std::pair<uint32_t, std::string>> stocks = {
        {1600000, "浦发银行"}, {2000001, "平安银行"}, {1000001, "上证指数"}, {2300750, "宁德时代"}};
    return {
        body(stocks, 4),
        body(stocks, 5),                                      // one record more than the body holds
        body({{1600000, "浦发银行"}, {1600000, "浦发"}}, 2),  // the same id twice
        body({{1600036, std::string(40, 'N')}}, 1),           // a name longer than the field
        body({{1600519, "贵州茅\xCC"}}, 1),                   // a name cut inside a character
    };
}
