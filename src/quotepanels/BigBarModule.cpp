// CStockBigBarModule: the big-order list's data, scroll bar and drawing.
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/SBarModules.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cstdio>

using namespace quotepanels;

namespace {

constexpr WORD kBigOrderType = 2014;
constexpr size_t kRecordSize = 17;
constexpr int kBigBarModuleBackground = 0, kBigBarModuleRise = 3, kBigBarModuleFall = 4,
              kBigBarModuleFlat = 5, kBigBarModuleAxis = 6, kBigBarModuleVolume = 8,
              kBigBarModuleFrameTitle = 9, kBigBarModuleTableTitle = 10;
constexpr UINT kBigBarModuleLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT_PTR kTimerUp = 1, kTimerDown = 2;
constexpr UINT kRepeatMs = 200;

const COLORREF kFrameOuter = RGB(50, 50, 50), kFrameLight = RGB(87, 87, 87), kFrameInner = RGB(48, 48, 48),
               kFace = RGB(45, 45, 45), kGlyph = RGB(192, 192, 192);

// The nested frames and face of an arrow box or the thumb.
void DrawKnob(CDC* pDC, CRect rc) {
    pDC->Draw3dRect(&rc, kFrameOuter, kFrameOuter);
    rc.left += 1;
    rc.top += 1;
    pDC->Draw3dRect(&rc, kFrameLight, kFrameOuter);
    rc.left += 1;
    rc.top += 1;
    pDC->Draw3dRect(&rc, kFrameInner, kFrameOuter);
    rc.DeflateRect(1, 1);
    if (rc.Width() > 0 && rc.Height() > 0) pDC->FillSolidRect(&rc, kFace);
}

void DrawArrow(CDC* pDC, const CRect& box, bool up) {
    CRect in = box;
    in.DeflateRect(4, 4);
    if (in.Width() <= 0 || in.Height() <= 0) return;
    const int mid = (in.left + in.right) / 2;
    POINT pts[3];
    if (up) {
        pts[0] = {mid, in.top};
        pts[1] = {in.left, in.bottom - 1};
        pts[2] = {in.right - 1, in.bottom - 1};
    } else {
        pts[0] = {in.left, in.top};
        pts[1] = {in.right - 1, in.top};
        pts[2] = {mid, in.bottom - 1};
    }
    CBrush brush(kGlyph);
    CPen pen(PS_SOLID, 1, kFrameLight);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

}  // namespace

CStockBigBarModule::CStockBigBarModule() {
    m_lDate = g_MyCurTradeDate;
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
}

CStockBigBarModule::~CStockBigBarModule() = default;

void CStockBigBarModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    m_lDate = 0;
    std::fill(std::begin(m_Records), std::end(m_Records), tagBigOrder{});
    m_nCount = m_nPos = m_nMax = 0;
    LayoutBar();
}

void CStockBigBarModule::Size(CRect rc) {
    CModule::Size(rc);
    const int ch = m_pChildView ? m_pChildView->m_nCharHeight : 12;
    m_nRowHeight = ch + 5;
    m_nRowsPerPage = std::clamp((rc.Height() - 2) / m_nRowHeight - 1, 1, kMaxRecords);
    m_rcBar = CRect(rc.right - 19, rc.top + ch + 2, rc.right - 1, rc.bottom - 1);
    m_nMax = std::max(m_nCount - m_nRowsPerPage, 0);
    m_nPos = std::min(m_nPos, m_nMax);
    LayoutBar();
}

void CStockBigBarModule::LayoutBar() {
    const int w = m_rcBar.Width();
    m_rcUp = CRect(m_rcBar.left, m_rcBar.top, m_rcBar.right, m_rcBar.top + w);
    m_rcDown = CRect(m_rcBar.left, m_rcBar.bottom - w, m_rcBar.right, m_rcBar.bottom);
    m_nTrack = m_rcBar.Height() - 2 * w;
    if (m_nTrack <= 0) {
        // A pane too short for a track: no thumb and nothing to drag.
        m_rcThumb.SetRectEmpty();
        return;
    }
    int thumb = m_nMax == 0 ? m_nTrack : m_nTrack / (m_nMax + 1);
    thumb = std::max(thumb, 3 * w);
    int top = m_rcBar.top + w + (m_nTrack - thumb) * m_nPos / (m_nMax == 0 ? 1 : m_nMax);
    if (top + thumb > m_rcDown.top) top = m_rcDown.top - thumb;
    m_rcThumb = CRect(m_rcBar.left + 1, top, m_rcBar.right - 1, top + thumb);
}

// ---- Quote server ----------------------------------------------------------------------------------

void CStockBigBarModule::RequestData() {
    if (m_lStockID < 0 || !m_pChildView) return;
    CClientSocket& session = m_pChildView->m_DataSocket;
    CCommData* slot = FindOrAddSlot(session, m_dwDataID, kBigOrderType, false);
    if (!slot) return;
    LONG id = m_lStockID, date = m_lDate;
    const short most = kMaxRecords;
    int at = g_MyInt2Buf(slot->m_pSendBuf, &id, 4);
    at += g_MyInt2Buf(slot->m_pSendBuf + at, &date, 4);
    at += g_MyInt2Buf(slot->m_pSendBuf + at, &most, 2);
    slot->m_nSendLen = at;
    session.Add2SendQueue(m_dwDataID);
}

