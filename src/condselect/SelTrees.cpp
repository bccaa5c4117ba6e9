#include "src/condselect/SelTrees.h"

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

#include <iterator>

namespace condselect {

namespace {

constexpr UINT kIconIds[] = {217, 216, 309, 399, 400};

const char* const kSelectionGroups[] = {"指标选股", "财务选股", "行情选股",
                                        "K 线选股", "综合选股", "自定选股"};

const char* TechnicalGroup(int code) {
    static const char* const labels[] = {"大盘指标", "趋向指标", "反趋向指标", "能量指标", "量价指标",
                                         "压力支撑", "特色指标", nullptr,      "自定指标"};
    return code == 7 ? formulakit::kIndexFamilyGroupName : labels[code];
}

int FormulaImage(const CIndicator* ind, bool system) {
    if (!ind->m_strPassword.IsEmpty()) return kImageLocked;
    return system ? kImageSystem : kImageUser;
}

void AddFormula(CTreeCtrl& tree, HTREEITEM parent, CIndicator* ind, const char* format, bool system) {
    CString label;
    label.Format(format, ind->m_strName.GetString(), ind->m_strDesc.GetString());
    const int image = FormulaImage(ind, system);
    const HTREEITEM item = tree.InsertItem(label, image, image, parent);
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(ind));
}

}  // namespace

void MakeSelImageList(CImageList& images, int grow) {
    images.DeleteImageList();
    images.Create(16, 16, ILC_MASK | ILC_COLORDDB, 4, grow);
    const HINSTANCE module = SelResources();
    for (UINT id : kIconIds) {
        HICON icon = ::LoadIcon(module, MAKEINTRESOURCE(id));
        if (icon) images.Add(icon);
    }
}

void FillSelConditionTree(CTreeCtrl& tree) {
    for (const bool system : {false, true}) {
        const HTREEITEM root = tree.InsertItem(system ? "系统指标" : "我的指标", kImageRoot, kImageRoot);
        for (const char* groupName : kSelectionGroups) {
            const HTREEITEM group = tree.InsertItem(groupName, kImageGroup, kImageGroup, root);
            const short code = g_MyGetIndicatorType(groupName);
            for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
                CIndicator* ind = g_MyIndicatorArray[k];
                if (ind->m_IsEditable && ind->m_MainType == 1 && ind->m_SubType == code &&
                    (ind->m_SysIndex != 0) == system)
                    AddFormula(tree, group, ind, "%s %s", system);
            }
        }
    }
}

void FillFormulaTree(CTreeCtrl& tree, int tab) {
    if (tab < 0 || tab > 3) return;
    tree.DeleteAllItems();
    static const char* const kRoots[] = {"技术指标", "条件选股", "交易系统", "五彩K线"};
    HTREEITEM roots[4] = {};
    for (int t = 0; t < 4; ++t) roots[t] = tree.InsertItem(kRoots[t], kImageRoot, kImageRoot);
    // Which formulas a tab shows, and how it labels them.
    auto shown = [tab](const CIndicator* ind, short type) {
        if (!ind->m_IsEditable || ind->m_MainType != type) return false;
        if (tab == 2) return ind->m_SysIndex != 0;
        if (tab == 3) return ind->m_SysIndex == 0;
        return true;
    };
    auto format = [tab](const CIndicator* ind) {
        const bool system = tab == 2 || (tab != 3 && ind->m_SysIndex != 0);
        return system ? "%s %s(系统)" : "%s %s(用户)";
    };
    auto addMatching = [&](HTREEITEM parent, short type, const short* group) {
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
            CIndicator* ind = g_MyIndicatorArray[k];
            if (!shown(ind, type) || (group && ind->m_SubType != *group)) continue;
            AddFormula(tree, parent, ind, format(ind), ind->m_SysIndex != 0);
        }
    };
    for (short type = 0; type < 4; ++type) {
        if (type >= 2 || tab == 1) {
            addMatching(roots[type], type, nullptr);
            continue;
        }
        const int groups = type == 0 ? 9 : static_cast<int>(std::size(kSelectionGroups));
        for (int g = 0; g < groups; ++g) {
            const char* label = type == 0 ? TechnicalGroup(g) : kSelectionGroups[g];
            const HTREEITEM node = tree.InsertItem(label, kImageGroup, kImageGroup, roots[type]);
            const short code = g_MyGetIndicatorType(label);
            addMatching(node, type, &code);
        }
    }
}

CIndicator* NodeIndicator(const CTreeCtrl& tree, HTREEITEM item) {
    if (!item) return nullptr;
    return reinterpret_cast<CIndicator*>(tree.GetItemData(item));
}

}  // namespace condselect
