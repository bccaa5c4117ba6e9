#include "platform/core/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, RectEdgesFollowGdi) {
    CRect r(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));  // right edge is outside
    EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));  // bottom edge is outside
}

TEST(Geometry, IntersectAndUnionTable) {
    struct Case {
        RECT a, b, inter, uni;
        BOOL interOk;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, TRUE},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, FALSE},  // touching only
        {{0, 0, 0, 0}, {2, 2, 4, 4}, {0, 0, 0, 0}, {2, 2, 4, 4}, FALSE},         // empty ignored in union
    };
    for (const auto& c : cases) {
        CRect inter, uni;
        EXPECT_EQ(inter.IntersectRect(&c.a, &c.b), c.interOk);
        EXPECT_EQ(inter, c.inter);
        uni.UnionRect(&c.a, &c.b);
        EXPECT_EQ(uni, c.uni);
    }
}

TEST(Geometry, SubtractOnlyWhenResultIsARectangle) {
    CRect r;
    RECT src{0, 0, 10, 10};
    RECT top{0, 0, 10, 4};
    RECT middle{2, 2, 8, 8};
    EXPECT_TRUE(r.SubtractRect(&src, &top));
    EXPECT_EQ(r, CRect(0, 4, 10, 10));
    EXPECT_TRUE(r.SubtractRect(&src, &middle));
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
}

TEST(Geometry, PackedCoordinatesAreSigned) {
    LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 7);
    CPoint pt(lp);
    EXPECT_EQ(pt.x, -5);
    EXPECT_EQ(pt.y, 7);
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);  // half away from zero
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}
