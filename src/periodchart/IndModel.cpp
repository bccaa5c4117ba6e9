#include "src/periodchart/IndModel.h"

#include "src/periodchart/HisQuotes.h"

#include "src/appstate/INIOperater.h"
#include "src/panelbase/Module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace periodchart {

namespace {

constexpr const char* kCountSection = "指标模板个数";
constexpr const char* kCountKey = "个数";
constexpr const char* kNameKey = "名称";
constexpr const char* kPeriodKey = "绑定周期";
constexpr const char* kPaneCountKey = "当前窗口数";
constexpr int kProfileBuffer = 260;  // the readers' buffer: longer texts are cut

CString Section(int j) {
    CString s;
    s.Format("指标模板%d", j);
    return s;
}
CString PaneNameKey(int i) {
    CString s;
    s.Format("子图%d指标名称", i);
    return s;
}
CString PaneWeightKey(int i) {
    CString s;
    s.Format("子图%d窗口高度", i);
    return s;
}

// A value as the fixed buffer of the readers holds it.
CString Cut(const CString& text, int size) {
    if (text.GetLength() < size) return text;
    std::vector<char> buffer(static_cast<size_t>(size));
    panelbase::SafeStrCopy(buffer.data(), size, text.GetString());
    return CString(buffer.data());
}

const char* PeriodText(int period) {
    switch (period) {
        case 1:
            return "周期:日线 ";
        case 2:
            return "周期:周线 ";
        case 3:
            return "周期:月线 ";
        case 4:
            return "周期:季线";
        case 5:
            return "周期:年线 ";
        case 6:
            return "周期:1分钟线 ";
        case 7:
            return "周期:5分钟线 ";
        case 8:
            return "周期:15分钟线 ";
        case 9:
            return "周期:30分钟线 ";
        case 10:
            return "周期:60分钟线 ";
        default:
            return "";
    }
}

CINIOperater File() {
    return CINIOperater(SettingsFilePath());
}

}  // namespace

int TemplateCount() {
    return std::atoi(File().GetString(kCountSection, kCountKey, "0").GetString());
}

std::vector<CString> TemplateNamesForView() {
    std::vector<CString> names;
    const CINIOperater ini = File();
    const int count = TemplateCount();
    for (int j = 0; j < count; ++j) {
        const CString name = Cut(ini.GetString(Section(j), kNameKey, ""), kProfileBuffer);
        if (name.IsEmpty()) break;
        names.push_back(name);
    }
    return names;
}

CString TemplateName(int j) {
    return File().GetString(Section(j), kNameKey, "");
}

tagTechModeMng ReadTemplate(int j) {
    tagTechModeMng rec;
    std::memset(&rec, 0, sizeof rec);
    const CINIOperater ini = File();
    const CString section = Section(j);
    rec.nNumber = j;
    panelbase::SafeStrCopy(rec.szName, sizeof rec.szName, ini.GetString(section, kNameKey, "").GetString());
    rec.nPeriod = ini.GetInt(section, kPeriodKey, -1);
    // A stored count above six does not fit the record; the chart never applies more anyway.
    rec.nWndNum = std::min(ini.GetInt(section, kPaneCountKey, 0), kMaxTemplatePanes);
    for (int i = 0; i < rec.nWndNum; ++i) {
        panelbase::SafeStrCopy(rec.szIndName[i], sizeof rec.szIndName[i],
                               ini.GetString(section, PaneNameKey(i), "MACD").GetString());
        rec.nWndHeight[i] = ini.GetInt(section, PaneWeightKey(i), 0);
    }
    rec.bUse = 1;
    return rec;
}

CString TemplateComposition(int j) {
    const CINIOperater ini = File();
    const CString section = Section(j);
    CString text = PeriodText(ini.GetInt(section, kPeriodKey, -1));
    const int panes = ini.GetInt(section, kPaneCountKey, 0);
    for (int p = 0; p < panes; ++p) {
        const CString name = ini.GetString(section, PaneNameKey(p), "MACD");
        if (p == 0)
            text += "主:" + name + " 副:";
        else
            text += name + ",";
    }
    return text;
}

void WriteTemplate(int j, const tagTechModeMng& rec) {
    const CINIOperater ini = File();
    const CString section = Section(j);
    ini.WriteString(section, kNameKey, CString(rec.szName, static_cast<int>(strnlen(rec.szName, 63))));
    ini.WriteInt(section, kPeriodKey, rec.nPeriod);
    const int panes = std::clamp(rec.nWndNum, 0, kMaxTemplatePanes);
    ini.WriteInt(section, kPaneCountKey, panes);
    for (int i = 0; i < panes; ++i) {
        ini.WriteString(section, PaneNameKey(i),
                        CString(rec.szIndName[i], static_cast<int>(strnlen(rec.szIndName[i], 63))));
        ini.WriteInt(section, PaneWeightKey(i), rec.nWndHeight[i]);
    }
}

void WriteTemplateCount(int count) {
    File().WriteInt(kCountSection, kCountKey, count);
}

void WriteTemplateFromChart(const CHisQuotes& chart, int j, const CString& name, int period) {
    const CINIOperater ini = File();
    const CString section = Section(j);
    ini.WriteString(section, kNameKey, name);
    ini.WriteInt(section, kPeriodKey, period);
    const int panes = static_cast<int>(chart.m_arrChart.GetSize());
    ini.WriteInt(section, kPaneCountKey, panes);
    for (int i = 0; i < panes; ++i) {
        const CHisChartModule* pane = chart.Pane(i);
        if (!pane || !pane->m_pInd) continue;  // older values under its number stay
        ini.WriteString(section, PaneNameKey(i), pane->m_strIndName);
        ini.WriteInt(section, PaneWeightKey(i), pane->m_nHeight);
    }
}

}  // namespace periodchart
