#pragma once
// CCostMngView: the chip-distribution panel view. Built for now as a placeholder panel that
// records its calls; the extended analysis strip binds it to a period chart and feeds it the
// chart's cursor.
//
// Records of its own: "SetHistoryQuote 1" (a chart) / "SetHistoryQuote 0" (none),
// "MouseMove <position> <price %.2f>", "OnSizeChange".

#include "src/shellhost/PlaceholderPage.h"

class CHisQuotes;

class CCostMngView : public CPlaceholderPage {
public:
    CCostMngView();

    // The period chart it follows (not owned), or null.
    void SetHistoryQuote(CHisQuotes* quotes);
    // The chart's cursor bar and the price under it.
    void MouseMove(short position, float price);
    void OnSizeChange();

    CHisQuotes* HistoryQuote() const { return m_pHisQuotes; }

private:
    CHisQuotes* m_pHisQuotes = nullptr;
};
