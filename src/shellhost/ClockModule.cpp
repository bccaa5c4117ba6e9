#include "src/shellhost/ClockModule.h"

#include "src/shellhost/ChildView.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"

#include "platform/core/Collections.h"
#include "platform/gdi/Dc.h"

#include <atomic>

LONG CClockModule::m_SystemDate = 0;
LONG CClockModule::m_SystemTime = 0;

namespace {

// The statics stay plain LONGs (their address and size are part of the interface); all access
// goes through atomic_ref.
LONG Load(LONG& value) {
    return std::atomic_ref<LONG>(value).load(std::memory_order_acquire);
}

void Store(LONG& value, LONG v) {
    std::atomic_ref<LONG>(value).store(v, std::memory_order_release);
}

}  // namespace

namespace shellhost {

void InstallClockHook() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.clock = [](LONG date, LONG time) { CClockModule::SetSystemClock(date, time); };
    datalink::SetSessionHooks(hooks);
}

}  // namespace shellhost

CClockModule::CClockModule() {
    GetImage(m_bmpBack, CString(g_MyExePath) + "definesys\\Images\\bottom_bg.bmp");
}

CClockModule::~CClockModule() = default;

void CClockModule::SetSystemClock(LONG date, LONG time) {
    Store(m_SystemDate, date);
    Store(m_SystemTime, time);
}

LONG CClockModule::SystemDate() {
    return Load(m_SystemDate);
}

LONG CClockModule::SystemTime() {
    return Load(m_SystemTime);
}

CString CClockModule::TimeText(LONG time) {
    CString text;
    text.Format("%.2d:%.2d:%.2d", static_cast<int>(time / 10000), static_cast<int>(time / 100 % 100),
                static_cast<int>(time % 100));
    return text;
}

void CClockModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    DrawRangeImage(pDC, &m_bmpBack, m_rect);
    const LONG date = SystemDate();
    const LONG time = SystemTime();
    if (date < 1 || time < 0) return;
    CFont* old = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12Bold) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->SetTextColor(RGB(255, 255, 255));
    CRect rc = m_rect;
    pDC->DrawText(TimeText(time), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
    if (old) pDC->SelectObject(old);
}

int CClockModule::GetTip(CPoint, CStringArray& lines) {
    const LONG date = SystemDate();
    if (date <= 0) return 0;
    CString text;
    text.Format("%ld年%ld月%ld日", static_cast<long>(date / 10000), static_cast<long>(date % 10000 / 100),
                static_cast<long>(date % 100));
    lines.Add(text);
    return 1;
}
