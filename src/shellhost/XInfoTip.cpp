#include "src/shellhost/XInfoTip.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <string>

namespace {

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The number of bytes from pos, at most limit, that end on a character boundary.
int CutLength(const std::string& text, size_t pos, int limit) {
    size_t i = pos;
    const size_t end = pos + static_cast<size_t>(limit);
    while (i < text.size() && i < end) {
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            if (i + 2 > end) break;
            i += 2;
        } else {
            ++i;
        }
    }
    return static_cast<int>(i - pos);
}

// Tail and rounding of the balloon (pixels).
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kTail = 25;

}  // namespace

CXInfoTip::CXInfoTip() : m_ToolMap(10) {
    m_szClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
    m_ToolMap.InitHashTable(17);
    m_fntOwn.CreatePointFont(100, "宋体");
}

CXInfoTip::~CXInfoTip() {
    m_ToolMap.RemoveAll();
    if (::IsWindow(m_hWnd)) DestroyWindow();
    m_fntOwn.DeleteObject();
}

BOOL CXInfoTip::CreateTip(CWnd* pParent) {
    const BOOL created = CreateEx(0, m_szClass, nullptr, WS_POPUP, 0, 0, 0, 0,
                                  pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
    m_pFont = &m_fntOwn;
    return created;
}

CString CXInfoTip::FormatTipText(const char* text) {
    std::string flat;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            ++p;
            continue;
        }
        if (*p == '\n') continue;
        flat.push_back(*p);
    }
    if (flat.size() <= static_cast<size_t>(kLineBytes)) return CString(flat.c_str());

    std::string out;
    size_t pos = 0;
    for (int line = 0; line < 3; ++line) {
        const size_t rest = flat.size() - pos;
        if (line > 0) out += "\r\n";
        if (rest <= static_cast<size_t>(kLineBytes) && line > 0) {
            out.append(flat, pos, rest);
            break;
        }
        if (line == 2) {
            out.append(flat, pos, static_cast<size_t>(CutLength(flat, pos, kLastLineBytes)));
            out += "...";
            break;
        }
        const int n = CutLength(flat, pos, kLineBytes);
        out.append(flat, pos, static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
    }
    return CString(out.c_str());
}

void CXInfoTip::RegisterToolText(CWnd* pWnd, const char* text, int left, int top, int right, int bottom,
                                 HICON icon) {
    m_rcHover.SetRect(left, top, right, bottom);
    if (!pWnd) return;
    TipToolInfo info;
    info.szText = FormatTipText(text);
    info.hIcon = icon;
    m_ToolMap.SetAt(pWnd->GetSafeHwnd(), info);
}

BOOL CXInfoTip::UnregisterTool(CWnd* pWnd) {
    if (!pWnd) return FALSE;
    return m_ToolMap.RemoveKey(pWnd->GetSafeHwnd());
}

bool CXInfoTip::LookupTool(HWND hwnd, TipToolInfo& info) const {
    return m_ToolMap.Lookup(hwnd, info) != FALSE;
}

