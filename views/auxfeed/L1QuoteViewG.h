#pragma once
// CL1QuoteViewG: the quote board of a precious-metals contract (贵金属报价): under a line with
// the contract and the time of its quote (exchange time), six lines of two figures - last and
// change, bid and ask, open and change in percent, high and previous settlement, low and
// settlement, volume and open interest. Prices keep the contract's decimals and are coloured
// against the previous settlement, against which the change is measured too.
//
// Data: the contract's quote record on the precious-metals session (2004 kind 801, a standing
// request; QuoteWire.h reads it), asked for a contract of markets 3 and 4 only. A push repaints
// only the figures whose text changed and the time.

#include "src/panelbase/Module.h"
#include "src/panelbase/ModuleView.h"
#include "src/quotepanels/QuoteWire.h"

#include <array>

namespace auxfeed {

// A contract's change against its previous settlement; not valid without a last price or a
// previous settlement.
struct MetalsChange {
    bool valid = false;
    float change = 0;
    float percent = 0;
};
MetalsChange ChangeOf(float last, float prevSettle);

// The twelve figures of the board, in reading order (left then right, line by line).
constexpr int kBoardFigures = 12;
constexpr int kBoardLines = kBoardFigures / 2;

}  // namespace auxfeed

class CGjsBoardModule : public CModule {
public:
    CGjsBoardModule();
    ~CGjsBoardModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    // Reads a received quote packet (header first); false when it was dropped or is another
    // contract's.
    bool ReadPacket(const char* packet, size_t length, int redraw);
    // A figure's label and value text (figure 0 .. kBoardFigures - 1).
    const char* Label(int figure) const;
    CString ValueText(int figure) const;
    COLORREF ValueColour(int figure) const;
    // Where figure i and the title line are drawn (owner coordinates).
    CRect FigureRect(int figure) const;
    CRect TitleRect() const;
    CRect TimeRect() const;

    // ---- State ------------------------------------------------------------------------------
    quotepanels::GjsQuoteRecord m_Record;
    bool m_bHaveRecord = false;
    DWORD m_dwDataID = 0;
    int m_nRowHeight = 13;

private:
    void Invalidate(const CRect& rc);
    bool IsMetals() const;

    int m_nDecimals = 2;
    CPen m_pen;
};

// The panel view: a new contract is passed on and asked for at once.
class CL1QuoteViewG : public CModuleView<CGjsBoardModule> {
    DECLARE_DYNAMIC(CL1QuoteViewG)

public:
    CL1QuoteViewG();
    ~CL1QuoteViewG() override;

    // CPanelView overrides
    void RequestData() override;
    void ApplyConfig() override;
};
