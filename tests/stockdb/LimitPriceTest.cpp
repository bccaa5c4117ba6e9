#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

#include <gtest/gtest.h>

namespace {

TEST(LimitPriceTest, FromThePreviousClose) {
    g_MyRemoveStocks();
    struct LimitCase {
        LONG code;
        const char* name;
        DWORD calcLimit;
        float up, down;
    };
    const LimitCase cases[] = {
        {600000, "浦发银行", 1, 11.00001f, 9.00001f},
        {600001, "*ST某某", 1, 10.50001f, 9.50001f},
        {600002, "浦发银行", 0, 10.50001f, 9.50001f},  // limits off: the 5 % rate
    };
    for (const LimitCase& c : cases) {
        CStock* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = c.code;
        stock->SetName(c.name);
        stock->Init();
        stock->m_bCalcLimit = c.calcLimit;
        stock->m_fValue[0] = 10;
        g_MyInsetStock(stock);
        float up = 0;
        float down = 0;
        EXPECT_EQ(g_myCalcRFLimitPrice(c.code, up, down), 1);
        EXPECT_EQ(up, c.up) << c.name;
        EXPECT_EQ(down, c.down) << c.name;
    }
    float up = -1;
    float down = -1;
    EXPECT_EQ(g_myCalcRFLimitPrice(1, up, down), 0);
    EXPECT_EQ(up, -1);
    EXPECT_EQ(down, -1);
    g_MyRemoveStocks();
}

}  // namespace
