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

#include "views/depthpanels/LevelTwoModule.h"

// A replay has no queues: the live book is cancelled and cleared until the replay ends.
class CL2QueueModule : public CDepthBookModule {
public:
    // CModule overrides
    void Draw(CDC* pDC, int erase) override;

    // CDepthBookModule overrides
    bool ReadReply(const char* body, size_t length, int redraw) override;

    // ---- Geometry (owner coordinates) ---------------------------------------------------------
    CRect SideRect(bool ask) const;
    CRect HeaderRect(bool ask) const;
    CRect BarsRect(bool ask) const;
    // The bar of the queue's order i (empty when it is not drawn).
    CRect BarRect(bool ask, int i) const;

private:
    void DrawSide(CDC* pDC, bool ask);
    const std::vector<float>& Queue(bool ask) const { return ask ? m_Book.askQueue : m_Book.bidQueue; }
};

// The panel view: a new stock is passed on and asked for at once; the module takes the replay
// itself.
class CL2QueueOrderView : public CLevelTwoView<CL2QueueModule, LevelTwoReplay::ByModule> {
    DECLARE_DYNAMIC(CL2QueueOrderView)

public:
    CL2QueueOrderView();
    ~CL2QueueOrderView() override;
};
