// CGroup as an in-memory group: loading (init), ordered insertion, neighbours and the strategy
// table's view of the members.
#include "src/blocksets/Group.h"

#include "src/blocksets/SortedInsert.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

CGroup g_MyZXGGroup;

namespace {

// Mask of the warrants group, whose members leave out the delisted warrants of 概念\已退市权证.
constexpr DWORD kWarrantsMask = 0x200400;

// Sort fields the strategy table sorts by: its own columns (-200 and below), the finance ids,
// the mark, industry and text columns (-15 to -11), the code (0 and -2).
bool IsStrategySortField(short id) {
    return id <= -200 || (id >= 90 && id <= 113) || (id >= -15 && id <= -11) || id == 0 || id == -2;
}

}  // namespace

CGroup::CGroup() {
    m_StrategyData.m_pGroup = this;
}

CGroup::~CGroup() {
    m_arrStock.RemoveAll();
    m_arrID.RemoveAll();
}

namespace {

// The user's group files found damaged in this run and set aside, with what the person is told
// wherever the group shows (every copy of the group, not only the one that found the damage).
std::mutex g_damagedLock;
std::map<std::string, CString>& DamagedGroups() {
    static auto* notes = new std::map<std::string, CString>;
    return *notes;
}

bool IsUsersClass(const CString& className) {
    return className.Compare(CGroup::kFavouritesClass) == 0 || className.Compare(CGroup::kUserClass) == 0;
}

// What the user-file reader makes of a block file of the person's own groups: a file cut short of
// its header, a header without the marker and a file cut inside an id are none a writer of
// groups makes (every write replaces the whole file). The header and the whole ids are kept.
platform::UserFileCheck CheckUsersBlockFile(std::string_view bytes) {
    platform::UserFileCheck check;
    const size_t length = bytes.size();
    if (length == 0) return check;  // an empty group
    const bool marked = length >= blocksets::kBlockHeaderBytes && std::memcmp(bytes.data(), "myok", 4) == 0;
    check.damaged = !marked || (length - blocksets::kBlockHeaderBytes) % 4 != 0;
    if (check.damaged && marked)
        check.mended =
            std::string(bytes.substr(0, blocksets::kBlockHeaderBytes + blocksets::WholeIdCount(length) * 4));
    return check;
}

}  // namespace

void CGroup::init() {
    m_arrID.RemoveAll();
    m_arrStock.RemoveAll();
    m_strProblem.Empty();
    if (m_strClassName.Compare(kSystemClass) != 0) {
        if (!InitFromFile()) return;  // a 0-byte file: an empty group, nothing more
        if (m_arrID.IsEmpty() && m_strClassName.Compare(kStrategyClass) == 0 && m_StrategyData.HaveData()) {
            InitFromStrategy();
        }
    } else {
        m_header = BlockFileHeader{};
        InitFromMask();
    }
    SortStrategyTable();
}

bool CGroup::InitFromFile() {
    const CString path = blocksets::BlockFilePath(m_strClassName, m_strGroupName);
    if (path.IsEmpty()) return true;
    std::optional<blocksets::BlockFileBytes> file;
    if (IsUsersClass(m_strClassName)) {
        // The person's own groups are user files: a damaged or unreadable one is set aside and
        // said (a damaged one written again from its whole ids), and the group keeps the note.
        std::string bytes;
        std::string kept;
        const platform::UserFileState state = platform::ReadUserFile(
            path, blocksets::kMaxBlockFileBytes, blocksets::kBlockFileKind,
            [&](std::string_view read) {
                platform::UserFileCheck check = CheckUsersBlockFile(read);
                bytes = check.mended ? *check.mended : std::string(check.damaged ? std::string_view() : read);
                return check;
            },
            &kept);
        std::lock_guard<std::mutex> hold(g_damagedLock);
        if (state == platform::UserFileState::Mended || state == platform::UserFileState::Unreadable) {
            const std::string shown = platform::ShownPath(path.GetString());
            const char* what = state == platform::UserFileState::Mended ? "已损坏" : "无法读取";
            if (!kept.empty()) {
                m_strProblem.Format("板块文件 %s %s；原文件已另存为 %s。", shown.c_str(), what,
                                    platform::ShownPath(kept).c_str());
                DamagedGroups()[path.GetString()] = m_strProblem;
            } else {
                m_strProblem.Format("板块文件 %s %s。", shown.c_str(), what);
            }
        } else if (state == platform::UserFileState::Missing) {
            const auto note = DamagedGroups().find(path.GetString());
            if (note != DamagedGroups().end()) m_strProblem = note->second;
            return true;
        } else {
            // A file there again and sound (the person added to the group): the note has done
            // its work.
            DamagedGroups().erase(path.GetString());
        }
        if (state == platform::UserFileState::Unreadable) return true;
        file = blocksets::BlockFileBytes{bytes, bytes.size()};
    } else {
        file = blocksets::ReadBlockFile(path);
        if (!file) return true;
    }
    if (file->length == 0) return false;
    // A length that is not the header plus whole ids yields no member.
    if (file->length < blocksets::kBlockHeaderBytes ||
        (file->length - blocksets::kBlockHeaderBytes) % 4 != 0) {
        return true;
    }
    std::memcpy(&m_header, file->bytes.data(), blocksets::kBlockHeaderBytes);
    const size_t n = blocksets::WholeIdCount(file->bytes.size());
    for (size_t i = 0; i < n && m_arrStock.GetSize() < kMaxGroupStocks; ++i) {
        const LONG id = static_cast<LONG>(blocksets::BlockIdAt(file->bytes, i));
        if (CStock* stock = g_MyGetStock(id)) {
            m_arrID.Add(static_cast<DWORD>(id));
            InsetStock(stock);
        }
    }
    return true;
}

