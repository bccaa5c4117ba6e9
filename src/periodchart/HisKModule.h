#pragma once
// CHisKModule: the pane of the reduced period chart. Like the full pane it shows one indicator
// over its controller's bars, but it has only the main indicator, a linear axis, candles and
// the four simplest output styles (line, volume, colour stick, stick), and no title line,
// buttons, marks or reference stocks.
//
// CHisKOwner is what the pane reads of its reduced controller; the controller derives from it.
// User-interface thread only.

#include "src/panelbase/Module.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <vector>

class CDC;
class CIndicator;
struct CHisDay;

class CHisKOwner {
public:
    virtual ~CHisKOwner() = default;
    virtual int IsFixedMode() = 0;
    // Pixel width of one bar, and the x of a bar's centre.
    virtual float WidthPerPos() = 0;
    virtual int Pos2X(short pos) = 0;

    LONG m_lStockID = -1;
    short m_nPeriod = 1;
    CHisDay* m_pBars = nullptr;  // m_nSize bars
    short m_nSize = 0;           // capacity: the indicators' length
    short m_nCount = 0;          // bars with data
    short m_nDrawFirst = 0;
    short m_nDrawEnd = 0;   // exclusive
    CRect m_rcChart;        // the controller's drawing rectangle, price-axis strip included
    BYTE m_cKLineType = 1;  // main-chart kind of the main pane's indicator
    int m_bPrice3Decimal = 0;
};

class CHisKModule : public CModule {
public:
    CHisKModule();
    ~CHisKModule() override;
    CHisKModule(const CHisKModule&) = delete;
    CHisKModule& operator=(const CHisKModule&) = delete;

    void Draw(CDC* pDC, int erase) override;
    void AddMenu(CMenu*, CPoint) override {}
    int OnCmdMsg(UINT) override { return 0; }
    int GetTip(CPoint pt, CStringArray& lines) override { return CModule::GetTip(pt, lines); }

    int Calc(short first, short count);
    void AllocMem();
    // Range 0.3 / 0.1 and the indicator emptied.
    void Change();
    void MakeMaxMin();
    void SetIndicator(CString name);
    void SetDataType(short period);
    // 1 inside below the top row, 4 in the top row's last 16 pixels, 2 elsewhere in it, else 0.
    int PtInChart(CPoint pt);
    CString GetYAxeTip(int y);
    float Y2Value(int y);
    int Value2Y(float value, int clamp);

    // The scheme entry of the n-th drawn output (0 based): 23 on, past 27 up to the scheme's
    // last entry, then again from 23.
    static int OutputColorIndex(int n);

    // ---- members, in order ----
    CHisKOwner* m_pHisKQuotes = nullptr;
    int m_bMainChart = 0;
    short m_nAxeDiv = 4;
    CString m_strIndName;
    CIndicator* m_pInd = nullptr;  // owned
    float m_fMax = 0.03f;
    float m_fMin = 0.01f;

protected:
    void DrawFrame(CDC* pDC, int drawBorder, int erase);
    void DrawFrame_KLine(CDC* pDC, CRect controllerRect, CRect plot);
    void DrawKLine(CDC* pDC);
    void DrawBLine(CDC* pDC);
    void DrawPLine(CDC* pDC);
    void DrawVolumn(CDC* pDC, const float* values, short first);
    void DrawLine(CDC* pDC, COLORREF colour, const float* values, short first);
    void DrawColorStick(CDC* pDC, const float* values, short first);
    void DrawStick(CDC* pDC, COLORREF colour, const float* values, short first);
    void GetAdjustValue(float& value);

public:
    // The grid step for rows over maximum .. minimum, by the price ladder on a K-line pane.
    void GetScaledVal(float maximum, float minimum, short rows, float& base, float& step);

private:
    bool ValidBar(int i) const;
    std::vector<int> ShownBars() const;
};
