// The information mine's news databases: the trading date's items come out as the market clock
// passes their publication times, the earlier days' items are always there.
#include "tools/quotesim/HotNews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quotesim;

TEST(HotNews, TheDaysItemsComeOutWithTheClock) {
    const struct {
        uint32_t clock;  // hhmmss
        std::vector<std::string> today;
    } cases[] = {
        {92500, {}},  // before the opening
        {93511, {}},
        {93512, {"600000 盘中异动"}},  // to the second
        {104000, {"600000 盘中异动"}},
        {130500, {"600000 盘中异动", "600000 公告：重大合同"}},
        {kWholeDay, {"600000 盘中异动", "600000 公告：重大合同"}},
    };
    for (const auto& c : cases) {
        const std::vector<HotNewsRow> rows = HotNewsRows("600000", 20240105, c.clock);
        ASSERT_EQ(rows.size(), 3 + c.today.size()) << c.clock;
        std::vector<std::string> today;
        for (const HotNewsRow& r : rows) {
            if (r.when.rfind("2024-01-05 ", 0) == 0) today.push_back(r.title);
        }
        EXPECT_EQ(today, c.today) << c.clock;
        // The earlier days, a month, a week and a day back.
        EXPECT_EQ(rows[0].when, "2023-12-06 15:30") << c.clock;
        EXPECT_EQ(rows[2].when, "2024-01-04 19:00") << c.clock;
    }
    // The publication moments in Shanghai time: 2024-01-05 09:35:12 and 13:05:00.
    const std::vector<HotNewsRow> all = HotNewsRows("600000", 20240105);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3].when, "2024-01-05 09:35:12");
    EXPECT_EQ(all[3].published, 1704418512);
    EXPECT_EQ(all[4].published, 1704431100);
}

}  // namespace
