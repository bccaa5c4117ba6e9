#include "src/plotctl/MyTabControl.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstring>

CMyTabControl::CMyString::CMyString(const char* text) {
    if (!text || !*text) return;
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return;
    m_pWide = new WCHAR[n];
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, m_pWide, n);
    m_nCount = n - 1;
}

CMyTabControl::CMyString::~CMyString() {
    delete[] m_pWide;
}

const char* CMyTabControl::CMyString::GetAt(int index) {
    if (index < 0 || index >= m_nCount) return nullptr;
    std::memset(m_szChar, 0, sizeof m_szChar);
    ::WideCharToMultiByte(CP_ACP, 0, &m_pWide[index], 1, m_szChar, 2, nullptr, nullptr);
    return m_szChar;
}

std::vector<std::string> CMyTabControl::VerticalLines(const char* caption, int height, int line) {
    std::vector<std::string> lines;
    CMyString chars(caption);
    const int c = chars.GetLength();
    if (c == 0 || line <= 0) return lines;
    if (height >= c * line) {
        for (int k = 0; k < c; ++k) lines.emplace_back(chars.GetAt(k));
        return lines;
    }
    const int m = height / line;
    if (m > 1) {
        for (int k = 0; k < m - 1; ++k) lines.emplace_back(chars.GetAt(k));
        lines.emplace_back(":");
    } else {
        for (int k = 0; k < m; ++k) lines.emplace_back(":");
    }
    return lines;
}

CMyTabControl::CMyTabControl() : CChartWnd("__TabCtrl__", "__myTabCtrl__", false, true) {}

int CMyTabControl::Create(CWnd* parent, CRect rect, UINT id, tagTabCtrlStyle style) {
    if (!CreateChart(parent, rect, id)) return 0;
    m_nStyle = style;
    return 1;
}

int CMyTabControl::AddItem(tagTabItemData tab) {
    tab.szCaption[sizeof tab.szCaption - 1] = '\0';
    m_tabs.push_back(tab);
    if (m_hWnd) Invalidate();
    return static_cast<int>(m_tabs.size()) - 1;
}

void CMyTabControl::ClearContent() {
    m_tabs.clear();
    m_nActive = -1;
    if (m_hWnd) Invalidate();
}

int CMyTabControl::GetActiveId() {
    if (m_nActive < 0 || m_nActive >= static_cast<int>(m_tabs.size())) return -1;
    return m_tabs[m_nActive].nId;
}

void CMyTabControl::SelectTabById(int id) {
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].nId == id) {
            m_nActive = static_cast<int>(i);
            if (m_hWnd) Invalidate();
            return;
        }
}

void CMyTabControl::Store(COLORREF& member, COLORREF color) {
    member = color;
    if (m_hWnd) Invalidate();
}

void CMyTabControl::SetFontSize(int height) {
    m_nFontHeight = height;
    if (m_hWnd) Invalidate();
}

void CMyTabControl::SetFontBold(bool bold) {
    m_bBold = bold;
    if (m_hWnd) Invalidate();
}

std::optional<CRect> CMyTabControl::TabRect(int i, const CRect& client) const {
    const int n = static_cast<int>(m_tabs.size());
    if (n < 1 || i < 0 || i >= n) return std::nullopt;
    if (m_nStyle == 0 || m_nStyle == 1) {
        const int w = client.Width() / n;
        return CRect(i * w, client.top, i * w + w, client.bottom);
    }
    if (m_nStyle == 2 || m_nStyle == 3) {
        const int h = client.Height() / n;
        return CRect(client.left, i * h, client.right, i * h + h);
    }
    return std::nullopt;
}

int CMyTabControl::HitTest(CPoint point) const {
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        if (auto rc = TabRect(i, client); rc && rc->PtInRect(point)) return i;
    return -1;
}

void CMyTabControl::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = HitTest(point);
    if (hit >= 0) {
        m_nActive = hit;
        Invalidate();
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, GetDlgCtrlID(), 0);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CMyTabControl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

void CMyTabControl::DrawChart(CDC* pDC, const CRect& client) {
    pDC->FillSolidRect(&client, m_crBack);
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        if (auto rc = TabRect(i, client)) DrawTab(pDC, i, *rc, client);
}

void CMyTabControl::DrawTab(CDC* pDC, int i, const CRect& tab, const CRect& client) {
    const bool active = i == m_nActive;
    const bool last = i == static_cast<int>(m_tabs.size()) - 1;
    const COLORREF back = active ? m_crActiveBack : m_crNormalBack;
    const COLORREF font = active ? m_crActiveFont : m_crFont;
    const char* caption = m_tabs[i].szCaption;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
    const int l = tab.left, t = tab.top, r = tab.right, b = tab.bottom;

    auto shape = [&](POINT(&pts)[7]) {
        CRgn region;
        region.CreatePolygonRgn(pts, 6, ALTERNATE);
        CBrush brush(back);
        pDC->FillRgn(&region, &brush);
    };
    auto outline = [&](const POINT(&pts)[7]) {
        CPen pen(PS_SOLID, 1, m_crOutline);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->Polyline(pts, 7);
        pDC->SelectObject(oldPen);
    };

    switch (m_nStyle) {
        case 0: {
            const int dy = b - 10 > 5 ? 5 : 1;
            const int dx = (r - l) - 10 > 5 ? 5 : 0;
            const int right = last ? client.right - 1 : r;
            POINT pts[7] = {{l, t},          {l, b - dy}, {l + dx, b - 1}, {r - dx, b - 1},
                            {right, b - dy}, {right, t},  {l, t}};
            shape(pts);
            plotctl::DrawCaption(pDC, caption, tab, format, m_nFontHeight, m_bBold, font);
            outline(pts);
            break;
        }
        case 1: {
            CRect rc = tab;
            if (last) rc.right = client.right - 1;
            pDC->FillSolidRect(&rc, back);
            plotctl::DrawCaption(pDC, caption, rc, format, m_nFontHeight, m_bBold, font);
            CBrush frame(m_crOutline);
            pDC->FrameRect(&rc, &frame);
            break;
        }
        case 2: {
            const int dx = r - 10 > 5 ? 5 : 0;
            const int dy = b - 10 > 5 ? 5 : 0;
            const int bottom = last ? client.bottom - 1 : b;
            POINT pts[7] = {{r - 2, t},       {l + dx, t},     {l, t + dy}, {l, b - dy},
                            {l + dx, bottom}, {r - 2, bottom}, {r - 2, t}};
            shape(pts);
            DrawVerticalCaption(pDC, caption, tab, font);
            outline(pts);
            break;
        }
        default:
            break;
    }
}

void CMyTabControl::DrawVerticalCaption(CDC* pDC, const char* caption, const CRect& rc, COLORREF color) {
    const int line = plotctl::CaptionExtent(pDC, "我", 12, true).cy;
    CMyString chars(caption);
    const int c = chars.GetLength();
    if (c == 0 || line <= 0) return;
    const std::vector<std::string> lines = VerticalLines(caption, rc.Height(), line);
    const int start = rc.Height() >= c * line ? rc.top + (rc.Height() - c * line) / 2 : rc.top;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int top = start + static_cast<int>(k) * line;
        plotctl::DrawCaption(pDC, lines[k].c_str(), CRect(rc.left, top, rc.right, top + line),
                             DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, m_nFontHeight, true,
                             color);
    }
}
