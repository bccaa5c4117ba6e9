/*
 * Forwards the client's calls to one owned panel: monitor data goes to its bar chart, industry
 * data to its list, and Init and the show switch to the panel itself. Create has to come first,
 * because until then the pointer is null and the data calls drop what they are given rather than
 * keep it for later.
 */
#include "src/industryplots/ProxyFristSecton.h"

#include "src/industryplots/FirstSection.h"

namespace {

// The window goes first, while the whole panel object still exists to handle its destroy messages.
// The pointer is taken by reference and nulled, so a second call does nothing.
void DestroyPanel(CmyFirstSection*& panel) {
    if (!panel) return;
    if (panel->m_hWnd) panel->DestroyWindow();
    delete panel;
    panel = nullptr;
}

}  // namespace

CProxy_FristSecton::~CProxy_FristSecton() {
    DestroyPanel(m_pPanel);
}

int CProxy_FristSecton::Create(CWnd* parent, CRect rect, UINT id) {
    IndustryplotsApp();
    // The old panel takes its attribute records with it, so references from get_monitor_attr or
    // get_industry_info_attr must be fetched again after this.
    DestroyPanel(m_pPanel);
    m_pPanel = new CmyFirstSection;
    return m_pPanel->Create(parent, rect, id);
}

int CProxy_FristSecton::Init() {
    return m_pPanel ? m_pPanel->Init() : 0;
}

void CProxy_FristSecton::set_monitor_data(std::vector<ST_Monitor_Node>& nodes) {
    if (m_pPanel) m_pPanel->Monitor().set_monitor_data(nodes);
}

void CProxy_FristSecton::modify_monitor_data(const char* name, int key, double value) {
    if (m_pPanel) m_pPanel->Monitor().modify_monitor_data(name, key, value);
}

void CProxy_FristSecton::sort_monitor_node(const char* name) {
    if (m_pPanel) m_pPanel->Monitor().sort_monitor_node(name);
}

void CProxy_FristSecton::monitor_select_cur_industry(int key) {
    if (m_pPanel) m_pPanel->Monitor().monitor_select_cur_industry(key);
}

MonitorAttr& CProxy_FristSecton::get_monitor_attr() {
    // Shared by the facades that have no panel; what is written here is not carried into a panel
    // made later.
    static MonitorAttr defaults;
    return m_pPanel ? m_pPanel->Monitor().m_attr : defaults;
}

void CProxy_FristSecton::add_industry_info(const ST_IndustryInfo& info) {
    if (m_pPanel) m_pPanel->List().add_industry_info(info);
}

void CProxy_FristSecton::modify_industry_info(const char* name, double value) {
    if (m_pPanel) m_pPanel->List().modify_industry_info(name, value);
}

void CProxy_FristSecton::modify_lastclose(const char* name, double value) {
    if (m_pPanel) m_pPanel->List().modify_lastclose(name, value);
}

void CProxy_FristSecton::add_one_minute_data(const char* name, const ST_MinuteData& minute) {
    if (m_pPanel) m_pPanel->List().add_one_minute_data(name, minute);
}

void CProxy_FristSecton::clear_industry_minute_data(const char* name) {
    if (m_pPanel) m_pPanel->List().clear_industry_minute_data(name);
}

void CProxy_FristSecton::set_filter_str(const char* a, const char* b, const char* c, int index) {
    if (m_pPanel) m_pPanel->List().set_filter_str(a, b, c, index);
}

void CProxy_FristSecton::check_functon_box(int index, bool checked) {
    if (m_pPanel) m_pPanel->List().check_functon_box(index, checked);
}

IndustryInfoAttr& CProxy_FristSecton::get_industry_info_attr() {
    static IndustryInfoAttr defaults;
    return m_pPanel ? m_pPanel->List().m_attr : defaults;
}

void CProxy_FristSecton::show_industry_monitor(bool show) {
    if (m_pPanel) m_pPanel->show_industry_monitor(show);
}
