#pragma once
// The seven panes of the intraday chart, as its data path calls them: each pane recomputes
// its series and scale over a range of minutes (Calc, result 1 when its scale changed), over a
// past day (CalcHis), resets for a new stock or market (reset) and finds its range
// (MakeMaxMin). Their drawing comes with the chart's drawing.

#include "src/intradaychart/MinuteData.h"

#include "src/shellhost/Module.h"

class COLQuotes;

class COLQuotesPane : public CModule {
public:
    explicit COLQuotesPane(COLQuotes* chart = nullptr) : m_pChart(chart) {}

    virtual int Calc(short first, short end);  // 0
    virtual int CalcHis(tagHISMINUTE* day);    // 0
    virtual void reset();                      // nothing
    virtual int MakeMaxMin();                  // 0

    COLQuotes* m_pChart;
};

// The price pane: price and average lines, the overlays and the formula overlay.
class CPChart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;

    // Whether a formula is drawn over the price (the one-minute series exists only then).
    bool HasFormula() const { return m_bFormula != 0; }
    // Makes room for the formula over `capacity` one-minute bars.
    void AllocMem(int capacity) { m_nFormulaCapacity = capacity; }
    // The formula's recalculation over the one-minute groups; 0: no scale change.
    int Calc1Minute(short first, short end);
    // Recomputes the price range after an overlay changed.
    void adjust_coordinate_max_min();
    // y of a price inside the pane's rectangle, from its range.
    int Value2Y(float value) const;

    int m_bFormula = 0;
    int m_nFormulaCapacity = 0;
    float m_fMax = 0;
    float m_fMin = 0;
};

class CVChart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};

class C2Line_DiffBar_Chart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};

class C1Line_Chart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};

class CBar_1Line_Chart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};

class CBar_4Line_Chart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};

class C1Bar_Chart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;
};
