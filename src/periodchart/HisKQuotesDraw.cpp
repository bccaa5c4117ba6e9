// The reduced K-line controller's layout, title strip, keys and coordinates.
#include "src/periodchart/HisKQuotes.h"

#include "src/intradaychart/OffscreenDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>

using namespace periodchart;

namespace {

constexpr UINT kKeyUp = 38;
constexpr UINT kKeyDown = 40;
constexpr int kStripChars = 5;  // the price strip right of the panes, in character widths

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

}  // namespace

// ---- layout ----------------------------------------------------------------------------------------

void CHisKQuotes::Size(CRect rc) {
    CModule::Size(rc);
    const int cw = m_pChildView ? m_pChildView->m_nCharWidth : 0;
    const int th = m_pChildView ? m_pChildView->m_nCharHeight : 0;
    const int strip = kStripChars * cw;
    m_rcTitle = CRect(m_rect.left + 1, m_rect.top + 1, m_rect.right - strip - 1, m_rect.top + 1 + th + 2);
    m_rcArea = CRect(m_rect.left, m_rcTitle.bottom, m_rect.right - strip, m_rect.bottom);
    m_rcChart = CRect(m_rect.left, m_rcTitle.bottom, m_rect.right, m_rect.bottom);
    SizeChart();
}

void CHisKQuotes::SizeChart() {
    if (m_panes.empty()) return;
    const int weights[] = {kMainWeight, kVolumeWeight};
    const int sum = kMainWeight + kVolumeWeight;
    const int height = std::max(m_rcArea.Height(), 0);
    int top = m_rcArea.top;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const bool last = i + 1 == m_panes.size();
        const int h = last ? m_rcArea.bottom - top : height * weights[std::min<size_t>(i, 1)] / sum;
        m_panes[i]->Size(CRect(m_rcArea.left, top, m_rcArea.right, top + h));
        top += h;
    }
}

// ---- drawing ---------------------------------------------------------------------------------------

void CHisKQuotes::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    for (CHisKModule* pane : m_panes) {
        pane->CModule::m_lStockID = CModule::m_lStockID;
        pane->Draw(pDC, erase);
    }
    if (CModule::m_lStockID > 0) DrawAxe(pDC, erase);
    CBrush frame(Palette(6));
    const CRect box(m_rect.left - 1, m_rect.top - 1, m_rect.right, m_rect.bottom);
    pDC->FrameRect(&box, &frame);
}

std::vector<std::pair<CString, int>> CHisKQuotes::TitleChange() const {
    std::vector<std::pair<CString, int>> parts;
    if (CHisKOwner::m_nCount <= 0 || CHisKOwner::m_nDrawEnd <= 1 || m_Drawn.empty() ||
        CHisKOwner::m_nDrawEnd > static_cast<int>(m_Drawn.size()))
        return parts;
    const float c = m_Drawn[static_cast<size_t>(CHisKOwner::m_nDrawEnd - 1)].m_fClose;
    const float p = m_Drawn[static_cast<size_t>(CHisKOwner::m_nDrawEnd - 2)].m_fClose;
    CString text;
    text.Format("  %.2f", c);
    if (c == p) {
        parts.emplace_back(text, 5);
        return parts;
    }
    const bool rising = c > p;
    const int colour = rising ? 3 : 4;
    parts.emplace_back(text, colour);
    parts.emplace_back(rising ? "  ▲" : "  ▼", colour);
    const float change = rising ? c - p : p - c;
    text.Format("%.2f", change);
    parts.emplace_back(text, colour);
    // A previous close of (nearly) nothing has no meaningful ratio.
    if (p > 0.0001f) {
        text.Format(rising ? "  +%.2f%% " : "  -%.2f%% ", change / p * 100.0f);
        parts.emplace_back(text, colour);
    }
    return parts;
}

void CHisKQuotes::DrawAxe(CDC* pDC, int erase) {
    CFont* old = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    if (erase) pDC->FillSolidRect(&m_rcTitle, Palette(0));
    pDC->SetBkMode(TRANSPARENT);
    int x = m_rcTitle.left + 2;
    const int y = m_rcTitle.top + 1;
    auto put = [&](const CString& text, int colour) {
        pDC->SetTextColor(Palette(colour));
        pDC->TextOut(x, y, text);
        x += pDC->GetTextExtent(text.GetString(), text.GetLength()).cx;
    };
    const CStock* stock = g_MyGetStock(CModule::m_lStockID);
    put(stock ? stock->GetName() : CString(), 10);
    put("(" + CHisQuotes::GetPeriodName(CHisKOwner::m_nPeriod) + ")", 10);
    for (const auto& [text, colour] : TitleChange()) put(text, colour);
    if (old) pDC->SelectObject(old);
}

