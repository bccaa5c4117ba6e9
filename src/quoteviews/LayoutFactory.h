#pragma once
// The pane factory of custom layouts: puts the pane of a pane type code into one leaf of a
// layout tree. The code picks the pane class from a table of makers (code -> a function making
// the pane, without a window); the same codes are the command ids of the layout menu's items,
// so the table also gives each code's menu text.
//
// Three families keep their pane when the code changes within the family: the quote table
// (the board codes 30050..30053, 30056, 30062, 30065, 30067..30071 re-target the table), the
// intraday wrapper (32..42) and the period-chart wrapper (50..60) (they move to another index).
// Any other code replaces the pane, except the code the pane already has (nothing happens).
// The level-2 codes 15, 17 and 18 make nothing under quote type 1; the precious-metals codes 93,
// 94, 95 and 97 first switch the tree's stock to 4395001 unless it is a precious-metals stock.
// Window ids come from the tree's counter and are never reused within one tree.
//
// The period chart is made by a library above this one: the terminal installs the maker of
// code 97 (and the history wrapper's chart maker, WrapPanes.h) at start-up; until then the code
// makes a placeholder pane. Tests swap makers and family hooks through the Set functions.

#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <vector>

class CPanelView;
class CWnd;

namespace quoteviews {

// What the factory reads and changes of one leaf of a layout tree and of its tree.
class ILayoutPaneSite {
public:
    // The leaf's pane, null when empty.
    virtual CPanelView* GetPane() = 0;
    // The leaf's pane type code (kept after its pane was destroyed).
    virtual UINT GetChartType() = 0;
    // The leaf's rectangle in the layout view's client coordinates.
    virtual CRect GetRect() = 0;
    // Makes pane the leaf's window pane under code: its pane, pane type code and type-map entry.
    virtual void SetPane(CPanelView* pane, UINT code) = 0;
    // Destroys the leaf's pane window and object; the pane type code and type-map entry stay.
    virtual void DestroyPane() = 0;
    // The layout view, parent of every pane window.
    virtual CWnd* GetOwner() = 0;
    // The tree's stock id.
    virtual LONG GetTreeStockID() = 0;
    virtual void SetTreeStockID(LONG id) = 0;
    // The window id for the next pane; the counter then counts up by one.
    virtual int NextChildID() = 0;

protected:
    ~ILayoutPaneSite() = default;
};

// Makes one pane object without a window (its class's set-up included); null for none.
using PaneMaker = std::function<CPanelView*()>;

// The pane families that keep their pane across codes.
enum class PaneFamily { None, QuoteTable, Intraday, History };

// How a family recognises its pane and re-targets it to a code.
struct PaneFamilyHooks {
    std::function<bool(CPanelView*)> isKind;
    std::function<void(UINT code, CPanelView* pane)> apply;
};

// Puts the pane of code into the leaf; 1, or 0 without a site.
int SetNodeChart(ILayoutPaneSite* site, UINT code);

// The family a code belongs to.
PaneFamily PaneFamilyOf(UINT code);
// The code's maker (empty when the code makes no pane).
PaneMaker PaneMakerOf(UINT code);
// Replaces the code's maker (an empty maker: the code makes nothing); returns the previous one.
PaneMaker SetPaneMaker(UINT code, PaneMaker maker);
// Replaces a family's hooks; returns the previous ones.
PaneFamilyHooks SetPaneFamilyHooks(PaneFamily family, PaneFamilyHooks hooks);
// Every code with a pane class, in table order.
std::vector<UINT> PaneCodes();
// The menu text of a code's item, null for a code without one.
const char* PaneMenuText(UINT code);
// Whether the code's pane is made only under level-2 quotes (quote type 2).
bool IsLevelTwoPane(UINT code);
// The precious-metals layout's stock, used when the tree's stock is none.
constexpr LONG kMetalsDefaultStock = 4395001;

}  // namespace quoteviews
