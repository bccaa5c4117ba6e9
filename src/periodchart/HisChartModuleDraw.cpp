// The K-line pane's drawing pass: frame, price series, the outputs of the main indicator in the
// line-colour cycle, and the inverting cursor lines.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/GdiClasses.h"

#include <array>
#include <string_view>

namespace {

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

// The outputs cycle through these five palette entries, both ends included.
constexpr int kFirstLineColour = 23;
constexpr int kLastLineColour = 27;

// Indicators of our shipped set that only make sense for one kind of security: market-breadth
// indicators read the whole market (indexes only), the relative-strength line compares a stock
// with its market index (stocks only).
enum class Supports { StocksOnly = 2, IndexesOnly = 1 };
// kind names the one sort of security the indicator works on; message is what is shown on the
// other sort.
struct Restriction {
    std::string_view name;
    const char* message;
    Supports kind;
};
constexpr const char* kStocksOnly = "此指标只支持个股!";
constexpr const char* kIndexesOnly = "此指标只支持大盘!";
constexpr std::array<Restriction, 4> kRestrictions = {{
    {"DPLX", kStocksOnly, Supports::StocksOnly},
    {"ADL", kIndexesOnly, Supports::IndexesOnly},
    {"ADR", kIndexesOnly, Supports::IndexesOnly},
    {"OBOS", kIndexesOnly, Supports::IndexesOnly},
}};

}  // namespace

// A null result means the indicator may be drawn. refused is the group that does not suit the
// current security, so "ADL" gives a message on a stock and null on an index. A security not found
// in the table counts as a stock.
const char* CHisChartModule::RestrictionMessage() const {
    if (!m_pInd || !m_pHisQuotes) return nullptr;
    const CStock* stock = g_MyGetStock(m_pHisQuotes->m_lStockID);
    const Supports refused = stock && stock->IsIndex() ? Supports::StocksOnly : Supports::IndexesOnly;
    const std::string_view name(m_pInd->m_strName.GetString());
    for (const Restriction& r : kRestrictions)
        if (r.kind == refused && r.name == name) return r.message;
    return nullptr;
}

// Style 5 is the one output this pane draws itself; the other styles go to the shared routine with
// the pane as its host.
bool CHisChartModule::DrawOutput(CDC* pDC, COLORREF colour, CExpression* e) {
    if (e->m_nStyle == 5) {
        DrawTWR(pDC, e->m_pValue, e->m_nFirst, e);
        return true;
    }
    return formuladraw::DrawOutput(pDC, *this, colour, e);
}

