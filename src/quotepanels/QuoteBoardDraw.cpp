// CQuoteModule's layout and drawing: the frame, the title line, the order-book boards with
// their labels, separators, volume bars and volume-change texts, the index board and the
// precious-metals table.
#include "src/quotepanels/QuoteModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace quotepanels;

namespace {

const char* const kLevelLabels[10] = {"卖⑤", "卖④", "卖③", "卖②", "卖①", "买①", "买②", "买③", "买④", "买⑤"};
const char* const kStockLabels[18] = {"现价", "均价", "涨跌", "今开", "涨幅", "最高", "总量", "最低", "现手",
                                      "量比", "换手", "市盈", "股本", "流通", "外盘", "内盘", "委比", "委差"};
const char* const kWarrantLabels[18] = {"现价", "均价", "涨跌", "今开", "涨幅", "最高",
                                        "总量", "最低", "现手", "量比", "换手", "价值",
                                        "杠杆", "溢价", "外盘", "内盘", "委比", "委差"};
const char* const kFundLabels[16] = {"现价", "均价", "涨跌",     "今开",     "涨幅", "最高", "总量", "最低",
                                     "现手", "量比", "单位净值", "累计净值", "外盘", "内盘", "委比", "委差"};
const char* const kBondLabels[16] = {"现价", "均价", "涨跌", "今开", "涨幅",     "最高",
                                     "总量", "最低", "现手", "量比", "应计利息", "结算价全价",
                                     "外盘", "内盘", "委比", "委差"};
const char* const kIndexLabels[14] = {"最新指数", "指数涨跌", "指数涨幅", "指数振幅", "指数涨速",
                                      "今日开盘", "昨日收盘", "今日最高", "今日最低", "总成交量",
                                      "总成交额", "涨家数",   "平家数",   "跌家数"};

const char* Label(BoardKind kind, int p) {
    if (p < 20) return p % 2 == 0 ? kLevelLabels[p / 2] : "";
    switch (kind) {
        case BoardKind::Warrant:
            return kWarrantLabels[p - 20];
        case BoardKind::Fund:
            return kFundLabels[p - 20];
        case BoardKind::Bond:
            return kBondLabels[p - 20];
        default:
            return kStockLabels[p - 20];
    }
}

bool Wide(BoardKind kind) {
    return kind == BoardKind::Fund || kind == BoardKind::Bond;
}

int Metric(int CChildView::*member) {
    return CModule::m_pChildView ? CModule::m_pChildView->*member : 0;
}

CFont* StandardFont() {
    return CModule::m_pChildView ? &CModule::m_pChildView->m_fontSys1 : nullptr;
}

void HLine(CDC* pDC, int x1, int x2, int y) {
    pDC->MoveTo(x1, y);
    pDC->LineTo(x2, y);
}

}  // namespace

// ---- Layout --------------------------------------------------------------------------------------

bool CQuoteModule::Showing(BoardKind kind, int position) const {
    if (kind == BoardKind::Warrant) return true;
    if (m_nBoardMode == 2) return position <= 20;
    if (m_nBoardMode == 3) return position >= 20;
    return true;
}

int CQuoteModule::RowTop(BoardKind kind, int position) const {
    const int h = Metric(&CChildView::m_nCharHeight);
    const int H = Metric(&CChildView::m_nBigCharHeight);
    const bool fullRows = kind == BoardKind::Warrant;
    int p = position;
    if (m_nBoardMode == 3 && !fullRows) p -= 20;
    int row = p / 2;
    if (Wide(kind) && position >= 30) {
        // 30 and 31 each take a whole row; 32 to 35 follow in pairs.
        const int base = (m_nBoardMode == 3) ? 5 : 15;
        row = position < 32 ? base + (position - 30) : base + 2 + (position - 32) / 2;
    }
    if (m_nBoardMode == 2 && !fullRows) return m_rect.top + row * (h + 3);
    return m_rect.top + H + 5 + row * (h + 3);
}

void CQuoteModule::Size(CRect rc) {
    CModule::Size(rc);
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    LayoutBoard(*stock);
}

