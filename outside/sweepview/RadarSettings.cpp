/*
 * Turns the radars' settings into text entries of a profile file and back. A save collects its
 * entries in one string and gives it to WriteSection, so what the section held before is replaced.
 * A load takes nothing on trust: switches become 0 or 1, the watch bits are masked, and a
 * condition line has to pass ReadCondition. ConditionValue and ReadCondition are the two halves of
 * one line format and have to change together. No settings are cached here, so a load reflects the
 * file at that moment.
 */
#include "outside/sweepview/RadarSettings.h"
#include "platform/core/Mbcs.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/core/Collections.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace sweepview {

namespace {

constexpr const char* kMarketSection = "市场雷达";
constexpr const char* kUserSection = "条件预警";
constexpr const char* kOnKey = "打开";
constexpr const char* kWatchedKey = "监视";
// Six bits, one per alert kind. It is both the default for a missing entry and the mask applied on
// load and on save.
constexpr DWORD kAllWatched = 0x3F;
// Thresholds are prices or per cents: anything larger is no threshold a person typed.
constexpr float kLargestThreshold = 1.0e6f;
constexpr LONG kLargestStockId = 99999999;

// A whole field read as a number of type T; std::nullopt unless every byte was taken.
template <class T>
std::optional<T> Number(std::string_view text) {
    // from_chars skips no blanks by itself, so they go first: " 14.5 " reads as 14.5, while
    // "14.5x" stops at the x and gives std::nullopt.
    text = platform::TrimBlanks(text);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void Trace(const char* what, std::string_view key) {
    std::string line = "sweepview: ";
    line += what;
    line += " ";
    line.append(key.data(), key.size());
    OutputDebugString(line.c_str());
}

bool WriteSection(const char* section, const std::string& entries) {
    const CString file = RadarSettingsFile();
    // Takes a list of NUL-ended entries and puts it in place of the section's old contents, so a
    // condition the user removed does not linger in the file.
    if (WritePrivateProfileSection(section, entries.c_str(), file.GetString())) return true;
    CString line;
    line.Format("sweepview: the settings could not be written to %s (error %lu)", file.GetString(),
                static_cast<unsigned long>(::GetLastError()));
    OutputDebugString(line.GetString());
    return false;
}

void AddEntry(std::string& entries, const char* key, const CString& value) {
    entries += key;
    entries += '=';
    entries += value.GetString();
    // The NUL ends this entry. After the last one, c_str() supplies the second NUL that
    // WritePrivateProfileSection takes as the end of the list.
    entries += '\0';
}

}  // namespace

bool UserAlertSettings::operator==(const UserAlertSettings& other) const {
    // The sizes are compared first, so index i is valid in both lists below. Order counts: the
    // same conditions in another order are not equal.
    if (on != other.on || conditions.size() != other.conditions.size()) return false;
    for (size_t i = 0; i < conditions.size(); ++i) {
        const UserRadarCondition& a = conditions[i];
        const UserRadarCondition& b = other.conditions[i];
        if (a.lStockID != b.lStockID || a.nKind != b.nKind || a.nBits != b.nBits) return false;
        for (int v = 0; v < 4; ++v)
            if (a.fValue[v] != b.fValue[v]) return false;
    }
    return true;
}

CString RadarSettingsFile() {
    // Joined without a separator, so g_MyExePath has to end with one.
    return CString(g_MyExePath) + "config_custom.ini";
}

MarketRadarSettings LoadMarketRadarSettings() {
    const CINIOperater ini(RadarSettingsFile());
    MarketRadarSettings s;
    // Any non-zero number becomes 1, so settings that mean the same also compare equal.
    s.on = ini.GetInt(kMarketSection, kOnKey, 0) != 0 ? 1 : 0;
    // The mask drops bits that stand for no alert kind: 255 in the file loads as 63.
    s.watched = static_cast<DWORD>(ini.GetInt(kMarketSection, kWatchedKey, static_cast<int>(kAllWatched))) &
                kAllWatched;
    return s;
}

UserAlertSettings LoadUserAlertSettings() {
    const CINIOperater ini(RadarSettingsFile());
    UserAlertSettings s;
    CStringArray keys, values;
    ini.GetKeysAndValues(kUserSection, keys, values);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        const std::string_view key = platform::TrimBlanks(keys[i].GetString());
        const std::string_view value = platform::TrimBlanks(values[i].GetString());
        // Tested before ReadCondition, which would refuse this key as no stock id and have it
        // traced as a bad line.
        if (key == kOnKey) {
            // Text that is no number counts as 0, which leaves the alert off.
            s.on = Number<int>(value).value_or(0) != 0 ? 1 : 0;
            continue;
        }
        const std::optional<UserRadarCondition> c = ReadCondition(key, value);
        if (!c) {
            Trace("an alert condition that does not read was left out:", key);
            continue;
        }
        bool known = false;
        for (const UserRadarCondition& held : s.conditions) known = known || held.lStockID == c->lStockID;
        if (known) continue;  // the first line of a stock holds
        // Checked after the duplicate test, so a repeated line of a stock already held does not
        // end the reading.
        if (s.conditions.size() >= kMaxConditions) {
            Trace("alert conditions beyond the most kept were left out from", key);
            break;
        }
        s.conditions.push_back(*c);
    }
    return s;
}

