#pragma once
// capflowbase::CSizeFlowPanel: the base of the two panels that show one security's money by
// order size (the fund statistics band of an index, CFundsStatView, and the order-book
// analysis of a stock, CFundsStatCoreMngView). It keeps the order-size series of its stock
// (SizeFlow.h): RequestData asks the quote server for it (2006 kind 14, a standing request on
// one data id the panel keeps for its life), ProcData takes each answer and push, RemoveData
// cancels. A reply of another stock or kind, or one the reader refuses, changes nothing. The
// derived panel lays out and draws, and says which parts a push changed.

#include "views/capflowbase/SizeFlow.h"

#include "src/panelbase/PanelView.h"

class CStock;

namespace capflowbase {

class CSizeFlowPanel : public CPanelView {
public:
    ~CSizeFlowPanel() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    const SizeFlowSeries& Series() const { return m_series; }
    DWORD DataId() const { return m_dwDataId; }
    // Whether the panel asks for data of its stock (its kind of security).
    bool Requesting() const { return m_bRequested; }

protected:
    CSizeFlowPanel();

    // Whether the panel shows a security of this kind (null: an id the stock table lacks).
    virtual bool Serves(const CStock* stock) const = 0;
    // The series took a reply: positions from `changedFrom` on are new or changed; the latest
    // totals changed when latestChanged.
    virtual void OnSeries(int changedFrom, bool latestChanged) = 0;
    // The whole client area on the off-screen context.
    virtual void Draw(CDC* dc, const CRect& client) = 0;

    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    SizeFlowSeries m_series;

private:
    DWORD m_dwDataId;
    bool m_bRequested = false;
};

}  // namespace capflowbase
