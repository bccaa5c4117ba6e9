// The K-line pane's title line: the security and period, the marks of the colour K-line and
// trade-system indicators, the main indicator's description and parameters, the value of every
// listed output at the shown bar in the output's colour, the overlays' names, the value bar and
// the chart-size buttons.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kNoValue = formulakit::kNoValue;
constexpr int kFirstLineColour = 23;
constexpr int kLastLineColour = 27;
constexpr int kTradeSystemIcon = 7;

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

int NextColour(int index) {
    return index == kLastLineColour ? kFirstLineColour : index + 1;
}

bool ValueAt(const CExpression* e, int p, float& value) {
    if (!e->m_bValid || !e->m_pValue || p < e->m_nFirst || p >= e->m_nLen || e->m_pValue[p] <= kNoValue)
        return false;
    value = e->m_pValue[p];
    return true;
}

// Texts drawn one after the other along the title row, up to its right edge.
struct TitleWriter {
    CDC* dc;
    CRect title;
    int x;
    // Draws text in colour from x; returns its rectangle and moves x past it.
    CRect Put(const CString& text, COLORREF colour) {
        const int width = dc->GetTextExtent(text).cx;
        if (x < title.right) {
            dc->SetTextColor(colour);
            CRect rc(x, title.top, title.right, title.bottom);
            dc->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);
        }
        const CRect used(x, title.top, x + width, title.bottom);
        x += width;
        return used;
    }
};

// One listed text of the title row after the description: an output's value (with the output,
// whose title rectangle it records) or a reference stock's name.
struct TitlePiece {
    CString text;
    COLORREF colour;
    CExpression* output;
};

}  // namespace

CRect CHisChartModule::get_arrow_left_right_rc() const {
    return CRect(m_rect.right - 20, m_rect.top, m_rect.right - 15, m_rect.top + 5);
}

CRect CHisChartModule::get_arrow_lr_mid_rc() const {
    return CRect(m_rect.right - 40, m_rect.top, m_rect.right - 35, m_rect.top + 5);
}

CString CHisChartModule::TitleValue(int output, int p) const {
    const CExpression* e = m_pInd->m_arExp[output];
    float value = 0;
    if (!ValueAt(e, p, value)) return "---";
    const CString& name = m_pInd->m_strName;
    CString text;
    if (name == "VOL" || name == "VVOL") return g_MyformatVolume(1, 0, value);
    if (name == "BBD") return g_MyformatAmount(value);
    if (name == "BIGAMOUNT" && output == 0) {
        float share = 0;
        if (m_pInd->m_arExp.GetSize() > 1) ValueAt(m_pInd->m_arExp[1], p, share);
        text.Format("%s 主力比%.02f%%", g_MyformatAmount(value).GetString(), 100 * share);
        return text;
    }
    text.Format(name == "DDX" || name == "DDY" ? "%.03f" : "%.02f", value);
    periodchart::DropNegativeZero(text);
    return text;
}

int CHisChartModule::TitleTextRight() const {
    // The buttons of the row: the tips button leftmost, the close button or the chart-size
    // buttons right of it.
    const int right = m_rect.right - 1;
    return m_rcTips.IsRectEmpty() ? right : std::min(right, m_rcTips.left - 2);
}

