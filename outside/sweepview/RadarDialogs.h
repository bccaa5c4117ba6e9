#pragma once
// The radars' setting dialogs, modal, from templates of "sweepview.dll" (the caller makes that
// library the resource module while they run):
//   CRadarSetDiaglog        the alert kinds the market radar watches (six check boxes);
//   CUserRadarSetDialog     the list of the user alert's conditions, one line per stock;
//   CUserRadarUpdataDialog  one stock's conditions: six switches, four thresholds and a kind.
// Each reads its values in OnInitDialog and gives them back on OK (data exchange).

#include "outside/sweepview/Radar.h"

#include "platform/afx/Dialog.h"

namespace sweepview {
constexpr UINT kRadarDialog = 6001;
constexpr UINT kRadarSetDialog = 6002;
constexpr UINT kUserRadarSetDialog = 6003;
constexpr UINT kUserRadarUpdataDialog = 6004;
// Registers the templates in "sweepview.dll" (once; the dialogs' constructors do it).
void RegisterTemplates();
// Control ids.
constexpr UINT kIdSwitchFirst = 1001;     // six check boxes, 1001..1006
constexpr UINT kIdThresholdFirst = 1011;  // four edits, 1011..1014
constexpr UINT kIdKind = 1021;            // drop-down list of condition kinds
constexpr UINT kIdList = 1031;            // list box
}  // namespace sweepview

class CRadarSetDiaglog : public CDialog {
public:
    explicit CRadarSetDiaglog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_bKind[6] = {};  // the watched kinds; OK stores them in g_MypRadar's pending settings
};

class CUserRadarSetDialog : public CDialog {
public:
    explicit CUserRadarSetDialog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
};

class CUserRadarUpdataDialog : public CDialog {
public:
    CUserRadarUpdataDialog(LONG lStockID, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    LONG m_lStockID;
    int m_bSwitch[6] = {};
    float m_fValue[4] = {};
    int m_nKind = 0;  // the selection of the kind list, from 0

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The kinds of the kind list, in order.
namespace sweepview {
constexpr const char* kConditionKinds[] = {"价格预警", "涨跌幅预警", "成交量预警"};
}
