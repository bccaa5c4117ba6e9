#pragma once
// The industry statistics' table without a window: the industries ranked by the day's net
// inflow, each with its change and its leading stock (the member that rose most), and the
// texts and colours of its cells.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <vector>

namespace capflowbase {

struct MemberFigures {
    LONG id = 0;
    CString name;
    float change = 0;   // %
    bool held = false;  // the change came from the server
};

struct IndustryFigures {
    LONG id = 0;  // the industry's sector index
    CString name;
    float change = 0;     // the index's change, %
    float netInflow = 0;  // 万 yuan
    std::vector<MemberFigures> members;
};

struct IndustryRow {
    LONG id = 0;
    CString name;
    float change = 0;
    float netInflow = 0;
    LONG leaderId = 0;  // 0: no member with a change
    CString leaderName;
    float leaderChange = 0;

    bool operator==(const IndustryRow& other) const;
};

// The industries by net inflow, the largest first; equal inflows keep the order given, and an
// industry whose inflow is not a number (a damaged figure) comes after the others. The
// leader is the member with the largest change that the server gave (the first of equals).
std::vector<IndustryRow> RankIndustries(const std::vector<IndustryFigures>& industries);

// The columns: 行业, 涨幅%, 净流入, 领涨股, 领涨幅.
constexpr int kIndustryColumns = 5;
extern const char* const kIndustryTitles[kIndustryColumns];
// A cell's text and colour (overlaid: the industry is drawn over the chart).
struct IndustryCell {
    CString text;
    COLORREF colour = 0;
};
IndustryCell IndustryCellOf(const IndustryRow& row, int column, bool overlaid);

}  // namespace capflowbase