void CGroup::InitFromStrategy() {
    const int rows = m_StrategyData.GetRecordSize();
    for (int r = 0; r < rows && m_arrStock.GetSize() < kMaxGroupStocks; ++r) {
        LONG id = m_StrategyData.GetStockID(r);
        CStock* stock = g_MyGetStock(id);
        // The table names Shanghai indices and unknown ids by code: take the Shenzhen stock.
        if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) {
            id += 1000000;
            stock = g_MyGetStock(id);
        }
        if (!stock) continue;
        m_arrStock.Add(stock);
        m_arrID.Add(static_cast<DWORD>(id));
    }
}

void CGroup::InitFromMask() {
    std::unordered_set<DWORD> excluded;
    if (m_dwType == kWarrantsMask) {
        CGroup delisted;
        delisted.m_strClassName = "概念";
        delisted.m_strGroupName = "已退市权证";
        delisted.init();
        excluded.insert(delisted.m_arrID.begin(), delisted.m_arrID.end());
    }
    std::vector<CStock*> members;
    const INT_PTR count = g_MyStocksArray.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        CStock* stock = g_MyStocksArray.GetAt(i);
        if (!(stock->m_dwType & m_dwType)) continue;
        if (!excluded.empty() && excluded.count(static_cast<DWORD>(stock->GetID()))) continue;
        members.push_back(stock);
    }
    if (!InsertOrdered(members)) {
        for (CStock* stock : members) {
            if (m_arrStock.GetSize() >= kMaxGroupStocks) break;
            InsetStock(stock);
            m_arrID.Add(static_cast<DWORD>(stock->GetID()));
        }
    }
}

bool CGroup::InsertOrdered(const std::vector<CStock*>& members) {
    if (m_cSortDir == 0 || members.size() > static_cast<size_t>(kMaxGroupStocks) || !m_arrStock.IsEmpty())
        return false;
    struct Entry {
        CStock::SortKey key;
        CStock* stock;
    };
    std::vector<Entry> entries;
    entries.reserve(members.size());
    for (CStock* stock : members) {
        entries.push_back(Entry{stock->MakeSortKey(m_nSortID), stock});
        // A value that compares with nothing gives no strict order to sort by.
        if (std::isnan(entries.back().key.value)) return false;
    }
    const short id = m_nSortID;
    const char dir = m_cSortDir;
    std::stable_sort(entries.begin(), entries.end(), [id, dir](const Entry& a, const Entry& b) {
        return CStock::CompareKeys(a.key, b.key, id, dir) < 0;
    });
    // InsetStock refuses a stock equal to a member: of each run of equal keys the first in
    // table order stays, as inserting one by one would keep it.
    m_arrID.SetSize(0, static_cast<INT_PTR>(members.size()));
    for (CStock* stock : members) m_arrID.Add(static_cast<DWORD>(stock->GetID()));
    m_arrStock.SetSize(0, static_cast<INT_PTR>(entries.size()));
    const Entry* kept = nullptr;
    for (const Entry& e : entries) {
        if (kept && CStock::CompareKeys(kept->key, e.key, id, dir) == 0) continue;
        m_arrStock.Add(e.stock);
        kept = &e;
    }
    return true;
}

