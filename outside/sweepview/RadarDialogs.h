#pragma once
// The radars' setting dialogs, modal, from templates of "sweepview.dll" (the caller makes that
// library the resource module while they run):
//   CRadarSetDiaglog        the alert kinds the market radar watches (six check boxes);
//   CUserRadarSetDialog     the user alert's conditions, one line per stock, each one changed
//                           (修改, or a double-click: the alert editor) or removed (删除);
//   CUserRadarUpdataDialog  one stock's conditions: six switches, four thresholds and a kind.
// Each reads its values in OnInitDialog and gives them back on OK (data exchange).

#include "outside/sweepview/Radar.h"

#include "platform/afx/Dialog.h"

#include <vector>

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
constexpr UINT kIdNotices = 1041;         // the list window's grid
constexpr UINT kIdSettings = 1051;        // the list window's buttons: 设置, 打开/关闭, 清空
constexpr UINT kIdSwitch = 1052;
constexpr UINT kIdClear = 1053;
constexpr UINT kIdEdit = 1061;  // the condition list's 修改 and 删除
constexpr UINT kIdDelete = 1062;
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
    // Holds a copy of g_MypUserRadar's conditions; OK gives the edited copy back to it.
    explicit CUserRadarSetDialog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Changes the condition on the line through the alert editor (modal); removes it.
    void EditLine(int line);
    void DeleteLine(int line);

    std::vector<UserRadarCondition> m_conditions;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Fill();
};

class CUserRadarUpdataDialog : public CDialog {
public:
    CUserRadarUpdataDialog(LONG lStockID, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    // The editor preset from a stock's record: each switch on when its bit is set, each
    // threshold of a set bit, and the kind selection the record's kind - 1.
    void Preset(const UserRadarCondition& condition);
    // The editor's values into a record: a threshold bit set when its switch is on and its
    // threshold is greater than 0 (the threshold then taken), the two plain bits when their
    // switches are on, the kind the selection + 1; the thresholds of bits not set keep their
    // values.
    void ApplyTo(UserRadarCondition& condition) const;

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
