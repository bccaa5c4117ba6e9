#include "src/capflow/FundsStatMngView.h"

#include "src/capflow/FundStats.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/Layout.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CFundsStatMngMoudle, CModuleWnd)
IMPLEMENT_DYNAMIC(CFundsStatMngView, CWnd)

namespace capflow {

CStock* g_GetDisplayStock(LONG id) {
    CStock* stock = g_MyGetStock(id);
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) return g_MyGetStock(id + 1000000);
    return stock;
}

double StatValue(const tagMfStatData& d, int category, int side, int kind) {
    const int g = kind == 1 ? (side == 1 ? 0 : 4) : (side == 1 ? 8 : 12);
    auto at = [&](int i) { return d.values[g + i] + d.values[16 + g + i]; };
    if (category == 0) return at(3);
    if (category == 1) return at(2);
    return at(0) + at(1);
}

MfFigures DeriveFigures(const tagMfStatData& d, double floatShares) {
    MfFigures f;
    auto tiny = [](double v) { return v > -0.005 && v < 0.005; };
    for (int c = 0; c < 3; ++c) {
        if (floatShares > 0) {
            f.buyShare[c] = StatValue(d, c, 1, 0) / floatShares * 1000000.0;
            f.sellShare[c] = StatValue(d, c, 0, 0) / floatShares * 1000000.0;
        }
        f.buyAmount[c] = StatValue(d, c, 1, 1);
        f.sellAmount[c] = StatValue(d, c, 0, 1);
        const double buyVolume = StatValue(d, c, 1, 0);
        const double sellVolume = StatValue(d, c, 0, 0);
        if (!tiny(buyVolume)) f.buyCost[c] = f.buyAmount[c] / buyVolume;
        if (!tiny(sellVolume)) f.sellCost[c] = f.sellAmount[c] / sellVolume;
        f.total[c] = f.buyAmount[c] + f.sellAmount[c];
    }
    f.mainIn = f.buyAmount[0] + f.buyAmount[1];
    f.mainOut = f.sellAmount[0] + f.sellAmount[1];
    f.mainNet = f.mainIn - f.mainOut;
    f.allBuys = f.buyAmount[0] + f.buyAmount[1] + f.buyAmount[2];
    if (!tiny(f.allBuys)) f.netShare = f.mainNet / f.allBuys * 100.0;
    if (!tiny(f.mainOut)) f.inOutRatio = f.mainIn / f.mainOut * 100.0;
    return f;
}

}  // namespace capflow

namespace {

constexpr const char* kNames[3] = {"机构", "私募", "散户"};

CString Printf(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return CString(buf);
}

void Frame(CDC* pDC, int l, int t, int r, int b, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(l, t);
    pDC->LineTo(r, t);
    pDC->LineTo(r, b);
    pDC->LineTo(l, b);
    pDC->LineTo(l, t);
    pDC->SelectObject(old);
}

void Text(CDC* pDC, const CString& text, int l, int t, int r, int b, UINT format, COLORREF color) {
    pDC->SetTextColor(color);
    CRect rc(l, t, r, b);
    pDC->DrawText(text, &rc, format | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void Gradient(CDC* pDC, COLORREF from, COLORREF to, int l, int t, int r, int b) {
    RECT rc{l, t, r, b};
    if (r > l && b > t) g_DrawGradientH(pDC->m_hDC, from, to, &rc);
}

double Scale(std::initializer_list<double> values) {
    const double m = *std::max_element(values.begin(), values.end());
    return (m > -0.005 && m < 0.005) ? 1.0 : m;
}

}  // namespace

// ==== CFundsStatMngMoudle =======================================================================

CFundsStatMngMoudle::CFundsStatMngMoudle() {
    std::strcpy(m_szTip, "时间");
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0,
                      "HelveticaNeueLT Pro 55 Roman");
}

CFundsStatMngMoudle::~CFundsStatMngMoudle() = default;

void CFundsStatMngMoudle::MouseMove(short from, short to, const tagMfStatData* records, short kind) {
    if (!records || from < 0 || to < 0 || to < from) return;
    if (kind == 0) {
        m_intervalStats = tagMfStatData{};
        for (int i = from; i <= to; ++i)
            for (int k = 0; k < 32; ++k) m_intervalStats.values[k] += records[i].values[k];
        if (from == to)
            std::snprintf(m_szTip, sizeof m_szTip, "时间：%d", records[from].date);
        else
            std::snprintf(m_szTip, sizeof m_szTip, "时间: %d - %d (共%d天)", records[from].date,
                          records[to].date, to - from);
    } else if (kind == 1) {
        m_latestStats = tagMfStatData{};
        for (int k = 0; k < 32; ++k) m_latestStats.values[k] += records[from].values[k];
    } else {
        return;
    }
    if (GetSafeHwnd()) Invalidate(TRUE);
}

double CFundsStatMngMoudle::FloatShares() const {
    const CStock* stock = capflow::g_GetDisplayStock(m_lStockID);
    return stock ? static_cast<double>(stock->GetFinanceValue(91)) : 0.0;
}

void CFundsStatMngMoudle::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&m_clientRect);
    CMemDC mem(&dc, m_clientRect);
    Paint(&mem, m_clientRect);
}

