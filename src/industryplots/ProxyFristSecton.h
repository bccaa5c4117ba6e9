#pragma once
// CProxy_FristSecton: the exported facade of the industry-monitor panel. Constructing it makes no
// panel; Create makes a new panel (destroying an earlier one with its data) and its window. The
// data calls do not redraw: only Init and show_industry_monitor invalidate the panel, otherwise
// the client invalidates the window it created. Without a panel every call does nothing, returns
// 0, or hands out one shared attribute record of the library (colours 0, no fonts).
//
// Facades cannot be copied or assigned: two facades must never destroy one panel.

#include "src/industryplots/IndustryRecords.h"

#include "platform/core/Geometry.h"

#include <vector>

class CWnd;
class CmyFirstSection;

class CProxy_FristSecton {
public:
    CProxy_FristSecton() = default;
    virtual ~CProxy_FristSecton();
    CProxy_FristSecton(const CProxy_FristSecton&) = delete;
    CProxy_FristSecton& operator=(const CProxy_FristSecton&) = delete;

    // A new panel and its window, a child of parent at rect with control id `id`; 1 when the
    // window was made.
    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();

    void set_monitor_data(std::vector<ST_Monitor_Node>& nodes);
    void modify_monitor_data(const char* name, int key, double value);
    void sort_monitor_node(const char* name);
    void monitor_select_cur_industry(int key);
    MonitorAttr& get_monitor_attr();

    void add_industry_info(const ST_IndustryInfo& info);
    void modify_industry_info(const char* name, double value);
    void modify_lastclose(const char* name, double value);
    void add_one_minute_data(const char* name, const ST_MinuteData& minute);
    void clear_industry_minute_data(const char* name);
    // Names of filter `index` (1..4 carry names; above 4 ignored).
    void set_filter_str(const char* a, const char* b, const char* c, int index);
    void check_functon_box(int index, bool checked);
    IndustryInfoAttr& get_industry_info_attr();

    void show_industry_monitor(bool show);

    CmyFirstSection* Panel() const { return m_pPanel; }

private:
    CmyFirstSection* m_pPanel = nullptr;  // owned
};
