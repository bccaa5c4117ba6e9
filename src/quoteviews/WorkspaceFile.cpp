#include "src/quoteviews/WorkspaceFile.h"

#include "src/quoteviews/LayoutTree.h"

#include "platform/core/Process.h"
#include "platform/core/Profile.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace quoteviews {

namespace {

constexpr const char* kWorkspace = "WORKSPACE";

std::string ReadKey(const char* section, const char* key, const char* fallback, const char* path) {
    char value[64] = {};
    GetPrivateProfileString(section, key, fallback, value, sizeof(value), path);
    return value;
}

}  // namespace

float ReadSplitRatio(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value) || value < 0.0 || value > 1.0) return 0.5f;
    return static_cast<float>(value);
}

std::optional<WorkspaceFile> ReadWorkspaceFile(const char* path) {
    if (!path) return std::nullopt;
    const int slots = std::atoi(ReadKey(kWorkspace, "UNITS", "", path).c_str());
    if (slots <= 0 || slots > kMaxLayoutSlots) {
        if (slots > kMaxLayoutSlots)
            TRACE("quoteviews: workspace %s announces %d units, not loaded\n", path, slots);
        return std::nullopt;
    }
    WorkspaceFile file;
    const std::string stocks = ReadKey(kWorkspace, "Stocks", "", path);
    if (!stocks.empty()) file.stocks = std::atoi(stocks.c_str());
    try {
        file.units.assign(static_cast<size_t>(slots), WorkspaceUnit{});
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (int i = 0; i < slots; ++i) {
        const std::string section = "UNIT" + std::to_string(i);
        const std::string chart = ReadKey(section.c_str(), "CHARTTYPE", "", path);
        if (chart.empty()) continue;
        // A unit lives only under a parent that splits: anything else would be an orphan.
        if (i > 0) {
            const WorkspaceUnit& parent = file.units[static_cast<size_t>((i - 1) / 2)];
            if (!parent.present || !parent.Splits()) {
                TRACE("quoteviews: workspace %s unit %d has no splitting parent\n", path, i);
                continue;
            }
        }
        WorkspaceUnit& unit = file.units[static_cast<size_t>(i)];
        unit.present = true;
        unit.chartType = static_cast<uint32_t>(std::atoi(chart.c_str()));
        unit.moduleId = std::atoi(ReadKey(section.c_str(), "ModuleID", "1", path).c_str());
        unit.direction = std::atoi(ReadKey(section.c_str(), "SPLIT_HORIZ", "-1", path).c_str());
        if (unit.Splits()) {
            // An inner unit holds no pane.
            unit.ratio = ReadSplitRatio(ReadKey(section.c_str(), "SPLIT_RATIO", "0.5", path));
            unit.chartType = 0;
            continue;
        }
        unit.direction = -1;
        unit.stockText = ReadKey(section.c_str(), "StockID", "", path);
    }
    return file;
}

}  // namespace quoteviews
