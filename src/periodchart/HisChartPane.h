#pragma once
// CHisChartModule: one pane of the K-line chart, a window-less module owned by its controller.
// This is the face the controller sees: the attributes it sets and the operations it calls
// while it rebuilds bars. Drawing, hit tests and indicators belong to the panes' own library;
// every operation here does nothing until a pane overrides it.

#include "src/shellhost/Module.h"

#include "platform/core/WinDef.h"

class CHisQuotes;

class CHisChartModule : public CModule {
public:
    CHisChartModule() = default;
    ~CHisChartModule() override = default;
    CHisChartModule(const CHisChartModule&) = delete;
    CHisChartModule& operator=(const CHisChartModule&) = delete;

    // The controller's period, and a reset for new bars.
    virtual void SetDataType(short period) { m_nPeriod = period; }
    virtual void Change() {}
    // Re-sizes the per-bar arrays to the controller's capacity.
    virtual void AllocMem() {}
    // Runs the indicators over drawn bars first .. end; non-zero when the scale changed.
    virtual int Calc(short first, short end) {
        (void)first;
        (void)end;
        return 0;
    }
    virtual void MakeMaxMin() {}
    // Mode 1 marks the day history ready, mode 0 toggles the BSL mark.
    virtual void AddStrengeIndSig(int mode, LONG stockId) {
        (void)stockId;
        if (mode == 1)
            m_bSignReady = 1;
        else
            m_bBSL = !m_bBSL;
    }

    CHisQuotes* m_pHisQuotes = nullptr;
    int m_bMainChart = 0;
    int m_nAxeDiv = 4;
    int m_nHeight = 0;  // height weight
    int m_bBSL = 0;
    int m_bSignReady = 0;
    short m_nPeriod = 1;
};
