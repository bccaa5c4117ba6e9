// Text is painted by mixing a colour into the pixels through its coverage bytes, several pixels a
// step: every coverage value gives each channel c * m / 255 + d * (255 - m) / 255, rounded, the
// same in every position of a step and in the pixels after the last whole step.
#include "platform/gdi/RasterOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One channel as the mix defines it: each part rounded to the nearest integer (x / 255 never
// lies halfway between two).
uint32_t MixedChannel(uint32_t colour, uint32_t dest, uint32_t m) {
    auto rounded = [](uint32_t x) { return (2 * x + 255) / 510; };
    return rounded(colour * m) + rounded(dest * (255 - m));
}

uint32_t Mixed(uint32_t colour, uint32_t dest, uint32_t m) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= MixedChannel((colour >> shift) & 0xFF, (dest >> shift) & 0xFF, m) << shift;
    return out;
}

TEST(BlendCoverage, EveryCoverageValueMixesEachChannelInEveryPlaceOfARow) {
    // Runs that mix every value, whole steps of nothing and of full coverage, and a tail.
    std::vector<uint8_t> coverage;
    for (int i = 0; i < 256; ++i) coverage.push_back(static_cast<uint8_t>(i * 7 % 256));
    for (int i = 0; i < 8; ++i) coverage.push_back(0);
    for (int i = 0; i < 8; ++i) coverage.push_back(255);
    for (int i = 0; i < 256; ++i) coverage.push_back(static_cast<uint8_t>(255 - i));
    coverage.push_back(128);
    coverage.push_back(1);
    coverage.push_back(254);
    const int n = static_cast<int>(coverage.size());

    struct Case {
        const char* name;
        uint32_t colour;
        uint32_t under;  // the destination's first pixel; the others vary from it
    };
    const Case cases[] = {
        {"red on black", 0xFFFF0000u, 0xFF000000u},
        {"white on a colour", 0xFFFFFFFFu, 0xFF3C7A11u},
        {"dark on white", 0xFF102030u, 0xFFFFFFFFu},
        {"colour on a half-transparent pixel", 0xFFC0FF08u, 0x80402010u},
        {"colour on nothing", 0xFF8899AAu, 0x00000000u},
    };
    // Rows of every length past the last whole step of eight, and rows ending in the middle of the
    // empty and the solid steps; the pixels past a row's end stay as they were.
    std::vector<int> lengths = {260, 268, 270, 5, 4, 3, 0};
    for (int cut = 0; cut < 8; ++cut) lengths.push_back(n - cut);
    for (const Case& c : cases) {
        for (const int length : lengths) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " pixels");
            std::vector<uint32_t> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row[i] = c.under ^ (static_cast<uint32_t>(i * 0x010305) & 0x00FFFFFFu);
            const std::vector<uint32_t> before = row;
            platform::BlendCoverage(row.data(), coverage.data(), length, c.colour);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(row[i], i < length ? Mixed(c.colour, before[i], coverage[i]) : before[i])
                    << "pixel " << i << ", coverage " << int(coverage[i]);
        }
    }
}

}  // namespace
