#pragma once
// The SAR expert system: a small trading system on the parabolic stop-and-reverse rule.
// CTradeS_SAR runs the rule over any bar list (oldest first) and derives buy and sell signals
// where a bar moves from one side of its stop to the other; CSysExpert_SAR loads one stock's
// day bars, adjusts them for ex-rights events and keeps the trades made from the signals.
// This variant follows the trend's extreme price, turns on the bar's low or high and restarts
// its acceleration at 0.02 on every turn (unlike the formula function SAR).

#include "src/appstate/FinanceData.h"
#include "src/stockdb/StockRecords.h"

#include "platform/core/WinDef.h"

#include <cstdint>
#include <vector>

class CStock;

// The rule's output for one bar.
struct tagEXPERT_SARUNIT {
    int32_t date;
    int16_t valid;  // always 1
    float open, high, low, close;
    float stop;
};

// One change of side.
struct tagSIGNAL {
    int16_t kind;  // 4 turned long (buy), 12 turned short (sell)
    float price;   // close of the signal bar
    int32_t date;
    int16_t valid;
    int32_t index;  // the signal bar's index
    int32_t reserved;
};

// One trade, made from one signal.
struct tagSYSEXPERTUNIT {
    int32_t date;
    int16_t valid;
    int16_t side;  // 1 buy, 2 sell
    float price;
    int32_t bars;  // bars until the next signal; for the last, bars to the last bar
    int32_t index;
};

class CTradeS_SAR {
public:
    static constexpr int16_t kBuy = 4;
    static constexpr int16_t kSell = 12;

    CTradeS_SAR() = default;
    virtual ~CTradeS_SAR() = default;

    void Reset();
    // Runs the rule over bars (oldest first) from a fresh state, then MakeSignals; 0 without
    // bars.
    virtual int Calc(const std::vector<CHisDay>& bars);
    // Sides and signals from the units; 1.
    virtual int MakeSignals();
    // 1 when the last signal is a buy and side is 0 or 2, or a sell and side is 1 or 2, and it
    // lies within the last n + 1 bars.
    int IsHolding(int side, int n) const;

    float m_fStep = 0.02f;
    std::vector<tagEXPERT_SARUNIT> m_arUnit;
    std::vector<tagSIGNAL> m_arSignal;
    std::vector<int32_t> m_arSide;  // 1 long, 2 short, -1 neither
};

class CSysExpert_SAR : public CTradeS_SAR {
public:
    CSysExpert_SAR() = default;
    // Loads the stock's day file and ex-rights records, prepares the bars and runs the rule.
    // A missing or empty day file leaves the system empty.
    CSysExpert_SAR(float step, const CStock* stock);

    // kind 4: the stop of the unit `back` places before the last; 0-3: side, price, bars and
    // index of the trade `back` places before the last. 1 when the entry exists.
    int GetValue(int kind, int back, double& out) const;
    // Appends records[to - 1] down to records[from + 1] (records are newest first, count of
    // them) to the prepared bars, runs the rule on them and rebuilds the trades; 1.
    int Recalc(const CHisDay* records, int count, int from, int to);
    // The index of the raw bar of that date; -1 when absent.
    int FindBarByDate(int32_t date) const;
    // The trades from the signals.
    void MakeTrades();
    // Prepares m_arDay from the raw bars and the ex-rights records (day period): every bar is
    // scaled by the ratios of all events after it.
    void PrepareBars();

    std::vector<tagSYSEXPERTUNIT> m_arTrade;
    std::vector<CHisDay> m_arDay;     // prepared bars, the rule's input
    std::vector<CHisDay> m_arRawDay;  // the day file's bars
    int m_nBarPeriod = 1;
    std::vector<CPowerData> m_arPower;  // the stock's ex-rights records, by date
};
