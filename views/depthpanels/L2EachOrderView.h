#pragma once
// CL2EachOrderView: each order of one Shenzhen security as it arrives (深圳个股逐笔委托): time to
// the second, order price (coloured against the previous close), order volume in lots and side
// (买入 or 卖出), newest last, in as many columns as the width holds. The newest kHeldOrders
// orders are held; Up and Down page back and forth through them. Only the Shenzhen exchange
// publishes each order: for a Shanghai security the panel says so and asks for nothing.
//
// Data: the each-order request (2302, DepthWire.h) for the newest orders, then its pushes;
// nothing is asked for a Shanghai security, an index, a metals contract or while replaying.
// While the page shows the newest orders a push repaints the new rows (or the whole list when
// the page moves on); a page moved back stays and repaints nothing.

#include "views/depthpanels/DepthWire.h"

#include "views/depthpanels/LevelTwoModule.h"
#include "src/quotepanels/PanelCells.h"

#include <vector>

class CL2EachOrderModule : public CLevelTwoModule {
public:
    static constexpr int kHeldOrders = 4000;
    static constexpr int kWantedOrders = 1000;
    // What the panel says for a security of another market than Shenzhen.
    static constexpr const char* kShenzhenOnlyNotice = "仅深圳证券有逐笔委托";

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    // Up and Down page (taken, 1); other keys are not the list's (0).
    int KeyDown(UINT nChar) override;
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    // Reads an each-order reply body; false when it was dropped or is another stock's.
    bool ReadReply(const char* body, size_t length, int redraw);
    // The order of day index i when it is held.
    const depthpanels::L2Order* Order(int i) const;
    // Its row (owner coordinates) when it is on the page.
    CRect OrderRect(int i) const;
    int HeldEnd() const { return m_nHeldFrom + static_cast<int>(m_Orders.size()); }

    // ---- State ------------------------------------------------------------------------------
    std::vector<depthpanels::L2Order> m_Orders;  // day indices m_nHeldFrom ..
    int m_nHeldFrom = 0;
    int m_nTotal = 0;
    int m_nFirst = 0;  // first order of the page (day index)
    bool m_bFollow = true;
    quotepanels::ListColumns m_Columns;

private:
    int Page() const;
    // Puts the page at the newest orders when it follows them, else within what is held.
    void PlacePage();
    void DrawOrder(CDC* pDC, int i);
    int ColumnWidth(CDC* pDC) const;
    // The x positions of a column's cells: price right edge, volume left and right, side left.
    struct Cells {
        CRect time, price, volume, side;
    };
    Cells CellsOf(CDC* pDC, const CRect& row) const;

    bool m_bOtherMarket = false;  // a security with a book that is not Shenzhen's: the notice
};

// The panel view: a new stock is passed on and asked for at once; window keys page.
class CL2EachOrderView : public CLevelTwoView<CL2EachOrderModule> {
    DECLARE_DYNAMIC(CL2EachOrderView)

public:
    CL2EachOrderView();
    ~CL2EachOrderView() override;

    // CPanelView overrides
    int KeyDown(UINT nChar) override;
};
