#pragma once
// plotctlOL: the minute line chart of one stock for one trading day (240 one-minute slots from
// 09:30 to 15:00 without the lunch break): price line, running average, volume bars, a price grid
// centred on the previous close, the time axis, code and name, a cursor minute with its tip line
// and an optional cross-hair (double click in the price area). Left and Right move the cursor
// minute. Window title "__plotctlOL__" on the framework's double-click class; takes the focus on
// mouse buttons.

#include "src/plotctl/ChartRecords.h"
#include "src/plotctl/SizedChartWnd.h"

#include <array>
#include <vector>

class CBitmap;

class plotctlOL : public plotctl::CSizedChartWnd {
public:
    static constexpr int kSlots = 240;

    plotctlOL();
    ~plotctlOL() override;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init(tagStockItem& stock);
    int SetData(tagmyMinuteData& minute);
    int Play();
    int Stop() { return 1; }
    int SetJueShaData(tagJueShaMinuteData& data);

    // The slot (0 … 239) of a minute stamped HHMMSS.
    static int SlotIndex(uint32_t hhmmss);
    // Half range of the price grid: r widened to n·u, 2n·u or 3n·u when that is larger.
    static double WidenHalfRange(double r, int n, double u);

    const tagmyMinuteData& Slot(int i) const { return m_slots[i]; }
    int LastIndex() const { return m_nLast; }
    int CursorMinute() const { return m_nCursor; }
    bool CrossHair() const { return m_bCross; }
    const CRect& PriceRect() const { return m_rcPrice; }
    const CRect& VolumeRect() const { return m_rcVolume; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CWnd overrides
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // CSizedChartWnd overrides
    void Layout(const CRect& client) override;

    void ResetSlots();
    void FillGaps();
    void PickMinute(CPoint point);
    void DrawTimeAxis(CDC* pDC);
    void DrawCodeName(CDC* pDC);
    void DrawGridAndLines(CDC* pDC);
    void DrawCrossHair(CDC* pDC);
    void DrawTip(CDC* pDC);

    UINT m_nId = 0;
    HCURSOR m_hArrow = nullptr;
    tagStockItem m_stock{};
    std::array<tagmyMinuteData, kSlots> m_slots{};
    std::vector<tagJueShaMinuteData> m_jueSha;  // nothing fills it
    CRect m_rcPrice, m_rcVolume, m_rcText;
    double m_dMax = 0, m_dMin = 0;  // the price range last drawn
    int m_nCursor = 0;
    int m_nLast = 0;
    bool m_bChanged = false;
    bool m_bCross = false;
    CBitmap* m_pMark = nullptr;  // owned
    CPoint m_mouse;
};
