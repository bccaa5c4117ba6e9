// The market panorama's ranking replies (2010) as its lists read them: the market rankings of
// both exchanges into the four ten-row lists, and the panorama's own reply into the stock
// table. Every shown row must name a stock of the table with a terminated name; stocks the
// table lacks are added with a market the id names.
//
// Input: byte 0 the selector (0 Shanghai, 1 Shenzhen, 2 the panorama's own), the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/ZongHeRank.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/ZongHeRank.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

namespace {

constexpr uint32_t kSelectors[] = {webpanels::kShanghaiSelector, webpanels::kShenzhenSelector,
                                   webpanels::kOwnSelector};

void FillTable() {
    for (LONG id : {600000, 600036, 1000001}) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        g_MyInsetStock(stock);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t selector = kSelectors[data[0] % 3];
    const char* body = reinterpret_cast<const char*>(data + 1);
    FillTable();
    if (selector == webpanels::kOwnSelector) {
        int used = 0;
        if (webpanels::TakeOwnReply(body, size - 1, &used))
            fuzz::Require(used >= 0 && used <= webpanels::kOwnEntriesUsed,
                          "the own reply sets at most ten stocks");
    } else {
        CDuiZongHeList lists[4];
        CZongHeRankData rank(nullptr, &lists[0], &lists[1], &lists[2], &lists[3], selector);
        rank.TakeReply(body, size - 1);
        for (CDuiZongHeList& list : lists) {
            for (int row = 0; row < webpanels::kRankRows; ++row) {
                const t_ZongHeItem* item = list.GetRow(row);
                if (item->szName[0] == '\0') continue;
                fuzz::Require(std::memchr(item->szName, 0, sizeof item->szName) != nullptr,
                              "a row's name is terminated");
                fuzz::Require(g_MyGetStock(item->lStockID) != nullptr, "a row names a stock of the table");
                for (int column = 0; column < 3; ++column) {
                    DWORD colour = 0;
                    (void)list.GetItemText(&list, row, column, colour);
                }
            }
        }
    }
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
        const CStock* stock = g_MyStocksArray[i];
        fuzz::Require(stock->GetID() >= 0 && stock->GetID() < 128000000, "added stocks name a market");
    }
    g_MyRemoveStocks();
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    std::vector<std::string> seeds;
    for (uint8_t which = 0; which < 3; ++which) {
        char request[4];
        webpanels::WriteRankRequest(request, kSelectors[which]);
        const std::string reply = quotesim::ZongHeRankReply(market, std::string(request, sizeof request));
        seeds.push_back(std::string(1, static_cast<char>(which)) + reply);
        seeds.push_back(std::string(1, static_cast<char>(which)) + reply.substr(0, reply.size() / 2));
    }
    return seeds;
}
