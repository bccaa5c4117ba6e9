/*
 * Turns quotes into logged market moves and supplies the list's rows, cell texts and colours, with
 * no window of its own. Observe passes a quote to the rules and logs what they report; Shown then
 * filters the log by the ticked kinds, rebuilding its cached list only when something changed.
 * TakeAddedOnTop tells the view whether the change since its last call was purely new rows on top
 * or needs a full redraw. The ticked kinds are loaded from and saved to an ini file through free
 * functions, separately from the model.
 */
#include "views/tapewatch/MonitorModel.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cstdio>

namespace tapewatch {

namespace {

constexpr const char* kSettingsFile = "config_custom.ini";
constexpr const char* kSettingsSection = "市场监控";

constexpr MoveKind kAllKinds[kMoveKindCount] = {
    MoveKind::RapidRise, MoveKind::RapidFall,     MoveKind::LimitUp,
    MoveKind::LimitDown, MoveKind::LimitUpOpened, MoveKind::LimitDownOpened,
    MoveKind::BigBuy,    MoveKind::BigSell,       MoveKind::VolumeSurge,
};

CINIOperater Settings() {
    return CINIOperater(CString(g_MyExePath) + kSettingsFile);
}

}  // namespace

// The order here is also the grid's column order: the page turns a column index back into a
// MonitorColumn through the same vector, so both uses must pass the same narrow value.
const std::vector<MonitorColumn>& MonitorColumns(bool narrow) {
    static const std::vector<MonitorColumn> wide = {MonitorColumn::Time, MonitorColumn::Code,
                                                    MonitorColumn::Name, MonitorColumn::Kind,
                                                    MonitorColumn::Figure};
    static const std::vector<MonitorColumn> slim = {MonitorColumn::Minute, MonitorColumn::Name,
                                                    MonitorColumn::Kind, MonitorColumn::Figure};
    return narrow ? slim : wide;
}

const char* MonitorColumnTitle(MonitorColumn column) {
    switch (column) {
        case MonitorColumn::Time:
        case MonitorColumn::Minute:
            return "时间";
        case MonitorColumn::Code:
            return "代码";
        case MonitorColumn::Name:
            return "名称";
        case MonitorColumn::Kind:
            return "异动类型";
        case MonitorColumn::Figure:
            return "数值";
    }
    return "";
}

const char* MonitorColumnSample(MonitorColumn column) {
    switch (column) {
        case MonitorColumn::Time:
            return "00:00:00";
        case MonitorColumn::Minute:
            return "00:00";
        case MonitorColumn::Code:
            return "000000";
        case MonitorColumn::Name:
        case MonitorColumn::Kind:
            return "国国国国";
        case MonitorColumn::Figure:
            return "+10.00%";
    }
    return "";
}

uint32_t LoadTickedKinds() {
    const CINIOperater ini = Settings();
    uint32_t kinds = 0;
    // A key that is not in the file reads as 1, so a kind is unticked only by an explicit 0.
    for (MoveKind kind : kAllKinds)
        if (ini.GetInt(kSettingsSection, MoveKindText(kind), 1) != 0) kinds |= KindBit(kind);
    return kinds;
}

void SaveTickedKinds(uint32_t kinds) {
    std::vector<std::pair<CString, int>> entries;
    // Unticked kinds are written as 0 rather than left out, because a missing key would load as
    // ticked.
    for (MoveKind kind : kAllKinds) entries.emplace_back(MoveKindText(kind), (kinds & KindBit(kind)) ? 1 : 0);
    Settings().WriteInts(kSettingsSection, entries);
}

MonitorModel::MonitorModel(MonitorThresholds thresholds) : m_rules(thresholds) {}

// Events of unticked kinds are logged too, so ticking a kind later brings back its earlier events.
// Only ticked ones count as added on top, since only they become rows. The return value covers
// both, so true does not mean that the shown list grew.
bool MonitorModel::Observe(const StockQuote& quote) {
    m_scratch.clear();
    m_rules.Observe(quote, m_scratch);
    for (const MoveEvent& event : m_scratch) {
        m_log.Add(event);
        if (m_kinds & KindBit(event.kind)) ++m_addedOnTop;
    }
    if (!m_scratch.empty()) m_dirty = true;
    return !m_scratch.empty();
}

void MonitorModel::NewDay() {
    m_rules.Reset();
    m_log.Clear();
    m_dirty = true;
    // Marks the change as more than an addition, so the next TakeAddedOnTop returns nothing and
    // the view redraws in full.
    m_reordered = true;
}

void MonitorModel::SetKinds(uint32_t kinds) {
    kinds &= kAllMoveKinds;
    // An unchanged set keeps the cached list and lets the view go on treating new events as plain
    // additions.
    if (kinds == m_kinds) return;
    m_kinds = kinds;
    m_dirty = true;
    m_reordered = true;
}

// The returned reference is to the cached list, whose contents are replaced by the first call
// after a change; do not hold rows from it across Observe, NewDay or SetKinds.
const std::vector<MoveEvent>& MonitorModel::Shown() {
    if (m_dirty) {
        m_shown = m_log.Shown(m_kinds);
        m_dirty = false;
    }
    return m_shown;
}

// Reading clears both the count and the flag. Three ticked events since the last call give 3; the
// same three together with a change of kinds give nothing, and the count is dropped.
std::optional<int> MonitorModel::TakeAddedOnTop() {
    const std::optional<int> added = m_reordered ? std::nullopt : std::optional<int>(m_addedOnTop);
    m_addedOnTop = 0;
    m_reordered = false;
    return added;
}

CString MonitorModel::FigureText(const MoveEvent& e) {
    return datalink::MoveFigureText(e);
}

MonitorModel::Cell MonitorModel::CellOf(const MoveEvent& e, MonitorColumn column) {
    const COLORREF move = IsUpMove(e.kind) ? g_MyUiColor[3] : g_MyUiColor[4];
    const CStock* stock = g_MyGetStock(e.stockId);
    switch (column) {
        case MonitorColumn::Time: {
            char text[16];
            // The time is a decimal HHMMSS number: 93005 gives 9, 30 and 5, shown as 09:30:05.
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", e.time / 10000 % 100, e.time / 100 % 100,
                          e.time % 100);
            return {text, g_MyUiColor[7]};
        }
        case MonitorColumn::Minute: {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", e.time / 10000 % 100, e.time / 100 % 100);
            return {text, g_MyUiColor[7]};
        }
        case MonitorColumn::Code:
            return {stock ? stock->GetString() : CString(), g_MyUiColor[14]};
        case MonitorColumn::Name:
            return {stock ? stock->GetName() : CString(), g_MyUiColor[14]};
        case MonitorColumn::Kind:
            return {MoveKindText(e.kind), move};
        case MonitorColumn::Figure:
            return {FigureText(e), move};
    }
    return {CString(), g_MyUiColor[8]};
}

}  // namespace tapewatch
