#include "src/plotctl/PieChartCtrl.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"
#include "src/plotctl/PlotResources.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kTurn = 6.2831852;
constexpr char kTipClass[] = "__InfoTip__Wnd__CLS__";

// Sine and cosine of a slice angle; the quarter turns are exact so that their edges and
// regions are straight.
void SinCos(double angle, double* s, double* c) {
    switch (static_cast<int>(angle * 100)) {
        case 0:
            *s = 0, *c = 1;
            return;
        case 157:
            *s = 1, *c = 0;
            return;
        case 314:
            *s = 0, *c = -1;
            return;
        case 471:
            *s = -1, *c = 0;
            return;
        default:
            *s = std::sin(angle);
            *c = std::cos(angle);
    }
}

POINT Along(POINT c, double length, double angle) {
    double s, k;
    SinCos(angle, &s, &k);
    return POINT{c.x + static_cast<LONG>(length * s), c.y + static_cast<LONG>(-length * k)};
}

BYTE MixChannel(BYTE present, BYTE colour, double cover) {
    return static_cast<BYTE>(present * (1 - cover) + colour * cover);
}

// One point of an outline shared between two pixels by its fractional distance.
void ShadePixel(CDC* dc, int x, int y, COLORREF colour, double cover) {
    const COLORREF p = dc->GetPixel(x, y);
    dc->SetPixel(x, y,
                 RGB(MixChannel(GetRValue(p), GetRValue(colour), cover),
                     MixChannel(GetGValue(p), GetGValue(colour), cover),
                     MixChannel(GetBValue(p), GetBValue(colour), cover)));
}

// An antialiased circle outline (Wu) of radius r round the centre of the square at (left, top):
// each point is shared between the two nearest pixels by its fractional distance.
void SmoothCircle(CDC* dc, int left, int top, int r, COLORREF colour) {
    if (r <= 0) return;
    const int cx = left + r, cy = top + r;
    const int limit = static_cast<int>(std::ceil(r / std::sqrt(2.0)));
    for (int i = 0; i <= limit; ++i) {
        const double o = std::sqrt(std::max(0.0, static_cast<double>(r) * r - static_cast<double>(i) * i));
        const int w = static_cast<int>(o);
        const double f = o - w;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                ShadePixel(dc, cx + sx * i, cy + sy * w, colour, 1 - f);
                ShadePixel(dc, cx + sx * i, cy + sy * (w + 1), colour, f);
                ShadePixel(dc, cx + sx * w, cy + sy * i, colour, 1 - f);
                ShadePixel(dc, cx + sx * (w + 1), cy + sy * i, colour, f);
            }
    }
}

}  // namespace

// The information tip: three bands (title, inflow, outflow) in a bordered top-most pop-up.
class CPieChartCtrl::CInfoTipWnd : public CWnd {
public:
    explicit CInfoTipWnd(CPieChartCtrl* owner) : m_pOwner(owner) {}
    ~CInfoTipWnd() override {
        if (m_hWnd) DestroyWindow();
    }

protected:
    // CWnd overrides: the tip takes the mouse, commands and erasing without default processing.
    void OnPaint() override { Paint(); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT, CPoint point) override {
        CRect client;
        GetClientRect(&client);
        const bool inside = client.PtInRect(point);
        CPoint screen = point;
        ClientToScreen(&screen);
        if (inside) {
            // A press on the tip drags it by its "caption".
            ::ReleaseCapture();
            SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
            if (m_hWnd) SetCapture();
        } else if (m_pOwner && m_pOwner->m_hWnd) {
            m_pOwner->SendMessage(kCloseTip, 0, MAKELPARAM(screen.x, screen.y));
        }
    }
    void OnActivateApp(BOOL bActive, DWORD) override {
        if (!bActive && m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(kCloseTip, 0, 0);
    }
    void OnMouseMove(UINT, CPoint) override {}
    void OnLButtonUp(UINT, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void OnMButtonUp(UINT, CPoint) override {}
    BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }

private:
    void Paint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        const CPieChartCtrl* o = m_pOwner;
        const int band = client.Height() / 3;
        const CRect title(client.left, client.top, client.right, client.top + band);
        const CRect in(client.left, title.bottom, client.right, title.bottom + band);
        const CRect out(client.left, in.bottom, client.right, client.bottom);
        dc.FillSolidRect(&title, o ? o->m_crTipTitleBack : RGB(3, 56, 160));
        dc.FillSolidRect(&in, o ? o->m_crTipBodyBack : RGB(255, 255, 255));
        dc.FillSolidRect(&out, o ? o->m_crTipBodyBack : RGB(255, 255, 255));
        CBrush frame(RGB(255, 255, 255));
        dc.FrameRect(&client, &frame);
        if (!o) return;
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
        plotctl::DrawCaption(&dc, o->m_tipTitle.c_str(), title, format, 13, true, o->m_crTipTitleFont);
        std::string text = "主力流入:" + o->m_tipInflow;
        plotctl::DrawCaption(&dc, text.c_str(), in, format, 13, false, o->m_crTipBodyFont);
        text = "主力流出:" + o->m_tipOutflow;
        plotctl::DrawCaption(&dc, text.c_str(), out, format, 13, false, o->m_crTipBodyFont);
    }