void CHisKQuotes::Redraw() {
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    intraday::DrawOffscreen(*this, m_pOwner);
}

// ---- keys and mouse --------------------------------------------------------------------------------

int CHisKQuotes::KeyDown(UINT key) {
    if (key == kKeyUp || key == kKeyDown) {
        GiveUpUnansweredRequest();
        if (m_bLoading) return 0;
        if (m_nTotal != 0) {
            const int before = m_nScreenBars;
            int bars = before;
            if (key == kKeyUp) {
                if (bars > kMinZoomBars) bars = bars * 2 / 3;
            } else if (bars < CHisKOwner::m_nCount || m_nLoadFirst > 0 || bars <= kMaxZoomStepBars) {
                bars = CHisKOwner::m_nPeriod == kPeriod1Min ? bars + kMaxMinuteRecords : bars * 3 / 2;
            }
            // The count is a 16-bit number: it grows without a cap of its own up to what it holds.
            m_nScreenBars = static_cast<short>(std::min(bars, kMaxTotal));
            if (m_nScreenBars != before) {
                if (CHisKOwner::m_nCount < m_nScreenBars && m_nLoadFirst > 0) {
                    CalcWant();
                    RequestData();
                } else {
                    const short first = CHisKOwner::m_nDrawFirst;
                    const short end = CHisKOwner::m_nDrawEnd;
                    CalcDraw();
                    if (first != CHisKOwner::m_nDrawFirst || end != CHisKOwner::m_nDrawEnd) MakeMaxMin();
                    Redraw();
                }
            }
        }
    }
    return CModule::KeyDown(key);
}

int CHisKQuotes::Input(CString text) {
    if (text != "08") return 0;
    ChangeDataType(static_cast<short>(CHisKOwner::m_nPeriod % 10 + 1));
    return 1;
}

void CHisKQuotes::LButtonDown(CPoint) {}

void CHisKQuotes::LButtonUp(CPoint pt) {
    CToolChart::LButtonUp(pt);
}

void CHisKQuotes::MouseMove(CPoint pt) {
    CToolChart::MouseMove(pt);
}

int CHisKQuotes::OnCmdMsg(UINT id) {
    return CToolChart::OnCmdMsg(id);
}

int CHisKQuotes::GetTip(CPoint pt, CStringArray& lines) {
    return CModule::GetTip(pt, lines);
}

// ---- coordinates -----------------------------------------------------------------------------------

float CHisKQuotes::WidthPerPos() {
    return static_cast<float>(m_rcArea.right - m_rcArea.left - 2) / std::max<short>(m_nScreenBars, 1);
}

int CHisKQuotes::Pos2X(short pos) {
    return m_rcArea.left + static_cast<int>(WidthPerPos() * (pos - CHisKOwner::m_nDrawFirst + 0.5f)) + 1;
}

short CHisKQuotes::X2Pos(int x) {
    const float w = WidthPerPos();
    if (w <= 0 || CHisKOwner::m_nCount <= 0) return 0;
    const int pos = static_cast<int>((x - m_rcArea.left - 1) / w) + CHisKOwner::m_nDrawFirst;
    return static_cast<short>(std::clamp(pos, 0, CHisKOwner::m_nCount - 1));
}

LONG CHisKQuotes::X2Time(int x) {
    if (CHisKOwner::m_nCount <= 0 || m_Drawn.empty()) return 0;
    return m_Drawn[static_cast<size_t>(X2Pos(x))].m_lDate;
}

int CHisKQuotes::Time2X(LONG time) {
    const int count = std::min<int>(CHisKOwner::m_nCount, static_cast<int>(m_Drawn.size()));
    for (int i = 0; i < count; ++i)
        if (m_Drawn[static_cast<size_t>(i)].m_lDate == time) return Pos2X(static_cast<short>(i));
    return 0;
}

float CHisKQuotes::Y2Value(int y) {
    return m_panes.empty() ? 0.0f : m_panes[0]->Y2Value(y);
}

int CHisKQuotes::Value2Y(float value) {
    return m_panes.empty() ? 0 : m_panes[0]->Value2Y(value, 0);
}

int CHisKQuotes::XXHG(short, short, float&, float&, float&, float&) {
    return 0;
}

CRect CHisKQuotes::GetChartRect() {
    if (m_panes.empty()) return m_rcArea;
    CRect rc = m_panes[0]->m_rect;
    rc.top += (m_pChildView ? m_pChildView->m_nDigitHeight : 0) + 2;
    return rc;
}

void CHisKQuotes::ShowStat(CRect&) {}

int CHisKQuotes::ToolType() {
    return CHisKOwner::m_nPeriod;
}
