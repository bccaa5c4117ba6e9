// A placeholder page's record over a long session: every push reaches it, so it keeps only the
// latest calls, in order, and its memory stays bounded.
#include "src/panelbase/PlaceholderPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(PlaceholderRecord, KeepsTheLatestCallsInOrderAndStaysBounded) {
    constexpr size_t kept = CPlaceholderPage::kKeptCalls;
    for (size_t calls : {size_t{5}, kept, kept + 1, 2 * kept - 1, 2 * kept, 2 * kept + 1, size_t{200000}}) {
        CPlaceholderPage page(7, "CSomeView", "some page");
        size_t most = 0;
        for (size_t i = 0; i < calls; ++i) {
            page.SetStockID(static_cast<LONG>(i));
            most = std::max(most, page.Calls().size());
        }
        const std::vector<std::string>& record = page.Calls();
        EXPECT_LE(most, 2 * kept) << calls;
        ASSERT_GE(record.size(), std::min(calls, kept)) << calls;
        // The kept records are the latest, oldest first, none missing in between.
        for (size_t i = 0; i < record.size(); ++i)
            ASSERT_EQ(record[i], "SetStockID " + std::to_string(calls - record.size() + i))
                << calls << " at " << i;
        EXPECT_EQ(page.CountCalls("SetStockID " + std::to_string(calls - 1)), 1) << calls;
    }
}

}  // namespace
