#pragma once
// The condition tree of the smart selection dialogs and the image list both trees of a
// selection dialog use (the composite dialog's formula tree is the formula library's
// formulakit::FillFormulaTree, with the same images).
//
// Images: 0 a root, 1 a group node (and every node of the scope tree), 2 a system formula,
// 3 a user formula, 4 a formula with a password. A formula node's item data is the registry's
// own CIndicator; roots and group nodes carry 0.

#include "src/formulakit/FormulaTree.h"

#include "platform/core/WinDef.h"

class CImageList;
class CIndicator;
class CTreeCtrl;
struct TreeItemTag;

namespace condselect {

// In the order of the formula library's trees, whose fill the composite dialog's tree is.
enum SelImage {
    kImageRoot = formulakit::kTreeImageRoot,
    kImageGroup = formulakit::kTreeImageGroup,
    kImageSystem = formulakit::kTreeImageSystem,
    kImageUser = formulakit::kTreeImageUser,
    kImageLocked = formulakit::kTreeImageLocked
};

// The condselect resource module ("condselect.dll"): the tree icons (217, 216, 309, 399, 400)
// and the selection dialogs' templates, registered on first use.
HINSTANCE SelResources();
// Creates the 16 x 16 image list with the five icons in image order.
void MakeSelImageList(CImageList& images, int grow);

// The condition tree of the smart selection dialogs: roots 我的指标 (user formulas) and 系统指标
// (system formulas), each with the six selection groups and their editable condition formulas,
// labelled "%s %s" with name and description.
void FillSelConditionTree(CTreeCtrl& tree);

// The start of a selection dialog's trees: the dialog's images and lines and buttons on the
// condition tree, then its fill; the same and check boxes on the scope tree, then its fill
// (FillSelScopeTree).
void InitConditionTree(CTreeCtrl& tree, CImageList& images);
void InitScopeTree(CTreeCtrl& tree, CImageList& images);

// The indicator a formula node stands for (null for roots and groups).
CIndicator* NodeIndicator(const CTreeCtrl& tree, TreeItemTag* item);

}  // namespace condselect
