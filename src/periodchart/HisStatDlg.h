#pragma once
// CHisStatDlg: the interval statistics of a stretch of bars of the period chart: start and end
// dates, open, highest, lowest and close, volume, amount, average price, change, amplitude and
// turnover, and the counts of rising, falling, flat, limit-up, limit-down and over-4 % bars.
// Two spin buttons move the start and the end bar by bar; every move recomputes the figures.
// The controller sets the caption, itself and the two bars, then runs it modally.
// User-interface thread only.

#include "src/periodchart/LibraryDialog.h"

#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"

#include "platform/afx/Static.h"
#include "platform/core/CString.h"

#include <array>
#include <cstdint>

class CHisQuotes;
class IHisStatDialog;
struct CHisDay;

namespace periodchart {

constexpr UINT IDD_HIS_STAT = 355;
constexpr UINT IDC_STAT_START_SPIN = 1201;
constexpr UINT IDC_STAT_END_SPIN = 1006;

// What the statistics read: the bars, the interval and the security's facts.
struct IntervalInput {
    const CHisDay* bars = nullptr;
    int count = 0;
    int start = 0;
    int end = 0;
    short period = 1;  // 1..5 day periods, 6..10 minute periods
    bool threeDecimals = false;
    bool handUnit = false;
    bool bond = false;
    bool fivePercentLimit = false;  // the security's daily limit is 5 %
    float financeShares = 0;        // float shares of the finance data, for a last bar without them
    // A precious-metals contract's bars carry its volumes in the chart's unit, this many to a lot
    // (LotsToBarVolume), while its amounts are lots x price; 0 for any other security.
    float lotUnit = 0;
};

// The figures in the order of the dialog's fields: start, end, open, highest, lowest, close,
// volume, amount, average price, change, amplitude, turnover; then the eight counts' texts:
// total, rising, falling, flat, limit-up, limit-down, over 4 %, average amplitude.
struct IntervalStats {
    std::array<CString, 12> fields;
    std::array<CString, 8> counts;
};

// False (nothing computed) without bars or with an index outside them.
bool ComputeIntervalStats(const IntervalInput& in, IntervalStats& out);

// The period chart's statistics dialog (CHisQuotes::s_pStatDialog): runs CHisStatDlg modally over
// the request's chart, bars and caption, owned by the chart's window.
IHisStatDialog* StatDialog();

}  // namespace periodchart

class CHisStatDlg : public periodchart::CLibraryDialog<CMyDialog> {
public:
    explicit CHisStatDlg(CWnd* pParent = nullptr);
    ~CHisStatDlg() override;

    // Recomputes and shows every figure.
    void ShowStat();

    // ---- members, in order ----
    std::array<CStatic, 8> m_stCounts;
    std::array<CXPEditBox, 12> m_edFields;
    CmyXPButton m_btnClose;
    CString m_strCaption;
    CHisQuotes* m_pHisQuotes = nullptr;
    short m_nStart = 0;
    short m_nEnd = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // UDN_DELTAPOS of the start or the end spin.
    void OnSpinDelta(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpin1(int delta);
    void OnDeltaposSpin2(int delta);
};
