#include "src/mktdesk/IndustryMarks.h"

#include "src/appstate/FilePaths.h"
#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include <optional>
#include <vector>

namespace mktdesk {

namespace {

constexpr const char* kIndustryClass = "行业";

// One industry index: its stock and the stock's name.
struct IndustryIndex {
    LONG stockId = 0;
    CString name;
};

// The known stocks of a block file, in file order; nothing when it cannot be read or holds no
// whole id.
std::vector<CStock*> KnownStocksOf(const CString& path) {
    std::vector<CStock*> stocks;
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(path);
    if (!file) return stocks;
    const size_t count = blocksets::WholeIdCount(file->bytes.size());
    stocks.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (CStock* stock = g_MyGetStock(static_cast<LONG>(blocksets::BlockIdAt(file->bytes, i))))
            stocks.push_back(stock);
    }
    return stocks;
}

}  // namespace

void MarkIndustries(const CString& groupFolder) {
    std::vector<IndustryIndex> indices;
    for (CStock* stock : KnownStocksOf(groupFolder + "Talmere指数\\Talmere行业指数.blk"))
        indices.push_back({stock->GetID(), stock->GetName()});
    if (indices.empty()) return;

    CStringArray groups;
    CGroup::GetGroup(kIndustryClass, groups);
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        const CString& group = groups[g];
        const IndustryIndex* match = nullptr;
        for (const IndustryIndex& index : indices) {
            if (index.name == group) {
                match = &index;
                break;
            }
        }
        if (!match || match->stockId <= 0) continue;
        CString path;
        path.Format("%s%s\\%s.blk", groupFolder.GetString(), kIndustryClass, group.GetString());
        for (CStock* stock : KnownStocksOf(path)) stock->m_lIndustryID = match->stockId;
    }
}

void MarkFavouritesAndIndustries() {
    g_MyReadAllZXG();
    // The person's own groups are read now, so that a damaged one is said at the start.
    blocksets::ReadUserGroups();
    for (INT_PTR i = 0; i < g_MyZXGGroup.m_arrID.GetSize(); ++i) {
        if (CStock* stock = g_MyGetStock(static_cast<LONG>(g_MyZXGGroup.m_arrID[i]))) stock->m_lColorFlag = 1;
    }
    UserDefMarkManger marks;
    marks.InitStockMarkDef();
    MarkIndustries(g_MyGetFilePath(FILE_GROUP_DIR));
}

}  // namespace mktdesk
