// Polygons filled into regions: the bands a shape makes where its edges start, end, slant or stay
// upright for many rows, in both fill modes, and limited to the rows asked for.
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PolyPoint;
using platform::Region;

// Turns a rectangle list into one string, so a single comparison checks count, order and all four
// edges, and a failure prints both lists in full. An empty list gives an empty string.
std::string Describe(const std::vector<RECT>& rects) {
    std::string s;
    for (const RECT& r : rects)
        s += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
             "," + std::to_string(r.bottom) + "}";
    return s;
}

// One shape and the region it must give. The contours are filled together, so mode decides what an
// inner or overlapping contour does. The bands must be listed as the region returns them: top to
// bottom, then left to right within a row.
struct PolygonCase {
    const char* what;
    std::vector<std::vector<PolyPoint>> contours;
    int mode;
    std::vector<RECT> bands;
};

// Right and bottom edges are exclusive, and a row is sampled at its whole y. The house's roof
// spans 4 - y to 4 + y, so row 0 is empty and row 1 gives 3 to 5; ends at 0.5 and 10.5 take rows 1
// to 10, hence bottom 11.
TEST(PolygonRegion, BandsFollowWhereEdgesStartEndAndSlant) {
    const std::vector<PolygonCase> cases = {
        {"a tall rectangle is one band", {{{2, 0}, {6, 0}, {6, 300}, {2, 300}}}, WINDING, {{2, 0, 6, 300}}},
        {"an L shape changes width where its inner corner is",
         {{{0, 0}, {4, 0}, {4, 5}, {10, 5}, {10, 8}, {0, 8}}},
         ALTERNATE,
         {{0, 0, 4, 5}, {0, 5, 10, 8}}},
        {"two shapes with empty rows between them",
         {{{0, 0}, {3, 0}, {3, 4}, {0, 4}}, {{5, 20}, {9, 20}, {9, 30}, {5, 30}}},
         WINDING,
         {{0, 0, 3, 4}, {5, 20, 9, 30}}},
        {"a house: a slanted roof row by row over upright walls",
         {{{4, 0}, {8, 4}, {8, 20}, {0, 20}, {0, 4}}},
         WINDING,
         {{3, 1, 5, 2}, {2, 2, 6, 3}, {1, 3, 7, 4}, {0, 4, 8, 20}}},
        {"ends between pixel rows take the rows whose sample points lie inside",
         {{{1, 0.5}, {3, 0.5}, {3, 10.5}, {1, 10.5}}},
         WINDING,
         {{1, 1, 3, 11}}},
        {"a hole in even-odd, filled in winding",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {7, 3}, {7, 6}, {3, 6}}},
         ALTERNATE,
         {{0, 0, 10, 3}, {0, 3, 3, 6}, {7, 3, 10, 6}, {0, 6, 10, 10}}},
        {"the same contours in winding",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {7, 3}, {7, 6}, {3, 6}}},
         WINDING,
         {{0, 0, 10, 10}}},
        {"overlapping upright bands of a wide line and its caps merge",
         {{{4, 0}, {6, 0}, {6, 50}, {4, 50}}, {{3, 48}, {7, 48}, {7, 52}, {3, 52}}},
         WINDING,
         {{4, 0, 6, 48}, {3, 48, 7, 52}}},
    };
    for (const PolygonCase& c : cases) {
        const Region region = Region::FromPolygons(c.contours, c.mode);
        EXPECT_EQ(Describe(region.Rects()), Describe(c.bands)) << c.what;
    }
}

TEST(PolygonRegion, OnlyTheRowsAskedForAreFilled) {
    const std::vector<std::vector<PolyPoint>> tall = {{{2, -1000}, {6, -1000}, {6, 100000}, {2, 100000}}};
    // Columns 2 to 6 already lie within 0 to 50, so only the top and bottom limits cut this shape,
    // leaving rows 10 to 39.
    const RECT rows{0, 10, 50, 40};
    EXPECT_EQ(Describe(Region::FromPolygons(tall, WINDING, &rows).Rects()), Describe({{2, 10, 6, 40}}));
    // A shape wholly outside the rows leaves nothing.
    const std::vector<std::vector<PolyPoint>> above = {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}};
    // This shape's last row is 4, before the first row asked for, 10.
    EXPECT_TRUE(Region::FromPolygons(above, WINDING, &rows).IsEmpty());
}

}  // namespace
