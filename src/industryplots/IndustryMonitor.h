#pragma once
// CIndustryMonitor: the bar chart of the first-section panel. It holds monitor nodes (named groups
// of items) and draws the items of the current node as bars above or below a zero line, with a
// value axis on the left and the node's title written vertically beside it. A click on a bar
// selects its item and posts WM_USER + 1 (wParam = the item's key, lParam = 0) to the parent of
// the panel's window. It is not a window: the panel calls its drawing and hit test.
//
// CmyMonitor_rect: the monitor's layout. Its top band has no height, and its plot rectangle is
// inset 110 left, 10 top, 15 right and 20 bottom, shifted by an offset that keeps the zero line
// away from the plot's edges.

#include "src/industryplots/IndustryRecords.h"
#include "src/industryplots/NoTitleRect.h"

#include "platform/user/Msg.h"

#include <vector>

namespace industryplots {
// Posted to the parent of the panel's window when a bar is clicked (wParam: the item's key).
constexpr UINT kMonitorItemChosenMessage = WM_USER + 1;
}  // namespace industryplots

class CComboBox;
class CDC;

class CmyMonitor_rect : public CNoTitleRect {
public:
    // The offset that asks the next drawing to work the offset out.
    static constexpr int kOffsetPending = 10000;

    using CNoTitleRect::CNoTitleRect;

    CRect GetPlotRect(LPRECT rc) override;

    int m_nOffset = 0;
};

class CIndustryMonitor {
public:
    struct HitRecord {
        ST_Monitor_Item* item;
        RECT rect;
    };

    CIndustryMonitor(CmyMonitor_rect* layout, CComboBox* combo);
    CIndustryMonitor(const CIndustryMonitor&) = delete;
    CIndustryMonitor& operator=(const CIndustryMonitor&) = delete;

    // Replaces the nodes by a copy, sorts every node's items (largest first) and lists the node
    // names in the combo box (first one selected). No node is current afterwards.
    void set_monitor_data(std::vector<ST_Monitor_Node>& nodes);
    // In the first node of that name, the value of every item with that key.
    void modify_monitor_data(const char* name, int key, double value);
    // Sorts the items of every node of that name, largest first (stable); the current node's
    // scale follows.
    void sort_monitor_node(const char* name);
    // The first item of the current node with that key becomes the selected item.
    void monitor_select_cur_industry(int key);
    // Makes node `index` current (out of range: none).
    void SelectNode(int index);
    void Draw(CDC* dc);
    // Selects the bar under (x, y) and tells the panel's parent; whether a bar was hit.
    bool HitTest(int x, int y);

    // y pixel of a value on the current scale.
    double ValueToY(double value) const;

    MonitorAttr m_attr;

    const std::vector<ST_Monitor_Node>& Nodes() const { return m_nodes; }
    const ST_Monitor_Node* CurrentNode() const { return m_pCurrent; }
    const ST_Monitor_Item* SelectedItem() const { return m_pSelected; }
    const std::vector<HitRecord>& HitList() const { return m_hits; }
    double BottomValue() const { return m_dBottom; }
    double DivisionValue() const { return m_dDivision; }
    int Divisions() const { return m_nDivisions; }
    int ItemSlots() const { return m_nSlots; }

private:
    void ComputeScale();
    void SetAxesFrom(const CRect& plot);

    CmyMonitor_rect* m_pLayout;  // owned by the panel
    CComboBox* m_pCombo;         // owned by the panel
    ST_Monitor_Item* m_pSelected = nullptr;
    std::vector<ST_Monitor_Node> m_nodes;
    std::vector<HitRecord> m_hits;
    int m_nSlots = 1;
    double m_dXOrigin = 0, m_dXSpan = 0;
    bool m_bXForward = true;
    int m_nDivisions = 6;
    double m_dBottom = 0;
    double m_dDivision = 1.0;
    double m_dYOrigin = 0, m_dYSpan = 0;
    bool m_bYDown = false;
    ST_Monitor_Node* m_pCurrent = nullptr;
};
