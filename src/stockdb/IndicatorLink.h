#pragma once
// What the stock object uses of the formula engine (the indicator list and CIndicator of
// formulakit) to compute indicator values per stock (CStock::CalcIndValue).
//
// The formula engine links above the stock table, so it installs an IndicatorEngine when it
// loads; until then no indicator is found and every indicator value is 0. An adapter over the
// engine maps the calls as follows:
//   NewInstance(name, kind)  g_MyGetIndicator(name, kind); null when it returns null; else a
//                            private CIndicator assigned from it (expressions and parameters)
//   SetBars(...)             the indicator's stock id, bar pointer, first index and bar count
//   AllocMem(n), Calc(f, c)  CIndicator::AllocMem and CIndicator::Calc
//   FindOutput(name)         CIndicator::Find(name); the output's float array when the output
//                            exists and has values, else null

#include "src/stockdb/StockRecords.h"

#include "platform/core/WinDef.h"

#include <memory>

namespace stockdb {

// One private copy of an indicator, bound to the bars of one stock.
class IndicatorInstance {
public:
    virtual ~IndicatorInstance() = default;
    // The bars the evaluation reads (40-byte day records), set before evaluation.
    virtual void SetBars(LONG stockId, CHisDay* bars, int first, int count) = 0;
    // Sizes every output array to n bars, every output starting afresh: an instance may be
    // bound to another stock's bars and calculated again (one instance serves a whole market).
    virtual void AllocMem(int n) = 0;
    // Evaluates all outputs over bars [first, first + count).
    virtual void Calc(int first, int count) = 0;
    // The values (one per bar) of the output of that name, or null when there is no such
    // output or it has no values.
    virtual const float* FindOutput(const char* name) = 0;
};

class IndicatorEngine {
public:
    virtual ~IndicatorEngine() = default;
    // A private copy of the indicator of that name and kind, or null when there is none.
    virtual std::unique_ptr<IndicatorInstance> NewInstance(const char* name, int kind) = 0;
};

// Installs the formula engine (null removes it). The engine must outlive its installation.
void SetIndicatorEngine(IndicatorEngine* engine);
IndicatorEngine* GetIndicatorEngine();

}  // namespace stockdb
