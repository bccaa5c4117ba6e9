#include "src/condselect/SelTrees.h"

#include "src/condselect/SelScope.h"

#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Resources.h"

namespace condselect {

namespace {

constexpr UINT kIconIds[] = {217, 216, 309, 399, 400};

}  // namespace

void MakeSelImageList(CImageList& images, int grow) {
    formulakit::LoadTreeImages(images, SelResources(), kIconIds, grow);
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
                    formulakit::InsertFormulaItem(tree, group, ind, "%s %s",
                                                  formulakit::FormulaItemImage(*ind, system));
            }
        }
    }
}

void InitConditionTree(CTreeCtrl& tree, CImageList& images) {
    tree.SetImageList(&images, TVSIL_NORMAL);
    tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    FillSelConditionTree(tree);
}

void InitScopeTree(CTreeCtrl& tree, CImageList& images) {
    tree.SetImageList(&images, TVSIL_NORMAL);
    tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    FillSelScopeTree(tree, kImageGroup);
}

CIndicator* NodeIndicator(const CTreeCtrl& tree, HTREEITEM item) {
    return formulakit::TreeItemIndicator(tree, item);
}

}  // namespace condselect
