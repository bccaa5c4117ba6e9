// The eight main indices the stock table holds before the quote server's code list arrives.

#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

#include <algorithm>
#include <cstring>

void g_MyInitIndex() {
    struct BuiltinIndex {
        signed char market;
        LONG code;
        const char* name;
    };
    static const BuiltinIndex indices[] = {
        {0, 1, "上证指数"},      {0, 2, "上证Ａ股"},      {0, 3, "上证Ｂ股"},      {0, 10, "上证１８０"},
        {1, 399001, "深证成指"}, {1, 399002, "深证Ａ股"}, {1, 399003, "深证Ｂ股"}, {1, 399106, "深证综指"},
    };
    for (const BuiltinIndex& index : indices) {
        CStock* stock = new CStock;
        stock->m_cMarket = index.market;
        stock->m_lCode = index.code;
        // The name field holds up to 22 bytes, without a terminator when all are used.
        std::memcpy(stock->m_szName, index.name, std::min(std::strlen(index.name), sizeof(stock->m_szName)));
        stock->Init();
        g_MyInsetStock(stock);
    }
}
