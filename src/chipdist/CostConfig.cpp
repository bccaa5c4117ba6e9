/*
 * Loads and saves the chip distribution's settings, day counts and colours, as decimal text in an
 * ini file. One key table drives both directions, so reading and writing agree on sections and
 * names. A marker key decides whether a read takes the stored values or fills in the defaults and
 * writes them out at once.
 */
#include "src/chipdist/CostConfig.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace chipdist {

namespace {

constexpr const char* kFlagSection = "CONST_FLAG";
constexpr const char* kFlagKey = "FIRST_FLAG_NEW";
constexpr const char* kDaySection = "INDEX_DAY_CONFIG";
constexpr const char* kOtherSection = "INDEX_OTHER_CONFIG";

// Ties an ini key to the int32_t member it fills; a new row in the table is both read and written
// without further code.
struct Key {
    const char* section;
    const char* name;
    int32_t tagCostConfig::*field;
};

// The fourteen keys in the order they are written.
constexpr Key kKeys[] = {
    {kDaySection, "nDay1", &tagCostConfig::nDay1},
    {kDaySection, "colDay1", &tagCostConfig::colDay1},
    {kDaySection, "nDay2", &tagCostConfig::nDay2},
    {kDaySection, "colDay2", &tagCostConfig::colDay2},
    {kDaySection, "nDay3", &tagCostConfig::nDay3},
    {kDaySection, "colDay3", &tagCostConfig::colDay3},
    {kDaySection, "nDay4", &tagCostConfig::nDay4},
    {kDaySection, "colDay4", &tagCostConfig::colDay4},
    {kOtherSection, "colPriceCur", &tagCostConfig::colPriceCur},
    {kOtherSection, "col20pes", &tagCostConfig::col20pes},
    {kOtherSection, "col50pes", &tagCostConfig::col50pes},
    {kOtherSection, "col80pes", &tagCostConfig::col80pes},
    {kOtherSection, "colWin", &tagCostConfig::colWin},
    {kOtherSection, "colLost", &tagCostConfig::colLost},
};

// An integer read as text with an empty default: empty or missing gives fallback, anything
// else what atoi makes of it.
int32_t ReadInt(const char* path, const char* section, const char* key, int32_t fallback) {
    char text[64] = {};
    GetPrivateProfileString(section, key, "", text, sizeof text, path);
    // Text without a leading number is not empty, so it yields 0 from atoi, not fallback.
    if (text[0] == '\0') return fallback;
    return static_cast<int32_t>(std::atoi(text));
}

std::string Text(int32_t value) {
    // The longest int32_t, -2147483648, needs 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

}  // namespace

tagCostConfig CostConfigDefaults() {
    tagCostConfig c{};
    c.nDay1 = 100;
    c.colDay1 = static_cast<int32_t>(RGB(255, 0, 0));
    c.nDay2 = 50;
    // RGB puts red in the low byte: 255 + 128 * 256 + 128 * 65536 = 8421631 is the number stored.
    c.colDay2 = static_cast<int32_t>(RGB(255, 128, 128));
    c.nDay3 = 20;
    c.colDay3 = static_cast<int32_t>(RGB(255, 0, 128));
    c.nDay4 = 100;
    c.colDay4 = static_cast<int32_t>(RGB(0, 130, 130));
    c.colPriceCur = static_cast<int32_t>(RGB(128, 128, 225));
    c.col20pes = static_cast<int32_t>(RGB(230, 30, 30));
    c.col50pes = static_cast<int32_t>(RGB(230, 130, 110));
    c.col80pes = static_cast<int32_t>(RGB(0, 96, 192));
    // Taken from the palette as it is at this call; once written to the file, the colour no longer
    // follows it.
    c.colWin = static_cast<int32_t>(g_MyUiColor[9]);
    c.colLost = static_cast<int32_t>(g_MyUiColor[7]);
    return c;
}

CString CostConfigPath() {
    // No separator is added, so g_MyExePath must already end with one.
    return CString(g_MyExePath) + "config_cost.ini";
}

void ReadCostConfig(const char* path, tagCostConfig& config) {
    // A missing marker and a stored -1 look the same here; with any value other than 1 or -1,
    // config stays as the caller passed it.
    const int32_t flag = ReadInt(path, kFlagSection, kFlagKey, -1);
    if (flag == 1) {
        // A key absent from the file sets its field to -1, not to its default.
        for (const Key& k : kKeys) config.*k.field = ReadInt(path, k.section, k.name, -1);
    } else if (flag == -1) {
        config = CostConfigDefaults();
        WriteCostConfig(path, config);
    }
}

void WriteCostConfig(const char* path, const tagCostConfig& config) {
    // One rewrite of the file per section, not one per key: the file ends as after writing the
    // keys one by one, in the same order.
    platform::WritePrivateProfileKeys(kFlagSection, {{kFlagKey, Text(1)}}, path);
    for (const char* section : {kDaySection, kOtherSection}) {
        std::vector<platform::ProfileEntry> entries;
        for (const Key& k : kKeys)
            if (k.section == section) entries.emplace_back(k.name, Text(config.*k.field));
        platform::WritePrivateProfileKeys(section, entries, path);
    }
}

}  // namespace chipdist
