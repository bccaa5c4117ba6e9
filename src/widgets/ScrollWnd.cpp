#include "ScrollWnd.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <cstdint>

namespace widgets {

//                                   horizontal               vertical
const ScrollBarRules kHorizontalRules{.horizontal = true,
                                      .notifyCode = WM_HSCROLL,
                                      .keyLess = VK_LEFT,
                                      .keyMore = VK_RIGHT,
                                      .arrowFill = 0x808080,
                                      .schemeGripInLines = false,
                                      .checkedSetPos = true,
                                      .redrawOnAnyFlag = true,
                                      .orderRange = false,
                                      .paintAtOnce = true,
                                      .dragNotifiesAlways = true,
                                      .dragClampsToMin = false,
                                      .integerCellStart = false,
                                      .createCopiesRect = true};

const ScrollBarRules kVerticalRules{.horizontal = false,
                                    .notifyCode = WM_VSCROLL,
                                    .keyLess = VK_UP,
                                    .keyMore = VK_DOWN,
                                    .arrowFill = 0xC0C0C0,
                                    .schemeGripInLines = true,
                                    .checkedSetPos = false,
                                    .redrawOnAnyFlag = false,
                                    .orderRange = true,
                                    .paintAtOnce = false,
                                    .dragNotifiesAlways = false,
                                    .dragClampsToMin = true,
                                    .integerCellStart = true,
                                    .createCopiesRect = false};

namespace {

constexpr UINT_PTR kTimerLess = 1;  // steps down towards the target
constexpr UINT_PTR kTimerMore = 2;  // steps up towards the target
constexpr UINT kArrowRepeatMs = 80;
constexpr UINT kTrackRepeatMs = 100;

constexpr COLORREF kBevelOuter = 0x323232;
constexpr COLORREF kBevelLight = 0x575757;
constexpr COLORREF kBevelInner = 0x303030;
constexpr COLORREF kGrip = 0xC0C0C0;

// Length of one position's cell along the track: the whole track for a range ending at 0 (and
// for the empty range ending at -1, whose cell count would be 0).
float CellLength(int trackLen, int nMax) {
    if (nMax == 0 || nMax == -1) return static_cast<float>(trackLen);
    return static_cast<float>(trackLen) / static_cast<float>(nMax + 1);
}

// The three bevel layers of an arrow box or the thumb, then its fill.
void DrawBevel(CDC* dc, CRect r, CBrush* fill) {
    dc->Draw3dRect(&r, kBevelOuter, kBevelOuter);
    r.left += 1;
    r.top += 1;
    dc->Draw3dRect(&r, kBevelLight, kBevelOuter);
    r.left += 1;
    r.top += 1;
    dc->Draw3dRect(&r, kBevelInner, kBevelOuter);
    dc->FillRect(&r, fill);
}

}  // namespace

ScrollGeometry ComputeScrollGeometry(const CRect& rc, bool horizontal, bool lineStyle, int nPos, int nMax) {
    ScrollGeometry g;
    const int thick = horizontal ? rc.Height() : rc.Width();
    if (horizontal) {
        g.prevArrow.SetRect(rc.left, rc.top, rc.left + thick, rc.bottom);
        g.nextArrow.SetRect(rc.right - thick, rc.top, rc.right, rc.bottom);
    } else {
        g.prevArrow.SetRect(rc.left, rc.top, rc.right, rc.top + thick);
        g.nextArrow.SetRect(rc.left, rc.bottom - thick, rc.right, rc.bottom);
    }
    const int a1 = thick;
    const int a2 = thick;
    g.trackLen = (horizontal ? rc.Width() : rc.Height()) - a1 - a2 - (lineStyle ? 1 : 0);

    float len = CellLength(g.trackLen, nMax);
    if (len < 3.0f * static_cast<float>(thick)) len = 3.0f * static_cast<float>(thick);
    const float divisor = nMax != 0 ? static_cast<float>(nMax) : 1.0f;
    float start =
        (static_cast<float>(g.trackLen) - len) * static_cast<float>(nPos) / divisor + static_cast<float>(a1);
    if (lineStyle) start += 1.0f;

    int low = static_cast<int>(start);
    int high = static_cast<int>(start + len);
    const int highEdge = (horizontal ? rc.right : rc.bottom) - a2;
    if (high > highEdge) {
        high = highEdge;
        low = static_cast<int>(static_cast<float>(highEdge) - len);
    }
    if (horizontal)
        g.thumb.SetRect(low, rc.top + 1, high, rc.bottom - 1);
    else
        g.thumb.SetRect(rc.left + 1, low, rc.right - 1, high);
    return g;
}

}  // namespace widgets

