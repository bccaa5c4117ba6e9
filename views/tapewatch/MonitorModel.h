#pragma once
// The market monitor's page without its window: the rules and the log of events (the market's
// move rules, src/datalink/MarketMoves.h),
// the kinds the user ticked (kept in config_custom.ini, section "市场监控", one key per kind with
// 1 or 0), the quotes of a push turned into the rules' input, and the texts and colours of the
// list's cells.

#include "src/datalink/MarketMoves.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <optional>
#include <vector>

class CStock;

namespace tapewatch {

// The monitor reads the market with the shared move rules.
using datalink::IsUpMove;
using datalink::kAllMoveKinds;
using datalink::KindBit;
using datalink::kLastVolumeField;
using datalink::kMoveKindCount;
using datalink::kPriceField;
using datalink::kRiseSpeedField;
using datalink::kTimeField;
using datalink::kVolumeField;
using datalink::MonitorThresholds;
using datalink::MoveEvent;
using datalink::MoveKind;
using datalink::MoveKindText;
using datalink::MoveLog;
using datalink::MoveRules;
using datalink::QuoteOf;
using datalink::SessionSeconds;
using datalink::StockQuote;

// The list's columns, left to right. The narrow list (the extended area's side column) leaves out
// the code and shows the time to the minute, so that its figures are never cut.
enum class MonitorColumn { Time, Minute, Code, Name, Kind, Figure };
const std::vector<MonitorColumn>& MonitorColumns(bool narrow);
const char* MonitorColumnTitle(MonitorColumn column);
// The widest text a column shows, to size it by.
const char* MonitorColumnSample(MonitorColumn column);

// The kinds ticked in the settings (all when none are written yet), and writing them.
uint32_t LoadTickedKinds();
void SaveTickedKinds(uint32_t kinds);

class MonitorModel {
public:
    explicit MonitorModel(MonitorThresholds thresholds = {});

    // One stock of a push; whether it made an event.
    bool Observe(const StockQuote& quote);
    // A new trading day: every stock is forgotten (its next push only sets its state again) and
    // the day before's events leave the list.
    void NewDay();
    void SetKinds(uint32_t kinds);
    uint32_t Kinds() const { return m_kinds; }
    // The events shown (ticked kinds, newest first), as the last Observe or SetKinds left them.
    const std::vector<MoveEvent>& Shown();
    // How many shown events came in on top of the list since the last call, or nothing when
    // the list changed otherwise since (the kinds, a new day).
    std::optional<int> TakeAddedOnTop();
    const MoveLog& Log() const { return m_log; }
    MoveRules& Rules() { return m_rules; }

    struct Cell {
        CString text;
        COLORREF colour;
    };
    // The text and colour of a shown event's cell (the stock's code and name from the table).
    static Cell CellOf(const MoveEvent& event, MonitorColumn column);
    // The figure of an event as the list shows it: "+2.35%", "11.06", "856手", "6.2倍".
    static CString FigureText(const MoveEvent& event);

private:
    MoveRules m_rules;
    MoveLog m_log;
    uint32_t m_kinds = kAllMoveKinds;
    std::vector<MoveEvent> m_shown;
    bool m_dirty = true;
    std::vector<MoveEvent> m_scratch;
    int m_addedOnTop = 0;
    bool m_reordered = true;
};

}  // namespace tapewatch