void CHisChartModule::DrawCheck(CDC* pDC, short cursor, int erase) {
    if (!m_pInd || !m_pHisQuotes) return;
    // The channel indicator's title belongs to its own routine, which draws nothing.
    if (m_bMainChart && m_pInd->m_strName == "DKSD") return;
    CHisQuotes& q = *m_pHisQuotes;
    const int p = cursor >= 0 ? cursor : q.m_nDrawEnd - 1;
    const CRect title(q.m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.top + 1 + TitleHeight());
    if (erase) pDC->FillSolidRect(title, Palette(0));
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    pDC->SetBkColor(Palette(0));
    // The texts end where the row's buttons begin, so that none runs under them.
    CRect text = title;
    text.right = std::max<int>(text.left, std::min<int>(text.right, TitleTextRight()));
    TitleWriter w{pDC, text, text.left};
    CStock* stock = g_MyGetStock(q.m_lStockID);
    const bool metals = stock && (stock->m_dwType & STOCK_GJS) != 0;

    // What the row lists: the head, the marks, the description and parameters, then the values.
    CString head;
    if (m_bMainChart && stock) {
        head = stock->GetName() + "(" + CHisQuotes::GetPeriodName(q.m_nPeriod);
        if (!metals && (q.m_cPowerType == 1 || q.m_cPowerType == 2))
            head += q.m_cPowerType == 1 ? ".后复权" : ".前复权";
        head += ")  ";
    }
    const int marks = (m_pIndWckx ? periodchart::kMarkCell : 0) + (m_pIndJyxt ? 18 : 0);
    const bool ma = m_pInd->m_strName == "MA";
    const INT_PTR params = m_pInd->m_arParam.GetSize();
    // A formula saved without a description is named by its name, so that its pane is never
    // left without a title.
    const CString caption = m_pInd->m_strDesc.IsEmpty() ? m_pInd->m_strName : m_pInd->m_strDesc;
    auto param = [this](INT_PTR k) { return m_pInd->m_arParam[k]->GetParam(m_pInd->m_nPeriod); };
    CString described;
    CString list;
    if (!ma) described = params == 0 ? caption + "  " : caption;
    if (params > 0 && !ma) {
        list = "(";
        for (INT_PTR k = 0; k < params; ++k) {
            CString one = "-";
            if (param(k) >= 1) one.Format("%d", param(k));
            list += (k ? "," : "") + one;
        }
        list += ")  ";
    }
    std::vector<TitlePiece> pieces;
    const INT_PTR outputs = m_pInd->m_arExp.GetSize();
    if (p >= 0 && p < q.m_nCount) {
        int colour = kFirstLineColour;
        auto put = [&](CExpression* e, const CString& value) {
            pieces.push_back(
                {value, e->m_nColor >= 0 ? static_cast<COLORREF>(e->m_nColor) : Palette(colour), e});
            colour = NextColour(colour);
        };
        if (ma && params == outputs && outputs > 0) {
            for (INT_PTR k = 0; k < outputs; ++k) {
                CExpression* e = m_pInd->m_arExp[k];
                if (e->m_nStyle <= 0) continue;
                CString label;
                label.Format("MA%d=", param(k));
                put(e, label + TitleValue(static_cast<int>(k), p) + " ");
            }
        } else {
            const CCalcTWR& twr = q.m_CalcTWR;
            for (INT_PTR k = 0; k < outputs; ++k) {
                CExpression* e = m_pInd->m_arExp[k];
                if (e->m_nStyle <= 0) continue;
                if (e->m_nStyle == 5) {
                    const std::pair<const float*, const char*> levels[] = {{twr.m_pUpper, "高=%.02f"},
                                                                           {twr.m_pReversal, "中=%.02f"},
                                                                           {twr.m_pLower, "低=%.02f"}};
                    for (const auto& [series, format] : levels) {
                        if (!series || p >= twr.m_nSize) continue;
                        CString level;
                        level.Format(format, series[p]);
                        pieces.push_back({level, Palette(colour), nullptr});
                    }
                    continue;
                }
                if (e->m_nStyle >= 20 && e->m_nStyle != 32) continue;
                CString label = e->m_strName;
                if (label.IsEmpty()) label.Format("输出%d", static_cast<int>(k) + 1);
                put(e, label + "=" + TitleValue(static_cast<int>(k), p) + " ");
            }
        }
    }
    if (m_bMainChart && q.m_lStockID / 1000000 != 2) {
        CHisQuotesRefStocksMgr& refs = q.m_RefStocks;
        for (int r = 0; r < refs.GetSize(); ++r)
            pieces.push_back({"[" + refs.GetRefName(r) + "]", refs.GetRefColor(r), nullptr});
    }

    // The values are what the row is read for: on the main quote page, when the row is too
    // narrow for everything, the head (the chart's tab and the page name the security and
    // period) gives way first, then the description (the pane's indicator tab names it). A
    // chart elsewhere (the commodity ranking, a layout's pane) is named by nothing but its
    // head: there the description gives way first, then the period, and the values that no
    // longer fit whole are left out; the security's name stays.
    auto width = [pDC](const CString& t) {
        return t.IsEmpty() ? 0 : static_cast<int>(pDC->GetTextExtent(t).cx);
    };
    int values = 0;
    for (const TitlePiece& piece : pieces) values += width(piece.text);
    const int room = text.Width();
    const int describedWidth = width(described) + width(list);
    bool showHead = !head.IsEmpty();
    bool showDescription = !described.IsEmpty() || !list.IsEmpty();
    bool wholeValuesOnly = false;
    if (!pieces.empty() && width(head) + marks + describedWidth + values > room) {
        if (q.m_layout_view_type == 0) {
            showHead = false;
            if (marks + describedWidth + values > room) showDescription = false;
        } else {
            showDescription = false;
            wholeValuesOnly = true;
            if (showHead && width(head) + marks + values > room) head = stock->GetName() + "  ";
        }
    }

    if (showHead) w.Put(head, Palette(10));
    if (m_pIndWckx) {
        const periodchart::CModuleResources resources;
        CImageList images;
        if (w.x < text.right &&
            images.Create(periodchart::IDB_MARKS, periodchart::kMarkCell, 0, RGB(0, 128, 128)))
            images.Draw(pDC, periodchart::kColourKLineMark, CPoint(w.x, title.top + 1), ILD_TRANSPARENT);
        w.x += periodchart::kMarkCell;
    }
    if (m_pIndJyxt) {
        if (w.x < text.right)
            m_ImageList.Draw(pDC, kTradeSystemIcon, CPoint(w.x, title.top), ILD_TRANSPARENT);
        w.x += 18;
    }
    if (showDescription && !described.IsEmpty()) w.Put(described, Palette(10));
    pDC->SetBkMode(TRANSPARENT);
    if (showDescription && !list.IsEmpty()) w.Put(list, Palette(10));
    w.x = std::max<int>(w.x, m_rect.left);
    bool full = false;
    for (const TitlePiece& piece : pieces) {
        full = full || (wholeValuesOnly && w.x + width(piece.text) > text.right);
        if (full) {
            // Left out: its line can no longer be picked by its value either.
            if (piece.output) piece.output->m_rcTitle = CRect(0, 0, 0, 0);
            continue;
        }
        const CRect used = w.Put(piece.text, piece.colour);
        if (piece.output) piece.output->m_rcTitle = used;
    }

    if (m_bMainChart && Bars()) {
        int a = cursor >= q.m_nCount ? q.m_nCount - 1 : cursor;
        if (a < 0) a = 0;
        IHisValueBar* bar = CHisQuotes::s_pValueBar;
        if (a < q.m_nCount && stock && bar && bar->IsVisible() && m_pChildView) {
            const CHisDay& day = Bars()[a];
            const float finance = stock->GetFinanceValue(91);
            const int width = m_pChildView->m_nCharWidth * bar->GetMaxX(q.m_bHandUnit, q.m_bZQ, day) + 4;
            const int height = m_pChildView->m_nCharHeight * 11 + 11;
            const CSize size = bar->GetSize();
            if (size.cx < width || size.cy != height || bar->GetCaption() != stock->GetName())
                bar->Relayout(width, height, stock->GetName(), stock->m_cMarket == 0 ? 1 : 0, q.m_lStockID);
            const float reference = a > 0 ? Bars()[a - 1].m_fClose : Bars()[0].m_fOpen;
            bar->CheckValue(static_cast<short>(q.m_nPeriod + 100), reference, finance, q.m_bPrice3Decimal,
                            q.m_bHandUnit, q.m_bZQ, day);
        }
        if (q.m_layout_view_type == 0 && !metals) {
            const CPoint right = get_arrow_left_right_rc().TopLeft();
            const CPoint middle = get_arrow_lr_mid_rc().TopLeft();
            const bool enlarged = q.m_bBigChart2 || q.m_bBigChart3;
            if (q.m_bBigChart || enlarged) {
                m_ImageSize.Draw(pDC, 3, right, ILD_TRANSPARENT);
                m_ImageSize.Draw(pDC, 4, middle, ILD_TRANSPARENT);
            } else {
                m_ImageSize.Draw(pDC, 2, right, ILD_TRANSPARENT);
                m_ImageSize.Draw(pDC, q.m_bMidChart || enlarged ? 4 : 5, middle, ILD_TRANSPARENT);
            }
        }
    }
    if (oldFont) pDC->SelectObject(oldFont);
}
