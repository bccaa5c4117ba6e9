// The off-screen drawing context: drawing at the target's coordinates lands in place, once, at
// destruction; an empty rectangle copies nothing.
#include "platform/gdi/MemDC.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white 60 x 40 memory context standing for a window's paint context.
class MemDCTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bmp.CreateBitmap(60, 40, 1, 32, nullptr));
        old = target.SelectObject(&bmp)->m_hObject;
        target.FillSolidRect(0, 0, 60, 40, kWhite);
        recorder = std::make_shared<platform::DcRecorder>();
        target.SetRecorder(recorder);
    }
    void TearDown() override {
        target.SetRecorder(nullptr);
        target.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(old)));
    }
    int WhitePixels() {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) n += target.GetPixel(x, y) == kWhite;
        return n;
    }

    CDC target;
    CBitmap bmp;
    HGDIOBJ old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder;
};

TEST_F(MemDCTest, DrawingAtTheRectanglesCoordinatesLandsInPlaceWhenDestroyed) {
    const CRect area(20, 10, 50, 30);
    {
        CMemDC mem(&target, area);
        mem.FillSolidRect(&area, kRed);
        mem.SetPixel(21, 11, kBlue);
        mem->SetPixel(49, 29, kBlue);  // the pointer form draws on the same context
        // Nothing reaches the target before the end of the scope.
        EXPECT_EQ(target.GetPixel(20, 10), kWhite);
        EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Blit).size(), 0u);
    }
    EXPECT_EQ(target.GetPixel(20, 10), kRed);
    EXPECT_EQ(target.GetPixel(21, 11), kBlue);
    EXPECT_EQ(target.GetPixel(49, 29), kBlue);
    EXPECT_EQ(target.GetPixel(48, 29), kRed);
    // Outside the rectangle the target is untouched (right and bottom edges excluded).
    EXPECT_EQ(target.GetPixel(19, 10), kWhite);
    EXPECT_EQ(target.GetPixel(20, 9), kWhite);
    EXPECT_EQ(target.GetPixel(50, 29), kWhite);
    EXPECT_EQ(target.GetPixel(49, 30), kWhite);
    EXPECT_EQ(WhitePixels(), 60 * 40 - 30 * 20);

    // One plain copy of exactly the rectangle.
    auto blits = recorder->CallsOf(platform::DrawKind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(CRect(blits[0].rect), area);
    EXPECT_EQ(blits[0].rop3, static_cast<DWORD>(SRCCOPY));
}

TEST_F(MemDCTest, FollowsTheTargetsOwnLogicalCoordinates) {
    // The target draws with its origin moved: logical (100, 100) is device (0, 0).
    target.SetWindowOrg(100, 100);
    const CRect area(110, 105, 120, 115);
    {
        CMemDC mem(&target, area);
        mem.FillSolidRect(&area, kRed);
    }
    target.SetWindowOrg(0, 0);
    EXPECT_EQ(target.GetPixel(10, 5), kRed);
    EXPECT_EQ(target.GetPixel(19, 14), kRed);
    EXPECT_EQ(target.GetPixel(9, 5), kWhite);
    EXPECT_EQ(target.GetPixel(20, 14), kWhite);
}

TEST_F(MemDCTest, AnEmptyRectangleCopiesNothing) {
    for (const CRect& empty : {CRect(10, 10, 10, 30), CRect(10, 10, 30, 10), CRect(30, 30, 10, 10)}) {
        {
            CMemDC mem(&target, empty);
            mem.FillSolidRect(0, 0, 60, 40, kRed);  // goes nowhere
        }
        EXPECT_EQ(WhitePixels(), 60 * 40);
    }
    EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Blit).size(), 0u);
}

TEST_F(MemDCTest, AWindowContextsRecordingHoldsTheDrawingAtThePlaceItIsCopiedTo) {
    // A window context over the fixture's bitmap whose device (0, 0) is the bitmap's (5, 3),
    // with its logical origin moved or not: what the off-screen context draws is recorded at
    // the window context's device coordinates, before the one blit.
    HDC window = platform::CreateSurfaceDC(platform::BitmapSurface(static_cast<HBITMAP>(bmp.m_hObject)),
                                           POINT{5, 3}, RECT{0, 0, 60, 40});
    ASSERT_NE(window, nullptr);
    CDC wdc;
    ASSERT_TRUE(wdc.Attach(window));
    wdc.SetRecorder(recorder);
    for (const POINT origin : {POINT{0, 0}, POINT{100, 100}}) {
        recorder->Clear();
        wdc.SetWindowOrg(origin.x, origin.y);
        const CRect area(origin.x + 20, origin.y + 10, origin.x + 50, origin.y + 30);
        {
            CMemDC mem(&wdc, area);
            mem.FillSolidRect(&area, kRed);
            mem.TextOut(origin.x + 25, origin.y + 12, "600000", 6);
            // A nested off-screen context records for the window as well.
            CMemDC inner(&mem, CRect(origin.x + 30, origin.y + 20, origin.x + 40, origin.y + 28));
            inner.TextOut(origin.x + 31, origin.y + 21, "7", 1);
        }
        wdc.SetWindowOrg(0, 0);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 2u) << recorder->Dump();
        EXPECT_EQ(texts[0].text, "600000");
        ASSERT_FALSE(texts[0].points.empty());
        EXPECT_EQ(texts[0].points[0].x, 25);
        EXPECT_EQ(texts[0].points[0].y, 12);
        EXPECT_EQ(texts[1].text, "7");
        ASSERT_FALSE(texts[1].points.empty());
        EXPECT_EQ(texts[1].points[0].x, 31);
        EXPECT_EQ(texts[1].points[0].y, 21);
        const auto fills = recorder->CallsOf(platform::DrawKind::FillRect);
        ASSERT_EQ(fills.size(), 1u) << recorder->Dump();
        EXPECT_EQ(CRect(fills[0].rect), CRect(20, 10, 50, 30));
        const auto calls = recorder->Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().kind, platform::DrawKind::Blit);
    }
    // Once the window context stops recording, the off-screen context records nothing either.
    wdc.SetRecorder(nullptr);
    recorder->Clear();
    {
        CMemDC mem(&wdc, CRect(0, 0, 10, 10));
        mem.TextOut(1, 1, "x", 1);
    }
    EXPECT_EQ(recorder->Size(), 0u);
    wdc.DeleteDC();

    // A recorded memory target (a picture being drawn) keeps recording the one blit alone.
    {
        CMemDC mem(&target, CRect(0, 0, 10, 10));
        mem.TextOut(1, 1, "x", 1);
    }
    EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Text).size(), 0u);
    EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Blit).size(), 1u);
}

