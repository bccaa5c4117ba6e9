#pragma once
// The radars' settings, kept in the user's settings file (config_custom.ini of the program
// folder) and read when the radars are set up after the login:
//
//   [市场雷达]  打开=1         the market radar is on
//               监视=63        the alert kinds it watches (bit i: box i of its settings dialog)
//   [条件预警]  打开=1         the user alert is on
//               600000=1,1,14.5,0,0,0   a stock's conditions: kind, bits, the four thresholds
//
// Each radar's section is written whole, in one replacement of the file (the profile engine's
// atomic write), whenever what the user confirmed changes it. A line that does not read as a
// condition (a key that is no stock id, a count of numbers other than six, a number out of range)
// is left out with a debug trace; the others are kept.

#include "outside/sweepview/UserAlertRules.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sweepview {

// The most conditions the user alert keeps.
constexpr size_t kMaxConditions = 1000;

struct MarketRadarSettings {
    int on = 0;
    DWORD watched = 0x3F;
    bool operator==(const MarketRadarSettings&) const = default;
};

struct UserAlertSettings {
    int on = 0;
    std::vector<UserRadarCondition> conditions;
    bool operator==(const UserAlertSettings& other) const;
};

// The settings file (Windows-style path).
CString RadarSettingsFile();

MarketRadarSettings LoadMarketRadarSettings();
UserAlertSettings LoadUserAlertSettings();
// False (with a debug trace and the system's reason) when the file could not be written.
bool SaveMarketRadarSettings(const MarketRadarSettings& settings);
bool SaveUserAlertSettings(const UserAlertSettings& settings);

// One condition's line: the value written for it, and the condition read back from a key and
// value (std::nullopt for a line that does not read as one).
CString ConditionValue(const UserRadarCondition& condition);
std::optional<UserRadarCondition> ReadCondition(std::string_view key, std::string_view value);

}  // namespace sweepview
