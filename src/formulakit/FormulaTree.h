#pragma once
// The formula trees of the formula dialogs (the indicator picker, the formula manager) and of the
// composite selection dialog, and the group labels they and the editor's group box list.
//
// Images, in order: 0 a root, 1 a group, 2 a system formula, 3 a user formula, 4 a formula
// under a password. A formula item carries the registry's own CIndicator as item data; roots
// and groups carry 0.

#include "platform/core/WinDef.h"

#include <span>

class CImageList;
class CIndicator;
class CTreeCtrl;
struct TreeItemTag;

namespace formulakit {

enum FormulaTreeImage {
    kTreeImageRoot = 0,
    kTreeImageGroup,
    kTreeImageSystem,
    kTreeImageUser,
    kTreeImageLocked
};

// The groups of the technical indicators (codes 0 to 8) and of the selection formulas (codes
// 20 to 25), in code order.
constexpr int kTechnicalGroupCount = 9;
constexpr int kSelectionGroupCount = 6;
constexpr short kSelectionGroupBase = 20;
const char* TechnicalGroupLabel(int code);
const char* SelectionGroupLabel(int index);  // the group of code kSelectionGroupBase + index

// Makes images a 16 x 16 list of the module's icons, in the given order (growing by grow).
void LoadTreeImages(CImageList& images, HINSTANCE module, std::span<const UINT> icons, int grow);
// Makes images a 16 x 16 list of the first `count` of the formula library's tree icons (growing
// by grow), gives it to tree and draws the tree with lines and buttons.
void SetFormulaTreeImages(CTreeCtrl& tree, CImageList& images, int count, int grow);

// The image of a formula's item: kTreeImageLocked under a password, else the system or the
// user image.
int FormulaItemImage(const CIndicator& indicator, bool system);
// Inserts a formula's item last under parent: labelled by format (given the formula's name and
// description), with image, carrying the formula.
TreeItemTag* InsertFormulaItem(CTreeCtrl& tree, TreeItemTag* parent, CIndicator* indicator,
                               const char* format, int image);
// The formula an item carries (null for roots and groups, and for a tree without a window).
CIndicator* TreeItemIndicator(const CTreeCtrl& tree, TreeItemTag* item);

// The four-tab tree of the editable formulas: 0 by group, 1 all, 2 system, 3 user (another tab
// fills nothing). Roots 技术指标, 条件选股, 交易系统, 五彩K线; under the first two, except on tab 1,
// their groups; formulas labelled "name description(系统)" (every formula on tab 2, system ones
// on tabs 0 and 1) or "(用户)", image 4 under a password, else 2 for a system and 3 for a user
// formula.
void FillFormulaTree(CTreeCtrl& tree, int tab);

}  // namespace formulakit