void CStockBigBarModule::RemoveData(int nFlag) {
    if (nFlag && m_pChildView) CancelSlot(m_pChildView->m_DataSocket, m_dwDataID);
}

void CStockBigBarModule::ProcData(int nFlag) {
    if (!m_pChildView) return;
    CCommData* slot = datalink::TakeReply(&m_pChildView->m_DataSocket, m_dwDataID);
    if (!slot) return;
    ReadReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), nFlag);
}

bool CStockBigBarModule::ReadReply(const char* body, size_t length, int redraw) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    int32_t id = 0, date = 0;
    int16_t n = 0;
    if (!r.I32(id) || !r.I32(date) || !r.I16(n)) return false;
    if (id != m_lStockID || date != g_MyCurTradeDate || n < 1 || n > kMaxRecords) return false;
    if (!r.Fits(static_cast<size_t>(n), kRecordSize)) {
        TRACE("quotepanels: big-order reply cut short (%zu bytes for %d records)\n", length, n);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        tagBigOrder& rec = m_Records[i];
        r.I32(rec.time);
        r.F32(rec.refPrice);
        r.F32(rec.price);
        r.F32(rec.volume);
        r.I8(rec.side);
    }
    m_lDate = date;
    m_nCount = n;
    m_nMax = std::max(n - m_nRowsPerPage, 0);
    m_nPos = m_nMax;
    LayoutBar();
    if (redraw && !m_bHide) Redraw();
    return true;
}

// ---- Mouse and timers ------------------------------------------------------------------------------

void CStockBigBarModule::ScrollTo(int position) {
    position = std::clamp(position, 0, m_nMax);
    if (position == m_nPos) return;
    m_nPos = position;
    LayoutBar();
    Redraw();
}

void CStockBigBarModule::LButtonDown(CPoint pt) {
    if (m_nCount <= m_nRowsPerPage) return;
    if (m_rcUp.PtInRect(pt)) {
        ScrollTo(m_nPos - 1);
        if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetTimer(kTimerUp, kRepeatMs, nullptr);
    } else if (m_rcDown.PtInRect(pt)) {
        ScrollTo(m_nPos + 1);
        if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetTimer(kTimerDown, kRepeatMs, nullptr);
    } else if (!m_rcThumb.IsRectEmpty() && m_rcThumb.PtInRect(pt)) {
        m_bDragging = 1;
        if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetCapture();
    }
}

void CStockBigBarModule::MouseMove(CPoint pt) {
    if (!m_bDragging || m_nTrack <= 0) return;
    ScrollTo((pt.y - m_rcBar.top - m_rcUp.Height()) * m_nMax / m_nTrack);
}

void CStockBigBarModule::LButtonUp(CPoint) {
    if (m_bDragging) {
        m_bDragging = 0;
        ReleaseCapture();
    }
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        m_pOwner->KillTimer(kTimerUp);
        m_pOwner->KillTimer(kTimerDown);
    }
}

int CStockBigBarModule::KeyDown(UINT nChar) {
    const int page = std::max(m_nRowsPerPage, 1);
    switch (nChar) {
        case VK_UP:
            ScrollTo(m_nPos - 1);
            return 1;
        case VK_DOWN:
            ScrollTo(m_nPos + 1);
            return 1;
        case VK_PRIOR:
            ScrollTo(m_nPos - page);
            return 1;
        case VK_NEXT:
            ScrollTo(m_nPos + page);
            return 1;
        case VK_HOME:
            ScrollTo(0);
            return 1;
        case VK_END:
            ScrollTo(m_nMax);
            return 1;
        default:
            return CModule::KeyDown(nChar);
    }
}

void CStockBigBarModule::MouseWheel(short delta) {
    constexpr int kRowsPerNotch = 3;
    const int notches = delta / WHEEL_DELTA;
    const int rows = notches != 0 ? notches * kRowsPerNotch : (delta > 0 ? 1 : (delta < 0 ? -1 : 0));
    ScrollTo(m_nPos - rows);
}

void CStockBigBarModule::OnTimer(UINT_PTR nIDEvent) {
    const bool owner = m_pOwner && m_pOwner->GetSafeHwnd();
    if (nIDEvent == kTimerDown) {
        m_nPos = std::min(m_nPos + 1, m_nMax);
        if (m_nPos >= m_nMax && owner) m_pOwner->KillTimer(kTimerDown);
    } else if (nIDEvent == kTimerUp) {
        m_nPos = std::max(m_nPos - 1, 0);
        if (m_nPos <= 0 && owner) m_pOwner->KillTimer(kTimerUp);
    } else {
        return;
    }
    LayoutBar();
    Redraw();
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CStockBigBarModule::Redraw() {
    ++m_nRedraws;
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd() || m_rect.IsRectEmpty()) return;
    CClientDC dc(m_pOwner);
    dc.SetBkMode(TRANSPARENT);
    CMemDC mem(&dc, m_rect);
    Draw(&mem, 1);
}

void CStockBigBarModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const CRect& r = m_rect;
    CPen axis(PS_SOLID, 1, g_MyUiColor[kBigBarModuleAxis]);
    CPen* oldPen = pDC->SelectObject(&axis);
    DrawBorderLines(pDC, *this);

    const int ch = m_pChildView ? m_pChildView->m_nCharHeight : 12;
    const int cw = m_pChildView ? m_pChildView->m_nCharWidth : 6;
    CFont* first = m_pChildView ? &m_pChildView->m_fontSys1 : nullptr;
    CFont* second = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    CFont* third = m_pChildView ? &m_pChildView->m_fontSys3 : nullptr;
    CFont* oldFont = first ? pDC->SelectObject(first) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(g_MyUiColor[kBigBarModuleBackground]);
    pDC->SetTextColor(g_MyUiColor[kBigBarModuleFrameTitle]);
    char title[64];
    if (m_lDate != 0) {
        std::snprintf(title, sizeof title, "%s(%ld/%02ld/%02ld)", "个股大单",
                      static_cast<long>(m_lDate / 10000), static_cast<long>(m_lDate / 100 % 100),
                      static_cast<long>(m_lDate % 100));
    } else {
        std::snprintf(title, sizeof title, "%s", "个股大单");
    }
    CRect titleRect(r.left + 1, r.top + 1, r.right - 1, r.top + 1 + ch);
    pDC->DrawText(title, -1, &titleRect, kBigBarModuleLine | DT_CENTER);
    pDC->MoveTo(r.left, titleRect.bottom + 1);
    pDC->LineTo(r.right, titleRect.bottom + 1);

    const bool bar = m_nCount > m_nRowsPerPage;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const int decimals3 = stock ? stock->IsPrice3Decimal() : 0;
    const int centre = (r.left + r.right) / 2;
    int y = r.top + m_nRowHeight + 1;
    const int lowest = std::max(m_nCount - m_nPos - m_nRowsPerPage, 0);
    for (int i = m_nCount - 1 - m_nPos; i >= lowest; --i, y += m_nRowHeight) {
        const tagBigOrder& rec = m_Records[i];
        char time[16];
        std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", static_cast<long>(rec.time / 10000),
                      static_cast<long>(rec.time / 100 % 100), static_cast<long>(rec.time % 100));
        if (first) pDC->SelectObject(first);
        pDC->SetTextColor(g_MyUiColor[kBigBarModuleTableTitle]);
        // Seven character widths, widened when the font draws the time wider.
        const int timeWidth = std::max(7 * cw, static_cast<int>(pDC->GetTextExtent(time).cx) + 2);
        CRect timeRect(r.left + 1, y, r.left + 1 + timeWidth, y + m_nRowHeight);
        pDC->DrawText(time, -1, &timeRect, kBigBarModuleLine | DT_LEFT);
        CRect price(timeRect.right, y, timeRect.right + 6 * cw, y + m_nRowHeight);
        if (price.right < centre) price.right = centre + 2 * cw;
        const COLORREF colour = rec.refPrice < rec.price   ? g_MyUiColor[kBigBarModuleRise]
                                : rec.refPrice > rec.price ? g_MyUiColor[kBigBarModuleFall]
                                                           : g_MyUiColor[kBigBarModuleFlat];
        CField::DrawFloat(pDC, rec.price, price, colour, second, third, decimals3, 0);
        CRect volume(price.right, y, r.right - (bar ? 22 : 3), y + m_nRowHeight);
        const char side = rec.side > 0 ? 'B' : (rec.side < 0 ? 'S' : ' ');
        CField::DrawBS(pDC, rec.volume, side, volume, g_MyUiColor[kBigBarModuleVolume], second, 0, 0, 0);
    }
    if (bar) DrawScrollBar(pDC);
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}

void CStockBigBarModule::DrawScrollBar(CDC* pDC) {
    const COLORREF frame = g_MyUiColor[kBigBarModuleAxis];
    pDC->Draw3dRect(&m_rcBar, frame, frame);
    for (const CRect* box : {&m_rcUp, &m_rcDown}) {
        pDC->Draw3dRect(box, frame, frame);
        CRect in = *box;
        in.DeflateRect(1, 1);
        DrawKnob(pDC, in);
        DrawArrow(pDC, *box, box == &m_rcUp);
    }
    if (m_rcThumb.IsRectEmpty()) return;
    DrawKnob(pDC, m_rcThumb);
    CPen grip(PS_SOLID, 1, kGlyph);
    CPen* oldPen = pDC->SelectObject(&grip);
    const int mid = (m_rcThumb.top + m_rcThumb.bottom) / 2;
    for (int k = -2; k <= 2; ++k) {
        pDC->MoveTo(m_rcThumb.left + 3, mid + 2 * k);
        pDC->LineTo(m_rcThumb.right - 3, mid + 2 * k);
    }
    pDC->SelectObject(oldPen);
}