    CPieChartCtrl* m_pOwner;
};

CPieChartCtrl::CPieChartCtrl() : CChartWnd("__PieChartCtrl__", "__myPieChartCtrl__", false) {}

CPieChartCtrl::~CPieChartCtrl() {
    CloseTip();
    m_tip.reset();
    ::UnregisterClass(kTipClass, plotctl::ResourceModule());
}

int CPieChartCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(parent, rect, id);
}

int CPieChartCtrl::Init() {
    m_layout = PieLayout{};
    m_dInflow = m_dOutflow = 0;
    m_nActiveId = -1;
    m_slices.clear();
    m_drawn.clear();
    CloseTip();
    m_tip.reset();
    ::UnregisterClass(kTipClass, plotctl::ResourceModule());
    return 1;
}

int CPieChartCtrl::SetData(tagPieChartData slice) {
    if (static_cast<int>(m_slices.size()) >= kMaxSlices || !(slice.dValue >= 0) ||
        !std::isfinite(slice.dValue) || !slice.szName[0])
        return 0;
    slice.szName[sizeof slice.szName - 1] = '\0';
    m_slices.push_back(slice);
    m_bChanged = true;
    return 1;
}

int CPieChartCtrl::Play() {
    int result = 0;
    if (m_bChanged && m_slices.size() > 1) {
        double in = 0, out = 0;
        for (const tagPieChartData& s : m_slices) (s.nPie == 0 ? in : out) += s.dValue;
        m_dInflow = in;
        m_dOutflow = out;
        if (in > 0 && out > 0) {
            m_bChanged = false;
            result = 1;
        }
    }
    if (m_hWnd) Invalidate();
    return result;
}

int CPieChartCtrl::SelectPieById(int id) {
    if (m_drawn.empty()) return 0;
    m_nActiveId = id;
    if (m_hWnd) Invalidate();
    ShowTip(id);
    return 1;
}

void CPieChartCtrl::Store(COLORREF& member, COLORREF color) {
    member = color;
    if (m_hWnd) Invalidate();
}

void CPieChartCtrl::SetSumTipTitleTopText(char* text) {
    m_topTitle.assign(text ? text : "", text ? strnlen(text, 254) : 0);
    if (m_hWnd) Invalidate();
}

void CPieChartCtrl::SetSumTipTitleBottomText(char* text) {
    m_bottomTitle.assign(text ? text : "", text ? strnlen(text, 254) : 0);
    if (m_hWnd) Invalidate();
}

HWND CPieChartCtrl::TipWindow() const {
    return m_tip ? m_tip->GetSafeHwnd() : nullptr;
}

CPieChartCtrl::PieLayout CPieChartCtrl::LayoutFor(int W, int H, double inflow, double outflow) {
    PieLayout l;
    const int lowerHeight = H - H / 2;
    l.rMax = std::min(lowerHeight / 2, W / 2);
    // Sums too large to be a number share nothing out: no pies.
    if (inflow > 0 && outflow > 0 && std::isfinite(inflow + outflow)) {
        l.rIn = static_cast<int>(l.rMax * inflow / (inflow + outflow));
        l.rOut = static_cast<int>(l.rMax * outflow / (inflow + outflow));
        l.inCorner = POINT{(W - 2 * l.rIn) / 2, (H / 2 - 2 * l.rIn) / 2};
        l.outCorner = POINT{(W - 2 * l.rOut) / 2, (H / 2 - 2 * l.rOut) / 2 + H / 2};
    }
    return l;
}

