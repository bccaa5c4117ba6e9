#include "src/quotepanels/DaPanMaLiBiao.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/periodchart/HisQuotes.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/OffScreenPaint.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CDaPanMaLiBiao, CModuleWnd)

namespace quotepanels {
namespace {

constexpr int kBack = 0;
constexpr int kDaPanMaLiBiaoAxis = 6;
constexpr int kPivot = 116;

struct Formula {
    const char* name;
    const char* text;
};
// The score of a bar is the last line: 30 or 10 from a rising 18-bar average, 10, 5 or 0 from
// the 5-bar average above the 9-bar one, 25, 15 or 5 from MACD, 15 or 0 from KDJ.
constexpr Formula kFormulas[kMaLiExpressions] = {
    {"MA18", "MA(C,18)"},
    {"MA9", "MA(C,9)"},
    {"MA5", "MA(C,5)"},
    {"JXXS",
     "MA18>REF(MA18,1) AND REF(MA18,1)>REF(MA18,2) AND REF(MA18,2)>REF(MA18,3) AND REF(MA18,3)>REF(MA18,4)"},
    {"QZ1", "IF(JXXS,30,10)"},
    {"JX1", "IF(MA5>MA9,10,0)"},
    {"JX2", "IF(MA5>MA9,5,0)"},
    {"QZ2", "IF(JXXS,JX1,JX2)"},
    {"DIF", "EMA(CLOSE,12)-EMA(CLOSE,26)"},
    {"DEA", "EMA(DIF,9)"},
    {"MACD", "(DIF-DEA)*2,COLORSTICK"},
    {"ZEROUP", "DIF>0"},
    {"MACDJC", "IF(ZEROUP, 25, 15)"},
    {"QZ3", "IF(DIF>DEA,MACDJC,5)"},
    {"RSV", "(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100"},
    {"K", "SMA(RSV,3,1)"},
    {"D", "SMA(K,3,1)"},
    {"J", "3*K-2*D"},
    {"QZ4", "IF( (J>K AND J>D),15,0 )"},
    {"CWML", "QZ1+QZ2+QZ3+QZ4"},
};

CExpression* MakeExpression(const char* name, const char* text) {
    return new CExpression(name, text);
}

// Loads one image; a 32-bit image is premultiplied so that it blends per pixel.
void LoadImage(CImage& image, const char* file) {
    CString path;
    path.Format("%sdefinesys\\Images\\MaLiBiao\\%s", g_MyExePath, file);
    if (FAILED(image.Load(path))) {
        AfxMessageBox("load file failed!", MB_OK);
        return;
    }
    if (image.GetBPP() != 32) return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* p = static_cast<BYTE*>(image.GetPixelAddress(0, y));
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * a / 255);
        }
    }
}

}  // namespace

bool MaLiAdvice(int score, int falling, CString& line1, CString& line2) {
    static const char* const kLines[2][4][2] = {
        {{"严格控制仓位", "耐心等待机会"},
         {"谨慎做多", "逢低轻仓介入"},
         {"趋势向好", "逢低适当加仓"},
         {"强势格局延续", "继续持股待涨"}},
        {{"做多能量减弱", "适当降低仓位"},
         {"短期控制风险", "逢高减仓"},
         {"观望为主", "高抛低吸"},
         {"严格控制仓位", "耐心等待机会"}},
    };
    if (score < 0 || score > 100) return false;
    const int band = score <= 30 ? 0 : (score <= 50 ? 1 : (score <= 70 ? 2 : 3));
    const int f = falling ? 1 : 0;
    line1 = kLines[f][band][0];
    line2 = kLines[f][band][1];
    return true;
}

double MaLiNeedleAngle(int score) {
    return score / 100.0 * 4.71238 - 2.35619;
}

void MaLiScoreBars(const float* values, int first, int end, std::vector<int>& scores,
                   std::vector<int>& trends) {
    scores.assign(static_cast<size_t>(std::max(end, 0)), 0);
    trends.assign(static_cast<size_t>(std::max(end, 0)), 0);
    if (first < 0) first = 0;
    int state = 0;
    int previous = 0;
    for (int i = first; i < end; ++i) {
        const int score = platform::ClampedTruncate<int>(values[i]);
        scores[static_cast<size_t>(i)] = score;
        if (i == first) previous = first == 0 ? score : 0;
        if (state == 0 && score < previous)
            state = 1;
        else if (state == 1 && score > previous)
            state = 0;
        trends[static_cast<size_t>(i)] = state;
        previous = score;
    }
}

}  // namespace quotepanels