CDrawnScrollBar::CDrawnScrollBar(const widgets::ScrollBarRules& rules)
    : m_crBack(g_MyUiColor[0]), m_crFore(g_MyUiColor[6]), m_rules(rules) {}

CDrawnScrollBar::~CDrawnScrollBar() {
    if (m_hWnd) DestroyWindow();
}

BOOL CDrawnScrollBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID, void* pContext) {
    m_pParent = pParentWnd;
    m_nID = nID;
    if (m_rules.createCopiesRect) m_rcClient = rect;
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CDrawnScrollBar::SetScrollPos(int nPos, int bRedraw) {
    if (m_rules.checkedSetPos && (nPos < 0 || nPos > m_nMax)) return m_nPos;
    m_nPos = nPos;
    if ((m_rules.redrawOnAnyFlag ? bRedraw != 0 : bRedraw == 1) && m_hWnd) Invalidate(TRUE);
    return m_nPos;
}

void CDrawnScrollBar::SetScrollRange(int nMin, int nMax, int bRedraw) {
    if (m_rules.orderRange && nMin > nMax) nMax = nMin;
    m_nMin = nMin;
    m_nMax = nMax;
    if ((m_rules.redrawOnAnyFlag ? bRedraw != 0 : bRedraw == 1) && m_hWnd) Invalidate(TRUE);
}

void CDrawnScrollBar::SetForeColor(COLORREF cr, int bRedraw) {
    m_crFore = cr;
    if (bRedraw && m_hWnd) Invalidate(TRUE);
}

void CDrawnScrollBar::SetBackColor(COLORREF cr, int bRedraw) {
    m_crBack = cr;
    if (bRedraw && m_hWnd) Invalidate(TRUE);
}

BOOL CDrawnScrollBar::ShowScrollBar(int bShow) {
    return ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CDrawnScrollBar::EnableScrollBar(int bEnable) {
    return EnableWindow(bEnable);
}

void CDrawnScrollBar::PostNotifyMessage() {
    if (!m_pParent) return;
    NMHDR nm{m_hWnd, m_nID, m_rules.notifyCode};
    ::SendMessage(m_pParent->GetSafeHwnd(), WM_NOTIFY, m_rules.notifyCode, reinterpret_cast<LPARAM>(&nm));
}

BOOL CDrawnScrollBar::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

int CDrawnScrollBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CDrawnScrollBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
}

void CDrawnScrollBar::OnPaint() {
    CPaintDC dc(this);
    Draw(&dc);
}

void CDrawnScrollBar::Draw(CDC* dc) {
    const int w = m_rcClient.Width();
    const int h = m_rcClient.Height();
    CDC mem;
    CBitmap bmp;
    if (w <= 0 || h <= 0 || !mem.CreateCompatibleDC(dc) || !bmp.CreateCompatibleBitmap(dc, w, h)) return;
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    // The off-screen bitmap starts at the client rectangle's corner.
    mem.SetWindowOrg(m_rcClient.left, m_rcClient.top);
    mem.FillSolidRect(&m_rcClient, g_MyUiColor[0]);
    if (m_nDrawType == 1)
        OnDrawLine(&mem);
    else
        DrawBoxes(&mem);
    dc->BitBlt(m_rcClient.left, m_rcClient.top, w, h, &mem, m_rcClient.left, m_rcClient.top, SRCCOPY);
    mem.SelectObject(oldBmp);
}

void CDrawnScrollBar::DrawBoxes(CDC* dc) {
    const widgets::ScrollGeometry g =
        widgets::ComputeScrollGeometry(m_rcClient, m_rules.horizontal, false, m_nPos, m_nMax);
    m_rcPrevArrow = g.prevArrow;
    m_rcNextArrow = g.nextArrow;
    const COLORREF frame = g_MyUiColor[6];
    dc->Draw3dRect(&m_rcClient, frame, frame);
    dc->Draw3dRect(&m_rcPrevArrow, frame, frame);
    dc->Draw3dRect(&m_rcNextArrow, frame, frame);
    DrawArrowsAndThumb(dc, false);
}

void CDrawnScrollBar::OnDrawLine(CDC* dc) {
    const widgets::ScrollGeometry g =
        widgets::ComputeScrollGeometry(m_rcClient, m_rules.horizontal, true, m_nPos, m_nMax);
    m_rcPrevArrow = g.prevArrow;
    m_rcNextArrow = g.nextArrow;
    CPen edge(PS_SOLID, 0, g_MyUiColor[6]);
    CPen* oldPen = dc->SelectObject(&edge);
    const CRect& rc = m_rcClient;
    if (m_rules.horizontal) {
        dc->MoveTo(rc.left, rc.top);
        dc->LineTo(rc.right, rc.top);
        for (int x : {m_rcPrevArrow.right, m_rcPrevArrow.left, m_rcNextArrow.left, m_rcNextArrow.right}) {
            const CRect& box =
                x == m_rcPrevArrow.right || x == m_rcPrevArrow.left ? m_rcPrevArrow : m_rcNextArrow;
            dc->MoveTo(x, box.top);
            dc->LineTo(x, box.bottom);
        }
    } else {
        dc->MoveTo(rc.left, rc.top);
        dc->LineTo(rc.left, rc.bottom);
        dc->MoveTo(rc.left, rc.top);
        dc->LineTo(rc.right, rc.top);
        dc->MoveTo(m_rcPrevArrow.left, m_rcPrevArrow.bottom);
        dc->LineTo(m_rcPrevArrow.right, m_rcPrevArrow.bottom);
    }
    dc->SelectObject(oldPen);
    DrawArrowsAndThumb(dc, true);
}

void CDrawnScrollBar::DrawArrowsAndThumb(CDC* dc, bool lineStyle) {
    using namespace widgets;
    CPen outline(PS_SOLID, 1, kBevelLight);
    CBrush thumbFill(m_crThumb);
    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&thumbFill);
    for (const CRect* box : {&m_rcPrevArrow, &m_rcNextArrow}) {
        CRect r = *box;
        r.DeflateRect(1, 1);
        DrawBevel(dc, r, &thumbFill);
    }

    CBrush triangle(m_rules.arrowFill);
    dc->SelectObject(&triangle);
    for (const CRect* box : {&m_rcPrevArrow, &m_rcNextArrow}) {
        CRect r = *box;
        r.DeflateRect(2, 2);
        const int midY = r.top + (r.bottom - r.top) / 2;
        const int midX = r.left + (r.right - r.left) / 2;
        const bool low = box == &m_rcPrevArrow;
        POINT pts[3];
        if (m_rules.horizontal && low) {
            pts[0] = {r.left + 2, midY};
            pts[1] = {r.right - 2, r.top + 2};
            pts[2] = {r.right - 2, r.bottom - 2};
        } else if (m_rules.horizontal) {
            pts[0] = {r.left + 2, r.top + 2};
            pts[1] = {r.right - 2, midY};
            pts[2] = {r.left + 2, r.bottom - 2};
        } else if (low) {
            pts[0] = {midX, r.top + 2};
            pts[1] = {r.right - 2, r.bottom - 2};
            pts[2] = {r.left + 2, r.bottom - 2};
        } else {
            pts[0] = {r.left + 2, r.top + 2};
            pts[1] = {r.right - 2, r.top + 2};
            pts[2] = {midX, r.bottom - 2};
        }
        dc->Polygon(pts, 3);
    }

    const widgets::ScrollGeometry g =
        widgets::ComputeScrollGeometry(m_rcClient, m_rules.horizontal, lineStyle, m_nPos, m_nMax);
    m_nTrackLen = g.trackLen;
    m_rcThumb = g.thumb;
    DrawBevel(dc, m_rcThumb, &thumbFill);

    CPen grip(PS_SOLID, 1, lineStyle && m_rules.schemeGripInLines ? g_MyUiColor[6] : kGrip);
    dc->SelectObject(&grip);
    const CRect& t = m_rcThumb;
    for (int k = -2; k <= 2; ++k) {
        if (m_rules.horizontal) {
            const int x = t.left + t.Width() / 2 + 2 * k;
            dc->MoveTo(x, t.top + 3);
            dc->LineTo(x, t.bottom - 3);
        } else {
            const int y = t.top + t.Height() / 2 + 2 * k;
            dc->MoveTo(t.left + 3, y);
            dc->LineTo(t.right - 3, y);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CDrawnScrollBar::Redraw() {
    if (m_rules.paintAtOnce) {
        CClientDC dc(this);
        Draw(&dc);
    } else {
        Invalidate(TRUE);
    }
}

void CDrawnScrollBar::StepTo(int nPos) {
    m_nPos = nPos;
    Redraw();
    PostNotifyMessage();
}

void CDrawnScrollBar::OnLButtonDown(UINT nFlags, CPoint point) {
    using namespace widgets;
    SetCapture();
    // Nothing steps on the press itself: the first step comes with the first timer tick.
    if (m_rcPrevArrow.PtInRect(point)) {
        if (m_nPos > m_nMin) {
            m_nTarget = m_nMin;
            SetTimer(kTimerLess, kArrowRepeatMs, nullptr);
        }
    } else if (m_rcNextArrow.PtInRect(point)) {
        if (m_nPos < m_nMax) {
            m_nTarget = m_nMax;
            SetTimer(kTimerMore, kArrowRepeatMs, nullptr);
        }
    } else if (m_rcThumb.PtInRect(point)) {
        m_bDragging = 1;
    } else {
        const int a = Along(point);
        const int a1 = ArrowLength();
        const float cell = CellLength(m_nTrackLen, m_nMax);
        // A track of no length (or an empty range) has no cell to aim at.
        if (cell > 0.0f && m_nMax != -1) {
            const float start =
                m_rules.integerCellStart
                    ? static_cast<float>(static_cast<int64_t>(m_nTrackLen) * m_nPos / (int64_t{m_nMax} + 1) +
                                         a1)
                    : static_cast<float>(m_nTrackLen) * static_cast<float>(m_nPos) /
                              static_cast<float>(m_nMax + 1) +
                          static_cast<float>(a1);
            m_nTarget = static_cast<int>(static_cast<float>(a - a1) / cell);
            if (start > static_cast<float>(a) && m_nPos > m_nMin)
                SetTimer(kTimerLess, kTrackRepeatMs, nullptr);
            else if (m_nPos < m_nMax)
                SetTimer(kTimerMore, kTrackRepeatMs, nullptr);
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CDrawnScrollBar::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bDragging = 0;
    ::ReleaseCapture();
    KillTimer(widgets::kTimerLess);
    KillTimer(widgets::kTimerMore);
    CWnd::OnLButtonUp(nFlags, point);
}

void CDrawnScrollBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        // With a range of 0..1 the thumb's own length maps the two positions.
        int span = m_nTrackLen;
        if (m_nMax == 1) span = m_rules.horizontal ? m_rcThumb.Width() : m_rcThumb.Height();
        if (span != 0) {
            // The grab point is not kept: the pointer maps linearly over the track from the low box.
            const int n =
                static_cast<int>(static_cast<int64_t>(Along(point) - ArrowLength()) * m_nMax / span);
            const int low = m_rules.dragClampsToMin ? m_nMin : 0;
            const int clamped = std::min(std::max(n, low), m_nMax);
            if (m_rules.dragNotifiesAlways)
                StepTo(clamped);
            else if (n != m_nPos)
                StepTo(clamped);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CDrawnScrollBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == widgets::kTimerLess) {
        if (m_nPos > m_nTarget) StepTo(m_nPos - 1);
    } else if (nIDEvent == widgets::kTimerMore) {
        if (m_nPos < m_nTarget) StepTo(m_nPos + 1);
    }
    CWnd::OnTimer(nIDEvent);
}

void CDrawnScrollBar::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    // The keys stop at 0, not at the range minimum.
    if (nChar == m_rules.keyLess) {
        if (m_nPos > 0) StepTo(m_nPos - 1);
    } else if (nChar == m_rules.keyMore) {
        if (m_nPos < m_nMax) StepTo(m_nPos + 1);
    }
}
