#include "src/spotintraday/HisBarModuleGjs.h"

#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/intradaychart/RequestSlots.h"

#include "outside/tablectl/Field.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/PenScope.h"
#include "platform/afx/Wnd.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cstring>

using spotintraday::GjsTick;

CHisBarModuleGjs::CHisBarModuleGjs() {
    m_nRequestID = g_MyGetControlID();
}

CHisBarModuleGjs::~CHisBarModuleGjs() = default;

CClientSocket* CHisBarModuleGjs::Socket() const {
    if (m_pSocket) return m_pSocket;
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

// ---- state --------------------------------------------------------------------------------------

void CHisBarModuleGjs::Reset() {
    m_fBase = 1.0f;
    m_nTotal = -1;
    m_nFirstLoaded = m_nEndLoaded = 0;
    m_nWanted = m_nRowsPerPage;
    m_nFirstShown = m_nEndShown = 0;
    m_Ticks.clear();
    m_Ticks.shrink_to_fit();
    m_nCapacity = 0;
}

short CHisBarModuleGjs::WantedCount() const {
    return m_nTotal < 0 ? m_nRowsPerPage : static_cast<short>(m_nTotal - m_nFirstShown);
}

void CHisBarModuleGjs::FixShown() {
    const int total = std::max<int>(m_nTotal, 0);
    int first = std::max<int>(m_nFirstShown, 0);
    first = std::min(first, std::max(total - m_nRowsPerPage, 0));
    m_nFirstShown = static_cast<short>(first);
    m_nEndShown = static_cast<short>(std::min(first + m_nRowsPerPage, total));
}

bool CHisBarModuleGjs::ShownLoaded() const {
    return m_nFirstShown >= m_nFirstLoaded && m_nEndShown <= m_nEndLoaded;
}

void CHisBarModuleGjs::Size(CRect rc) {
    CModule::Size(rc);
    const int cell = m_pChildView && m_pChildView->m_nCharHeight > 0 ? m_pChildView->m_nCharHeight : 15;
    m_nRowHeight = static_cast<short>(cell + 1);
    m_nRowsPerPage = static_cast<short>(std::max(1, (rc.Height() - 2) / m_nRowHeight));
    m_nWanted = WantedCount();
}

void CHisBarModuleGjs::SetStockID(LONG id) {
    if (id == m_lStockID) return;
    m_lStockID = id;
    const CStock* stock = g_MyGetStock(id);
    m_b3Decimals = stock && stock->IsPrice3Decimal() ? 1 : 0;
    m_bHandUnit = stock && stock->IsHandUnit() ? 1 : 0;
    m_bZQ = stock && stock->IsZQ() ? 1 : 0;
    m_lDate = 0;
    Reset();
}

void CHisBarModuleGjs::ChangeHisDate(LONG date) {
    if (date == m_lDate) return;
    const LONG old = m_lDate;
    Reset();
    m_lDate = date;
    if (old == 0 || date == 0) m_nWanted = WantedCount();
    RequestData();
}

// ---- requests and replies -----------------------------------------------------------------------

void CHisBarModuleGjs::RequestData() {
    CClientSocket* socket = Socket();
    CCommData* slot =
        intraday::PrepareSlot(socket, static_cast<DWORD>(m_nRequestID), spotintraday::kGjsTickType);
    if (!slot) return;
    slot->m_Head.wMark = datalink::kGjsLoginMark;
    slot->m_Head.wMark2 = datalink::kGjsLoginMark2;
    const std::string body = spotintraday::EncodeGjsTickRequest(static_cast<int32_t>(m_lStockID),
                                                                static_cast<int32_t>(m_lDate), m_nWanted);
    datalink::SendBody(socket, slot, static_cast<DWORD>(m_nRequestID), body);
}

void CHisBarModuleGjs::RemoveData() {
    intraday::CancelRequest(Socket(), static_cast<DWORD>(m_nRequestID));
}

void CHisBarModuleGjs::ProcData(int flag) {
    CCommData* slot = intraday::TakeReply(Socket(), static_cast<DWORD>(m_nRequestID));
    if (!slot) return;
    spotintraday::GjsTickReply reply;
    if (!spotintraday::ReadGjsTickReply(slot->m_pRecvBuf, slot->m_nRecvLen, reply)) {
        ::OutputDebugStringA("spot tick list: malformed tick reply dropped\n");
        return;
    }
    if (reply.stockId != m_lStockID) return;
    if (m_bClearOnReply) {
        Reset();
        m_bClearOnReply = 0;
    }
    m_fBase = reply.base;
    if (reply.total < 0) return;
    if (m_nTotal < 0) {
        m_nTotal = reply.total;
        m_nFirstShown = reply.total;
        FixShown();
        m_nFirstLoaded = reply.total;
    } else if (reply.total > m_nTotal) {
        const short old = m_nTotal;
        m_nTotal = reply.total;
        if (m_nEndShown == old) {
            if (reply.total > m_nFirstShown + m_nRowsPerPage) {
                m_nFirstShown = reply.total;
                FixShown();
            } else {
                m_nEndShown = reply.total;
            }
        }
    }
    if (m_nTotal > m_nCapacity) {
        m_nCapacity = static_cast<short>(std::min<int>(m_nTotal + 50, 0x7FFF));
        m_Ticks.resize(static_cast<size_t>(m_nCapacity));
    }
    if (reply.first < 0) return;
    const int end = std::min<int>(reply.first + static_cast<int>(reply.ticks.size()), m_nTotal);
    for (int i = reply.first; i < end; ++i)
        m_Ticks[static_cast<size_t>(i)] = reply.ticks[static_cast<size_t>(i - reply.first)];
    m_nFirstLoaded = std::min<short>(m_nFirstLoaded, reply.first);
    m_nEndLoaded = static_cast<short>(std::max<int>(m_nEndLoaded, end));
    if (ShownLoaded() && flag != 0 && !m_bHide) spotintraday::DrawNow(*this);
    if (m_lLocateTime != 0) {
        if (m_nFirstLoaded < m_nEndLoaded &&
            m_lLocateTime < m_Ticks[static_cast<size_t>(m_nFirstLoaded)].time) {
            KeyDown(VK_UP);
        } else {
            LocateDraw();
            m_lLocateTime = 0;
        }
    }
}

// ---- paging and locating ------------------------------------------------------------------------

int CHisBarModuleGjs::KeyDown(UINT key) {
    if (m_nTotal <= 0) return 1;
    const short before = m_nFirstShown;
    if (key == VK_PRIOR || key == VK_UP)
        m_nFirstShown = static_cast<short>(m_nFirstShown - m_nRowsPerPage);
    else if (key == VK_NEXT || key == VK_DOWN)
        m_nFirstShown = static_cast<short>(m_nFirstShown + m_nRowsPerPage);
    else if (key == VK_HOME)
        m_nFirstShown = 0;
    else
        m_nFirstShown = m_nTotal;
    FixShown();
    if (m_nFirstShown == before) return 1;
    const short wanted = WantedCount();
    if (wanted > m_nWanted) {
        m_nWanted = wanted;
        RequestData();
    } else if (ShownLoaded()) {
        spotintraday::DrawNow(*this);
    }
    return 1;
}

void CHisBarModuleGjs::LocateTicks(LONG hhmm) {
    m_lLocateTime = hhmm * 100;
    if (m_nTotal <= 0) return;
    if (m_nFirstLoaded < m_nEndLoaded && m_lLocateTime < m_Ticks[static_cast<size_t>(m_nFirstLoaded)].time) {
        KeyDown(VK_UP);
    } else {
        LocateDraw();
        m_lLocateTime = 0;
    }
}

void CHisBarModuleGjs::LocateDraw() {
    int found = -1;
    for (int i = m_nFirstLoaded; i < m_nEndLoaded; ++i)
        if (m_Ticks[static_cast<size_t>(i)].time >= m_lLocateTime) {
            found = i;
            break;
        }
    m_nFirstShown = static_cast<short>(found >= 0 ? found : m_nTotal);
    FixShown();
    if (ShownLoaded()) spotintraday::DrawNow(*this);
}

// ---- drawing ------------------------------------------------------------------------------------

void CHisBarModuleGjs::Draw(CDC* dc, int erase) {
    if (m_bHide || !dc) return;
    CModule::Draw(dc, erase);
    dc->FillSolidRect(&m_rect, g_MyUiColor[0]);
    {
        const platform::PenScope frame(dc, PS_SOLID, 1, g_MyUiColor[6]);
        platform::OutlineRect(dc, m_rect);
    }
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys1 : nullptr;
    CFont* companion = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    CFont* oldFont = font && font->GetSafeHandle() ? dc->SelectObject(font) : nullptr;
    CString widest;
    widest.Format(" %02d:%02d:%02d", 9, 30, 30);
    const int timeWidth = dc->GetTextExtent(widest).cx + 1;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const bool shenzhenShare = stock && stock->m_cMarket == 1 && !stock->IsIndex();
    const int inner = m_rect.Width() - 2 - timeWidth;
    const int columns = shenzhenShare ? 3 : 2;
    const int columnWidth = std::max(0, (inner - (shenzhenShare ? 20 : 0)) / columns);
    m_lLastMinute = -1;
    for (int i = m_nFirstShown, k = 0; i < m_nEndShown && i < m_nTotal && i < m_nCapacity; ++i, ++k) {
        const GjsTick& t = m_Ticks[static_cast<size_t>(i)];
        const CRect row(m_rect.left + 1, m_rect.top + 1 + m_nRowHeight * k, m_rect.right - 1,
                        m_rect.top + 1 + m_nRowHeight * (k + 1));
        dc->FillSolidRect(&row, g_MyUiColor[0]);
        const LONG minute = t.time / 100;
        const bool newMinute = minute != m_lLastMinute;
        m_lLastMinute = minute;
        if (newMinute && i != m_nFirstLoaded)
            for (int x = row.left; x < m_rect.right - 1; x += 6) dc->SetPixel(x, row.top, g_MyUiColor[6]);
        CString time;
        if (newMinute)
            time.Format(" %02d:%02d:%02d", t.time / 10000, t.time / 100 % 100, t.time % 100);
        else
            time.Format(":%02d", t.time % 100);
        dc->SetTextColor(g_MyUiColor[10]);
        dc->SetBkColor(g_MyUiColor[0]);
        CRect timeCell(row.left, row.top, row.left + timeWidth, row.bottom);
        dc->DrawText(time, &timeCell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        const CRect priceCell(timeCell.right, row.top, timeCell.right + columnWidth, row.bottom);
        const int rf = CStock::RiseFall(m_fBase, t.price);
        const COLORREF colour = g_MyUiColor[rf > 0 ? 3 : rf < 0 ? 4 : 5];
        if (t.price < 0)
            CField::DrawZero(dc, priceCell, colour, font);
        else
            CField::DrawFloat(dc, t.price, priceCell, colour, font, companion, m_b3Decimals, 0);
        if (stock) {
            CRect next(priceCell.right, row.top, priceCell.right + columnWidth, row.bottom);
            dc->SetTextColor(g_MyUiColor[5]);
            dc->DrawText(CString("--"), &next, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (oldFont) dc->SelectObject(oldFont);
}
