/*
 * Turns the figures of each industry into a table row with its leading member, sorts the rows, and
 * gives each cell its text and colour. RankIndustries copies what it needs into the rows, so
 * IndustryCellOf can later format a cell from its row alone.
 */
#include "views/capflowbase/IndustryRanking.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"

#include "platform/core/NumberOrder.h"

#include <algorithm>
#include <cmath>

namespace capflowbase {

// The case numbers in IndustryCellOf follow this order, so the two must change together.
const char* const kIndustryTitles[kIndustryColumns] = {"行业", "涨幅%", "净流入", "领涨股", "领涨幅"};

bool IndustryRow::operator==(const IndustryRow& o) const {
    return id == o.id && name == o.name && change == o.change && netInflow == o.netInflow &&
           leaderId == o.leaderId && leaderName == o.leaderName && leaderChange == o.leaderChange;
}

std::vector<IndustryRow> RankIndustries(const std::vector<IndustryFigures>& industries) {
    std::vector<IndustryRow> rows;
    rows.reserve(industries.size());
    for (const IndustryFigures& f : industries) {
        IndustryRow row;
        row.id = f.id;
        row.name = f.name;
        row.change = f.change;
        row.netInflow = f.netInflow;
        // The strict > keeps the first of equal members. With no usable change the pointer stays
        // null and the row keeps leader id 0, which IndustryCellOf shows as dashes.
        const MemberFigures* leader = nullptr;
        for (const MemberFigures& m : f.members)
            if (m.held && std::isfinite(m.change) && (!leader || m.change > leader->change)) leader = &m;
        if (leader) {
            row.leaderId = leader->id;
            row.leaderName = leader->name;
            row.leaderChange = leader->change;
        }
        rows.push_back(row);
    }
    // The comparison has to place NaN itself: a plain > would not give the consistent order that
    // the sort requires. Inflows 120, NaN, 350 come out as 350, 120, NaN.
    std::stable_sort(rows.begin(), rows.end(), [](const IndustryRow& a, const IndustryRow& b) {
        return platform::DescendingNanLast(a.netInflow, b.netInflow);
    });
    return rows;
}

namespace {

// Only a rise needs an explicit sign: 1.5 gives +1.50, 0 gives 0.00 and -2.3 gives -2.30.
CString Percent(float v) {
    CString text;
    text.Format(v > 0 ? "+%.2f" : "%.2f", static_cast<double>(v));
    return text;
}

}  // namespace

IndustryCell IndustryCellOf(const IndustryRow& row, int column, bool overlaid) {
    IndustryCell cell;
    switch (column) {
        case 0:
            cell.text = row.name;
            cell.colour = overlaid ? TitleColour() : shellhost::NameColour();
            break;
        case 1:
            cell.text = Percent(row.change);
            cell.colour = SignColour(row.change);
            break;
        case 2:
            // The inflow comes in 万 yuan.
            cell.text = g_MyformatAmount(row.netInflow * 10000.0f);
            cell.colour = SignColour(row.netInflow);
            break;
        case 3:
            cell.text = row.leaderId ? row.leaderName : CString("-");
            cell.colour = shellhost::NameColour();
            break;
        case 4:
            cell.text = row.leaderId ? Percent(row.leaderChange) : CString("-");
            cell.colour = row.leaderId ? SignColour(row.leaderChange) : LabelColour();
            break;
        default:
            break;
    }
    return cell;
}

}  // namespace capflowbase
