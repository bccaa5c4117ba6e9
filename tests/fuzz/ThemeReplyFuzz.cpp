// The theme panel's reads: the snapshot reply of the industry and concept indices (2004 by a
// named id list) into the panel's items, and the block files it looks a stock up in. A reply
// never changes which themes are shown, only their rise and rise speed.
//
// Input: byte 0 bit 0 chooses the block file (set) or the reply, byte 1 the themes held (two
// bits each: none, industry, concept, region), the rest the reply or the file.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/newsmarks/StockThemeView.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sector indices of the table (industries and concepts).
constexpr LONG kIndexes[] = {9880001, 9880002, 9885001, 9885002};

std::vector<tagStocTacticss> Items(uint8_t bits) {
    std::vector<tagStocTacticss> items;
    for (int k = 0; k < 4; ++k) {
        const int kind = (bits >> (2 * k)) & 3;
        if (kind == 0) continue;
        tagStocTacticss item{};
        item.kind = kind == 1   ? newsmarks::kThemeIndustry
                    : kind == 2 ? newsmarks::kThemeConcept
                                : newsmarks::kThemeRegion;
        item.block_id = kind == 3 ? 0 : kIndexes[k];
        items.push_back(item);
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    for (LONG id : kIndexes) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("板块指数");
        stock->Init();
        g_MyInsetStock(stock);
    }
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] { g_MyRemoveStocks(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view rest = fuzz::Bytes(data + 2, size - 2);
    if (data[0] & 1) {
        const CString windowsPath = CString(g_MyExePath) + "theme.blk";
        fuzz::WriteNativeFile(fuzz::Native(windowsPath), rest);
        for (LONG id : kIndexes) (void)newsmarks::BlockFileHolds(windowsPath, id);
        return 0;
    }
    std::vector<tagStocTacticss> items = Items(data[1]);
    const std::vector<tagStocTacticss> before = items;
    (void)newsmarks::ApplyThemeReply(rest.data(), rest.size(), items);
    fuzz::Require(items.size() == before.size(), "a reply keeps the themes");
    for (size_t i = 0; i < items.size(); ++i)
        fuzz::Require(items[i].block_id == before[i].block_id && items[i].kind == before[i].kind,
                      "a reply changes only the values of a theme");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto reply = [](const std::vector<LONG>& ids, int columns, unsigned char update) {
        pricegrid::QuoteSnapshotReply r;
        r.kind = pricegrid::kExplicitListKind;
        r.groupName = pricegrid::MakeGroupName(newsmarks::kThemeListName);
        r.sortField = 63;
        r.direction = -1;
        r.rows = static_cast<short>(ids.size());
        r.columnCount = static_cast<short>(columns);
        r.total = static_cast<short>(ids.size());
        r.update = update;
        for (LONG id : ids) r.lines.push_back({id, {1.5f, 0.25f}});
        return r.Bytes();
    };
    auto seed = [](uint8_t mode, uint8_t themes, const std::string& rest) {
        return std::string{static_cast<char>(mode), static_cast<char>(themes)} + rest;
    };
    // Industry at 0, concept at 1, region at 2.
    const uint8_t themes = 1 | (2 << 2) | (3 << 4);
    std::string block(84, '\0');
    block.replace(0, 4, "myok");
    for (LONG id : {600000, 9880001, 9885002}) fuzz::PutLe(block, static_cast<uint32_t>(id), 4);
    return {
        seed(0, themes, reply({kIndexes[0], kIndexes[1]}, 2, 0)),
        seed(0, themes, reply({kIndexes[1]}, 2, 0)),
        seed(0, themes, reply({kIndexes[0], kIndexes[1]}, 1, 0)),
        seed(0, themes, reply({kIndexes[0], 600000}, 2, 0)),
        seed(1, 0, block),
        seed(1, 0, block.substr(0, 90)),
    };
}
