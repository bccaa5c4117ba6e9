#pragma once
// CL2QueueOrderView: the order queues (买卖队列) at the best ask and the best bid of one stock.
// Each side has a line with its price, the number of orders queued there and their volume in
// lots, over the queued orders as bars, front of the queue on the left, each as high as its
// size - both sides scaled to the largest order of the two, so a large order stands out on
// either side - and their sizes in lots under them (the largest order's alone when the bars
// are too narrow for all). The asks are above in the falling colour, the bids below in the rising one.
//
// Data: the depth request (2301, DepthWire.h), whose queues add up to the best levels' volumes;
// nothing is asked for an index, a metals contract or while replaying. A push repaints only
// the side whose line or queue changed.

#include "views/depthpanels/DepthModel.h"

#include "src/panelbase/Module.h"
#include "src/panelbase/ModuleView.h"

class CL2QueueModule : public CModule {
public:
    CL2QueueModule();
    ~CL2QueueModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;
    // A replay has no level-2 book: the live one is cancelled and cleared until the replay ends,
    // which asks for it again.
    void StartReview() override;
    void EndReview() override;

    // Reads a depth reply body; false when it was dropped or is another stock's.
    bool ReadReply(const char* body, size_t length, int redraw);

    // ---- Geometry (owner coordinates) ---------------------------------------------------------
    CRect SideRect(bool ask) const;
    CRect HeaderRect(bool ask) const;
    CRect BarsRect(bool ask) const;
    // The bar of the queue's order i (empty when it is not drawn).
    CRect BarRect(bool ask, int i) const;

    // ---- State ------------------------------------------------------------------------------
    depthpanels::DepthBook m_Book;
    bool m_bHaveBook = false;
    DWORD m_dwDataID = 0;

private:
    void Invalidate(const CRect& rc);
    void DrawSide(CDC* pDC, bool ask);
    const std::vector<float>& Queue(bool ask) const { return ask ? m_Book.askQueue : m_Book.bidQueue; }

    float m_fPreClose = 0;
    int m_nDecimals = 2;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    bool m_bRequestable = false;
    CPen m_pen;
};

// The panel view: a new stock is passed on and asked for at once.
class CL2QueueOrderView : public CModuleView<CL2QueueModule> {
    DECLARE_DYNAMIC(CL2QueueOrderView)

public:
    CL2QueueOrderView();
    ~CL2QueueOrderView() override;

    // CPanelView overrides
    void RequestData() override;
    void ApplyConfig() override;
    // The module takes the replay (and the stock's replay records) itself.
    void StartReview() override;
    void EndReview() override;
};
