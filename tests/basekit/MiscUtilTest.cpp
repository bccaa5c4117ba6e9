#include "src/basekit/MiscUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MiscUtilTest, FloatCompareTable) {
    struct Case {
        float a;
        float b;
        int expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 1.000009f, 1}, {1.0f, 1.00001f, 0}, {1.000009f, 1.0f, 1},  {1.00001f, 1.0f, 0},
        {0.0f, 0.0f, 1},      {-2.5f, -2.5f, 1},   {0.0f, -0.000009f, 1}, {nan, nan, 0},
        {nan, 1.0f, 0},       {1.0f, nan, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(util::FloatCompare(c.a, c.b), c.expected);
    }
}

TEST(MiscUtilTest, AsyncPlaySoundReturnsAtOnce) {
    util::AsyncPlaySound(nullptr, 3);                          // nothing happens
    util::AsyncPlaySound("definesys\\sound\\missing.wav", 0);  // plays nothing
    util::AsyncPlaySound("definesys\\sound\\missing.wav", 2);  // a missing file is skipped silently
    SUCCEED();
}

}  // namespace
