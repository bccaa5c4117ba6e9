// The stock pool's file on the data server: a header of the trading date and whole 64-byte
// records of shares only, some selected on the trading date, one without a selection date, and
// every float date exact.
#include "tools/quotesim/PoolStocks.h"

#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace quotesim;

int32_t Le32(const std::string& s, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
float LeF(const std::string& s, size_t at) {
    float v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

TEST(PoolStocks, FileOfSharesWithExactDates) {
    Market market(5, 60);
    const uint32_t date = 20240105;
    const std::string file = BuildPoolStockFile(market, date);
    ASSERT_GE(file.size(), 8u);
    ASSERT_EQ((file.size() - 8) % 64, 0u);
    EXPECT_EQ(Le32(file, 0), static_cast<int32_t>(date));
    size_t today = 0, undated = 0;
    for (size_t at = 8; at < file.size(); at += 64) {
        const SimStock* s = market.Find(static_cast<uint32_t>(Le32(file, at)));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isIndex);
        const int32_t selected = Le32(file, at + 4);
        today += selected == static_cast<int32_t>(date);
        undated += selected == 0;
        for (size_t field : {20u, 28u}) {
            const float d = LeF(file, at + field);
            EXPECT_EQ(std::fmod(d, 2.0f), 0.0f) << "an odd date is no exact float";
            EXPECT_TRUE(d == 0.0f || (d >= 20231201.0f && d <= static_cast<float>(date))) << d;
        }
        const float longShort = LeF(file, at + 32);
        EXPECT_TRUE(longShort >= 1.0f && longShort <= 3.0f);
    }
    EXPECT_GT(today, 0u);
    EXPECT_EQ(undated, 1u);
}

}  // namespace