void CFundsStatMngMoudle::Paint(CDC* pDC, const CRect& rc) {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    pDC->FillSolidRect(&rc, g_MyUiColor[0]);
    CFont* oldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);

    Frame(pDC, L, T, R - 1, T + 22, g_MyUiColor[6]);
    Text(pDC, CString(m_szTip), L + 6, T + 1, R - 1, T + 22, DT_VCENTER, g_MyUiColor[14]);
    const int e = (R - 1 - L) / 2;
    Frame(pDC, L, T + 22, R - 1 - e, T + 47, g_MyUiColor[6]);
    Text(pDC, CString("区间统计"), L, T + 22, R - 1 - e, T + 47, DT_CENTER | DT_VCENTER, g_MyUiColor[14]);
    Frame(pDC, L + e + 1, T + 22, R - 1, T + 47, g_MyUiColor[6]);
    Text(pDC, CString("最新统计"), L + e + 1, T + 22, R - 1, T + 47, DT_CENTER | DT_VCENTER, g_MyUiColor[14]);

    const int g = (R - L) / 2;
    const int h = (B - T - 47) / 3;
    const double floatShares = FloatShares();
    for (int c = 0; c < 2; ++c) {
        const capflow::MfFigures f =
            capflow::DeriveFigures(c == 0 ? m_intervalStats : m_latestStats, floatShares);
        for (int r = 0; r < 3; ++r) {
            const CRect cell(L + c * g, T + 47 + r * h, c == 0 ? R - g : R - 1,
                             B - (2 - r) * h - (r < 2 ? 1 : 0));
            if (r == 0) DrawShareCell(pDC, cell, f);
            if (r == 1) DrawFlowCell(pDC, cell, f);
            if (r == 2) DrawMainCell(pDC, cell, f);
        }
    }
    pDC->SelectObject(oldFont);
}

void CFundsStatMngMoudle::DrawCategoryPair(CDC* pDC, const CRect& col, double first, double second, double m,
                                           const char* name, bool amount, int h1) {
    const int x0 = col.left, y0 = col.top, x1 = col.right, y1 = col.bottom;
    const int k1 = platform::PixelOf((y1 - y0) * first / m + 2);
    const int k2 = platform::PixelOf((y1 - y0) * second / m + 2);
    auto label = [&](double v) {
        if (!amount) return Printf("%.1f", v);
        if (v > 10000) return Printf("%.1f亿", v / 10000);
        return Printf("%.1f", v) + CString("万");
    };
    const int f = std::min((x1 - x0) / 5, 15);
    const int w = ((x1 - x0) - 2 * f) / 2;
    Gradient(pDC, g_MyUiColor[59], g_MyUiColor[58], x0 + f, y1 - k1, x0 + f + w, y1);
    Gradient(pDC, g_MyUiColor[61], g_MyUiColor[60], x0 + f + w, y1 - k2, x0 + f + 2 * w, y1);
    const int a = y1 - std::max(k1, k2) - 2;
    const CString l1 = label(first), l2 = label(second);
    // Bars of one height lift the first label, so the two never share a line.
    const int b1 = k1 >= k2 ? a - h1 - 2 : a;
    const int b2 = k2 > k1 ? a - h1 - 2 : a;
    const int left1 = pDC->GetTextExtent(l1).cx > (x1 - x0) - f ? x0 + 2 : x0 + f;
    Text(pDC, l1, left1, b1 - h1, x1 - 2, b1, DT_LEFT, g_MyUiColor[18]);
    const int right2 = pDC->GetTextExtent(l2).cx > w + f + 2 ? x1 : x0 + f + 2 * w;
    Text(pDC, l2, x0, b2 - h1, right2, b2, DT_RIGHT, g_MyUiColor[13]);
    Text(pDC, CString(name), x0, y1 + 3, x1, y1 + h1 + 5, DT_CENTER, g_MyUiColor[20]);
}

