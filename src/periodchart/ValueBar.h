#pragma once
// CValueBar: the floating value bar (查价) of the main frame. It lists the values of the bar
// under the period chart's cursor (date with weekday, open, high, low, close with their change,
// change, amplitude, volume, amount, turnover, float shares) or, in its minute form, of one
// minute. The terminal creates it once with g_MyCreateWndValueBar; it only floats; the main
// pane's title line feeds it while it is visible (IHisValueBar). It paints everything itself,
// through a memory context, with the child view's fonts. User-interface thread only.

#include "src/intradaychart/MinuteData.h"
#include "src/periodchart/HisQuotes.h"
#include "src/stockdb/StockRecords.h"

#include "platform/afx/DialogBar.h"
#include "platform/core/CString.h"

#include <array>

class CChildView;
class CFrameWnd;

namespace periodchart {

constexpr UINT IDD_VALUE_BAR = 3007;
constexpr UINT kValueBarStyle = 0x1442;  // aligned left, right border, multi-float, fixed size

// One value row of the bar form: its text and colour; rows 2 to 4 (high, low, close) are drawn
// as numbers (price) by the grid library.
struct ValueRow {
    CString text;
    COLORREF colour = 0;
    float price = 0;
};

// The eleven value rows of a bar: mode (period code + 100), the stored reference price, the
// three-decimal, hand-unit and bond flags, and the bar. Float shares are the bar's last field
// (units of 10 000 shares).
std::array<ValueRow, 11> BarValueRows(int mode, float reference, int threeDecimals, int handUnit, int bond,
                                      const CHisDay& bar);

}  // namespace periodchart

class CValueBar : public CDialogBar, public IHisValueBar {
public:
    CValueBar();
    ~CValueBar() override;
    CValueBar(const CValueBar&) = delete;
    CValueBar& operator=(const CValueBar&) = delete;

    // Creates the bar from its template; on success the fixed size is the template's.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, BOOL);
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // The bar form: every value is compared with the stored one and stored when different; any
    // change repaints the whole bar at once (without erasing).
    void CheckValue(int mode, float reference, float finance, int threeDecimals, int handUnit, int bond,
                    const CHisDay* bar);
    // The minute form, by the same rule.
    void CheckValue(int mode, float reference, int threeDecimals, int index, int handUnit, int bond,
                    short minute, const Minute* record);
    void FindIndexDay() {}

    // ---- IHisValueBar ----
    bool IsVisible() override;
    void Hide() override;
    void Show() override;
    // The widest row in characters: "流通股: 1000000.00万", whatever the arguments.
    int GetMaxX(int handUnit, int bond, const CHisDay& bar) override;
    void CheckValue(short kind, float reference, float finance, int threeDecimals, int handUnit, int bond,
                    const CHisDay& bar) override;
    CSize GetSize() override;
    CString GetCaption() override;
    void Relayout(int width, int height, const CString& caption, int shanghai, LONG stockId) override;

    // ---- members, in order ----
    int m_nFixedWidth = 0;
    int m_nFixedHeight = 0;
    CString m_strCaption;
    CChildView* m_pChildView = nullptr;
    int m_nMode = 0;
    float m_fReference = 0;
    float m_fFinance = 0;
    int m_bPrice3Decimal = 0;
    int m_bIndex = 0;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    short m_nMinute = 0;
    Minute m_Minute{};
    CHisDay m_Day{};
    int m_nUnused[4] = {0, 0, 0, 0};
    int m_bShanghai = 0;
    LONG m_lStockID = -1;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    // The child view whose fonts and metrics the bar draws with: its own, else g_MyChildView.
    CChildView* MetricsView() const;
    void PaintBar(CDC* pDC, const CRect& client);
    void PaintMinute(CDC* pDC, const CRect& client);
    // Shown or hidden through the main frame when there is one.
    void ShowThroughFrame(bool show);
    void RepaintNow();
};

// Creates the value bar on the first call (floating only, hidden, captioned "查价") over the main
// frame and keeps it in g_MypWndValueBar; returns it on every call.
CValueBar* g_MyCreateWndValueBar();

namespace periodchart {

// The terminal's value bar: made once over frame, floated with its top at position and hidden,
// and given to the period charts (CHisQuotes::s_pValueBar). Null when it could not be created.
CValueBar* MakeFloatingValueBar(CFrameWnd* frame, CPoint position);

}  // namespace periodchart