TEST_F(MemDCTest, AKeptBitmapServesEveryPaintOfItsSizeAndIsMadeAgainForAnother) {
    // Paints of a view that keeps its off-screen bitmap: each lands in place whole; the bitmap
    // stays while the size holds and is made again, of the new size, when it changes.
    struct Paint {
        CRect area;
        COLORREF colour;
        bool sameBitmap;  // as the paint before
    };
    const Paint paints[] = {
        {CRect(20, 10, 50, 30), kRed, false}, {CRect(20, 10, 50, 30), kBlue, true},
        {CRect(0, 0, 30, 20), kRed, true},     // moved, same size
        {CRect(5, 5, 45, 35), kBlue, false},   // larger
        {CRect(10, 10, 20, 15), kRed, false},  // smaller
        {CRect(10, 10, 10, 15), kBlue, true},  // no area: nothing drawn, the bitmap left alone
    };
    CBitmap kept;
    HGDIOBJ before = nullptr;
    for (const Paint& p : paints) {
        SCOPED_TRACE(testing::Message()
                     << p.area.left << "," << p.area.top << " " << p.area.Width() << "x" << p.area.Height());
        target.FillSolidRect(0, 0, 60, 40, kWhite);
        {
            CMemDC mem(&target, p.area, kept);
            mem.FillSolidRect(&p.area, p.colour);
            mem.SetPixel(p.area.left, p.area.top, kWhite);
        }
        EXPECT_EQ(kept.m_hObject == before, p.sameBitmap);
        before = kept.m_hObject;
        BITMAP size{};
        ASSERT_TRUE(kept.GetBitmap(&size));
        if (p.area.IsRectEmpty()) {
            EXPECT_EQ(WhitePixels(), 60 * 40);
            continue;
        }
        EXPECT_EQ(size.bmWidth, p.area.Width());
        EXPECT_EQ(size.bmHeight, p.area.Height());
        EXPECT_EQ(target.GetPixel(p.area.left, p.area.top), kWhite);
        EXPECT_EQ(target.GetPixel(p.area.left + 1, p.area.top), p.colour);
        EXPECT_EQ(target.GetPixel(p.area.right - 1, p.area.bottom - 1), p.colour);
        EXPECT_EQ(WhitePixels(), 60 * 40 - p.area.Width() * p.area.Height() + 1);
    }
}

}  // namespace

TEST_F(MemDCTest, EveryContextStartsBlackWhateverTheContextsBeforeItLeft) {
    // Contexts of one size one after the other, and one inside another: each starts as a fresh
    // black bitmap, draws only where it draws, and lands in place whole.
    const CRect area(20, 10, 50, 30);
    const CRect inner(25, 15, 35, 25);
    auto drawsOnly = [&](const CRect& painted, COLORREF colour) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (target.GetPixel(x, y) != (painted.PtInRect(CPoint(x, y)) ? colour : RGB(0, 0, 0)))
                    return testing::AssertionFailure() << "pixel " << x << "," << y;
        return testing::AssertionSuccess();
    };
    {
        CMemDC mem(&target, area);
        mem.FillSolidRect(&area, kRed);
    }
    EXPECT_TRUE(drawsOnly(area, kRed));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            CMemDC mem(&target, area);
            mem.FillSolidRect(&inner, kBlue);
            {
                // Of the same size as the outer one, inside it.
                CMemDC nested(&target, CRect(0, 0, 30, 20));
                nested.FillSolidRect(0, 0, 30, 1, kRed);
            }
            EXPECT_EQ(target.GetPixel(0, 0), kRed);
            EXPECT_EQ(target.GetPixel(0, 1), RGB(0, 0, 0));
        }
        EXPECT_TRUE(drawsOnly(inner, kBlue));
    }
}