using namespace quotepanels;

CDaPanMaLiBiao::CDaPanMaLiBiao() {
    LoadImage(m_imgPointer, "pointer.png");
    LoadImage(m_imgGauge, "gauge.png");
    LoadImage(m_imgDial, "dial.png");
    LoadImage(m_imgDot, "dot.png");
}

CDaPanMaLiBiao::~CDaPanMaLiBiao() = default;

void CDaPanMaLiBiao::Init() {
    if (m_pInd) return;
    m_pInd = std::make_unique<CIndicator>();
    for (const Formula& f : kFormulas) m_pInd->m_arExp.Add(MakeExpression(f.name, f.text));
}

void CDaPanMaLiBiao::SetHistoryQuote(CHisQuotes* quotes) {
    m_pHisQuotes = quotes;
    if (quotes && quotes->m_arrChart.GetSize() > 0) SetStockID(quotes->m_lStockID);
}

void CDaPanMaLiBiao::SetBorderLineEnable(int left, int top, int right, int bottom) {
    m_border[0] = left;
    m_border[1] = top;
    m_border[2] = right;
    m_border[3] = bottom;
}

void CDaPanMaLiBiao::MouseMove(short bar, float) {
    if (!m_pHisQuotes) return;
    if (m_pHisQuotes->m_nDrawFirst != m_nFirst || m_pHisQuotes->m_nDrawEnd != m_nEnd) {
        m_nFirst = m_pHisQuotes->m_nDrawFirst;
        m_nEnd = m_pHisQuotes->m_nDrawEnd;
        ReCaleData();
    }
    // A negative bar, compared as unsigned, is never inside the vectors.
    const auto at = static_cast<size_t>(static_cast<unsigned short>(bar));
    if (at < m_Scores.size() && m_Scores[at] != m_nScore) {
        m_nScore = m_Scores[at];
        Repaint();
    }
    if (at < m_Trends.size() && m_Trends[at] != m_nTrend) {
        m_nTrend = m_Trends[at];
        Repaint();
    }
}

int CDaPanMaLiBiao::ReCaleData() {
    CHisQuotes* q = m_pHisQuotes;
    if (!q || q->m_nDrawEnd <= 0 || !m_pInd) return 0;
    const short first = q->m_nDrawFirst, end = q->m_nDrawEnd;
    CIndicator& ind = *m_pInd;
    ind.AllocMem(q->m_nSize);
    // Bound as the K-line pane binds its main indicator.
    ind.m_nStockId = q->m_lStockID;
    ind.m_pBars = q->m_Drawn.data();
    ind.m_nBars = q->m_nSize;
    ind.m_nDataStart = 0;
    ind.m_nDataEnd = q->m_nCount;
    ind.m_pAux[0] = &q->m_CalcHRK;
    ind.m_pAux[1] = &q->m_CalcTWR;
    ind.m_pAux[2] = &q->m_CalcME;
    ind.m_pAux[3] = &q->m_CalcDPLX;
    ind.m_pAux[4] = &q->m_CalcGZZB;
    // The engine's second argument is the end of the range (it evaluates first .. end - 1),
    // as every chart pane passes it: exactly the shown bars are computed.
    ind.Calc(first, end);
    if (ind.m_arExp.GetSize() <= kMaLiExpressions - 1) return 0;
    const CExpression* score = ind.m_arExp[kMaLiExpressions - 1];
    if (!score->m_pValue || score->m_nLen < end) return 0;
    MaLiScoreBars(score->m_pValue, first, end, m_Scores, m_Trends);
    ++m_nRecalculated;
    return 1;
}

void CDaPanMaLiBiao::Repaint() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL CDaPanMaLiBiao::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDaPanMaLiBiao::OnPaint() {
    platform::ui::PaintOffScreen(this,
                                 [this](CDC* pDC, const CRect& rc) { Paint(pDC, rc.Width(), rc.Height()); });
}