void CFundsStatMngMoudle::DrawShareCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f) {
    const int L = cell.left, T = cell.top, R = cell.right, B = cell.bottom;
    const int h1 = pDC->GetTextExtent(CString("0")).cy;
    Text(pDC, CString("分类成交统计"), L, T + 4, R, T + h1 + 5, DT_CENTER, g_MyUiColor[20]);
    Text(pDC, CString("占盘比(1/1000000)"), L + 3, T + h1 + 7, R, T + 2 * h1 + 8, DT_LEFT, g_MyUiColor[20]);
    const int top = T + 4 * h1 + 14, bottom = B - h1 - 10;
    if (bottom <= top) return;
    const double m =
        Scale({f.buyShare[0], f.sellShare[0], f.buyShare[1], f.sellShare[1], f.buyShare[2], f.sellShare[2]});
    const int cw = (R - L) / 3;
    for (int c = 0; c < 3; ++c) {
        const CRect col(L + c * cw, top, c == 2 ? R : L + (c + 1) * cw, bottom);
        DrawCategoryPair(pDC, col, f.buyShare[c], f.sellShare[c], m, kNames[c], false, h1);
    }
    Frame(pDC, L, T, R, B, g_MyUiColor[6]);
}

void CFundsStatMngMoudle::DrawFlowCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f) {
    const int L = cell.left, T = cell.top, R = cell.right, B = cell.bottom;
    const int h1 = pDC->GetTextExtent(CString("0")).cy;
    Text(pDC, CString("分类资金流向"), L, T + 4, R, T + h1 + 5, DT_CENTER, g_MyUiColor[20]);
    const int top = T + 3 * h1 + 11, bottom = B - 4 * h1 - 16;
    if (bottom <= top) return;
    const double m = Scale(
        {f.buyAmount[0], f.sellAmount[0], f.buyAmount[1], f.sellAmount[1], f.buyAmount[2], f.sellAmount[2]});
    const int cw = (R - L) / 3;
    for (int c = 0; c < 3; ++c) {
        const CRect col(L + c * cw, top, c == 2 ? R : L + (c + 1) * cw, bottom);
        DrawCategoryPair(pDC, col, f.buyAmount[c], f.sellAmount[c], m, kNames[c], true, h1);
    }
    Frame(pDC, L, T, R, B, g_MyUiColor[6]);
    const int colWidth = (R - L - 3) / 3 - 60;
    auto row = [&](int y, const char* label, const double values[3], bool wan) {
        Text(pDC, CString(label), L + 3, y, L + 63, y + h1, DT_LEFT, g_MyUiColor[20]);
        for (int c = 0; c < 3; ++c) {
            const int x = L + 63 + c * (colWidth + 1);
            Text(pDC, wan ? capflow::FormatWan(values[c]) : Printf("%.1f", values[c]), x, y, x + colWidth,
                 y + h1, DT_CENTER, g_MyUiColor[20]);
        }
    };
    const int y = bottom + h1 + 4;
    row(y, "买成本", f.buyCost, false);
    row(y + h1 + 3, "卖成本", f.sellCost, false);
    row(y + 2 * (h1 + 3), "金额", f.total, true);
}

