#pragma once
// CDlgStat: the interval statistics of the intraday chart ("盘口统计"), a modal dialog over a
// copy of today's minutes: start and end time, steps, open, high, low, close, average price,
// change, amplitude, volume, amount, tradable shares and turnover. Two pairs of arrow buttons
// move the start and the end of the interval by one minute, never past each other or the
// minutes copied.

#include "src/intradaychart/MinuteData.h"
#include "src/intradaychart/OLQuotes.h"

#include "outside/viewkit/MyDialog.h"

#include "platform/afx/Button.h"
#include "platform/afx/Static.h"
#include "platform/gdi/GdiClasses.h"

#include <array>
#include <vector>

class CStock;

namespace intraday {

// The value controls of the dialog, in the order of StatTexts.
inline constexpr std::array<int, 14> kStatValueIds = {1144, 1145, 1146, 1151, 1152, 1153, 1154,
                                                      1155, 1156, 1157, 1158, 1159, 1160, 1161};

struct StatInput {
    const Minute* minutes = nullptr;
    int count = 0;
    int start = 0;
    int end = 0;
    const CStock* stock = nullptr;
    int price3Decimal = 0;
    int handUnit = 0;
    int bond = 0;
};

// The texts of the value controls (kStatValueIds order); all empty without minutes.
std::array<CString, 14> StatTexts(const StatInput& in);

// The interval statistics command's dialog: a CDlgStat on the child view, shown modally.
IOLQuotesStatDialog* DefaultStatDialog();

}  // namespace intraday

class CDlgStat : public CMyDialog {
public:
    static constexpr UINT IDD = 178;

    explicit CDlgStat(CWnd* pParent = nullptr);
    ~CDlgStat() override;

    // Writes the interval's statistics into the value controls (nothing without minutes).
    void Refresh();
    BOOL OnInitDialog() override;

    CButton m_btnOK;  // "返回", hidden
    CStatic m_Texts[17];
    CStock* m_pStock = nullptr;  // not owned
    int m_nMode = 0;
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bBond = 0;
    std::vector<Minute> m_Minutes;
    short m_nCount = 0;
    short m_nStart = 0;
    short m_nEnd = 0;
    CBrush m_brush;  // the static controls' background

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The four arrow buttons move the range's start or end by one bar.
    void OnMoveBound(UINT nID);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};