void CHisChartModule::Draw(CDC* pDC, int erase) {
    if (m_bHide) return;
    CModule::Draw(pDC, erase);
    pDC->SetBkColor(Palette(0));
    // The frame comes before the series because the percentage axis may change m_fMax and m_fMin,
    // and what follows must use the same scale.
    DrawFrame(pDC, 1, erase);
    if (!m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    const short cursor = q.m_nCursorPos;
    const int cursorY = q.m_nCursorY;
    if (!m_pInd) {
        if (m_bMainChart) {
            CPen pen(PS_SOLID, 1, Palette(6));
            CPen* oldPen = pDC->SelectObject(&pen);
            CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
            pDC->SetTextColor(Palette(7));
            CRect plot = m_rect;
            plot.top += TitleHeight() + 1;
            plot.bottom -= TitleHeight();
            // DrawFrame stops after the borders when there is no indicator, so the price axis is
            // drawn from here, with the pen and font it expects already selected.
            DrawFrame_KLine(pDC, q.m_rect, plot);
            DrawKLine(pDC);
            if (oldFont) pDC->SelectObject(oldFont);
            pDC->SelectObject(oldPen);
        }
        DrawCheckLine(pDC, cursor, cursorY);
        DrawCheck(pDC, cursor, erase);
        return;
    }
    if (q.m_nCount <= 0) {
        DrawCheckLine(pDC, cursor, cursorY);
        DrawCheck(pDC, cursor, erase);
        return;
    }
    // The price series and the outputs draw over the same bars: their columns are worked out once.
    const formuladraw::IFormulaPane::ColumnPass columns(*this);
    // Values 2, 3 and 4 choose their own series form, other positive values the candles, and 0
    // draws no price series.
    const BYTE kind = m_pInd->m_nPlace;
    if (kind > 0) {
        if (kind == 2)
            m_bBSL ? DrawBLineStrengeIndSig(pDC) : DrawBLine(pDC);
        else if (kind == 3)
            DrawPLine(pDC);
        else if (kind == 4)
            DrawHRLine(pDC);
        else
            m_bBSL ? DrawKLineStrengeIndSig(pDC) : DrawKLine(pDC);
        if (m_pIndJyxt || m_bBSL) DrawTradeExpert(pDC);
    }
    // A refused indicator draws no outputs. The message appears on sub panes only; the main chart
    // keeps just its price series.
    if (const char* message = RestrictionMessage()) {
        if (!m_bMainChart) {
            CRect rc = m_rect;
            pDC->DrawText(message, -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    } else {
        // Fixes the scale for the whole output pass, so ValueY and ValueRows need not work it out
        // again for each value. SetScale renews it if the scale changes during the pass.
        m_outputRows = Rows();
        // Resets the snapshot on leaving the block, even through an exception; otherwise later
        // conversions would use an outdated scale.
        struct Done {
            CHisChartModule& pane;
            ~Done() { pane.m_outputRows.reset(); }
        } done{*this};
        int colourIndex = kFirstLineColour;
        for (INT_PTR k = 0; k < m_pInd->m_arExp.GetSize(); ++k) {
            CExpression* e = m_pInd->m_arExp[k];
            // An output without a style takes no colour. One that is invalid, has no values or has
            // width -2 is not drawn but still uses up its colour, so its neighbours keep theirs.
            if (e->m_nStyle <= 0) continue;
            if (e->m_bValid && e->m_pValue && e->m_nWidth != -2) DrawOutput(pDC, Palette(colourIndex), e);
            colourIndex = colourIndex == kLastLineColour ? kFirstLineColour : colourIndex + 1;
        }
    }
    if (m_bMainChart) {
        DrawMinMax(pDC);
        const CStock* stock = g_MyGetStock(q.m_lStockID);
        if (!(stock && stock->IsIndex())) DrawCQ(pDC);
        DrawRefStocks(pDC);
    }
    // Drawn after the series and outputs because the cursor lines invert the pixels already there.
    DrawCheckLine(pDC, cursor, cursorY);
    DrawCheck(pDC, cursor, erase);
    if (is_need_show_mine_icon()) {
        DrawMineHisRecord(pDC);
        DrawMineDiraryRecord(pDC);
    }
    // The title-bar buttons: close on sub panes, tips on every pane.
    Gdiplus::Graphics graphics(pDC->m_hDC);
    auto button = [&graphics](Gdiplus::Image* image, const CRect& rc) {
        if (image && image->GetLastStatus() == Gdiplus::Ok)
            graphics.DrawImage(image, Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()));
    };
    if (!m_bMainChart) button(m_pImageClose, m_rcClose);
    button(m_pImageTips, m_rcTips);
}

// R2_NOT inverts the pixels whatever the pen's colour, so drawing the same lines a second time
// removes them. A negative cursor means there is nothing to draw.
void CHisChartModule::DrawCheckLine(CDC* pDC, short cursor, int cursorY) {
    if (cursor < 0 || !m_pHisQuotes) return;
    const int top = m_rect.top + TitleHeight();
    const int bottom = m_rect.bottom;
    CPen pen(PS_SOLID, 1, Palette(10));
    CPen* old = pDC->SelectObject(&pen);
    pDC->SetROP2(R2_NOT);
    const int x = m_pHisQuotes->Pos2X(cursor);
    pDC->MoveTo(x, top + 1);
    pDC->LineTo(x, bottom - 1);
    // The vertical line is drawn whatever cursorY is; the horizontal one only in the pane whose
    // rows contain it.
    if (cursorY > top && cursorY < bottom) {
        pDC->MoveTo(m_rect.left + 1, cursorY);
        pDC->LineTo(m_rect.right - 1, cursorY);
    }
    // The inverting mode stays in the device context until it is changed, and later lines would
    // invert as well.
    pDC->SetROP2(R2_COPYPEN);
    pDC->SelectObject(old);
}
