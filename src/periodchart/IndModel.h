#pragma once
// Indicator templates: saved pane layouts of the period chart in config_HisQuotes.ini.
//   [指标模板个数] 个数 = N
//   [指标模板j] (j = 0 .. N - 1) 名称, 绑定周期 (period code or -1), 当前窗口数,
//                                子图i指标名称, 子图i窗口高度 (i = 0 .. count - 1)
// Every reader stops at 个数; sections numbered N and above may stay in the file. Names are GBK.

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CHisQuotes;

// One template as the template manager keeps it (fixed size, zero-filled before use).
struct tagTechModeMng {
    int32_t nNumber;        // section number when read; the list row's item data holds it too
    char szName[64];        // at most 63 bytes
    int32_t nPeriod;        // 绑定周期
    int32_t nWndNum;        // 当前窗口数 (the manager keeps at most six panes)
    char szIndName[6][64];  // 子图%d指标名称
    int32_t nWndHeight[6];  // 子图%d窗口高度
    int32_t bUse;           // 1 for every record read
};

namespace periodchart {

constexpr int kMaxTemplatePanes = 6;

// 个数 of the file (0 when missing).
int TemplateCount();
// The names as the view lists them: sections 0 .. 个数 - 1 up to the first empty 名称.
std::vector<CString> TemplateNamesForView();
// 名称 of section j (empty when missing).
CString TemplateName(int j);
// Section j read whole; pane count and names cut to fit the record.
tagTechModeMng ReadTemplate(int j);
// The list's composition text of section j: period, then "主:" name " 副:" and name "," per pane.
CString TemplateComposition(int j);
// Writes rec as section j (name, period, count and the panes below the count); 个数 untouched.
void WriteTemplate(int j, const tagTechModeMng& rec);
void WriteTemplateCount(int count);
// Writes section j from the chart's panes now: name, period (-1 unbound), the pane count and,
// for each pane with an indicator, its name and height weight.
void WriteTemplateFromChart(const CHisQuotes& chart, int j, const CString& name, int period);

}  // namespace periodchart