void CQuoteModule::LayoutBoard(const CStock& stock) {
    const int c = Metric(&CChildView::m_nCharWidth);
    const int h = Metric(&CChildView::m_nCharHeight);
    const int H = Metric(&CChildView::m_nBigCharHeight);
    const CRect& r = m_rect;
    const int M = (r.left + r.right) / 2;
    const BoardKind kind =
        BoardKindOf(stock, 0) == BoardKind::Metals ? BoardKind::Stock : BoardKindOf(stock, 0);
    if (kind == BoardKind::Index) {
        for (int i = 0; i < m_nIndexCount; ++i) {
            const int top = (m_nBoardMode == 2 ? r.top : r.top + H + 5) + i * (h + 3);
            m_pIndexList[i]->Size(CRect(M + 1, top, r.right - 1, top + h));
        }
        return;
    }
    for (int p = 0; p < PositionCount(kind); ++p) {
        if (!Showing(kind, p)) continue;
        const bool right = p % 2 == 1;
        CRect cell(right ? M + 1 : r.left + 1, 0, right ? r.right - 3 : M, 0);
        cell.left += 4 * c;
        if (g_MySysConfig.IsShowOLTradeChange && right && p < kLevelCells) cell.OffsetRect(-5 * c, 0);
        cell.top = RowTop(kind, p);
        cell.bottom = cell.top + h;
        PositionCell(kind, p)->Size(cell);
    }
}

// ---- Drawing -------------------------------------------------------------------------------------

void CQuoteModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const CRect& r = m_rect;
    CPen* oldPen = pDC->SelectObject(&m_pen);
    if (m_pView) {
        if (m_pView->m_bBorderLeft) pDC->MoveTo(r.left, r.top), pDC->LineTo(r.left, r.bottom);
        if (m_pView->m_bBorderTop) HLine(pDC, r.left, r.right, r.top);
        if (m_pView->m_bBorderRight) pDC->MoveTo(r.right - 1, r.top), pDC->LineTo(r.right - 1, r.bottom);
        if (m_pView->m_bBorderBottom) HLine(pDC, r.left, r.right, r.bottom - 1);
    }
    CRect frame(r.left + 1, r.top + 1, r.right - 1, r.bottom);
    pDC->FrameRect(&frame, &m_brush);
    pDC->SelectObject(oldPen);

    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    const BoardKind kind = BoardKindOf(*stock, m_nBoardMode);
    if (m_nBoardMode != 2) DrawTitle(pDC, *stock);
    switch (kind) {
        case BoardKind::Index:
            DrawIndexBoard(pDC);
            break;
        case BoardKind::Metals:
            DrawMetalsBoard(pDC, *stock);
            break;
        default:
            DrawLevelBoard(pDC, *stock, kind);
            break;
    }
    if (stock->m_cMarket == 3 || stock->m_cMarket == 4) {
        CPen grey(PS_SOLID, 1, RGB(48, 48, 48));
        CPen* old = pDC->SelectObject(&grey);
        HLine(pDC, r.left, r.right, r.bottom - 20);
        pDC->SelectObject(old);
    }
}