bool CPieChartCtrl::SliceRegion(const tagPieData& s, CRgn* region) {
    const int r = s.nRadius;
    const POINT c{s.nLeft + r, s.nTop + r};
    const double sweep = s.dEnd - s.dStart;
    const int d = static_cast<int>(sweep * 100);
    CRgn circle;
    circle.CreateEllipticRgn(s.nLeft, s.nTop, s.nLeft + 2 * r, s.nTop + 2 * r);
    region->CreateRectRgn(0, 0, 0, 0);
    if (d > 0 && d < 314) {
        const int L = static_cast<int>(r / std::cos(sweep / 2)) + 2;
        const POINT tri[3] = {c, Along(c, L, s.dStart), Along(c, L, s.dEnd)};
        CRgn wedge;
        wedge.CreatePolygonRgn(tri, 3, ALTERNATE);
        region->CombineRgn(&circle, &wedge, RGN_AND);
        return true;
    }
    if (d == 314) {
        double sn, cs;
        SinCos(s.dStart, &sn, &cs);
        const POINT a{c.x - static_cast<LONG>(r * sn), c.y - static_cast<LONG>(-r * cs)};
        const POINT b{c.x + static_cast<LONG>(r * sn), c.y + static_cast<LONG>(-r * cs)};
        const LONG mx = static_cast<LONG>(r * cs), my = static_cast<LONG>(r * sn);
        const POINT quad[4] = {a, b, {b.x + mx, b.y + my}, {a.x + mx, a.y + my}};
        CRgn half;
        half.CreatePolygonRgn(quad, 4, ALTERNATE);
        region->CombineRgn(&circle, &half, RGN_AND);
        return true;
    }
    if (d >= 315 && d <= 627) {
        const int L = static_cast<int>(r / std::cos((kTurn - sweep) / 2));
        const POINT tri[3] = {c, Along(c, L, s.dEnd), Along(c, L, s.dStart)};
        CRgn cut;
        cut.CreatePolygonRgn(tri, 3, ALTERNATE);
        region->CombineRgn(&circle, &cut, RGN_DIFF);
        return true;
    }
    if (d == 628) {
        region->CombineRgn(&circle, &circle, RGN_OR);
        return true;
    }
    return false;
}

std::string CPieChartCtrl::MoneyText(double value) {
    char text[200];
    if (value < 10000 || !g_MyFormatBigNumber(text, 199, value))
        std::snprintf(text, sizeof text, "%0.2lf", value);
    return text;
}

void CPieChartCtrl::Rebuild(const CRect& client) {
    m_drawn.clear();
    m_layout = LayoutFor(client.Width(), client.Height(), m_dInflow, m_dOutflow);
    if (!(m_dInflow > 0 && m_dOutflow > 0) || !std::isfinite(m_dInflow + m_dOutflow)) return;
    double sumIn = 0, sumOut = 0;
    for (const tagPieChartData& slice : m_slices) {
        const bool upper = slice.nPie == 0;
        double& sum = upper ? sumIn : sumOut;
        const double total = upper ? m_dInflow : m_dOutflow;
        tagPieData d{};
        d.dStart = sum / total * kTurn;
        sum += slice.dValue;
        d.dEnd = sum / total * kTurn;
        const POINT corner = upper ? m_layout.inCorner : m_layout.outCorner;
        d.nLeft = corner.x;
        d.nTop = corner.y;
        d.nRadius = upper ? m_layout.rIn : m_layout.rOut;
        d.data = slice;
        m_drawn.push_back(d);
    }
}

void CPieChartCtrl::DrawOutlines(CDC* pDC) {
    const struct {
        POINT corner;
        int r;
    } circles[2] = {{m_layout.inCorner, m_layout.rIn}, {m_layout.outCorner, m_layout.rOut}};
    for (const auto& c : circles) {
        SmoothCircle(pDC, c.corner.x, c.corner.y, c.r, RGB(0, 0, 0));
        SmoothCircle(pDC, c.corner.x + 1, c.corner.y + 1, c.r - 1, RGB(0, 0, 0));
    }
}

void CPieChartCtrl::DrawChart(CDC* pDC, const CRect& client) {
    const int W = client.Width(), H = client.Height();
    pDC->FillSolidRect(&client, m_crBack);
    DrawSolidLine(pDC, 1, m_crSeparator, 0, H / 2, W, H / 2);
    Rebuild(client);
    {
        CBrush brush(m_crCircleBack);
        CPen pen(PS_SOLID, 1, m_crCircleBack);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->Ellipse(m_layout.inCorner.x, m_layout.inCorner.y, m_layout.inCorner.x + 2 * m_layout.rIn,
                     m_layout.inCorner.y + 2 * m_layout.rIn);
        pDC->Ellipse(m_layout.outCorner.x, m_layout.outCorner.y, m_layout.outCorner.x + 2 * m_layout.rOut,
                     m_layout.outCorner.y + 2 * m_layout.rOut);
        pDC->SelectObject(oldPen);
        pDC->SelectObject(oldBrush);
    }
    if (m_dInflow <= 0) return;

    CBrush active(m_crActive);
    for (const tagPieData& s : m_drawn) {
        if (s.data.nId == m_nActiveId) {
            CRgn region;
            if (SliceRegion(s, &region)) pDC->FillRgn(&region, &active);
        }
        if (static_cast<int>((s.dEnd - s.dStart) * 100) != 628) {
            const POINT c{s.nLeft + s.nRadius, s.nTop + s.nRadius};
            const POINT a = Along(c, s.nRadius - 1, s.dStart), b = Along(c, s.nRadius - 1, s.dEnd);
            DrawSmoothLine(pDC->GetSafeHdc(), c.x, c.y, a.x, a.y, m_crSliceEdge);
            DrawSmoothLine(pDC->GetSafeHdc(), c.x, c.y, b.x, b.y, m_crSliceEdge);
        }
    }
    DrawOutlines(pDC);

    const UINT format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    const CRect upper(0, 0, W, H / 2), lower(0, H / 2, W, H);
    const struct {
        const CRect& half;
        const std::string& title;
        double total;
    } captions[2] = {{upper, m_topTitle, m_dInflow}, {lower, m_bottomTitle, m_dOutflow}};
    for (const auto& cap : captions) {
        const CRect& h = cap.half;
        plotctl::DrawCaption(pDC, cap.title.c_str(),
                             CRect(h.right - 120, h.bottom - 46, h.right - 5, h.bottom - 23), format, 13,
                             false, m_crSumTitle);
        plotctl::DrawCaption(pDC, MoneyText(cap.total).c_str(),
                             CRect(h.right - 120, h.bottom - 23, h.right - 5, h.bottom), format, 13, false,
                             m_crSumValue);
    }
    DrawOutlines(pDC);
}

void CPieChartCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    int hitId = 0;
    bool hit = false;
    for (const tagPieData& s : m_drawn) {
        CRgn region;
        if (SliceRegion(s, &region) && region.PtInRegion(point)) {
            hitId = s.data.nId;
            hit = true;
        }
    }
    if (hit) SelectPieById(hitId);
    CWnd::OnLButtonDown(nFlags, point);
}

void CPieChartCtrl::ShowTip(int id) {
    m_tipTitle.clear();
    m_tipInflow.clear();
    m_tipOutflow.clear();
    for (const tagPieData& s : m_drawn) {
        if (s.data.nId != id) continue;
        if (s.data.nPie == 0) {
            m_tipInflow = MoneyText(s.data.dValue);
            m_tipTitle.assign(s.data.szName, strnlen(s.data.szName, 254));
        } else {
            m_tipOutflow = MoneyText(s.data.dValue);
        }
    }
    CloseTip();
    m_tip.reset();
    HINSTANCE module = plotctl::ResourceModule();
    ::UnregisterClass(kTipClass, module);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = module;
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kTipClass;
    if (!::RegisterClass(&wc)) return;
    m_tip = std::make_unique<CInfoTipWnd>(this);
    if (!m_tip->CreateEx(WS_EX_TOPMOST, kTipClass, "InfoTip", WS_POPUP | WS_BORDER, 0, 0, m_nTipWidth,
                         m_nTipHeight, m_hWnd, nullptr)) {
        m_tip.reset();
        return;
    }
    m_tip->SetWindowText(m_tipTitle.c_str());

    CRect client;
    GetClientRect(&client);
    CPoint at(client.right - m_nTipWidth - 3, client.top + 3);
    const int cw = client.Width(), ch = client.Height();
    if (m_nTipWidth < cw) {
        if (at.x > m_nTipWidth && at.x + m_nTipWidth > cw)
            at.x -= m_nTipWidth;
        else if (at.x <= m_nTipWidth && at.x + m_nTipWidth > cw)
            at.x = cw - m_nTipWidth;
    }
    if (m_nTipHeight < ch) {
        if (at.y > m_nTipHeight && at.y + m_nTipHeight > ch)
            at.y -= m_nTipHeight;
        else if (at.y <= m_nTipHeight && at.y + m_nTipHeight > ch)
            at.y = ch - m_nTipHeight;
    }
    ClientToScreen(&at);
    ::SetWindowPos(m_tip->m_hWnd, HWND_TOPMOST, at.x, at.y, m_nTipWidth, m_nTipHeight,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_tip->SetCapture();
}

void CPieChartCtrl::CloseTip() {
    if (!m_tip || !m_tip->m_hWnd) return;
    if (::GetCapture() == m_tip->m_hWnd) ::ReleaseCapture();
    m_tip->DestroyWindow();
}

LRESULT CPieChartCtrl::OnCloseTip(WPARAM, LPARAM) {
    CloseTip();
    ::UnregisterClass(kTipClass, plotctl::ResourceModule());
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (HWND under = ::WindowFromPoint(cursor)) {
        POINT client = cursor;
        ::ScreenToClient(under, &client);
        const LPARAM at = MAKELPARAM(client.x, client.y);
        ::PostMessage(under, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessage(under, WM_LBUTTONUP, 0, at);
    }
    return 0;
}

const platform::ui::MessageTable* CPieChartCtrl::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPieChartCtrl>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CPieChartCtrl::OnCloseTip>(kCloseTip),
    };
    static const platform::ui::MessageTable kTable(kEntries, CChartWnd::GetMessageTable());
    return &kTable;
}
