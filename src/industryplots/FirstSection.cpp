#include "src/industryplots/FirstSection.h"

#include "platform/afx/MessageTable.h"
#include "platform/gdi/Dc.h"
#include "platform/core/Time.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

CmyFirstSection::CmyFirstSection()
    : CBaseCtrl(Flavour::ValueCharts),
      m_pMonitorRect(new CmyMonitor_rect(this)),
      m_pListRect(new CIndustryInfo_rect(this)),
      m_monitor(m_pMonitorRect, &m_combo),
      m_list(m_pListRect) {}

CmyFirstSection::~CmyFirstSection() {
    if (m_tip.m_hWnd) m_tip.DestroyWindow();
    if (m_combo.m_hWnd) m_combo.DestroyWindow();
    if (m_hWnd) DestroyWindow();
    delete m_pMonitorRect;
    delete m_pListRect;
}

int CmyFirstSection::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CBaseCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, CRect(5, 9, 105, 509), this,
                   kComboId);
    if (m_combo.m_hWnd) m_combo.ShowWindow(m_bMonitorShown ? SW_SHOW : SW_HIDE);
    if (m_tip.Create(this)) {
        m_tip.Activate(TRUE);
        m_tip.AddTool(this, "Check1");
        m_tip.SetDelayTime(500);
        m_tip.Update();
    }
    m_list.m_pOwner = this;
    return 0;
}

const platform::ui::MessageTable* CmyFirstSection::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CmyFirstSection>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CmyFirstSection::OnComboSelChange>(kComboId, CBN_SELCHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CBaseCtrl::GetMessageTable());
    return &kTable;
}

void CmyFirstSection::OnComboSelChange() {
    const int index = m_combo.GetCurSel();
    if (index == -1) return;
    m_monitor.SelectNode(index);
    CWnd* parent = GetParent();
    if (parent && parent->m_hWnd && m_monitor.SelectedItem())
        parent->PostMessage(industryplots::kMonitorItemChosenMessage,
                            static_cast<WPARAM>(m_monitor.SelectedItem()->key), 0);
    Invalidate();
}

void CmyFirstSection::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_tip.m_hWnd) {
        MSG msg{};
        msg.hwnd = m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.wParam = nFlags;
        msg.lParam = MAKELPARAM(point.x, point.y);
        msg.time = ::GetTickCount();
        msg.pt = point;
        m_tip.RelayEvent(&msg);
        m_tip.UpdateTipText(m_bMonitorShown ? "" : static_cast<LPCTSTR>(m_list.TipText(point.x, point.y)),
                            this);
    }
    CBaseCtrl::OnMouseMove(nFlags, point);
}

void CmyFirstSection::OnLButtonDown(UINT nFlags, CPoint point) {
    SetCapture();
    if (m_bMonitorShown) {
        if (m_tip.m_hWnd) m_tip.UpdateTipText("", this);
    } else {
        m_list.m_bPressed = true;
        Invalidate();
    }
    CBaseCtrl::OnLButtonDown(nFlags, point);
}

void CmyFirstSection::OnLButtonUp(UINT nFlags, CPoint point) {
    ::ReleaseCapture();
    if (!m_bMonitorShown) {
        m_list.m_bPressed = false;
        m_list.OnLButtonUp(point.x, point.y);
        Invalidate();
    } else if (m_monitor.HitTest(point.x, point.y)) {
        Invalidate();
    }
    CBaseCtrl::OnLButtonUp(nFlags, point);
}

void CmyFirstSection::DrawContent(CDC* dc) {
    if (!dc) return;
    if (m_bMonitorShown) {
        m_pMonitorRect->UpdateRect();
        m_monitor.Draw(dc);
    } else {
        m_pListRect->UpdateRect();
        m_list.Draw(dc);
    }
}

int CmyFirstSection::Init() {
    ClearData();
    m_list.Reset();
    return 1;
}

void CmyFirstSection::show_industry_monitor(bool show) {
    m_bMonitorShown = show;
    if (m_combo.m_hWnd) m_combo.ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_hWnd) Invalidate();
}

CIndustryplotsApp& IndustryplotsApp() {
    static CIndustryplotsApp app;
    return app;
}
