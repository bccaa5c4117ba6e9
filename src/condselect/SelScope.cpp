#include "src/condselect/SelScope.h"

#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/TreeCtrl.h"

namespace condselect {

const char* const kScopeClassNames[kScopeClasses] = {"行业", "地区", "概念"};

namespace {

constexpr const char* kSystemChildren[] = {"上海A股", "深圳A股", "沪深A股"};
constexpr const char* kFavourites = "自选";

void InsertAll(std::set<DWORD>& set, DWORD mask) {
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
        const CStock* stock = g_MyStocksArray[i];
        if (stock && (stock->m_dwType & mask) != 0) set.insert(static_cast<DWORD>(stock->GetID()));
    }
}

void InsertGroup(std::set<DWORD>& set, const char* className, const CString& groupName) {
    CPtrArray stocks;
    CGroup::GetStock(className, groupName, stocks);
    for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
        if (const auto* stock = static_cast<const CStock*>(stocks[i]))
            set.insert(static_cast<DWORD>(stock->GetID()));
}

}  // namespace

void FillSelScopeTree(CTreeCtrl& tree, int image) {
    const HTREEITEM system = tree.InsertItem("系统版块", image, image);
    tree.SetCheck(system, TRUE);
    for (const char* name : kSystemChildren) tree.SetCheck(tree.InsertItem(name, image, image, system), TRUE);
    for (const char* className : kScopeClassNames) {
        const HTREEITEM root = tree.InsertItem(className, image, image);
        CStringArray names;
        CGroup::GetGroup(className, names);
        for (INT_PTR i = 0; i < names.GetSize(); ++i) tree.InsertItem(names[i], image, image, root);
    }
    tree.InsertItem(kFavourites, image, image);
}

ScopeTicks ReadScopeTicks(const CTreeCtrl& tree) {
    ScopeTicks ticks;
    HTREEITEM root = tree.GetRootItem();
    if (!root) return ticks;
    ticks.systemRoot = tree.GetCheck(root) != FALSE;
    for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
        ticks.system.push_back(tree.GetCheck(child) != FALSE);
    for (ScopeTicks::Class& cls : ticks.classes) {
        root = tree.GetNextSiblingItem(root);
        if (!root) return ticks;
        cls.root = tree.GetCheck(root) != FALSE;
        for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
            cls.groups.emplace_back(tree.GetItemText(child), tree.GetCheck(child) != FALSE);
    }
    root = tree.GetNextSiblingItem(root);
    ticks.favourites = root && tree.GetCheck(root) != FALSE;
    return ticks;
}

void CollectScope(const ScopeTicks& ticks, std::set<DWORD>& set, CDWordArray& ids) {
    set.clear();
    if (ticks.systemRoot) {
        InsertAll(set, kMaskBothA);
    } else {
        for (size_t k = 0; k < ticks.system.size(); ++k) {
            if (!ticks.system[k]) continue;
            InsertAll(set, k == 0 ? kMaskShanghaiA : k == 1 ? kMaskShenzhenA : kMaskBothA);
        }
    }
    for (int c = 0; c < kScopeClasses; ++c) {
        const ScopeTicks::Class& cls = ticks.classes[c];
        const char* className = kScopeClassNames[c];
        if (cls.root) {
            CStringArray names;
            CGroup::GetGroup(className, names);
            for (INT_PTR i = 0; i < names.GetSize(); ++i) InsertGroup(set, className, names[i]);
        } else {
            for (const auto& [name, ticked] : cls.groups)
                if (ticked) InsertGroup(set, className, name);
        }
    }
    if (ticks.favourites) InsertGroup(set, kFavourites, kFavourites);
    ids.RemoveAll();
    ids.SetSize(0, static_cast<INT_PTR>(set.size()));
    for (DWORD id : set) ids.Add(id);
}

void TravelTree(CTreeCtrl& tree, HTREEITEM item, int oldState) {
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        tree.SetCheck(child, oldState == 0 ? TRUE : FALSE);
        TravelTree(tree, child, oldState);
    }
}

bool SpreadClickedTick(CTreeCtrl& tree, POINT clientPoint) {
    UINT flags = 0;
    const HTREEITEM item = tree.HitTest(CPoint(clientPoint), &flags);
    if (!item || !tree.ItemHasChildren(item) || !(flags & TVHT_ONITEMSTATEICON)) return false;
    const UINT image = tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12;
    TravelTree(tree, item, static_cast<int>(image) - 1);
    return true;
}

}  // namespace condselect
