// The library's bitmaps as its controls and clients load them by id: every disc 16 x 16 on its
// key colour, its face colour in the middle and as wide as it should be; and the hand cursor.
#include "PlotTestSupport.h"

#include "src/plotctl/PlotResources.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace plottest;

class PlotResourcesTest : public PlotTest {};

struct DiscCase {
    UINT id;
    COLORREF ground;  // the key colour around the disc
    int diameter;
};

TEST_F(PlotResourcesTest, EveryDiscLoadsWithItsSizeGroundAndWidth) {
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    const DiscCase cases[] = {
        {plotctl::IDB_DISC_DOWN_BIG, white, 10},   {plotctl::IDB_DISC_DOWN_SMALL, white, 6},
        {plotctl::IDB_DISC_UP_BIG, white, 10},     {plotctl::IDB_DISC_UP_SMALL, white, 6},
        {plotctl::IDB_DISC_FLAT_BIG, black, 10},   {plotctl::IDB_DISC_FLAT_SMALL, black, 6},
        {plotctl::IDB_DISC_ACTIVE_BIG, white, 10}, {plotctl::IDB_DISC_ACTIVE_SMALL, white, 6},
        {plotctl::IDB_DISC_MARK_BIG, white, 10},   {plotctl::IDB_DISC_MARK_SMALL, white, 6},
    };
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.id);
        HBITMAP bitmap = plotctl::LoadPlotBitmap(c.id);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_NE(::GetObject(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        for (POINT corner : {POINT{0, 0}, POINT{15, 0}, POINT{0, 15}, POINT{15, 15}})
            EXPECT_EQ(dc.GetPixel(corner.x, corner.y), c.ground) << corner.x << "," << corner.y;
        const COLORREF face = dc.GetPixel(8, 8);
        EXPECT_NE(face, c.ground);
        // The middle row through the disc: as many face pixels as the disc is wide.
        int across = 0;
        for (int x = 0; x < 16; ++x) across += dc.GetPixel(x, 8) == face;
        EXPECT_NEAR(across, c.diameter, 1);
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
    }
}

TEST_F(PlotResourcesTest, TheSparePairIsAColourOfItsOwn) {
    // The spare discs are not one of the scatter charts' four: a client's marks stay apart.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto faceOf = [&dc](UINT id) {
        HBITMAP bitmap = plotctl::LoadPlotBitmap(id);
        if (!bitmap) return CLR_INVALID;
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        const COLORREF face = dc.GetPixel(8, 8);
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
        return face;
    };
    const COLORREF mark = faceOf(plotctl::IDB_DISC_MARK_BIG);
    ASSERT_NE(mark, CLR_INVALID);
    EXPECT_EQ(faceOf(plotctl::IDB_DISC_MARK_SMALL), mark);
    for (UINT id : {plotctl::IDB_DISC_DOWN_BIG, plotctl::IDB_DISC_UP_BIG, plotctl::IDB_DISC_FLAT_BIG,
                    plotctl::IDB_DISC_ACTIVE_BIG})
        EXPECT_NE(faceOf(id), mark) << id;
}

TEST_F(PlotResourcesTest, HandCursorComesFromTheLibrary) {
    EXPECT_NE(plotctl::HandCursor(), nullptr);
    EXPECT_NE(plotctl::HandCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
