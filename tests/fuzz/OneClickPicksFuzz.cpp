// The one-click stock picking service's three replies as its loaders read them: the big types,
// the strategies of a big type and the stocks of a strategy. A taken stock list keeps every
// stock's extra values under a code it lists.
//
// Input: byte 0 chooses the reply (0 big types, 1 strategies, 2 stocks), the rest its text.

#include "tests/fuzz/FuzzSupport.h"

#include "src/webpanels/YJXGParse.h"
#include "tools/quotesim/OneClickPicks.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            std::vector<t_YJXGLeftData> tabs;
            (void)webpanels::ParseYJXGLeftTabs(text, tabs);
            break;
        }
        case 1: {
            std::vector<t_YJXGMiddleData> strategies;
            (void)webpanels::ParseYJXGMiddleTabs(text, strategies);
            break;
        }
        default: {
            t_YJXGListData list;
            if (!webpanels::ParseYJXGStockList(text, list)) break;
            for (const auto& [code, value] : list.addon) {
                (void)value;
                fuzz::Require(std::find(list.codes.begin(), list.codes.end(), static_cast<int32_t>(code)) !=
                                  list.codes.end(),
                              "extra values belong to a listed code");
            }
            break;
        }
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const std::string host = "http://127.0.0.1:8190";
    // Each seed is a selector byte followed by a reply.
    std::vector<std::string> seeds;
    const auto add = [&seeds](char selector, const std::string& reply) {
        seeds.push_back(fuzz::WithSelector(selector, reply));
    };
    add('\0', quotesim::OneClickBigTypes(host));
    add('\x01', quotesim::OneClickStrategies(1, host));
    add('\x01', quotesim::OneClickStrategies(3, host));
    add('\x02', quotesim::OneClickStocks(1, 2));
    add('\x02', quotesim::OneClickStocks(2, 1));
    add('\x02', R"({"smalltype_info":{"type_name":"a","fititle":"b","choose_date":1},"code_list":[]})");
    return seeds;
}
