#pragma once
// CmyFirstSection: the one window of the industry-monitor library. It shows either the industry
// monitor with a combo box of monitor nodes (id 121) or the industry list (shown first), and
// routes the mouse, the combo box and a tooltip to whichever is shown.
//
// Messages: WM_CREATE (combo box, tooltip), WM_COMMAND (CBN_SELCHANGE of 121), WM_MOUSEMOVE,
// WM_LBUTTONDOWN, WM_LBUTTONUP, and those of CBaseCtrl. Posts to its parent: WM_USER + 1 (the key
// of the monitor item chosen) and, through the list, WM_USER + 2 (index and id of the industry).

#include "src/industryplots/IndustryInfo.h"
#include "src/industryplots/IndustryMonitor.h"
#include "src/valueplots/base/BaseCtrl.h"

#include "platform/afx/App.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/ToolTip.h"

class CmyFirstSection : public CBaseCtrl {
public:
    static constexpr UINT kComboId = 121;

    CmyFirstSection();
    ~CmyFirstSection() override;

    // Empties the list and invalidates; 1.
    int Init() override;
    // Shows the monitor (true) or the list (false).
    void show_industry_monitor(bool show);

    CIndustryMonitor& Monitor() { return m_monitor; }
    CIndustryInfo& List() { return m_list; }
    CComboBox& Combo() { return m_combo; }
    CToolTipCtrl& Tip() { return m_tip; }
    bool MonitorShown() const { return m_bMonitorShown; }

    // CBaseCtrl overrides
    void DrawContent(CDC* dc) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnComboSelChange();
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    CmyMonitor_rect* m_pMonitorRect;  // owned
    CIndustryInfo_rect* m_pListRect;  // owned
    bool m_bMonitorShown = false;
    CComboBox m_combo;
    CIndustryMonitor m_monitor;
    CIndustryInfo m_list;
    CToolTipCtrl m_tip;
};

// The library's application object. It holds nothing; it is made when a facade first creates a
// panel, after the program's own application object exists.
class CIndustryplotsApp : public CWinApp {
public:
    CIndustryplotsApp() : CWinApp(nullptr) {}
};

CIndustryplotsApp& IndustryplotsApp();
