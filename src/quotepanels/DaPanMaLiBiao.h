#pragma once
// CDaPanMaLiBiao: the market gauge. It scores the trend of every bar a period chart shows with
// twenty formulas (moving averages, MACD, KDJ; a score from 15 to 80), and shows the score of
// the bar under the chart's cursor as a needle on a round dial and as a number, with two lines
// of advice chosen by the score and by whether the score has been falling.
//
// The host builds it, calls Init, binds the period chart's controller with SetHistoryQuote and
// passes every cursor move of that chart to MouseMove; scores are recomputed only when the
// controller's shown range moves. The gauge requests nothing.
//
// Images (PNG with alpha, under the program folder's definesys\Images\MaLiBiao\): dial.png
// (232 x 232, centred on (116, 116) of the chart area), pointer.png (a needle whose pivot lands
// on (116, 116) when drawn at (109, 45)), dot.png (drawn at (104, 104)) and gauge.png (the plate
// drawn at (38, 195) behind the score).

#include "src/panelbase/ModuleWnd.h"

#include "platform/core/CString.h"
#include "platform/gdi/Image.h"

#include <memory>
#include <vector>

class CHisQuotes;
class CIndicator;

namespace quotepanels {

constexpr int kMaLiExpressions = 20;
constexpr int kMaLiDialSize = 232;
constexpr int kMaLiTextHeight = 129;
constexpr int kMaLiChartBottom = 375;

// The two advice lines for a score and a falling flag; false (no text) outside 0 to 100.
bool MaLiAdvice(int score, int falling, CString& line1, CString& line2);
// The needle's angle in radians: -135 degrees at 0, upright at 50, +135 degrees at 100
// (clockwise positive on screen).
double MaLiNeedleAngle(int score);
// Scores (the values truncated) and falling flags of bars first .. end - 1 of values; both
// vectors are sized to end and zero before first.
void MaLiScoreBars(const float* values, int first, int end, std::vector<int>& scores,
                   std::vector<int>& trends);

}  // namespace quotepanels

class CDaPanMaLiBiao : public CModuleWnd {
    DECLARE_DYNAMIC(CDaPanMaLiBiao)

public:
    // Loads the four images ("load file failed!" for each that cannot be read).
    CDaPanMaLiBiao();
    ~CDaPanMaLiBiao() override;

    // Builds the indicator with its twenty expressions; a second call does nothing.
    void Init();
    // Binds a controller (not owned) and takes its stock; null unbinds.
    void SetHistoryQuote(CHisQuotes* quotes);
    // Follows the chart's cursor: the score and flag of that bar (the price is not used).
    void MouseMove(short bar, float price);
    void SetBorderLineEnable(int left, int top, int right, int bottom);
    using CModuleWnd::MouseMove;

    // Scores the controller's shown range; 1 when done, 0 without controller, range or indicator.
    int ReCaleData();

    // Draws the whole gauge into dc for a client area of width x height.
    void Paint(CDC* dc, int width, int height);

    CIndicator* Indicator() const { return m_pInd.get(); }

    // ---- State -------------------------------------------------------------------------------
    CImage m_imgPointer;
    CImage m_imgGauge;
    CImage m_imgDial;
    CImage m_imgDot;
    int m_nScore = 0;
    CHisQuotes* m_pHisQuotes = nullptr;
    std::vector<int> m_Scores;
    int m_nFirst = 0;
    int m_nEnd = 0;
    std::vector<int> m_Trends;
    int m_nTrend = 0;
    int m_border[4] = {0, 0, 0, 0};
    // Times the scores were computed.
    int m_nRecalculated = 0;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void DrawMaLiText(CDC* dc, const CRect& area);
    void DrawMaLiChart(CDC* dc, const CRect& area);
    void PaintPoint(CDC* dc, CPoint origin);
    void Repaint();

    std::unique_ptr<CIndicator> m_pInd;
};
