// The theme panel's data: which themes a stock has (from the block files of the group folder),
// the snapshot request for the quoted ones and the reading of its reply. Kept apart from the
// panel's windows so that the reply and the block files can be read without them.

#include "src/newsmarks/StockThemeView.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <cstring>

namespace newsmarks {

namespace {

constexpr short kRiseField = 63;
constexpr short kSpeedField = 69;

void SetThemeName(tagStocTacticss& item, const char* text) {
    std::memset(item.name, 0, sizeof(item.name));
    std::strncpy(item.name, text ? text : "", sizeof(item.name) - 1);
}

}  // namespace

bool IsQuoted(const tagStocTacticss& item) {
    return item.kind == kThemeIndustry || item.kind == kThemeConcept;
}

std::vector<CStock*> CollectConceptIndexes() {
    std::vector<CStock*> out;
    CPtrArray group;
    CGroup::GetStock(kConceptIndexClass, kConceptIndexGroup, group);
    for (INT_PTR i = 0; i < group.GetSize(); ++i) {
        if (auto* stock = static_cast<CStock*>(group[i])) out.push_back(stock);
    }
    if (!out.empty()) return out;
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
        CStock* stock = g_MyStocksArray[i];
        if (stock && (stock->m_dwType & kConceptIndexBit)) out.push_back(stock);
    }
    return out;
}

bool BlockFileHolds(const char* path, LONG stockId) {
    const auto file = blocksets::ReadBlockFile(path);
    if (!file) return false;
    const size_t count =
        std::min(blocksets::WholeIdCount(file->length),
                 (file->bytes.size() > kBlockHeaderBytes ? file->bytes.size() - kBlockHeaderBytes : 0) / 4);
    const auto* p = reinterpret_cast<const unsigned char*>(file->bytes.data()) + kBlockHeaderBytes;
    for (size_t i = 0; i < count; ++i, p += 4) {
        const int32_t id = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
        if (id == stockId) return true;
    }
    return false;
}

std::vector<tagStocTacticss> BuildThemeItems(LONG stockId, const std::vector<CStock*>& conceptIndexes) {
    std::vector<tagStocTacticss> items;
    const CString folder = g_MyGetFilePath(3);
    CStringArray classes;
    CGroup::GetClass(classes);
    for (INT_PTR c = 0; c < classes.GetSize(); ++c) {
        const CString& cls = classes[c];
        int32_t kind;
        if (cls == "地区")
            kind = kThemeRegion;
        else if (cls == "概念")
            kind = kThemeConcept;
        else if (cls == "风格")
            kind = kThemeStyle;
        else
            continue;
        CStringArray groups;
        CGroup::GetGroup(cls, groups);
        for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
            CString path;
            path.Format("%s%s\\%s.blk", folder.GetString(), cls.GetString(), groups[g].GetString());
            if (!BlockFileHolds(path, stockId)) continue;
            tagStocTacticss item{};
            SetThemeName(item, groups[g]);
            item.kind = kind;
            if (kind == kThemeConcept) {
                for (CStock* index : conceptIndexes) {
                    char name[sizeof(index->m_szName) + 1] = {};
                    std::memcpy(name, index->m_szName, sizeof(index->m_szName));
                    if (groups[g] == name) item.block_id = index->GetID();
                }
            }
            items.push_back(item);
        }
    }
    CStock* stock = g_MyGetStock(stockId);
    CStock* industry = stock ? g_MyGetStock(stock->m_lIndustryID) : nullptr;
    if (industry) {
        tagStocTacticss item{};
        char name[sizeof(industry->m_szName) + 1] = {};
        std::memcpy(name, industry->m_szName, sizeof(industry->m_szName));
        SetThemeName(item, name);
        item.kind = kThemeIndustry;
        item.block_id = industry->GetID();
        items.push_back(item);
    }
    return items;
}

std::string ThemeRequestBody(const std::vector<tagStocTacticss>& items) {
    pricegrid::QuoteSnapshotRequest req;
    req.kind = pricegrid::kExplicitListKind;
    req.groupName = pricegrid::MakeGroupName(kThemeListName);
    for (const auto& item : items) {
        if (IsQuoted(item)) req.ids.push_back(item.block_id);
    }
    if (req.ids.empty()) return {};
    req.sortField = kRiseField;
    req.direction = static_cast<signed char>(255);
    req.rows = static_cast<short>(req.ids.size());
    req.firstRow = 0;
    req.fieldIds = {kRiseField, kSpeedField};
    return req.Bytes();
}

ThemeReply ApplyThemeReply(const char* body, size_t length, std::vector<tagStocTacticss>& items) {
    pricegrid::QuoteSnapshotReply reply;
    if (!body || !pricegrid::QuoteSnapshotReply::Read(body, length, reply)) {
        TRACE("theme panel: a cut or malformed reply is ignored\n");
        return ThemeReply::kIgnored;
    }
    if (reply.kind == pricegrid::kSystemGroupKind) return ThemeReply::kIgnored;
    if (reply.groupName != pricegrid::MakeGroupName(kThemeListName)) return ThemeReply::kIgnored;
    if (reply.firstRow != 0 || reply.update != 0) return ThemeReply::kIgnored;
    const size_t quoted = std::count_if(items.begin(), items.end(), IsQuoted);
    if (reply.lines.size() != quoted) return ThemeReply::kRedraw;
    if (reply.columnCount < 2) return ThemeReply::kIgnored;
    for (const auto& line : reply.lines) {
        if (!g_MyGetStock(line.stockId)) continue;
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const tagStocTacticss& item) { return item.block_id == line.stockId; });
        if (it == items.end()) return ThemeReply::kIgnored;
        it->rise = line.values[0];
        it->speed = line.values[1];
    }
    return ThemeReply::kUpdated;
}

}  // namespace newsmarks
