#pragma once
// What the terminal gives the period (K-line) charts at start-up: the floating value bar made
// with the main frame, the interval statistics dialog and the indicator usage-tips dialog; and
// the value bar's end at exit.

namespace mktdesk {

struct FrameParts;

// Installs the charts' dialogs and sets parts.makeValueBar.
void JoinPeriodCharts(FrameParts& parts);
// Deletes the value bar (its window first) and clears the pointers to it.
void DeleteValueBar();

}  // namespace mktdesk
