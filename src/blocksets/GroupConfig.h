#pragma once
// The group settings of config_custom.ini beside the program: [板块配置] 自定义板块 (the class new
// groups go to by default), 自选板块 (the group last chosen in the add-to-group dialog) and
// [行业] 行业自选股维护 (the maintenance page's industry switch).

#include "src/appstate/GlobalState.h"

#include "platform/core/CString.h"

namespace blocksets {

constexpr const char* kGroupConfigSection = "板块配置";
constexpr const char* kDefaultClassKey = "自定义板块";
constexpr const char* kLastGroupKey = "自选板块";
constexpr const char* kIndustrySection = "行业";
constexpr const char* kIndustryMaintenanceKey = "行业自选股维护";

inline CString CustomConfigPath() {
    return CString(g_MyExePath) + "config_custom.ini";
}

}  // namespace blocksets