void CXInfoTip::SetTipIcon(HICON icon) {
    m_hIcon = icon;
    if (!icon) {
        m_nIconWidth = 0;
        m_nIconHeight = 0;
        return;
    }
    ICONINFO info{};
    if (::GetIconInfo(icon, &info)) {
        m_nIconWidth = static_cast<int>((info.xHotspot * 2) & 0xFF);
        m_nIconHeight = static_cast<int>((info.yHotspot * 2) & 0xFF);
        if (info.hbmMask) ::DeleteObject(info.hbmMask);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
    }
    if (::IsWindow(m_hWnd)) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CXInfoTip::ShowTipText(CString text, CPoint* pt) {
    CPoint where;
    if (pt) {
        where = *pt;
    } else {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        where = cursor;
    }
    // The balloon shown for another point goes at once; the new one comes after the delay.
    if (where != m_ptOrigin && ::IsWindow(m_hWnd) && IsWindowVisible()) ShowWindow(SW_HIDE);
    m_ptOrigin = where;
    m_szText = text;
    StartTimer(kShowTimer, static_cast<UINT>(m_nShowDelay));
}

void CXInfoTip::RelayMouseMsg(MSG* msg) {
    if (!msg) return;
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            if (m_rcHover.PtInRect(cursor)) {
                TipToolInfo info;
                if (m_ToolMap.Lookup(::WindowFromPoint(cursor), info)) {
                    CPoint pt(cursor);
                    m_ptOrigin = pt;
                    SetTipIcon(info.hIcon);
                    ShowTipText(info.szText, &pt);
                }
            } else {
                Hide();
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Hide();
            break;
        default:
            break;
    }
}

int CXInfoTip::MakeTipRegion(CDC* pDC, HRGN* rgn, CSize* size) {
    CRect r(0, 0, 0, 0);
    CFont* old = (pDC && m_pFont) ? pDC->SelectObject(m_pFont) : nullptr;
    if (pDC) pDC->DrawText(m_szText, &r, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    if (old) pDC->SelectObject(old);
    r.InflateRect(kPadX, kPadY);
    if (m_hIcon) {
        r.right += m_nIconWidth + 5;
        if (r.Height() < m_nIconHeight) r.bottom = r.top + m_nIconHeight;
    }
    const int w = r.Width();
    const int h = r.Height();
    if (rgn) {
        HRGN round = ::CreateRoundRectRgn(0, 0, w, h, 12, 10);
        // The pointer: a triangle hanging from the bottom edge, 12 pixels in from its end.
        const bool left = m_pointer == TipPointer::Left;
        const int inner = left ? kPadX : w - kPadX;
        const int outer = left ? 37 : w - 37;
        const POINT tail[3] = {{inner, h - kPadY}, {inner, h + 15}, {outer, h - kPadY}};
        HRGN triangle = ::CreatePolygonRgn(tail, 3, ALTERNATE);
        *rgn = ::CreateRectRgn(0, 0, w, h + kTail);
        ::CombineRgn(*rgn, round, triangle, RGN_OR);
        ::DeleteObject(round);
        ::DeleteObject(triangle);
    }
    if (size) *size = CSize(w, h + kTail);
    return 1;
}

CRect CXInfoTip::PlaceTip(CPoint point, CSize size) const {
    const int left = m_pointer == TipPointer::Left ? point.x - 10 : point.x - size.cx + kPadX;
    const int top = m_nClearance > 0 ? point.y - m_nClearance - size.cy : point.y - size.cy + kPadY;
    return CRect(left, top, left + size.cx, top + size.cy);
}

void CXInfoTip::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kShowTimer) {
        StopTimer();
        HRGN rgn = nullptr;
        CSize size;
        {
            CClientDC dc(this);
            MakeTipRegion(&dc, &rgn, &size);
        }
        SetWindowRgn(rgn, TRUE);  // the window owns the region from here on
        const CRect place = PlaceTip(m_ptOrigin, size);
        SetWindowPos(&wndTop, place.left, place.top, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        if (m_rcHover != m_rcDrawn) {
            m_rcDrawn = m_rcHover;
            if (IsWindowVisible()) InvalidateRect(&m_rcDrawn);
        }
        StartTimer(kCheckTimer, kCheckPeriod);
    } else if (nIDEvent == kCheckTimer) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (CPoint(cursor) != m_ptOrigin) Hide();
    }
    CWnd::OnTimer(nIDEvent);
}

void CXInfoTip::OnPaint() {
    CPaintDC dc(this);
    CBrush frame, text, window;
    frame.CreateSolidBrush(::GetSysColor(COLOR_SCROLLBAR));
    text.CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT));
    window.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));

    HRGN handle = nullptr;
    CSize size;
    MakeTipRegion(&dc, &handle, &size);
    CRgn rgn;
    rgn.Attach(handle);
    dc.FillRgn(&rgn, &window);
    dc.FrameRgn(&rgn, &frame, 3, 3);
    dc.FrameRgn(&rgn, &text, 1, 1);

    CRect rc;
    GetClientRect(&rc);
    rc.left += m_hIcon ? m_nIconWidth + 17 : kPadX;
    rc.top += kPadY;
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText(m_szText, &rc, DT_LEFT | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    if (old) dc.SelectObject(old);
    if (m_hIcon)
        ::DrawIconEx(dc.m_hDC, kPadX, kPadY, m_hIcon, m_nIconWidth, m_nIconHeight, 0, nullptr, DI_NORMAL);
}

void CXInfoTip::OnDestroy() {
    StopTimer();
    CWnd::OnDestroy();
}

void CXInfoTip::StartTimer(UINT_PTR id, UINT elapse) {
    StopTimer();
    if (!::IsWindow(m_hWnd)) return;
    SetTimer(id, elapse, nullptr);
    m_nTimer = id;
}

void CXInfoTip::StopTimer() {
    if (m_nTimer && ::IsWindow(m_hWnd)) KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CXInfoTip::Hide() {
    StopTimer();
    if (::IsWindow(m_hWnd)) ShowWindow(SW_HIDE);
}
