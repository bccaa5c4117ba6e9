// The trade tape's sides: a trade's own side, else the last move's (its views are tested with
// the level-2 and metals panels that show it).
#include "src/quotepanels/TradeTapeModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quotepanels::tagBargainTick;

TEST(TradeSidesTest, AnUnchangedPriceContinuesTheLastMove) {
    auto ticks = [](std::initializer_list<int8_t> sides) {
        std::vector<tagBargainTick> out;
        for (int8_t s : sides) out.push_back({93000, 10.0f, 100, s, 1});
        return out;
    };
    struct Case {
        const char* name;
        std::vector<tagBargainTick> ticks;
        int from, to;
        std::vector<int8_t> shown;
    } cases[] = {
        {"own sides", ticks({1, -1, 1}), 0, 3, {1, -1, 1}},
        {"unchanged after a rise", ticks({1, 0, 0, -1, 0}), 0, 5, {1, 1, 1, -1, -1}},
        {"no move yet", ticks({0, 0, 1}), 0, 3, {0, 0, 1}},
        {"from the held range only", ticks({-1, 0, 0}), 1, 3, {0, 0}},
        {"a range past the end is cut", ticks({1, 0}), 0, 9, {1, 1}},
        {"an empty range", ticks({1}), 1, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(quotepanels::TradeSides(c.ticks, c.from, c.to), c.shown) << c.name;
}

}  // namespace