void CDaPanMaLiBiao::Paint(CDC* dc, int width, int height) {
    const CRect client(0, 0, width, height);
    dc->FillSolidRect(&client, g_MyUiColor[kBack]);
    CPen pen(PS_SOLID, 1, g_MyUiColor[kDaPanMaLiBiaoAxis]);
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_border[0]) {
        dc->MoveTo(0, 0);
        dc->LineTo(0, height);
    }
    if (m_border[1]) {
        dc->MoveTo(0, 0);
        dc->LineTo(width, 0);
    }
    if (m_border[2]) {
        dc->MoveTo(width - 1, 0);
        dc->LineTo(width - 1, height);
    }
    if (m_border[3]) {
        dc->MoveTo(0, height - 1);
        dc->LineTo(width, height - 1);
    }
    dc->SelectObject(oldPen);

    CRect text(0, 0, width, kMaLiTextHeight);
    const int left = width > kMaLiDialSize ? (width - kMaLiDialSize) / 2 : 0;
    CRect chart(left, kMaLiTextHeight, left + kMaLiDialSize, kMaLiChartBottom);
    if (m_border[0]) {
        text.left += 1;
        chart.left += 1;
    }
    if (m_border[1]) text.top += 1;
    if (m_border[2]) {
        text.right -= 1;
        chart.right -= 1;
    }
    if (m_border[3]) chart.bottom -= 1;
    DrawMaLiText(dc, text);
    DrawMaLiChart(dc, chart);
}

void CDaPanMaLiBiao::DrawMaLiText(CDC* dc, const CRect& area) {
    dc->FillSolidRect(&area, g_MyUiColor[kBack]);
    CString line1, line2;
    if (!MaLiAdvice(m_nScore, m_nTrend, line1, line2)) return;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    CRect r1(area.left, 10, area.right, 30), r2(area.left, 30, area.right, 50);
    dc->DrawText(line1, &r1, DT_SINGLELINE | DT_CENTER);
    dc->DrawText(line2, &r2, DT_SINGLELINE | DT_CENTER);
}

void CDaPanMaLiBiao::DrawMaLiChart(CDC* dc, const CRect& area) {
    dc->FillSolidRect(&area, g_MyUiColor[kBack]);
    dc->SetBkMode(TRANSPARENT);
    const CPoint o = area.TopLeft();
    if (!m_imgDial.IsNull()) m_imgDial.Draw(dc->GetSafeHdc(), o.x, o.y);
    PaintPoint(dc, o);
    if (!m_imgDot.IsNull()) m_imgDot.Draw(dc->GetSafeHdc(), o.x + 104, o.y + 104);
    if (!m_imgGauge.IsNull()) m_imgGauge.Draw(dc->GetSafeHdc(), o.x + 38, o.y + 195);
    CFont font;
    font.CreateFont(-40, 0, 0, 0, 900, FALSE, FALSE, FALSE, 134, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                    DRAFT_QUALITY, VARIABLE_PITCH, "微软雅黑");
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(RGB(255, 0, 0));
    CString score;
    score.Format("%d", m_nScore);
    CRect box(o.x + 90, o.y + 197, o.x + 166, o.y + 243);
    dc->DrawText(score, &box, DT_SINGLELINE | DT_CENTER);
    dc->SelectObject(oldFont);
}

void CDaPanMaLiBiao::PaintPoint(CDC* dc, CPoint origin) {
    if (m_imgPointer.IsNull()) return;
    const double angle = MaLiNeedleAngle(m_nScore);
    const double c = std::cos(angle), s = std::sin(angle);
    const double px = origin.x + kPivot, py = origin.y + kPivot;
    const int saved = dc->SaveDC();
    dc->SetGraphicsMode(GM_ADVANCED);
    XFORM x{static_cast<FLOAT>(c),
            static_cast<FLOAT>(s),
            static_cast<FLOAT>(-s),
            static_cast<FLOAT>(c),
            static_cast<FLOAT>(px - px * c + py * s),
            static_cast<FLOAT>(py - px * s - py * c)};
    dc->SetWorldTransform(&x);
    m_imgPointer.Draw(dc->GetSafeHdc(), origin.x + 109, origin.y + 45);
    dc->RestoreDC(saved);
}