bool SaveMarketRadarSettings(const MarketRadarSettings& s) {
    std::string entries;
    AddEntry(entries, kOnKey, s.on ? "1" : "0");
    CString watched;
    watched.Format("%lu", static_cast<unsigned long>(s.watched & kAllWatched));
    AddEntry(entries, kWatchedKey, watched);
    return WriteSection(kMarketSection, entries);
}

bool SaveUserAlertSettings(const UserAlertSettings& s) {
    std::string entries;
    AddEntry(entries, kOnKey, s.on ? "1" : "0");
    size_t written = 0;
    for (const UserRadarCondition& c : s.conditions) {
        // Counts before it writes: with kMaxConditions at 1000, the entries numbered 0 to 999 go
        // out, the same limit the load keeps to.
        if (written++ >= kMaxConditions) break;
        char key[16];
        std::snprintf(key, sizeof key, "%ld", static_cast<long>(c.lStockID));
        AddEntry(entries, key, ConditionValue(c));
    }
    return WriteSection(kUserSection, entries);
}

CString ConditionValue(const UserRadarCondition& c) {
    // %.7g drops trailing zeros, so 14.5 is written as "14.5" and an unused threshold as "0"; the
    // largest one accepted still prints as 1000000, without an exponent.
    CString value;
    value.Format("%d,%d,%.7g,%.7g,%.7g,%.7g", static_cast<int>(c.nKind), c.nBits,
                 static_cast<double>(c.fValue[0]), static_cast<double>(c.fValue[1]),
                 static_cast<double>(c.fValue[2]), static_cast<double>(c.fValue[3]));
    return value;
}

std::optional<UserRadarCondition> ReadCondition(std::string_view key, std::string_view value) {
    const std::optional<long> id = Number<long>(key);
    if (!id || *id <= 0 || *id > kLargestStockId) return std::nullopt;
    std::string_view fields[6];
    size_t count = 0;
    // Cuts one field per pass; without a comma substr takes the rest and the loop ends. An empty
    // field is counted here and refused later by Number.
    while (count < 6) {
        const size_t comma = value.find(',');
        fields[count++] = value.substr(0, comma);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
        if (count == 6) return std::nullopt;  // a seventh field
    }
    if (count != 6) return std::nullopt;
    const std::optional<int> kind = Number<int>(fields[0]);
    const std::optional<int> bits = Number<int>(fields[1]);
    // A bit outside the six switches refuses the whole line: bits=3 contains 0x2, which is no
    // switch.
    if (!kind || *kind < 1 || *kind > 3 || !bits || (*bits & ~kAllAlertBits) != 0) return std::nullopt;
    UserRadarCondition c;
    c.lStockID = static_cast<LONG>(*id);
    c.nKind = static_cast<BYTE>(*kind);
    c.nBits = *bits;
    // Example: "1,17,14.5,0,0,0" has bits 0x11, but its second threshold is 0, so 0x10 is cleared
    // and the condition is kept with 0x1 alone.
    for (int i = 0; i < 4; ++i) {
        const std::optional<float> v = Number<float>(fields[2 + i]);
        // from_chars also reads "inf" and "nan". A NaN passes both range comparisons, so isfinite
        // is what stops it.
        if (!v || !std::isfinite(*v) || *v < 0 || *v > kLargestThreshold) return std::nullopt;
        c.fValue[i] = *v;
        // A threshold switch without a threshold is no condition, as the editor keeps it.
        if (*v <= 0) c.nBits &= ~kAlertBits[i];
    }
    return c;
}

}  // namespace sweepview
