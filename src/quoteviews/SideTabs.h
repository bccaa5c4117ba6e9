#pragma once
// What the main quote page's side tabs share: the index-like test that picks their tab sets,
// the market index a stock's index chart shows, the margins their views paint round the
// module window, the tab strip's creation, the compact form of their intraday charts and the
// making of their panels.

#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <memory>

class CBrush;
class COLQuotesView;
class CPanelView;
class CStock;
class CTabWnd;
class CWnd;

namespace quoteviews {

constexpr UINT kSideModuleId = 121;  // the module window inside each side-tab view
constexpr UINT kSideStripId = 1;     // the tab strip inside the module window
constexpr LONG kShanghaiComposite = 1;
constexpr LONG kShenzhenComponent = 1399001;

// An index, or an industry, region or concept sector index.
bool IsIndexLike(const CStock* stock);
// The index chart of a stock: the Shanghai composite below 1000000, else the Shenzhen component.
LONG MarketIndexOf(LONG stockId);
// The kind of stock the extended strips choose their tabs by; of the kinds a stock has, the
// later one counts (a precious-metals fund is Metals). Other for an unknown stock.
enum class SideStockKind { Other = 0, IndexLike = 1, Fund = 2, Metals = 3 };
SideStockKind SideStockKindOf(LONG stockId);

// The view's client rectangle less its offsets (left, top added; right, bottom subtracted).
CRect SideInnerRect(CPanelView* view);
// Fills, through an off-screen context each, the margin strips between the client rectangle
// and SideInnerRect whose border-line flag is 1 and whose width is positive.
void PaintSideMargins(CPanelView* view, CBrush* brush);

// Creates the strip as the side tabs do: child and visible, (0, 0, 200, 20), id 1, window
// style bit 0x20 added.
bool CreateSideStrip(CTabWnd& strip, CWnd* parent);

// Switches an intraday chart to the compact form of the side tabs: frame inset by one pixel,
// no right price axis, no bottom time axis, the plain intraday chart.
void MakeCompactChart(COLQuotesView* chart);

// The panels both side tabs show, made through the hook below: the volume-by-price table (shown
// inside a page), big orders and the finance panel.
CPanelView* MakeVolumeByPricePanel();
CPanelView* MakeBigOrdersPanel();
CPanelView* MakeFinancePanel();

// Cancels a panel's data (RemoveData(1)), destroys its window and deletes it; nothing for null.
void DestroySidePanel(std::unique_ptr<CPanelView>& panel);

// Tests replace the side tabs' panels through this hook: given the panel's class name
// ("CSBarView", "CL2TickView", ...), it returns a new panel without a window, or null to have
// the real class made. Null (the default) always makes the real class.
using SidePanelMaker = CPanelView* (*)(const char* className);
extern SidePanelMaker g_pSidePanelMaker;
// The hook's panel for the class when it gives one, else a new T.
template <class T>
CPanelView* MakeSidePanel(const char* className) {
    if (g_pSidePanelMaker) {
        if (CPanelView* panel = g_pSidePanelMaker(className)) return panel;
    }
    return new T;
}

}  // namespace quoteviews