void CGroup::SortStrategyTable() {
    if (!m_StrategyData.HaveData() || m_cSortDir == 0 || !IsStrategySortField(m_nSortID)) return;
    const short id = m_nSortID;
    const bool byCode = id == -2 || id == -13 || id == -14 || id == -15;
    m_StrategyData.Sort(byCode ? 0 : id, m_cSortDir);
}

short CGroup::ID2Pos(LONG id) const {
    const INT_PTR n = m_arrStock.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        const CStock* stock = m_arrStock.GetAt(i);
        if (stock && stock->GetID() == id) return static_cast<short>(i);
    }
    return -1;
}

LONG CGroup::GetNext(LONG id) const {
    const INT_PTR n = m_arrStock.GetSize();
    if (n == 0) return id;
    const short pos = ID2Pos(id);
    if (pos < 0) return -1;
    return m_arrStock.GetAt((pos + 1) % n)->GetID();
}

LONG CGroup::GetPrev(LONG id) const {
    const INT_PTR n = m_arrStock.GetSize();
    if (n == 0) return id;
    const short pos = ID2Pos(id);
    if (pos < 0) return -1;
    return m_arrStock.GetAt((pos + n - 1) % n)->GetID();
}

short CGroup::InsetStock(CStock* stock) {
    if (!stock) return -1;
    const INT_PTR count = m_arrStock.GetSize();
    if (count >= kMaxGroupStocks) return -1;
    if (m_cSortDir == 0 || count == 0) {
        m_arrStock.Add(stock);
        return static_cast<short>(count);
    }

    // Binary insertion: c(i) > 0 when the new stock belongs after member i. Any tie (two equal
    // codes under the code key) refuses the stock.
    const auto place = blocksets::SortedInsertPlace(count, [&](ptrdiff_t i) {
        return static_cast<int>(stock->Compare(m_arrStock.GetAt(i), m_nSortID, m_cSortDir));
    });
    if (!place) return -1;
    m_arrStock.InsertAt(*place, stock);
    return static_cast<short>(*place);
}

void CGroup::RemoveStock(CStock* stock) {
    const INT_PTR n = m_arrStock.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        if (m_arrStock.GetAt(i) == stock) {
            m_arrStock.RemoveAt(i);
            return;
        }
    }
}

int CGroup::CreateGroup() {
    return CreateGroup(m_strClassName, m_strGroupName, m_arrStock);
}

void CGroup::Reverse() {
    std::reverse(m_arrStock.begin(), m_arrStock.end());
    m_arrID.RemoveAll();
    for (INT_PTR i = 0; i < m_arrStock.GetSize(); ++i) {
        const CStock* stock = m_arrStock.GetAt(i);
        m_arrID.Add(static_cast<DWORD>(stock ? stock->GetID() : 0));
    }
}

void CGroup::SetGroup() {
    // System groups with a mask take their stocks back from the id list too: the list holds
    // exactly the members init found.
    m_arrStock.RemoveAll();
    for (DWORD id : m_arrID) {
        if (CStock* stock = g_MyGetStock(static_cast<LONG>(id))) InsetStock(stock);
    }
}

void CGroup::GetStrategyMembers(std::vector<LONG>& ids, std::vector<CStock*>& stocks) {
    ids.assign(m_arrID.begin(), m_arrID.end());
    stocks.clear();
    for (INT_PTR i = 0; i < m_arrStock.GetSize(); ++i) stocks.push_back(m_arrStock.GetAt(i));
}

void CGroup::SetStrategyMembers(const std::vector<LONG>& ids, const std::vector<CStock*>& stocks) {
    m_arrID.RemoveAll();
    for (LONG id : ids) m_arrID.Add(static_cast<DWORD>(id));
    m_arrStock.RemoveAll();
    for (CStock* stock : stocks) m_arrStock.Add(stock);
}

int g_MyReadAllZXG() {
    g_MyZXGGroup.m_dwType = 0;
    g_MyZXGGroup.m_strClassName = CGroup::kFavouritesClass;
    g_MyZXGGroup.m_strGroupName = CGroup::kFavouritesClass;
    g_MyZXGGroup.init();
    return 1;
}

namespace blocksets {

void ReadUserGroups() {
    CStringArray names;
    CGroup::GetGroup(CGroup::kUserClass, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CGroup group;
        group.m_strClassName = CGroup::kUserClass;
        group.m_strGroupName = names[i];
        group.init();
    }
}

}  // namespace blocksets
