/*
 * Builds the tree of formulas: four roots, group nodes under the first two where the tab groups
 * them, and one item per matching indicator. Each formula item carries its CIndicator pointer as
 * item data, which TreeItemIndicator reads back. The tree does not own these indicators, so they
 * must outlive their items. Items refer to pictures by index into the image list that
 * SetFormulaTreeImages loads.
 */
#include "src/formulakit/FormulaTree.h"

#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <iterator>

namespace formulakit {

// Code 7 has a null entry in the table because its label comes from a shared constant. Codes
// outside the table give null.
const char* TechnicalGroupLabel(int code) {
    static const char* const labels[kTechnicalGroupCount] = {"大盘指标", "趋向指标", "反趋向指标",
                                                             "能量指标", "量价指标", "压力支撑",
                                                             "特色指标", nullptr,    "自定指标"};
    if (code < 0 || code >= kTechnicalGroupCount) return nullptr;
    return code == 7 ? kIndexFamilyGroupName : labels[code];
}

const char* SelectionGroupLabel(int index) {
    static const char* const labels[kSelectionGroupCount] = {"指标选股", "财务选股", "行情选股",
                                                             "K 线选股", "综合选股", "自定选股"};
    return index >= 0 && index < kSelectionGroupCount ? labels[index] : nullptr;
}

void LoadTreeImages(CImageList& images, HINSTANCE module, std::span<const UINT> icons, int grow) {
    // Dropping the earlier images makes a repeated call number them from 0 again.
    images.DeleteImageList();
    images.Create(16, 16, ILC_MASK | ILC_COLORDDB, 4, grow);
    for (UINT id : icons) {
        HICON icon = ::LoadIcon(module, MAKEINTRESOURCE(id));
        // An icon that fails to load takes no place, so the ones after it get a lower index.
        if (icon) images.Add(icon);
    }
}

void SetFormulaTreeImages(CTreeCtrl& tree, CImageList& images, int count, int grow) {
    // The order here sets the image indexes. Count takes a leading part of the list, limited to 0
    // through 5: a count of 4 leaves out the locked picture.
    static constexpr UINT kIcons[] = {IDI_TREE_ROOT, IDI_TREE_GROUP, IDI_TREE_SYSTEM, IDI_LINE_NAME,
                                      IDI_TREE_LOCKED};
    const size_t taken = std::min(static_cast<size_t>(count < 0 ? 0 : count), std::size(kIcons));
    LoadTreeImages(images, ResourceModule(), std::span<const UINT>(kIcons, taken), grow);
    // The control keeps only a reference to the list, so images must live as long as the tree
    // shows it.
    tree.SetImageList(&images, TVSIL_NORMAL);
    tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
}

// Root and group nodes are inserted without item data, so they give null just as a missing item or
// window does.
CIndicator* TreeItemIndicator(const CTreeCtrl& tree, HTREEITEM item) {
    if (!item || !tree.GetSafeHwnd()) return nullptr;
    return reinterpret_cast<CIndicator*>(tree.GetItemData(item));
}

int FormulaItemImage(const CIndicator& indicator, bool system) {
    // A password takes precedence: a protected formula shows the lock whether it is a system or a
    // user one.
    if (!indicator.m_strPassword.IsEmpty()) return kTreeImageLocked;
    return system ? kTreeImageSystem : kTreeImageUser;
}

// The format must hold two %s, for the name and then the description.
HTREEITEM InsertFormulaItem(CTreeCtrl& tree, HTREEITEM parent, CIndicator* indicator, const char* format,
                            int image) {
    CString label;
    label.Format(format, indicator->m_strName.GetString(), indicator->m_strDesc.GetString());
    const HTREEITEM item = tree.InsertItem(label, image, image, parent);
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(indicator));
    return item;
}

// Every tab shows all four roots. Tab 0 lists all editable formulas in groups, tab 1 lists them
// without groups, tab 2 keeps system formulas and tab 3 user ones. Any other tab leaves the tree
// untouched.
void FillFormulaTree(CTreeCtrl& tree, int tab) {
    if (tab < 0 || tab > 3) return;
    tree.DeleteAllItems();
    static const char* const kRoots[] = {"技术指标", "条件选股", "交易系统", "五彩K线"};
    HTREEITEM roots[4] = {};
    for (int t = 0; t < 4; ++t) roots[t] = tree.InsertItem(kRoots[t], kTreeImageRoot, kTreeImageRoot);
    // Which formulas a tab shows, and how it labels them.
    auto shown = [tab](const CIndicator* ind, short type) {
        if (!ind->m_IsEditable || ind->m_MainType != type) return false;
        if (tab == 2) return ind->m_SysIndex != 0;
        if (tab == 3) return ind->m_SysIndex == 0;
        return true;
    };
    // A null group accepts every subtype; items follow the order of the indicator array.
    auto addMatching = [&](HTREEITEM parent, short type, const short* group) {
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
            CIndicator* ind = g_MyIndicatorArray[k];
            if (!shown(ind, type) || (group && ind->m_SubType != *group)) continue;
            const bool system = tab == 2 || (tab != 3 && ind->m_SysIndex != 0);
            InsertFormulaItem(tree, parent, ind, system ? "%s %s(系统)" : "%s %s(用户)",
                              FormulaItemImage(*ind, ind->m_SysIndex != 0));
        }
    };
    for (short type = 0; type < 4; ++type) {
        // The loop value is both the root's index and the m_MainType to match; types 2 and 3 have
        // no groups.
        if (type >= 2 || tab == 1) {
            addMatching(roots[type], type, nullptr);
            continue;
        }
        const int groups = type == 0 ? kTechnicalGroupCount : kSelectionGroupCount;
        for (int g = 0; g < groups; ++g) {
            const char* label = type == 0 ? TechnicalGroupLabel(g) : SelectionGroupLabel(g);
            const HTREEITEM node = tree.InsertItem(label, kTreeImageGroup, kTreeImageGroup, roots[type]);
            // Formulas are matched by the code looked up from the label, not by g, so changing a
            // label's text can change which formulas appear under it.
            const short code = g_MyGetIndicatorType(label);
            addMatching(node, type, &code);
        }
    }
}

}  // namespace formulakit