void CQuoteModule::DrawTitle(CDC* pDC, const CStock& stock) {
    const CRect& r = m_rect;
    CFont* oldFont = StandardFont() ? pDC->SelectObject(StandardFont()) : nullptr;
    pDC->SetBkColor(g_MyUiColor[0]);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    int x = r.left + 5;
    auto text = [&](const CString& t, COLORREF colour) {
        pDC->SetTextColor(colour);
        CRect rc(x, r.top - 2, r.right, r.top + 22);
        pDC->DrawText(t, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        x += pDC->GetTextExtent(t).cx + 10;
    };
    // The own-group flag: the stock sits in the favourites or another user group.
    text(stock.GetName(), stock.m_lColorFlag ? g_MyUiColor[2] : g_MyUiColor[9]);
    if (stock.m_lUserMark >= 1 && stock.m_lUserMark <= 6) {
        x -= 8;
        CFont* before = pDC->SelectObject(&m_font);
        text(tablectl::MarkText(static_cast<int>(stock.m_lUserMark)), m_crMark[stock.m_lUserMark - 1]);
        pDC->SelectObject(before);
    }
    text(stock.GetCode(), g_MyUiColor[9]);
    const DWORD shareBits = STOCK_SH_A | STOCK_SH_B | STOCK_SZ_A | STOCK_SZ_B;
    if ((stock.m_dwType & shareBits) && x < r.right && m_szIndustry[0] && m_pChildView) {
        CFont* before = pDC->SelectObject(&m_pChildView->m_fontSong12);
        pDC->SetTextColor(g_MyUiColor[10]);
        CRect rc(x, r.top - 2, r.right, r.top + 22);
        pDC->DrawText(m_szIndustry, -1, &rc,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        pDC->SelectObject(before);
    }
    pDC->SetBkMode(oldMode);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CQuoteModule::DrawLevelBoard(CDC* pDC, const CStock& stock, BoardKind kind) {
    const int c = Metric(&CChildView::m_nCharWidth);
    const int h = Metric(&CChildView::m_nCharHeight);
    const CRect& r = m_rect;
    const int M = (r.left + r.right) / 2;
    const int mode = kind == BoardKind::Warrant ? 0 : m_nBoardMode;
    const bool stockMode2 = kind == BoardKind::Stock && mode == 2;
    const int count = PositionCount(kind);
    auto shown = [&](int p) { return mode == 2 ? p < kLevelCells : (mode == 3 ? p >= 20 : true); };

    CFont* oldFont = StandardFont() ? pDC->SelectObject(StandardFont()) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);

    // Labels.
    if (!stockMode2) {
        pDC->SetTextColor(g_MyUiColor[10]);
        const int width = (Wide(kind) ? 10 : 4) * c;
        for (int p = 0; p < count; ++p) {
            if (!shown(p)) continue;
            const char* label = Label(kind, p);
            if (!*label) continue;
            const bool right = p % 2 == 1 && !(Wide(kind) && (p == 30 || p == 31));
            const int left = (right ? M : r.left) + 3;
            const int top = RowTop(kind, p) + (mode == 2 ? 1 : 0);
            CRect rc(left, top, left + width, top + h);
            pDC->DrawText(label, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
    }

    // Separators.
    CPen* oldPen = pDC->SelectObject(&m_pen);
    auto above = [&](int p, int by) { HLine(pDC, r.left, r.right, RowTop(kind, p) - by); };
    auto separators = [&](std::initializer_list<int> positions) {
        for (int p : positions) {
            if (p == 10) {
                for (int by = 1; by <= 3; ++by) above(10, by);
            } else {
                above(p, 2);
            }
        }
    };
    if (mode == 2) {
        separators({0, 10});
        HLine(pDC, r.left, r.right, RowTop(kind, 20) + 1);
    } else if (mode == 3) {
        if (Wide(kind)) {
            separators({20, 30, 32});
        } else {
            separators({20, 32});
        }
    } else if (Wide(kind)) {
        separators({0, 10, 20, 30, 32});
    } else {
        separators({0, 10, 20, 32, 36});
    }
    pDC->SelectObject(oldPen);

    if (g_MySysConfig.IsShowOLTradeChange && mode != 3) DrawTradeChanges(pDC, stock);

    if (kind == BoardKind::Warrant) {
        for (int p = 0; p < count; ++p) PositionCell(kind, p)->Draw(pDC, 0, 0);
    } else {
        if (mode != 3) {
            float largest = 0, smallest = 10000;
            for (int p = 1; p < kLevelCells; p += 2) {
                const float v = PositionCell(kind, p)->m_fValue;
                largest = std::max(largest, v);
                smallest = std::min(smallest, v);
            }
            const int shiftLeft = stockMode2 ? pDC->GetTextExtent("卖⑤").cx : 0;
            const float open = stock.GetValue(1);
            for (int p = 0; p < kLevelCells; p += 2) {
                CField* P = PositionCell(kind, p);
                CField* V = PositionCell(kind, p + 1);
                const CRect savedP = P->m_rect, savedV = V->m_rect;
                CRect rp = savedP;
                rp.OffsetRect(-shiftLeft, 0);
                rp.right = std::min<LONG>(rp.right, rp.left + 54);
                P->m_rect = rp;
                P->Draw(pDC, 0, (p == 8 || p == 10) ? 1 : 0);
                CRect rv = savedV;
                rv.left = std::max<LONG>(rv.left, rv.right - 48);
                V->m_rect = rv;
                V->Draw(pDC, 0, (p == 8 || p == 10) ? 2 : 0);
                const int start = rp.right + 8;
                const int end = rv.left - 3;
                const int space = end - start;
                if (V->m_fValue > 0 && open > 0 && space > 10) {
                    int length = space - 2;
                    if (largest - smallest >= 0.01f)
                        length =
                            platform::PixelOf((space - 2) * (V->m_fValue - smallest) / (largest - smallest));
                    int top = rp.top + 3, bottom = rp.bottom - 2;
                    const int height = bottom - top;
                    if (stockMode2) {
                        if (height > 2) {
                            top += (height - 2) / 2 + (height % 2);
                            bottom -= (height - 2) / 2;
                        }
                    } else if (height > 6) {
                        top += (height - 6) / 2;
                        bottom -= (height - 6) / 2;
                    }
                    const COLORREF colour =
                        P->m_fValue > P->m_fPreClose + 0.001f ? g_MyUiColor[3] : g_MyUiColor[4];
                    CRect bar(start, top, start + length + 1, bottom);
                    pDC->FillSolidRect(&bar, colour);
                }
                P->m_rect = savedP;
                V->m_rect = savedV;
            }
        }
        if (mode != 2) {
            for (int p = 20; p < count; ++p) PositionCell(kind, p)->Draw(pDC, 0, 0);
        }
    }
    pDC->SetBkMode(oldMode);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CQuoteModule::DrawTradeChanges(CDC* pDC, const CStock& stock) {
    const int c = Metric(&CChildView::m_nCharWidth);
    const int h = Metric(&CChildView::m_nCharHeight);
    const BoardKind kind = BoardKindOf(stock, 2);
    for (int p = 1; p < kLevelCells; p += 2) {
        const float price = m_Fields[p - 1].m_fValue;
        const float volume = m_Fields[p].m_fValue;
        if (!(price > 0)) continue;
        // Found by price: a price that moved to another level keeps its change.
        const float* found = std::find(m_fPrePrice, m_fPrePrice + 10, price);
        if (found == m_fPrePrice + 10) continue;
        const float before = m_fPreVolume[found - m_fPrePrice];
        if (!(before > 0)) continue;
        const float d = volume - before;
        if (d == 0) continue;
        float n = m_bHandUnit ? d : (m_bZQ ? d / 10 : d / 100);
        n += d > 0 ? 0.05f : -0.05f;
        char text[32];
        std::snprintf(text, sizeof text, "%+d", platform::ClampedTruncate<int>(n));
        const int top = RowTop(kind, p);
        CRect rc(m_rect.right - 5 * c, top, m_rect.right - 1, top + h);
        pDC->SetTextColor(d > 0 ? g_MyUiColor[3] : g_MyUiColor[4]);
        pDC->DrawText(text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
}

void CQuoteModule::DrawIndexBoard(CDC* pDC) {
    const int h = Metric(&CChildView::m_nCharHeight);
    const int H = Metric(&CChildView::m_nBigCharHeight);
    const CRect& r = m_rect;
    const int first = m_nBoardMode == 3 ? 11 : 0;  // the 3-row board shows the last three labels
    auto rowTop = [&](int i) { return (m_nBoardMode == 2 ? r.top : r.top + H + 5) + i * (h + 3); };
    CFont* oldFont = StandardFont() ? pDC->SelectObject(StandardFont()) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(g_MyUiColor[10]);
    for (int i = 0; i < m_nIndexCount; ++i) {
        CRect rc(r.left + 3, rowTop(i), r.left + 3 + r.Width() / 2, rowTop(i) + h);
        pDC->DrawText(kIndexLabels[first + i], -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    CPen* oldPen = pDC->SelectObject(&m_pen);
    if (m_nBoardMode == 2) {
        for (int row : {0, 5}) HLine(pDC, r.left, r.right, rowTop(row) - 2);
    } else if (m_nBoardMode != 3) {
        for (int row : {0, 5, 11}) HLine(pDC, r.left, r.right, rowTop(row) - 2);
        HLine(pDC, r.left, r.right, rowTop(14) - 3);
    }
    pDC->SelectObject(oldPen);
    for (int i = 0; i < m_nIndexCount; ++i) m_pIndexList[i]->Draw(pDC, 0, 0);
    pDC->SetBkMode(oldMode);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CQuoteModule::DrawMetalsBoard(CDC* pDC, const CStock& stock) {
    const int h = Metric(&CChildView::m_nCharHeight);
    const CRect& r = m_rect;
    enum Kind { Price = 0, Change = 1, Volume = 2, Text = 4, Ratio = 5 };
    struct Cell {
        Kind kind;
        const char* text;
        int field;  // module cell, -1 none
    };
    const Cell T = {Text, "--", -1};
    const Cell table[10][4] = {
        {{Text, "卖①", -1}, {Price, "", 8}, {Text, "", -1}, {Volume, "", 9}},
        {{Text, "买①", -1}, {Price, "", 10}, {Text, "", -1}, {Volume, "", 11}},
        {{Text, "现价", -1}, {Price, "", 20}, {Text, "均价", -1}, T},
        {{Text, "涨跌", -1}, {Change, "", 22}, {Text, "今开", -1}, {Price, "", 23}},
        {{Text, "涨幅%", -1}, {Change, "", 24}, {Text, "最高", -1}, {Price, "", 25}},
        {{Text, "总量", -1}, {Volume, "", 26}, {Text, "最低", -1}, {Price, "", 27}},
        {{Text, "现手", -1}, {Volume, "", 28}, {Text, "量比", -1}, T},
        {{Text, "换手", -1}, T, {Text, "市盈", -1}, T},
        {{Text, "外盘", -1}, {Volume, "", 31}, {Text, "内盘", -1}, {Volume, "", 32}},
        {{Text, "委比%", -1}, {Ratio, "", 33}, {Text, "委差", -1}, {Volume, "", 34}},
    };
    const float preClose = stock.GetValue(0);
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    CFont* oldFont = StandardFont() ? pDC->SelectObject(StandardFont()) : nullptr;
    CPen* oldPen = pDC->SelectObject(&m_pen);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);

    // A cell's text with `cut` decimals fewer than its kind has (prices three, changes and
    // ratios two; a volume of 万 and more is then counted in 万), its colour and alignment.
    struct Shown {
        std::string text;
        COLORREF colour;
        UINT align;
    };
    auto shown = [&](const Cell& cell, int cut) {
        Shown out{{}, white, DT_RIGHT};
        const float v = cell.field >= 0 ? m_Fields[cell.field].m_fValue : 0;
        char buf[256] = {};
        switch (cell.kind) {
            case Price:
                out.colour = v > preClose ? red : (v < preClose ? green : white);
                std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 3 - cut), v);
                break;
            case Change:
                // Over no previous close the change has no meaning: the no-value mark.
                if (!(m_fRecordPreClose > 0) || !std::isfinite(v)) {
                    std::snprintf(buf, sizeof buf, "--");
                    out.colour = g_MyUiColor[10];
                    out.align = DT_CENTER;
                    break;
                }
                out.colour = v > 0 ? red : (v < 0 ? green : white);
                std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 2 - cut), v);
                break;
            case Volume:
                // Too wide for its column, a volume is counted in 万.
                if (cut > 0 && std::fabs(v) >= 10000)
                    std::snprintf(buf, sizeof buf, "%.*f万", std::max(0, 2 - cut), v / 10000);
                else
                    std::snprintf(buf, sizeof buf, "%.f", v);
                break;
            case Ratio:
                std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 2 - cut), v);
                break;
            case Text:
                out.colour = g_MyUiColor[10];
                out.align = DT_CENTER;
                std::snprintf(buf, sizeof buf, "%s", cell.text);
                break;
        }
        out.text = buf;
        return out;
    };
    auto width = [pDC](const std::string& text) {
        return static_cast<int>(pDC->GetTextExtent(text.c_str()).cx);
    };

    // Columns of 60 pixels, label, value, label, value, as long as the board is wide enough
    // and the widest text fits; a narrower board gives the labels only their own width and
    // shares the rest between the values, so that every figure stays inside the board.
    constexpr int kColumn = 60;
    constexpr int kPad = 4;
    int labelNeed = 0, valueNeed = 0;
    for (const auto& row : table) {
        for (int j = 0; j < 4; ++j) {
            const int w = width(shown(row[j], 0).text) + kPad;
            (j % 2 == 0 ? labelNeed : valueNeed) = std::max(j % 2 == 0 ? labelNeed : valueNeed, w);
        }
    }
    const int room = r.Width() - 6;
    int labelWidth = std::max(kColumn, labelNeed);
    int valueWidth = std::max(kColumn, valueNeed);
    if (2 * (labelWidth + valueWidth) > room) {
        labelWidth = std::min(labelWidth, labelNeed);
        valueWidth = std::max(0, room / 2 - labelWidth);
    }
    const int columnLeft[4] = {r.left + 3, r.left + 3 + labelWidth, r.left + 3 + labelWidth + valueWidth,
                               r.left + 3 + 2 * labelWidth + valueWidth};
    const int columnWidth[4] = {labelWidth, valueWidth, labelWidth, valueWidth};

    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 4; ++j) {
            const Cell& cell = table[i][j];
            CRect rc(columnLeft[j], r.top + h + 3 + 30 * i, columnLeft[j] + columnWidth[j],
                     r.top + h + 33 + 30 * i);
            // A figure wider than its column loses decimals rather than its leading digits.
            Shown text = shown(cell, 0);
            for (int cut = 1; cut <= 3 && width(text.text) > rc.Width(); ++cut) text = shown(cell, cut);
            pDC->SetTextColor(text.colour);
            pDC->DrawText(text.text.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | text.align | DT_NOPREFIX);
        }
    }
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}
