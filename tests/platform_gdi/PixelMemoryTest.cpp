// Pixel memory of bitmaps and window surfaces: a surface of every size, from a few pixels to
// more than a window's worth (held in large pages), is the size asked for, all of it can be
// written and read back, and it goes with the surface; sizes that are none give nothing.
#include "platform/gdi/GdiObject.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::gdi::NewBitmap;
using platform::gdi::NewUnclearedSurface;

struct Size {
    int width;
    int height;
};

// Small, just under and just over the large-page threshold, a maximised window, one row.
constexpr Size kSizes[] = {{1, 1}, {60, 40}, {724, 724}, {725, 725}, {1600, 1000}, {1920, 1200}, {32767, 1}};

TEST(PixelMemoryTest, EverySurfaceIsItsSizeAndEveryPixelHoldsWhatIsWritten) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        cairo_surface_t* surface = NewUnclearedSurface(size.width, size.height);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(cairo_image_surface_get_width(surface), size.width);
        EXPECT_EQ(cairo_image_surface_get_height(surface), size.height);
        const int stride = cairo_image_surface_get_stride(surface);
        EXPECT_GE(stride, size.width * 4);
        // Drawn through cairo (as a window's white is), then read at the far corners.
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        ASSERT_NE(data, nullptr);
        auto pixel = [&](int x, int y) {
            return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
        };
        EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(pixel(size.width - 1, size.height - 1), 0xFFFFFFFFu);
        reinterpret_cast<uint32_t*>(data + static_cast<size_t>(size.height - 1) * stride)[size.width - 1] =
            0xFF123456u;
        cairo_surface_mark_dirty(surface);
        EXPECT_EQ(pixel(size.width - 1, size.height - 1), 0xFF123456u);
        cairo_surface_destroy(surface);
    }
}

TEST(PixelMemoryTest, SizesThatAreNoneGiveNoSurface) {
    for (const Size& size :
         {Size{0, 10}, Size{10, 0}, Size{-1, 10}, Size{10, -5}, Size{32768, 1}, Size{1, 40000}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        EXPECT_EQ(NewUnclearedSurface(size.width, size.height), nullptr);
        EXPECT_EQ(NewBitmap(size.width, size.height, 0), nullptr);
    }
}

TEST(PixelMemoryTest, ABitmapOfAnySizeIsFilledToItsLastPixel) {
    for (const Size& size : kSizes) {
        for (const uint32_t fill : {0u, 0xFF00FF00u}) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " fill " << fill);
            auto bmp = NewBitmap(size.width, size.height, fill);
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(bmp->width, size.width);
            EXPECT_EQ(bmp->height, size.height);
            const uint32_t* px = bmp->Pixels();
            const size_t stride = static_cast<size_t>(bmp->StridePixels());
            EXPECT_EQ(px[0], fill);
            EXPECT_EQ(px[(size.height / 2) * stride + size.width / 2], fill);
            EXPECT_EQ(px[(size.height - 1) * stride + size.width - 1], fill);
        }
    }
}

}  // namespace
