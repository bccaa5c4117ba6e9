// The value axis (value to pixel and back, ticks, the guarded setters) and the text buffer.

#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueAxis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ValueAxis, MapsBothWaysForwardAndBackward) {
    struct Case {
        const char* name;
        ValueAxis axis;
        double value;
        double pixel;
    } cases[] = {
        // 6 intervals of 2 from 10 over 300 pixels from x 65: 10 -> 65, 22 -> 365.
        {"forward start", {6, 10, 2, 65, 300, true}, 10, 65},
        {"forward end", {6, 10, 2, 65, 300, true}, 22, 365},
        {"forward middle", {6, 10, 2, 65, 300, true}, 13, 140},
        {"forward below start", {6, 10, 2, 65, 300, true}, 8, 15},
        // A vertical axis: the origin at the bottom, pixels shrink as values grow.
        {"backward start", {5, 0, 5, 220, 165, false}, 0, 220},
        {"backward end", {5, 0, 5, 220, 165, false}, 25, 55},
        {"backward negative", {5, -10, 5, 220, 150, false}, -10, 220},
        {"backward zero", {5, -10, 5, 220, 150, false}, 0, 160},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.axis.ValueToPixel(c.value), c.pixel) << c.name;
        EXPECT_DOUBLE_EQ(c.axis.PixelToValue(c.pixel), c.value) << c.name;
    }
}

TEST(ValueAxis, TicksSplitTheExtent) {
    const ValueAxis across{4, 0, 1, 65, 315, true};
    EXPECT_DOUBLE_EQ(across.Tick(0), 65);
    EXPECT_DOUBLE_EQ(across.Tick(1), 143.75);
    EXPECT_DOUBLE_EQ(across.Tick(4), 380);
    const ValueAxis up{5, 0, 1, 220, 165, false};
    EXPECT_DOUBLE_EQ(up.Tick(1), 187);
    EXPECT_DOUBLE_EQ(up.Tick(5), 55);
}

TEST(ValueAxis, SettersKeepTheOldValuesForUnusableArguments) {
    ValueAxis axis{5, 1, 2, 10, 100, false};
    axis.SetRange(7, 0);
    axis.SetRange(7, -1);
    EXPECT_EQ(axis.start, 1) << "a step that is not positive changes nothing";
    EXPECT_EQ(axis.step, 2);
    axis.SetRange(-3, 0.5);
    EXPECT_EQ(axis.start, -3);
    EXPECT_EQ(axis.step, 0.5);

    axis.SetPixels(-1, 50);
    axis.SetPixels(20, 0.5);
    EXPECT_EQ(axis.origin, 10) << "a window too small keeps the previous mapping";
    EXPECT_EQ(axis.extent, 100);
    axis.SetPixels(0, 1);
    EXPECT_EQ(axis.origin, 0);
    EXPECT_EQ(axis.extent, 1);
}

TEST(ValueAxis, AnAxisWithoutIntervalsMapsEverythingToItsOrigin) {
    ValueAxis axis{0, 0, 1, 40, 100, true};
    EXPECT_EQ(axis.ValueToPixel(3), 40);
    EXPECT_EQ(axis.Tick(2), 40);
}

TEST(TextBuffer, GrowsOnlyWhenNeededAndIgnoresNull) {
    TextBuffer text;
    EXPECT_EQ(text.Text(), nullptr) << "no text before the first assignment";
    EXPECT_EQ(text.Capacity(), 0);
    text.Assign(nullptr);
    EXPECT_EQ(text.Text(), nullptr);

    text.Assign("收盘价");
    EXPECT_STREQ(text.Text(), "收盘价");
    EXPECT_EQ(text.Capacity(), 8) << "six GBK bytes, the zero and one more";
    const char* storage = text.Text();
    text.Assign("ab");
    EXPECT_STREQ(text.Text(), "ab");
    EXPECT_EQ(text.Text(), storage) << "a shorter text reuses the storage";
    EXPECT_EQ(text.Capacity(), 8);
    text.Assign(nullptr);
    EXPECT_STREQ(text.Text(), "ab");
    const std::string longer(100, 'x');
    text.Assign(longer.c_str());
    EXPECT_EQ(text.Text(), longer);
    EXPECT_EQ(text.Capacity(), 102);
    text.Assign("");
    EXPECT_STREQ(text.Text(), "");
}

}  // namespace
