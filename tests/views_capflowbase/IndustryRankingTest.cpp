// The industry statistics' table: industries by net inflow (outflows last, equal ones as the
// server gave them), the leader of each (the member that rose most among those with a
// price), and the cells' texts.
#include "views/capflowbase/IndustryRanking.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using capflowbase::IndustryFigures;
using capflowbase::MemberFigures;

IndustryFigures Industry(LONG id, const char* name, float change, float inflow,
                         std::vector<MemberFigures> members) {
    IndustryFigures f;
    f.id = id;
    f.name = name;
    f.change = change;
    f.netInflow = inflow;
    f.members = std::move(members);
    return f;
}

TEST(IndustryRanking, ByNetInflowWithTheirLeaders) {
    const std::vector<IndustryFigures> industries = {
        Industry(9393001, "银行", 0.5f, -1200,
                 {{600000, "浦发银行", 1.2f, true}, {600036, "招商银行", 2.5f, true}}),
        Industry(9393002, "证券", 1.5f, 3400,
                 {{600030, "中信证券", -0.4f, true}, {600837, "海通证券", -0.1f, true}}),
        // Equal inflows keep the server's order.
        Industry(9393003, "科技", -0.3f, 0,
                 {{600100, "同方科技", 3.0f, false}, {600101, "金山科技", 0.0f, true}}),
        Industry(9393004, "药业", 0.0f, 0, {}),
        Industry(9393005, "钢铁", -2.0f, -5000,
                 {{600005, "武钢钢铁", 4.5f, true}, {600006, "宝钢钢铁", 4.5f, true}}),
    };
    const auto rows = capflowbase::RankIndustries(industries);
    ASSERT_EQ(rows.size(), 5u);
    const LONG order[5] = {9393002, 9393003, 9393004, 9393001, 9393005};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rows[i].id, order[i]) << i;
    // The leader rose most, even when every member fell.
    EXPECT_EQ(rows[0].leaderId, 600837);
    EXPECT_FLOAT_EQ(rows[0].leaderChange, -0.1f);
    // A member without a price from the server is no leader, however high its stale change.
    EXPECT_EQ(rows[1].leaderId, 600101);
    // An industry without members has none.
    EXPECT_EQ(rows[2].leaderId, 0);
    EXPECT_EQ(rows[3].leaderId, 600036);
    // Of two equal rises the first member leads.
    EXPECT_EQ(rows[4].leaderId, 600005);
}

// An inflow the server gave as no number goes last; the others keep their order around it.
TEST(IndustryRanking, AnInflowThatIsNoNumberGoesLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<IndustryFigures> industries;
    const float inflows[] = {100, nan, 300, 200, nan, 50, 400, 250};
    for (size_t i = 0; i < std::size(inflows); ++i)
        industries.push_back(Industry(static_cast<LONG>(9393001 + i), "行业", 0, inflows[i], {}));
    std::vector<LONG> order;
    for (const capflowbase::IndustryRow& row : capflowbase::RankIndustries(industries))
        order.push_back(row.id);
    EXPECT_EQ(order,
              (std::vector<LONG>{9393007, 9393003, 9393008, 9393004, 9393001, 9393006, 9393002, 9393005}));
}

TEST(IndustryRanking, CellTexts) {
    const auto rows = capflowbase::RankIndustries(
        {Industry(9393001, "银行", 1.234f, -12345.6f, {{600036, "招商银行", 10.0f, true}}),
         Industry(9393002, "药业", -0.5f, 250000, {})});
    struct Case {
        size_t row;
        int column;
        const char* text;
    } cases[] = {
        {0, 0, "药业"}, {0, 1, "-0.50"}, {0, 2, "25.00亿"}, {0, 3, "-"},        {0, 4, "-"},
        {1, 0, "银行"}, {1, 1, "+1.23"}, {1, 2, "-1.23亿"}, {1, 3, "招商银行"}, {1, 4, "+10.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(capflowbase::IndustryCellOf(rows[c.row], c.column, false).text.GetString()),
                  c.text)
            << c.row << "," << c.column;
    // An industry drawn over the chart is named in another colour than the others.
    g_MyGetDefaultUiColor(g_MyUiColor);
    EXPECT_NE(capflowbase::IndustryCellOf(rows[1], 0, true).colour,
              capflowbase::IndustryCellOf(rows[1], 0, false).colour);
}

}  // namespace
