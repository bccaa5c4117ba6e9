#pragma once
// The selection scope of the selection dialogs: the check-box tree of markets, group classes
// and favourites, how a tick on a parent spreads to its children, and how the ticks become the
// ascending list of stock ids a run covers.
//
// Roots, found by position, never by text: 系统版块 (上海A股, 深圳A股, 沪深A股), 行业, 地区 and
// 概念 (one child per group of the class) and 自选. A ticked root takes its whole market or
// class (a class's groups are read afresh, so groups made after the tree was filled count)
// and its children are then ignored; an unticked root takes its ticked children.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <set>
#include <vector>

class CTreeCtrl;
struct TreeItemTag;

namespace condselect {

// Stock type masks of the system children, in order; later children use the last one.
constexpr DWORD kMaskShanghaiA = 0x2;
constexpr DWORD kMaskShenzhenA = 0x2000;
constexpr DWORD kMaskBothA = 0x2002;
// The group classes of roots 2 to 4, in order.
constexpr int kScopeClasses = 3;
extern const char* const kScopeClassNames[kScopeClasses];

// The ticks of a scope tree.
struct ScopeTicks {
    bool systemRoot = false;
    std::vector<bool> system;  // the system children, in order
    struct Class {
        bool root = false;
        std::vector<std::pair<CString, bool>> groups;  // child text and tick, in order
    };
    Class classes[kScopeClasses];
    bool favourites = false;
};

// Fills the tree (style bits already set): roots and children as above, every node with
// `image`; 系统版块 and its three children ticked.
void FillSelScopeTree(CTreeCtrl& tree, int image);
// Reads the ticks of a tree filled by FillSelScopeTree; missing roots read as unticked.
ScopeTicks ReadScopeTicks(const CTreeCtrl& tree);
// Fills `set` (emptied first) and `ids` (emptied, then the set in ascending order).
void CollectScope(const ScopeTicks& ticks, std::set<DWORD>& set, CDWordArray& ids);
// Sets every descendant of item to the tick the item is taking (oldState: 0 unticked before
// the click, 1 ticked), depth first.
void TravelTree(CTreeCtrl& tree, TreeItemTag* item, int oldState);
// The click handler's rule: when the point (tree client coordinates) lies on the check box of
// an item with children, spread the tick that item is taking. True when it spread.
bool SpreadClickedTick(CTreeCtrl& tree, POINT clientPoint);

}  // namespace condselect
