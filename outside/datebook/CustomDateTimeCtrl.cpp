#include "outside/datebook/CustomDateTimeCtrl.h"

#include "platform/afx/MessageTable.h"
#include "platform/core/Time.h"

IMPLEMENT_DYNAMIC(CCustomDateTimeCtrl, CWnd)

namespace {
constexpr UINT kFieldId = 1;
}  // namespace

BOOL CCustomDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!m_time) m_time = CTime::GetCurrentTime().GetTime();
    return CWnd::Create(nullptr, "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

int CCustomDateTimeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    if (!m_Field.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_LONGDATEFORMAT, client, this, kFieldId))
        return -1;
    SetTimeRange(m_from, m_to);
    ShowTime();
    return 0;
}

void CCustomDateTimeCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_Field.GetSafeHwnd()) m_Field.MoveWindow(0, 0, cx, cy);
}

int64_t CCustomDateTimeCtrl::Clamped(int64_t time) const {
    if (m_from && time < m_from) return m_from;
    if (m_to && time > m_to) return m_to;
    return time;
}

void CCustomDateTimeCtrl::SetCurTime(int64_t time) {
    m_time = Clamped(time);
    ShowTime();
}

void CCustomDateTimeCtrl::SetTimeRange(int64_t from, int64_t to) {
    m_from = from;
    m_to = to;
    if (m_Field.GetSafeHwnd()) {
        const CTime low(static_cast<time_t>(from)), high(static_cast<time_t>(to));
        m_Field.SetRange(from ? &low : nullptr, to ? &high : nullptr);
    }
    SetCurTime(m_time);
}

void CCustomDateTimeCtrl::ShowTime() {
    if (!m_Field.GetSafeHwnd()) return;
    const CTime shown(static_cast<time_t>(m_time));
    m_Field.SetTime(&shown);
}

const platform::ui::MessageTable* CCustomDateTimeCtrl::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CCustomDateTimeCtrl>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CCustomDateTimeCtrl::OnDateTimeChange>(kFieldId, DTN_DATETIMECHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

void CCustomDateTimeCtrl::OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(pNMHDR);
    if (change->dwFlags == GDT_VALID) {
        // The picked day at the time of day the control held.
        const CTime held(static_cast<time_t>(m_time));
        const CTime picked(change->st.wYear, change->st.wMonth, change->st.wDay, held.GetHour(),
                           held.GetMinute(), held.GetSecond());
        if (picked.GetTime() != -1) {
            m_time = Clamped(picked.GetTime());
            int64_t told = m_time;
            if (CWnd* parent = GetParent())
                parent->SendMessage(kMsgDateChanged, reinterpret_cast<WPARAM>(&told), GetDlgCtrlID());
        }
    }
    if (pResult) *pResult = 0;
}
