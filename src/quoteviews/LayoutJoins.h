#pragma once
// Joins the custom-layout page to the classes that do its work: the page's tree seam
// (ILayoutTree) over CLayoutBiTree, the pane factory's leaf seam (ILayoutPaneSite) over one unit
// of a CLayoutBiTree, and the page's save-dialog seam (ILayoutSaveDialog) over CLayoutSavedlg.
// InstallLayoutJoins puts the three in place; the terminal runs it at start-up with the page
// registrations, tests that want the real tree and factory run it too.

#include "src/quoteviews/LayoutPageTree.h"

class CLayoutBiTree;

namespace quoteviews {

// A layout tree for the page: a CLayoutBiTree whose pane area is the page's area below its tab
// strip.
std::unique_ptr<ILayoutTree> MakeLayoutTree();
// The save dialog run modally over the page.
std::unique_ptr<ILayoutSaveDialog> MakeLayoutSaveDialog();
// The tree's pane factory: the code -> pane class table (SetNodeChart in LayoutFactory.h) acting
// on one unit of the tree.
int MakeNodeChart(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code);
// The tree under a page's tree seam made by MakeLayoutTree, null for another implementation.
CLayoutBiTree* BiTreeOf(ILayoutTree* tree);

// Installs MakeLayoutTree and MakeLayoutSaveDialog in the page's hooks and MakeNodeChart as
// every tree's pane factory.
void InstallLayoutJoins();

}  // namespace quoteviews