void CFundsStatMngMoudle::DrawMainCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f) {
    const int L = cell.left, T = cell.top, R = cell.right, B = cell.bottom;
    const int d = pDC->GetTextExtent(CString("文")).cy;
    const int mid = L + (R - L) / 2;
    const int q = std::min((R - L) / 12, 15);
    const int w = (mid - 3 * q - L) / 2;
    const COLORREF ink = g_MyUiColor[20];
    Text(pDC, CString("主力资金流向(机构+私募)"), L, T + 3, R, T + d + 3, DT_CENTER, ink);
    const int areaTop = T + 3 * d + 8, areaBottom = B - 2 * d - 12;
    const int inLeft = L + q, outLeft = L + 2 * q + w;
    Text(pDC, CString("流入"), inLeft, areaBottom + 3, inLeft + w, areaBottom + d + 5, DT_CENTER, ink);
    Text(pDC, CString("流出"), outLeft, areaBottom + 3, outLeft + w, areaBottom + d + 5, DT_CENTER, ink);
    Text(pDC, Printf("主力流入流出比率为：%.1f%%", f.inOutRatio), L + 4, B - d - 4, R, B - 3, DT_LEFT, ink);
    if (B - 6 * d - 60 > T + d + 3) {
        Text(pDC, CString("主力净流入"), mid + 10, B - 6 * d - 60, R, B - 5 * d - 60, DT_LEFT, ink);
        Text(pDC, Printf("%.1f", f.mainNet), mid + 46, B - 5 * d - 48, R, B - 4 * d - 48, DT_LEFT, ink);
        Text(pDC, CString("净流入占比"), mid + 10, B - 4 * d - 36, R, B - 3 * d - 36, DT_LEFT, ink);
        Text(pDC, Printf("%1.f%%", f.netShare), mid + 46, B - 3 * d - 24, R, B - 2 * d - 24, DT_LEFT, ink);
    }
    Frame(pDC, L, T, R, B - 1, g_MyUiColor[6]);
    if (areaBottom <= areaTop) return;
    const double m = Scale({f.mainIn, f.mainOut});
    const int height = areaBottom - areaTop;
    const int inTop = areaBottom - platform::PixelOf(height * f.mainIn / m) - 2;
    const int outTop = areaBottom - platform::PixelOf(height * f.mainOut / m) - 2;
    Gradient(pDC, g_MyUiColor[59], g_MyUiColor[58], inLeft, inTop, inLeft + w, areaBottom);
    Gradient(pDC, g_MyUiColor[61], g_MyUiColor[60], outLeft, outTop, outLeft + w, areaBottom);
    int inBottom = inTop - 2, outBottom = outTop - 2;
    if (std::abs(inTop - outTop) <= d) {
        // The labels would meet: the lower bar's label sits on its bar, the other above it.
        if (inTop >= outTop)
            outBottom = inBottom - d - 2;
        else
            inBottom = outBottom - d - 2;
    }
    Text(pDC, capflow::FormatWan(f.mainIn), inLeft, inBottom - d, R, inBottom, DT_LEFT, g_MyUiColor[18]);
    Text(pDC, capflow::FormatWan(f.mainOut), L, outBottom - d, outLeft + w, outBottom, DT_RIGHT,
         g_MyUiColor[13]);
}

// ==== CFundsStatMngView =========================================================================

CFundsStatMngView::CFundsStatMngView()
    : m_pLayout(new CmyLayout(nullptr)), m_pRequester(new CFieldValueRequester) {}

CFundsStatMngView::~CFundsStatMngView() {
    delete m_pLayout;
    m_pLayout = nullptr;
    for (auto& [module, id] : m_arrModules) {
        if (module->GetSafeHwnd()) module->DestroyWindow();
        delete module;
    }
    m_arrModules.clear();
    m_pModule = nullptr;
    if (m_pRequester) m_pRequester->CancelRequest();
    delete m_pRequester;
    m_pRequester = nullptr;
}

int CFundsStatMngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    auto* module = new CFundsStatMngMoudle;
    module->m_pView = this;
    module->m_pOwner = this;
    module->Create(CRect(0, 0, 0, 0), this, kModuleId);
    m_arrModules.emplace_back(module, kModuleId);
    m_pModule = module;
    m_pLayout->division_wnd(1, false);
    CmyLayout cell(module);
    m_pLayout->set_layout_part(0, &cell, 100, false);
    return 0;
}

void CFundsStatMngView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    rc.left += 1;
    if (m_pLayout) m_pLayout->OnSize(rc);
}

void CFundsStatMngView::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, g_MyUiColor[0]);
    Frame(&mem, 0, 0, rc.Width(), rc.Height(), g_MyUiColor[6]);
}

void CFundsStatMngView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    for (auto& [module, id] : m_arrModules) module->SetStockID(lStockID);
    RequestData();
}

void CFundsStatMngView::RequestData() {
    if (m_pRequester) {
        if (CStock* stock = capflow::g_GetDisplayStock(m_lStockID))
            m_pRequester->RequestValues(stock->GetID());
    }
    for (auto& [module, id] : m_arrModules) module->RequestData();
}

void CFundsStatMngView::ProcData(int) {
    if (!m_pModule || !m_pRequester) return;
    CStock* stock = capflow::g_GetDisplayStock(m_pModule->GetStockID());
    if (!stock) return;
    if (m_pRequester->ProcValues(stock, &m_pModule->m_latestStats) && m_pModule->GetSafeHwnd())
        m_pModule->Invalidate(TRUE);
}

void CFundsStatMngView::RemoveData() {
    for (auto& [module, id] : m_arrModules) module->RemoveData(1);
    if (m_pRequester) m_pRequester->CancelRequest();
}

void CFundsStatMngView::MouseMove(short from, short to, tagMfStatData* records, short kind) {
    if (m_pModule) m_pModule->MouseMove(from, to, records, kind);
}
