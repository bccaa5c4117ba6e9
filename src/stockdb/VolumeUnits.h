#pragma once
// The unit a chart carries a security's volumes in, and the precious-metals server's volumes put
// into it.
//
// Charts keep volumes as the quote server sends them: shares, unless the security counts in
// lots (an index, a Hong Kong stock, a Shanghai bond or warrant), a bond in tens. Every reader
// of a chart's volumes - the volume panes and their axes, the read-outs and tips, the interval
// statistics, the volume indicator - divides them back into lots by those rules. The
// precious-metals server counts a contract's volumes in lots and its amounts as lots x price,
// as the contract's quote does; its volumes are multiplied by LotsToBarVolume on their way into
// a chart, its amounts are kept as they stand (an amount over a contract's chart volume is a
// price once the volume is divided back by the factor).

#include "platform/core/WinDef.h"

// The factor that puts a volume of the precious-metals server into the chart's unit of the
// security: 100 for a contract (it counts in shares by the rules above), 1 for an unknown id.
float LotsToBarVolume(LONG stockId);
