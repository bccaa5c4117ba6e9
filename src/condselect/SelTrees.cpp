#include "src/condselect/SelTrees.h"

#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

namespace condselect {

namespace {

constexpr UINT kIconIds[] = {217, 216, 309, 399, 400};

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
        for (int g = 0; g < formulakit::kSelectionGroupCount; ++g) {
            const char* groupName = formulakit::SelectionGroupLabel(g);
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

CIndicator* NodeIndicator(const CTreeCtrl& tree, HTREEITEM item) {
    return formulakit::TreeItemIndicator(tree, item);
}

}  // namespace condselect
