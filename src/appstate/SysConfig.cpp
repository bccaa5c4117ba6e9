#include "src/appstate/SysConfig.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"

#include <cstdio>

SysConfig g_MySysConfig{};

namespace {

const char kSection[] = "系统参数配置";

// Editions whose scrolling information bar is always off.
bool HidesScrollBar(int edition) {
    return edition == 701 || edition == 702;
}

// One key of the section: its name, its default and where its value lives.
struct IntKey {
    const char* name;
    int SysConfig::*field;
    int defaultValue;
};
struct ByteKey {
    const char* name;
    int8_t SysConfig::*field;
    int defaultValue;
};

// Keys in the order of the record.
constexpr IntKey kIntKeys[] = {
    {"IsShowOLUpDownPrice", &SysConfig::IsShowOLUpDownPrice, 0},
    {"IsShowOLTradeChange", &SysConfig::IsShowOLTradeChange, 0},
    {"IsShowOLColorVol", &SysConfig::IsShowOLColorVol, 0},
    {"IsShowHisOftenTech", &SysConfig::IsShowHisOftenTech, 0},
    {"IsAutoConnectSvr", &SysConfig::IsAutoConnectSvr, 0},
    {"IsTableSelBlodBar", &SysConfig::IsTableSelBlodBar, 0},
    {"IsExitPopMsg", &SysConfig::IsExitPopMsg, 0},
    {"IsReceiveInfoPop", &SysConfig::IsReceiveInfoPop, 1},
    {"IsShowScrollBar", &SysConfig::IsShowScrollBar, 1},
    {"IsShowLeftNavigation", &SysConfig::IsShowLeftNavigation, 0},
    {"isShowNavKLine", &SysConfig::isShowNavKLine, 0},
    {"isRepaceVolMoney", &SysConfig::isRepaceVolMoney, 0},
    {"isNewFundMoney", &SysConfig::isNewFundMoney, 0},
};
constexpr ByteKey kByteKeys[] = {
    {"RefreshStatusTime", &SysConfig::RefreshStatusTime, 3},
    {"MulStockChartCount", &SysConfig::MulStockChartCount, 9},
};

void WriteKey(const CString& file, const char* name, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(kSection, name, text, file);
}

}  // namespace

namespace appstate {

SysConfig DefaultSysConfig() {
    SysConfig config{};
    for (const auto& key : kIntKeys) config.*key.field = key.defaultValue;
    for (const auto& key : kByteKeys) config.*key.field = static_cast<int8_t>(key.defaultValue);
    return config;
}

}  // namespace appstate

void g_MyLoadSysConfig() {
    const CString file = g_MyGetFilePath(FILE_CONFIG_SYS);
    SysConfig config{};
    for (const auto& key : kIntKeys) {
        config.*key.field =
            static_cast<int>(GetPrivateProfileInt(kSection, key.name, key.defaultValue, file));
    }
    for (const auto& key : kByteKeys) {
        // Only the low 8 bits are kept: a stored 300 loads as 44.
        config.*key.field =
            static_cast<int8_t>(GetPrivateProfileInt(kSection, key.name, key.defaultValue, file));
    }
    g_MySysConfig = config;
    g_UseNewFundMode = g_MySysConfig.isNewFundMoney;
    if (HidesScrollBar(g_MySysVerType)) g_MySysConfig.IsShowScrollBar = 0;
}

void g_MySaveSysConfig() {
    const CString file = g_MyGetFilePath(FILE_CONFIG_SYS);
    const SysConfig& c = g_MySysConfig;
    // The key order of a new file: as the record, but "IsReceiveInfoPop" before "IsExitPopMsg".
    WriteKey(file, "IsShowOLUpDownPrice", c.IsShowOLUpDownPrice);
    WriteKey(file, "IsShowOLTradeChange", c.IsShowOLTradeChange);
    WriteKey(file, "IsShowOLColorVol", c.IsShowOLColorVol);
    WriteKey(file, "IsShowHisOftenTech", c.IsShowHisOftenTech);
    WriteKey(file, "IsAutoConnectSvr", c.IsAutoConnectSvr);
    WriteKey(file, "IsTableSelBlodBar", c.IsTableSelBlodBar);
    WriteKey(file, "IsReceiveInfoPop", c.IsReceiveInfoPop);
    WriteKey(file, "IsExitPopMsg", c.IsExitPopMsg);
    WriteKey(file, "RefreshStatusTime", c.RefreshStatusTime);
    WriteKey(file, "MulStockChartCount", c.MulStockChartCount);
    WriteKey(file, "IsShowScrollBar", c.IsShowScrollBar);
    WriteKey(file, "IsShowLeftNavigation", c.IsShowLeftNavigation);
    WriteKey(file, "isShowNavKLine", c.isShowNavKLine);
    WriteKey(file, "isRepaceVolMoney", c.isRepaceVolMoney);
    WriteKey(file, "isNewFundMoney", c.isNewFundMoney);
}
