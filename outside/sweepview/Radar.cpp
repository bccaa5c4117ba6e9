#include "outside/sweepview/Radar.h"

#include "outside/sweepview/RadarDialogs.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"

#include "platform/controls/ListBox.h"
#include "platform/core/Sync.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstdio>

namespace {

bool RadarReply(CRadar* radar, DWORD dataId) {
    if (static_cast<int>(dataId) == radar->m_nQuoteTableID) {
        radar->ReceiveQuoteTableData();
        return true;
    }
    if (static_cast<int>(dataId) == radar->m_nRequestID) {
        radar->ReceiveData();
        return true;
    }
    return false;
}

bool UserRadarReply(CUserRadar* radar, DWORD dataId) {
    if (static_cast<int>(dataId) != radar->m_nRequestID) return false;
    radar->ReceiveData(InterlockedCompareExchange(&g_MySystemTime, 0, 0));
    return true;
}

void RadarTime(CRadar* radar, LONG time) {
    radar->SetCurTime(time);
}

}  // namespace

// ---- CRadarDlg -------------------------------------------------------------------------------

CRadarDlg::CRadarDlg(const char* title) : CDialog(sweepview::kRadarDialog, nullptr), m_strTitle(title) {
    sweepview::RegisterTemplates();
}

CRadarDlg::~CRadarDlg() = default;

void CRadarDlg::NotifySwitch(int nOff) {
    m_nLastSwitch = nOff;
    AddLine(nOff ? "已关闭" : "已打开");
}

void CRadarDlg::ShowList() {
    if (!::IsWindow(m_hWnd)) {
        platform::ui::ScopedResourceLibrary resources("sweepview.dll");
        if (!Create(sweepview::kRadarDialog, nullptr)) return;
    }
    ShowWindow(SW_SHOW);
}

void CRadarDlg::AddLine(const CString& text) {
    m_lines.push_back(text);
    if (CWnd* list = ::IsWindow(m_hWnd) ? GetDlgItem(sweepview::kIdList) : nullptr)
        list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

BOOL CRadarDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    if (CWnd* list = GetDlgItem(sweepview::kIdList)) {
        for (const CString& line : m_lines)
            list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
    }
    return TRUE;
}

// ---- CRadar ----------------------------------------------------------------------------------

CChildView* CRadar::m_pChildView = nullptr;

CRadar::CRadar() : m_nRequestID(g_MyGetControlID()), m_nQuoteTableID(g_MyGetControlID()) {
    sweepview::InstallSessionHooks();
}

CRadar::~CRadar() {
    delete m_pRadarDlg;
}

void CRadar::InitDialog(CChildView* pChildView) {
    m_pChildView = pChildView;
    if (!m_pRadarDlg) m_pRadarDlg = new CRadarDlg("市场雷达");
}

void CRadar::SendData() {
    m_bRequested = 1;
}

void CRadar::RemoveData() {
    m_bRequested = 0;
}

void CRadar::SetCondition() {
    m_dwCondition = m_dwPendingCondition;
}

void CRadar::ShowRadarDlg() {
    if (m_pRadarDlg) m_pRadarDlg->ShowList();
}

void CRadar::ReceiveQuoteTableData() {
    ++m_nQuoteTableReceived;
}

void CRadar::ReceiveData() {
    ++m_nReceived;
    if (m_pRadarDlg) {
        char line[48];
        std::snprintf(line, sizeof line, "%06ld 收到数据", static_cast<long>(m_lCurTime));
        m_pRadarDlg->AddLine(line);
    }
}

// ---- CUserRadar ------------------------------------------------------------------------------

CChildView* CUserRadar::m_pChildView = nullptr;

CUserRadar::CUserRadar() : m_nRequestID(g_MyGetControlID()) {
    sweepview::InstallSessionHooks();
}

CUserRadar::~CUserRadar() {
    delete m_pRadarDlg;
}

void CUserRadar::InitDialog(CChildView* pChildView) {
    m_pChildView = pChildView;
    if (!m_pRadarDlg) m_pRadarDlg = new CRadarDlg("条件预警");
}

void CUserRadar::SendData() {
    m_bRequested = 1;
}

void CUserRadar::RemoveData() {
    m_bRequested = 0;
}

void CUserRadar::UpdateCondition() {
    m_nActiveConditions = m_arrCondition.size();
}

void CUserRadar::ShowRadarDlg() {
    if (m_pRadarDlg) m_pRadarDlg->ShowList();
}

void CUserRadar::ReceiveData(LONG lTime) {
    ++m_nReceived;
    m_lLastTime = lTime;
}

int CUserRadar::GetUpDownPric(LONG lStockID, float* pUpper, float* pLower) const {
    float upper = 0;
    float lower = 0;
    int found = 0;
    for (const UserRadarCondition& c : m_arrCondition) {
        if (c.lStockID != lStockID) continue;
        if (c.nBits & 0x1) upper = c.fValue[0];
        if (c.nBits & 0x10) lower = c.fValue[1];
        found = (c.nBits & 0x11) ? 1 : 0;
        break;
    }
    if (pUpper) *pUpper = upper;
    if (pLower) *pLower = lower;
    return found;
}

namespace sweepview {

void InstallSessionHooks() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.radar = &RadarReply;
    hooks.userRadar = &UserRadarReply;
    hooks.radarTime = &RadarTime;
    datalink::SetSessionHooks(hooks);
}

}  // namespace sweepview
