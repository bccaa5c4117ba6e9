#pragma once
// CPieChartCtrl: main-force money flows as two pies, the inflow (upper half) and the outflow
// (lower half), whose radii share the available radius in proportion to the two totals, each
// with a caption of its total. A click on a slice highlights every slice of its item and opens an
// information tip (a top-most pop-up with the item's name, inflow and outflow) that keeps the
// mouse captured: a press outside it or the application's deactivation sends WM_USER + 1 to the
// control, which closes the tip and passes the click on to the window under the pointer.
// Window class "__PieChartCtrl__", title "__myPieChartCtrl__"; the tip is "InfoTip" of the
// class "__InfoTip__Wnd__CLS__", registered per tip and withdrawn with it.

#include "src/plotctl/ChartRecords.h"
#include "src/plotctl/ChartWnd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CRgn;

class CPieChartCtrl : public plotctl::CChartWnd {
public:
    static constexpr int kMaxSlices = 60;
    static constexpr UINT kCloseTip = WM_USER + 1;

    // One drawn slice: angles in radians (0 at the top, clockwise) and its circle.
    struct tagPieData {
        double dStart;
        double dEnd;
        int32_t nLeft;
        int32_t nTop;
        int32_t nRadius;
        tagPieChartData data;
    };

    // Radii and circle squares for a client of W × H and the two totals (both > 0).
    struct PieLayout {
        int rMax = 0, rIn = 0, rOut = 0;
        POINT inCorner{0, 0}, outCorner{0, 0};
    };
    static PieLayout LayoutFor(int W, int H, double inflow, double outflow);
    // The region of a slice (false: a sweep with no region).
    static bool SliceRegion(const tagPieData& slice, CRgn* region);
    // A money value as the captions and the tip write it.
    static std::string MoneyText(double value);

    CPieChartCtrl();
    ~CPieChartCtrl() override;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();
    int SetData(tagPieChartData slice);
    int Play();
    int SelectPieById(int id);
    void SetBorderColor(COLORREF color) { Store(m_crBorder, color); }
    void SetCircleBorderColor(COLORREF color) { Store(m_crCircleBorder, color); }
    void SetCircleBackgroundColor(COLORREF color) { Store(m_crCircleBack, color); }
    void SetBackColor(COLORREF color) { Store(m_crBack, color); }
    void SetPieBorderColor(COLORREF color) { Store(m_crSliceEdge, color); }
    void SetSumTipTitleColor(COLORREF color) { Store(m_crSumTitle, color); }
    void SetSumTipContxtColor(COLORREF color) { Store(m_crSumValue, color); }
    void SetActivePieBackColor(COLORREF color) { Store(m_crActive, color); }
    void SetSeparateLineColor(COLORREF color) { Store(m_crSeparator, color); }
    void SetInfoTipWidth(int width) { m_nTipWidth = width; }
    void SetInfoTipHeight(int height) { m_nTipHeight = height; }
    void SetInfoTipTitleBackColor(COLORREF color) { m_crTipTitleBack = color; }
    void SetInfoTipTitleFontColor(COLORREF color) { m_crTipTitleFont = color; }
    void SetInfoTipContextBackColor(COLORREF color) { m_crTipBodyBack = color; }
    void SetInfoTipContextFontColor(COLORREF color) { m_crTipBodyFont = color; }
    void SetSumTipTitleTopText(char* text);
    void SetSumTipTitleBottomText(char* text);

    double Inflow() const { return m_dInflow; }
    double Outflow() const { return m_dOutflow; }
    int HighlightedId() const { return m_nActiveId; }
    const std::vector<tagPieData>& DrawnSlices() const { return m_drawn; }
    HWND TipWindow() const;
    // The tip's texts: title, inflow, outflow.
    const std::string& TipTitle() const { return m_tipTitle; }
    const std::string& TipInflow() const { return m_tipInflow; }
    const std::string& TipOutflow() const { return m_tipOutflow; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // kCloseTip from the tip: it closes, and the click that closed it goes on to the window
    // under the pointer.
    LRESULT OnCloseTip(WPARAM wParam, LPARAM lParam);

private:
    class CInfoTipWnd;
    friend class CInfoTipWnd;

    void Store(COLORREF& member, COLORREF color);
    void Rebuild(const CRect& client);
    void ShowTip(int id);
    void CloseTip();
    void DrawOutlines(CDC* pDC);

    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crBorder = RGB(182, 0, 0);  // kept for clients; nothing draws a frame
    COLORREF m_crSeparator = RGB(255, 0, 0);
    COLORREF m_crCircleBorder = RGB(0, 255, 255);  // kept for clients; outlines are black
    COLORREF m_crCircleBack = RGB(182, 0, 0);
    COLORREF m_crActive = RGB(192, 192, 0);
    COLORREF m_crSliceEdge = RGB(192, 192, 0);
    COLORREF m_crSumTitle = RGB(192, 192, 0);
    COLORREF m_crSumValue = RGB(182, 0, 0);
    std::string m_topTitle = "主力流入";
    std::string m_bottomTitle = "主力流出";
    int m_nTipWidth = 150;
    int m_nTipHeight = 80;
    COLORREF m_crTipTitleBack = RGB(3, 56, 160);
    COLORREF m_crTipTitleFont = RGB(255, 255, 255);
    COLORREF m_crTipBodyBack = RGB(255, 255, 255);
    COLORREF m_crTipBodyFont = RGB(0, 0, 0);
    std::string m_tipTitle, m_tipInflow, m_tipOutflow;
    std::vector<tagPieChartData> m_slices;
    std::vector<tagPieData> m_drawn;
    double m_dInflow = 0, m_dOutflow = 0;
    PieLayout m_layout;
    bool m_bChanged = false;
    int m_nActiveId = -1;
    // The tip's window object outlives its window until the next tip, Init or the control's end:
    // the tip closes from inside its own message handler.
    std::unique_ptr<CInfoTipWnd> m_tip;
};
